#pragma once

#include "core/reading/identify/Identification.h"
#include "core/reading/marks/MarkSettings.h"

#include <QImage>
#include <QMap>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace corvela {

class CloseUpView;
class Notifier;
class QuestionGrid;
class SheetPicture;
class SheetViewer;
class ZoomView;
namespace reading {
struct SheetReading;
}
namespace templates {
struct ReadingTemplate;
}

// The review of one read sheet: its error text and check indicators, the question grid, the
// close-up of the current question with its accept and re-read actions and the operator's
// adjustments, the error rows, the sheet itself, the zoom, the number box, the name search and the save
// button. The sheet is edited in place; verifying, looking up and saving are the module's.
class ReviewPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ReviewPanel(Notifier& notifier, QWidget* parent = nullptr);
    ~ReviewPanel() override;

    // The sheet under review, edited in place (answers, error rows, letters). Null clears the panel.
    void showSheet(reading::SheetReading* sheet, templates::ReadingTemplate* tpl,
                   const reading::MarkSettings& marks, const reading::CheckSwitches& checks);
    void clearSheet();
    // The marks settings with the operator's offsets and reference switch.
    reading::MarkSettings adjustedMarks() const;
    // Offsets back to 0 unless the keep switch is on ("cls" clears them always).
    void resetAdjustments();
    bool keepAdjustments() const;
    void setSaveEnabled(bool on);
    // Where the name search finds the roster: an open QSqlDatabase connection and its table.
    void setRoster(const QString& connection, const QString& rosterTable);

    int currentQuestion() const { return m_question; }
    // Selects question k and shows its close-up at once.
    void showQuestion(int question);
    // Marca_Marca: the current question's error row is accepted.
    void acceptQuestion();
    // ArrumaMarca: the current question is read again with the adjustments.
    void rereadQuestion();

    QuestionGrid* grid() const { return m_grid; }
    CloseUpView* closeUp() const { return m_closeUp; }
    QTableWidget* errorGrid() const { return m_errors; }
    QLabel* errorLabel() const { return m_errorText; }
    QLabel* errorLed() const { return m_errorLed; }
    QLabel* indicator(const QString& objectName) const { return m_indicators.value(objectName); }
    QLineEdit* numberBox() const { return m_number; }
    QPushButton* saveButton() const { return m_save; }
    SheetViewer* viewer() const { return m_viewer; }
    SheetPicture* picture() const { return m_picture; }

signals:
    void saveRequested();
    void numberEntered(const QString& number);
    // An answer typed, a question accepted or read again.
    void edited();
    // The reference switch changed: the module keeps it in the settings ("ArrumaRef").
    void referenceToggled(bool on);

private:
    void select(int question);
    void mostraQuestao();
    void showErrors();
    void showCurrentError();
    void toggleZoom(bool on);
    void openNameSearch();
    void numberChosen(const QString& number);
    // The sheet and its highlight, in the panel and in the separate viewer alike.
    void showImage(const QImage& image);
    void showHighlight(const QRect& cut);

    Notifier& m_notifier;
    reading::SheetReading* m_sheet = nullptr;
    templates::ReadingTemplate* m_tpl = nullptr;
    reading::MarkSettings m_marks;
    reading::CheckSwitches m_checks;
    int m_question = 0;
    QString m_connection;
    QString m_rosterTable;

    QuestionGrid* m_grid;
    CloseUpView* m_closeUp;
    QTableWidget* m_errors;
    QLabel* m_questionLabel;
    QLabel* m_errorText;
    QLabel* m_errorLed;
    QMap<QString, QLabel*> m_indicators;
    QPushButton* m_showError;
    QPushButton* m_zoomButton;
    QLineEdit* m_number;
    QPushButton* m_nameButton;
    QPushButton* m_save;
    QCheckBox* m_viewerSwitch;
    SheetViewer* m_viewer;
    SheetPicture* m_picture;
    ZoomView* m_zoom;
    QTimer m_showTimer;
};

} // namespace corvela

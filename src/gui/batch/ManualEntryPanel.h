#pragma once

#include "core/batch/CardWriter.h"
#include "core/batch/manual/ManualEntry.h"
#include "core/common/Result.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace corvela {

class AnswerTextPanel;
class Notifier;

// The manual answer entry of the sheet manager: the operator types a student number and one
// letter per question, and saves the current sheet of that student's card. The same panel shows
// the answers of the card selected in the batch grid.
class ManualEntryPanel : public QWidget
{
    Q_OBJECT

public:
    // What the panel asks of the open batch and roster.
    struct Services
    {
        std::function<std::optional<batch::EntryStudent>(const QString& na)> rosterStudent;
        // The card of that number in the open batch view.
        std::function<std::optional<batch::EntryCard>(const QString& na)> batchCard;
        // The current sheet's answers of exactly that card.
        std::function<Result<QString>(const QString& na, const QString& nfi)> cardAnswers;
        std::function<Result<batch::SavedCard>(const batch::CardEntry&)> save;
    };

    ManualEntryPanel(Notifier& notifier, Services services, QWidget* parent = nullptr);

    // The current sheet: position 1..10, its question count and the digit count of the roster.
    void setSheet(int position, int questionCount, int digitCount);
    void setBooklet(QChar digit);
    QChar booklet() const { return m_booklet; }
    // A card selected in the batch grid: browse its answers and its student.
    void showCard(const batch::EntryCard& card);
    // The roster row the sheet manager hands over to type its answers.
    void takeStudent(const batch::EntryStudent& student);
    void limpa();
    QChar status() const { return m_entry.status(); }
    const batch::ManualEntry& entry() const { return m_entry; }

signals:
    void saved(const QString& na);
    void bookletLoaded(QChar digit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrid();
    void typeNumber();
    void typeKey(QChar key);
    void gravar();
    void loadCard(const batch::EntryCard& card);
    void seta(const QString& text);
    void cellChosen(int row, int column);
    void setStatus(QChar status);
    void showName(const QString& name, const QColor& colour);
    void showStudent();
    void refreshCell(int question);
    void refreshGrid();
    void showCursor();

    Notifier& m_notifier;
    Services m_services;
    batch::ManualEntry m_entry;
    int m_sheet = 1;
    int m_digitCount = 0;
    QChar m_booklet = u'0';
    // Set while the panel moves the grid's current cell itself, so the move is not taken as a click.
    bool m_placing = false;

    QLabel* m_question;
    QTableWidget* m_grid;
    QLineEdit* m_number;
    QLabel* m_name;
    QLabel* m_fr;
    QLabel* m_gr;
    QLabel* m_sl;
    QLabel* m_caption;
    QPushButton* m_save;
    QPushButton* m_clear;
    QPushButton* m_textButton;
    AnswerTextPanel* m_textPanel;
};

} // namespace corvela

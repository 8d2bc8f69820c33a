#pragma once

#include "core/forms/SheetPayload.h"
#include "core/notify/Notice.h"
#include "core/project/ProjectContext.h"
#include "core/report/PreparedReport.h"
#include "core/report/ReportData.h"
#include "core/templates/TemplateStore.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class MemTable;
class Notifier;
class ReportPreview;
class SheetCursor;
class SheetStepButton;

namespace data {
class DataModule;
}
namespace report {
struct ReportLayout;
}

// "Impressão Formulários": chooses the answer-sheet form that fits the current sheet and prints
// the sheets, personalised from the roster on screen or blank, and their companion documents, the
// name tickets and the attendance lists. Everything printed goes through the preview.
class PrintPanel : public QWidget
{
    Q_OBJECT

public:
    PrintPanel(data::DataModule& module, Notifier& notifier, templates::TemplateStore& store,
               SheetCursor& cursor, QWidget* parent = nullptr);

    // No project prints "branco" sheets, numbered by the form's capacity.
    void setProject(const std::optional<project::ProjectContext>& project);
    // The roster as filtered on the roster screen, read at the moment of printing; blank sheets show
    // as many number columns as its numbers have digits.
    void setRoster(std::function<const MemTable*()> rows, int digitCount, bool enrolment);
    void setClientCode(const QString& code);
    void setLogo(const QImage& logo);
    // The client's name, printed in the head of the sheets.
    void setSchool(const QString& school) { m_school = school; }
    // The enrolment photo of a roster row; a null image when the student has none.
    void setPhotos(std::function<QImage(const MemTable& students, int row)> photo);

    // On opening and on every change of the sheet.
    void selecionaFolhaImprime();

    void imprime(forms::PrintKind kind);
    void filipeta(bool withRoster);
    void lista(bool withPhoto);

    // What the last print prepared, for checking without a printer.
    const report::PreparedReport* lastPrepared() const { return m_lastPrepared ? &*m_lastPrepared : nullptr; }

private:
    void carregaPapeis();
    void comboPapelSelect();
    void ledSequencialClick();
    void updateQuestionCaption();
    void enablePrintButtons(const QString& formType);
    void saveHeadMessage();
    QString headMessagePath() const;
    void secretTyped(const QString& text);

    bool hasProject() const;
    int copies() const;
    const MemTable* rosterRows() const;
    std::optional<report::ReportLayout> fetchLayout(const QString& owner, const QString& family,
                                                    const QString& name, const QString& missing,
                                                    Notice::Span missingSpan);
    // Prepares with progress the operator can stop, and shows the result in the preview.
    void prepareAndShow(const report::ReportLayout& layout, const report::DataSources& sources,
                        report::ReportCallbacks callbacks, const QString& title);

    data::DataModule& m_module;
    Notifier& m_notifier;
    templates::TemplateStore& m_store;
    SheetCursor& m_cursor;

    std::optional<project::ProjectContext> m_project;
    std::function<const MemTable*()> m_rows;
    bool m_enrolment = false;
    int m_digitCount = 0;
    QString m_clientCode;
    QImage m_logo;
    QString m_school;
    std::function<QImage(const MemTable&, int)> m_photo;

    QList<templates::FormListing> m_forms;
    std::optional<templates::FormInfo> m_form;
    int m_sheetQuestions = 0;
    int m_questionCount = 0;
    int m_firstQuestion = 1;
    std::optional<report::PreparedReport> m_lastPrepared;
    QPointer<ReportPreview> m_preview;

    QLabel* m_projectLabel;
    SheetStepButton* m_letter;
    QLabel* m_sheetLabel;
    QLabel* m_questionsLabel;
    QPushButton* m_personalisedSwitch;
    QPushButton* m_roundSwitch;
    QComboBox* m_formCombo;
    QLabel* m_paperLabel;
    QLabel* m_perPageLabel;
    QPushButton* m_sequential;
    QComboBox* m_copies;
    QPlainTextEdit* m_headMessage;
    QPushButton* m_saveHead;
    QCheckBox* m_pageOrder;
    QCheckBox* m_photoSwitch;
    QCheckBox* m_testMarks;
    QLineEdit* m_secret;
    QPushButton* m_printPersonalised;
    QPushButton* m_printTest;
    QPushButton* m_printBlankNumber;
    QPushButton* m_printWhollyBlank;
    QPushButton* m_filipeta;
    QPushButton* m_list;
    QPushButton* m_photoList;
};

} // namespace corvela

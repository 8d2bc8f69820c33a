#pragma once

#include "core/roster/import/ImportOptions.h"
#include "core/roster/import/ImportPreview.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace corvela {

class ImportListPanel;
class ImportNumbersPanel;
class ImportPreviewGrid;
class Notifier;
class Settings;
namespace data {
class DataModule;
}

// The roster screen's "importa" tab: a spreadsheet read into a preview that classifies every row,
// written only when the operator confirms; the pasted list; the next number and generic guests.
class ImportTab : public QWidget
{
    Q_OBJECT

public:
    // The spreadsheet to open (.xlsx, .xls, .csv, .txt), or empty when cancelled.
    using FileChooser = std::function<QString()>;
    // The operator's columns for a sheet whose headers left the key or the name unfound: given the
    // header, the roster's columns, what was found and the problem; nothing when cancelled.
    using ColumnChooser = std::function<std::optional<roster::ChosenColumns>(
        const QStringList& header, const QList<roster::RosterColumn>& roster, const roster::ColumnMap& found,
        const QString& problem)>;

    ImportTab(data::DataModule& module, Settings& settings, Notifier& notifier, QWidget* parent = nullptr);

    // The open roster; a preview of another roster is dropped.
    void setTarget(const roster::RosterTarget& target);
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setColumnChooser(ColumnChooser chooser) { m_chooseColumns = std::move(chooser); }

    QPushButton* keyButton() const { return m_key; }
    QCheckBox* checkDigitsSwitch() const { return m_checkDigits; }
    QCheckBox* takeNgiSwitch() const { return m_takeNgi; }
    QCheckBox* cpfToNgiSwitch() const { return m_cpfToNgi; }
    QCheckBox* checkCpfSwitch() const { return m_checkCpf; }
    QCheckBox* checkNameSwitch() const { return m_checkName; }
    QPushButton* openButton() const { return m_open; }
    QLabel* recognisedLabel() const { return m_recognised; }
    QLabel* keyStatusLabel() const { return m_keyStatus; }
    QLabel* readingLabel() const { return m_reading; }
    ImportPreviewGrid* previewGrid() const { return m_grid; }
    QPushButton* newLabel() const { return m_newCount; }
    QPushButton* updateLabel() const { return m_updateCount; }
    QPushButton* repeatedLabel() const { return m_repeatedCount; }
    QPushButton* errorLabel() const { return m_errorCount; }
    QPushButton* digitErrorLabel() const { return m_digitErrors; }
    QPushButton* showAllButton() const { return m_showAll; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* stopButton() const { return m_stop; }
    QProgressBar* progressBar() const { return m_progress; }
    ImportListPanel* listPanel() const { return m_list; }
    ImportNumbersPanel* numbersPanel() const { return m_numbers; }

signals:
    // The roster changed; the roster view reads it again.
    void imported();

private:
    void showOptions();
    void optionsChanged();
    void cycleKey();
    void abreXls();
    // Lets the operator map the sheet's columns when the key or the name is not recognised; false
    // when the sheet cannot be read without the key.
    bool chooseColumns(const QStringList& header);
    void showPreview(const roster::ImportPreview& preview);
    void clearPreview();
    void filterBy(QPushButton* label, const std::function<void()>& narrow);
    void importa();
    bool keepRunning();
    // While the write runs only "parar" answers: the other actions would write in the middle of it.
    void setBusy(bool busy);

    data::DataModule& m_module;
    Settings& m_settings;
    Notifier& m_notifier;
    roster::RosterTarget m_target;
    roster::ImportOptions m_options;
    FileChooser m_chooseFile;
    ColumnChooser m_chooseColumns;
    std::optional<roster::ImportPreview> m_preview;
    bool m_stopRequested = false;
    bool m_sheetHasNgi = false;

    QPushButton* m_key;
    QCheckBox* m_checkDigits;
    QCheckBox* m_takeNgi;
    QCheckBox* m_cpfToNgi;
    QCheckBox* m_checkCpf;
    QCheckBox* m_checkName;
    QPushButton* m_open;
    QLabel* m_recognised;
    QLabel* m_keyStatus;
    QList<QLabel*> m_present;
    QLabel* m_reading;
    ImportPreviewGrid* m_grid;
    QPushButton* m_newCount;
    QPushButton* m_updateCount;
    QPushButton* m_repeatedCount;
    QPushButton* m_errorCount;
    QPushButton* m_digitErrors;
    QPushButton* m_showAll;
    QPushButton* m_confirm;
    QPushButton* m_stop;
    QProgressBar* m_progress;
    ImportListPanel* m_list;
    ImportNumbersPanel* m_numbers;
};

} // namespace corvela

#pragma once

#include "core/batch/import/CardImportWriter.h"
#include "core/batch/import/TextImport.h"
#include "core/common/Result.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace corvela {

class Notifier;
class Settings;
namespace data {
class DataModule;
}

// The sheet manager's "Importa lotes" panel: a Kelum answer file or a delimited text file read
// into a preview, classified against the open batch by student number, then written as new cards
// and updates of the current sheet's answers.
class BatchImportPanel : public QWidget
{
    Q_OBJECT

public:
    BatchImportPanel(data::DataModule& module, Settings& settings, Notifier& notifier,
                     QWidget* parent = nullptr);

    // The open batch and its current sheet; a preview classified against another one is dropped.
    void setTarget(const batch::ImportTarget& target, int clientCode);
    // Reads a "Kelum" or "txt" file into the preview and classifies it against the batch.
    Status loadFile(const QString& kind, const QString& path);
    // Writes the preview into the batch under one card stamp.
    Status importar();

signals:
    // Cards were written: the manager reloads its views.
    void imported();

private:
    void abre(const QString& kind);
    void saveSeparator();
    void saveFields();
    void fieldsSwitched(bool on);
    batch::TextImportSettings textSettings() const;
    Result<QList<batch::ImportRow>> readRows(const QString& kind, const QString& path);
    void showPreview(const batch::Classified& counts);
    void clearPreview();

    data::DataModule& m_module;
    Settings& m_settings;
    Notifier& m_notifier;
    batch::ImportTarget m_target;
    int m_clientCode = 0;
    QList<batch::ImportRow> m_rows;

    QLineEdit* m_separator;
    QLineEdit* m_fields;
    QCheckBox* m_fieldsSwitch;
    QPushButton* m_openKelum;
    QPushButton* m_openText;
    QTableWidget* m_grid;
    QLabel* m_total;
    QLabel* m_new;
    QLabel* m_update;
    QLabel* m_progress;
    QPushButton* m_import;
};

} // namespace corvela

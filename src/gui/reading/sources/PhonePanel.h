#pragma once

#include "core/reading/phone/PhoneImages.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QTreeView;

namespace corvela {
class Notifier;
class Settings;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::reading {

// The sheets sent by the phone app: the client's rows of the common database in a grid, shown,
// tested or written into the phone folder, which the folder tree beside them chooses.
class PhonePanel : public QWidget
{
    Q_OBJECT

public:
    PhonePanel(data::DataModule& module, Settings& settings, Notifier& notifier, QWidget* parent = nullptr);
    ~PhonePanel() override;

    // The client whose images are listed and the sheet whose phone folder is remembered.
    void setClient(const QString& clientCode) { m_client = clientCode; }
    void setSheet(const QString& expectedType) { m_sheet = expectedType; }

    // Connects the common database and lists the client's images; false leaves the panel closed.
    bool open();
    // Frees the rows and disconnects the common database.
    void close();
    // The download button: opens and shows the panel, or closes and hides it.
    void toggle();
    bool isOpen() const { return m_open; }

    const QString& phoneFolder() const { return m_folder; }
    PhoneMode mode() const;

    // "salva 1": the current row, after the operator confirms.
    void salvaUm();
    // "download": the current row and all below it, after the operator confirms.
    void download();

signals:
    // The operator wants to see a phone image (double click on its row).
    void imageChosen(const QByteArray& jpeg);
    // "teste": read the image without saving it.
    void testRequested(const QByteArray& jpeg);

private:
    bool refresh();
    void showRows();
    const PhoneImage* currentImage() const;
    QString folderKey() const;
    void setPhoneFolder(const QString& folder, bool remember);
    void modeSwitched(bool keep);
    void createFolder();
    bool eventFilter(QObject* watched, QEvent* event) override;

    data::DataModule& m_module;
    Settings& m_settings;
    Notifier& m_notifier;
    PhoneImages m_images;
    QString m_client;
    QString m_sheet;
    QString m_folder;
    QList<PhoneImage> m_rows;
    bool m_open = false;

    QTableWidget* m_grid;
    QPushButton* m_test;
    QPushButton* m_saveOne;
    QPushButton* m_download;
    QPushButton* m_keep;
    QFileSystemModel* m_folders;
    QTreeView* m_tree;
    QLabel* m_folderLabel;
    QToolButton* m_newFolder;
    QLineEdit* m_folderName;
};

} // namespace corvela::reading

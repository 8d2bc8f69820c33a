/*
 * Lists the phone images stored for the current client in the common database as grid rows, and
 * lets the operator save them into a folder picked from a file-system tree. The tree's folder is
 * remembered per sheet in the general settings, and the keep-or-delete mode is remembered as a
 * config flag. open() connects the common database and fills the rows, and close() clears them and
 * closes that connection. The save, download and show actions act on m_rows through the current
 * grid row. After a save in delete mode the list is read again, so removed rows leave the grid.
 */
#include "gui/reading/sources/PhonePanel.h"

#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/notify/Notifier.h"
#include "core/reading/phone/PhoneNames.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace corvela::reading {

namespace {

// Config flag that holds the mode; the two captions below show its checked and unchecked states on
// the m_keep button.
const QString kKeepKey = QStringLiteral("manter");
const QString kDeleteCaption = QStringLiteral("baixar e apagar");
const QString kKeepCaption = QStringLiteral("manter na núvem");
// Header labels and column count of the grid; showRows fills the cells in this same order, with
// the last column holding the byte size of the image data.
const QStringList kColumns{QStringLiteral("cod"), QStringLiteral("ano"), QStringLiteral("prova"),
                           QStringLiteral("na"),  QStringLiteral("nfa"), QStringLiteral("size")};

// Gives each created button its object name along with its caption.
QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

PhonePanel::PhonePanel(data::DataModule& module, Settings& settings, Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_module(module), m_settings(settings), m_notifier(notifier), m_images(module),
      m_grid(new QTableWidget(0, int(kColumns.size()), this)),
      m_test(button(QStringLiteral("teste"), QStringLiteral("teste"), this)),
      m_saveOne(button(QStringLiteral("salva 1"), QStringLiteral("salva1"), this)),
      m_download(button(QStringLiteral("download"), QStringLiteral("download"), this)),
      m_keep(button(QString(), QStringLiteral("Bmanter"), this)), m_folders(new QFileSystemModel(this)),
      m_tree(new QTreeView(this)), m_folderLabel(new QLabel(this)), m_newFolder(new QToolButton(this)),
      m_folderName(new QLineEdit(this))
{
    m_grid->setObjectName(QStringLiteral("folhas"));
    m_grid->setHorizontalHeaderLabels(kColumns);
    // Read-only cells with whole-row single selection, so the current row always stands for
    // exactly one entry of m_rows.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setVisible(false);

    m_keep->setCheckable(true);
    // The button is set from the stored flag before toggled is connected, so modeSwitched does not
    // run here; that is why the caption is set by hand on the next line.
    m_keep->setChecked(m_settings.flag(Settings::config(), kKeepKey));
    m_keep->setText(m_keep->isChecked() ? kKeepCaption : kDeleteCaption);

    // Only directories and drives, without "." and "..". An empty root path makes the model list
    // from the top of the file system.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QString());
    m_tree->setObjectName(QStringLiteral("pastaCelular"));
    m_tree->setModel(m_folders);
    // Hides every column after the name, such as size, type and date.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    m_folderLabel->setObjectName(QStringLiteral("folder"));
    m_newFolder->setObjectName(QStringLiteral("novoFolder"));
    m_newFolder->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_newFolder->setToolTip(QStringLiteral("novo folder"));
    m_folderName->setObjectName(QStringLiteral("nomeFolder"));
    m_folderName->hide();
    // Lets eventFilter catch Escape in the folder-name edit.
    m_folderName->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_test, m_saveOne, m_download, m_keep})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folderLabel, 1);
    folderRow->addWidget(m_newFolder);
    auto* folderSide = new QVBoxLayout;
    folderSide->addLayout(folderRow);
    folderSide->addWidget(m_folderName);
    folderSide->addWidget(m_tree, 1);
    auto* gridSide = new QVBoxLayout;
    gridSide->addLayout(buttons);
    gridSide->addWidget(m_grid, 1);
    auto* layout = new QHBoxLayout(this);
    // The grid side gets three parts of the width and the folder side two.
    layout->addLayout(gridSide, 3);
    layout->addLayout(folderSide, 2);

    // Double click and "teste" both send the current row's image data; nothing is emitted when
    // there is no current row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (const PhoneImage* image = currentImage())
            emit imageChosen(image->massa);
    });
    connect(m_test, &QPushButton::clicked, this, [this] {
        if (const PhoneImage* image = currentImage())
            emit testRequested(image->massa);
    });
    connect(m_saveOne, &QPushButton::clicked, this, &PhonePanel::salvaUm);
    connect(m_download, &QPushButton::clicked, this, &PhonePanel::download);
    connect(m_keep, &QPushButton::toggled, this, &PhonePanel::modeSwitched);
    // A folder clicked in the tree becomes the phone folder and is stored for the current sheet.
    connect(m_tree, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { setPhoneFolder(m_folders->filePath(index), true); });
    // The new-folder button only shows an empty name edit. Enter creates the folder through
    // createFolder, and Escape hides the edit again.
    connect(m_newFolder, &QToolButton::clicked, this, [this] {
        m_folderName->clear();
        m_folderName->show();
        m_folderName->setFocus();
    });
    connect(m_folderName, &QLineEdit::returnPressed, this, &PhonePanel::createFolder);
}

// Releases the common connection if the panel is still open when it is destroyed.
PhonePanel::~PhonePanel()
{
    close();
}

PhoneMode PhonePanel::mode() const
{
    return m_keep->isChecked() ? PhoneMode::KeepInCloud : PhoneMode::DownloadAndDelete;
}

QString PhonePanel::folderKey() const
{
    // One settings key per sheet type: for a sheet "A" the key is "folder A".
    return QStringLiteral("folder ") + m_sheet;
}

// Returns at once when already open. m_open is set before refresh so that, if listing fails,
// close() does not return early and the connection just opened is closed. A folder taken from the
// settings is applied without being stored again; with none stored, the process's current
// directory is used.
bool PhonePanel::open()
{
    if (m_open)
        return true;
    if (!m_module.conectaComum()) {
        m_notifier.aviso({Notice::Error, QStringLiteral("não conecta Cliente"), Notice::Stay});
        return false;
    }
    m_open = true;
    if (!refresh()) {
        close();
        return false;
    }
    const QString remembered = m_settings.text(Settings::general(), folderKey());
    setPhoneFolder(remembered.isEmpty() ? QDir::currentPath() : remembered, false);
    return true;
}

// Emptying m_rows and calling showRows sets the grid to zero rows, so no pointer into the old rows
// is left behind the current row.
void PhonePanel::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_rows.clear();
    showRows();
    m_module.connections().close(data::Role::Common);
}

void PhonePanel::toggle()
{
    if (m_open) {
        close();
        hide();
    } else if (open()) {
        show();
    }
}

// On failure m_rows and the grid keep their earlier contents and the error is shown.
bool PhonePanel::refresh()
{
    auto rows = m_images.list(m_client);
    if (!rows) {
        m_notifier.aviso({Notice::Error, rows.error(), Notice::Read});
        return false;
    }
    m_rows = std::move(rows.value());
    showRows();
    return true;
}

void PhonePanel::showRows()
{
    // setRowCount drops or adds rows to match, and setItem replaces the item in every cell, so no
    // stale text is left from a longer earlier list.
    m_grid->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const PhoneImage& image = m_rows.at(row);
        const QStringList cells{image.cod.toString(),   image.ano.toString(),
                                image.prova.toString(), image.na.toString(),
                                image.nfa.toString(),   QString::number(image.massa.size())};
        for (int column = 0; column < cells.size(); ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    // Selecting the first row lets "teste", "salva 1" and download act at once after a list is
    // shown.
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, 0);
}

// currentRow is -1 when nothing is selected. The returned pointer goes into m_rows and stops being
// valid once refresh or close replaces the list.
const PhoneImage* PhonePanel::currentImage() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

// m_folder and the label take the text even when it is not an existing directory; only an existing
// one becomes the process's current directory. The tree moves only if the model has an index for
// the path.
void PhonePanel::setPhoneFolder(const QString& folder, bool remember)
{
    m_folder = folder;
    m_folderLabel->setText(folder);
    if (QFileInfo(folder).isDir())
        QDir::setCurrent(folder);
    const QModelIndex index = m_folders->index(folder);
    if (index.isValid()) {
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    }
    if (remember)
        m_settings.setText(Settings::general(), folderKey(), folder);
}

// The mode is written to the config as soon as the button is toggled.
void PhonePanel::modeSwitched(bool keep)
{
    m_keep->setText(keep ? kKeepCaption : kDeleteCaption);
    m_settings.setFlag(Settings::config(), kKeepKey, keep);
}

// Asks with the image's name first. In delete mode the list is read again whether or not the save
// succeeded; the image pointer is not used after that.
void PhonePanel::salvaUm()
{
    const PhoneImage* image = currentImage();
    if (!image || !m_notifier.pergunta(QStringLiteral("Salvar imagem: ") + phoneImageName(*image)))
        return;
    const auto saved = m_images.save(*image, m_folder, mode());
    if (!saved)
        m_notifier.aviso({Notice::Error, saved.error(), Notice::Read});
    if (mode() == PhoneMode::DownloadAndDelete)
        refresh();
}

// Does nothing when closed, when there are no rows, or when the operator declines. The folder is
// stored before downloading, so it is kept even if the download fails. With no current row (-1),
// qMax starts the download at the first row.
void PhonePanel::download()
{
    if (!m_open || m_rows.isEmpty() ||
        !m_notifier.pergunta(QStringLiteral("realizar download de folhas do app?")))
        return;
    m_settings.setText(Settings::general(), folderKey(), m_folder);
    const auto outcome = m_images.download(m_rows, qMax(0, m_grid->currentRow()), m_folder, mode());
    if (!outcome.status)
        m_notifier.aviso({Notice::Error, outcome.status.error(), Notice::Read});
    if (mode() == PhoneMode::DownloadAndDelete)
        refresh();
}

// newFolderPath checks the typed name against the current folder. QDir::mkdir also fails when the
// directory already exists. On either failure the name edit stays open so the name can be
// corrected; on success the new folder becomes the remembered phone folder.
void PhonePanel::createFolder()
{
    const auto path = newFolderPath(m_folder, m_folderName->text());
    if (!path) {
        m_notifier.avisoModal(path.error() + QStringLiteral("folder não válido"), QStringLiteral("atenção"));
        return;
    }
    if (!m_notifier.pergunta(QStringLiteral("criar:") + path.value()))
        return;
    if (!QDir().mkdir(path.value())) {
        m_notifier.avisoModal(path.value() + QStringLiteral("folder não válido"), QStringLiteral("atenção"));
        return;
    }
    m_folderName->hide();
    setPhoneFolder(path.value(), true);
}

// Escape in the name edit hides it and is consumed by returning true; every other event goes on to
// the base filter.
bool PhonePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_folderName && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_folderName->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvela::reading

/*
 * Previews and imports batch rows from a Kelum file or a delimited text file into the table named
 * by the current target. `setTarget` picks the table and client and empties the preview. A file
 * button asks for a path, and `loadFile` reads it into `m_rows`, classifies the rows against the
 * batch numbers already in the table and fills the grid. `importar` writes those same rows with
 * `writeImport`, reporting progress as it goes, then empties the preview and emits `imported`. The
 * separator, field list, field switch and last folders persist in the general section of the
 * settings.
 */
#include "gui/batch/BatchImportPanel.h"

#include "core/batch/import/KelumFile.h"
#include "core/codecs/TimeStamp.h"
#include "core/config/Settings.h"
#include "core/data/SqlNames.h"
#include "core/notify/Notifier.h"
#include "gui/widgets/FileDialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvela {

namespace {

// Keys of the general settings section; the separator, field list and switch are saved only when
// the operator presses Enter or toggles the switch.
const QString kSeparatorKey = QStringLiteral("comaimp");
const QString kFieldsKey = QStringLiteral("fieldsimp");
const QString kFieldsSwitchKey = QStringLiteral("fmodoimp");
// Field list put back when the operator saves a blank one.
const QString kDefaultFields = QStringLiteral("na,ngi,fr,gr,sl,tipo,a");
const QString kKelum = QStringLiteral("Kelum");
const QString kText = QStringLiteral("txt");
// Header labels of the preview grid; their order matches the `values` array built in
// `showPreview`, one column per field of a row.
const QStringList kColumns{QStringLiteral("na"), QStringLiteral("ngi"), QStringLiteral("fr"),
                           QStringLiteral("gr"), QStringLiteral("sl"),  QStringLiteral("tipo"),
                           QStringLiteral("tc"), QStringLiteral("a"),   QStringLiteral("x")};
// Rows whose `x` is "a" are drawn in orange, all others in green.
const QColor kUpdateColour(255, 128, 0);
const QColor kInsertColour(0, 128, 0);

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// For 3 inserted and 2 updated cards this gives "3 novos  - 2 atualiza".
QString progressText(int inserted, int updated)
{
    return QString::number(inserted) + QStringLiteral(" novos  - ") + QString::number(updated) +
           QStringLiteral(" atualiza");
}

QLabel* label(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

// File names on Linux keep their case: "x.kelum" and "X.TXT" are the same kind of file.
QString fileFilter(const QString& kind)
{
    // "Kelum" yields "Kelum (*.Kelum *.kelum *.KELUM)"; "txt" yields "txt (*.txt *.TXT)", because
    // the lower-case variant is already listed and is skipped.
    QStringList patterns{QStringLiteral("*.") + kind};
    for (const QString& variant : {kind.toLower(), kind.toUpper()}) {
        if (!patterns.contains(QStringLiteral("*.") + variant))
            patterns.append(QStringLiteral("*.") + variant);
    }
    return kind + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

} // namespace

BatchImportPanel::BatchImportPanel(data::DataModule& module, Settings& settings, Notifier& notifier,
                                   QWidget* parent)
    : QWidget(parent), m_module(module), m_settings(settings), m_notifier(notifier),
      m_separator(new QLineEdit(this)), m_fields(new QLineEdit(this)),
      m_fieldsSwitch(new QCheckBox(QStringLiteral("fields"), this)),
      m_openKelum(button(QStringLiteral("abre Kelum"), QStringLiteral("abreKelum"), this)),
      m_openText(button(QStringLiteral("abre TxT"), QStringLiteral("abreTxt"), this)),
      m_grid(new QTableWidget(0, int(kColumns.size()), this)), m_total(label(QStringLiteral("total"), this)),
      m_new(label(QStringLiteral("novos"), this)), m_update(label(QStringLiteral("atual"), this)),
      m_progress(label(QStringLiteral("progresso"), this)),
      m_import(button(QStringLiteral("importar"), QStringLiteral("importar"), this))
{
    setWindowTitle(QStringLiteral("Importa lotes"));
    m_separator->setObjectName(QStringLiteral("separador"));
    m_fields->setObjectName(QStringLiteral("campos"));
    m_fieldsSwitch->setObjectName(QStringLiteral("modoCampos"));
    m_grid->setObjectName(QStringLiteral("previa"));
    m_grid->setHorizontalHeaderLabels(kColumns);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);

    m_separator->setText(m_settings.text(Settings::general(), kSeparatorKey));
    m_fields->setText(m_settings.text(Settings::general(), kFieldsKey));
    m_fieldsSwitch->setChecked(m_settings.flag(Settings::general(), kFieldsSwitchKey));
    // The field list can be typed only while the switch is off; with it on, `textSettings` asks
    // for the number-and-answers layout instead.
    m_fields->setEnabled(!m_fieldsSwitch->isChecked());

    auto* settingsRow = new QHBoxLayout;
    settingsRow->addWidget(new QLabel(QStringLiteral("separador"), this));
    settingsRow->addWidget(m_separator);
    settingsRow->addWidget(new QLabel(QStringLiteral("campos"), this));
    settingsRow->addWidget(m_fields, 1);
    settingsRow->addWidget(m_fieldsSwitch);
    auto* filesRow = new QHBoxLayout;
    filesRow->addWidget(m_openKelum);
    filesRow->addWidget(m_openText);
    filesRow->addStretch();
    auto* countsRow = new QHBoxLayout;
    for (QLabel* count : {m_total, m_new, m_update})
        countsRow->addWidget(count);
    countsRow->addStretch();
    countsRow->addWidget(m_progress);
    countsRow->addWidget(m_import);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(settingsRow);
    layout->addLayout(filesRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(countsRow);

    // Starts with an empty grid, zero counts and no rows to import.
    clearPreview();
    connect(m_separator, &QLineEdit::returnPressed, this, &BatchImportPanel::saveSeparator);
    connect(m_fields, &QLineEdit::returnPressed, this, &BatchImportPanel::saveFields);
    connect(m_fieldsSwitch, &QCheckBox::toggled, this, &BatchImportPanel::fieldsSwitched);
    connect(m_openKelum, &QPushButton::clicked, this, [this] { abre(kKelum); });
    connect(m_openText, &QPushButton::clicked, this, [this] { abre(kText); });
    // The result is dropped because `importar` has already reported any failure.
    connect(m_import, &QPushButton::clicked, this, [this] { static_cast<void>(importar()); });
}

void BatchImportPanel::setTarget(const batch::ImportTarget& target, int clientCode)
{
    m_target = target;
    m_clientCode = clientCode;
    // The rows were classified against the previous table and client, so they are dropped and the
    // file must be loaded again.
    clearPreview();
}

void BatchImportPanel::saveSeparator()
{
    m_settings.setText(Settings::general(), kSeparatorKey, m_separator->text());
    m_notifier.aviso({Notice::Done, QStringLiteral("salvou semparador"), Notice::Glance});
}

void BatchImportPanel::saveFields()
{
    // An empty or blank list is replaced by the default before saving, so the stored value is
    // never blank.
    if (m_fields->text().trimmed().isEmpty())
        m_fields->setText(kDefaultFields);
    m_settings.setText(Settings::general(), kFieldsKey, m_fields->text());
    m_notifier.aviso({Notice::Done, QStringLiteral("salvou fields"), Notice::Glance});
}

void BatchImportPanel::fieldsSwitched(bool on)
{
    m_fields->setEnabled(!on);
    m_settings.setFlag(Settings::general(), kFieldsSwitchKey, on);
    m_notifier.aviso({Notice::Done, QStringLiteral("salvou semparador"), Notice::Glance});
}

batch::TextImportSettings BatchImportPanel::textSettings() const
{
    batch::TextImportSettings settings;
    settings.separator = m_separator->text();
    settings.fields = m_fields->text();
    settings.numberAndAnswers = m_fieldsSwitch->isChecked();
    return settings;
}

void BatchImportPanel::abre(const QString& kind)
{
    // Each file kind remembers its own last folder, as "pathKelum" or "pathtxt".
    const QString folderKey = QStringLiteral("path") + kind;
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("abre ") + kind, dialogFolderOr(m_settings.text(Settings::general(), folderKey)),
        fileFilter(kind));
    // Cancelling the dialog leaves the preview and the saved folder as they are.
    if (path.isEmpty())
        return;
    m_settings.setText(Settings::general(), folderKey, QFileInfo(path).absolutePath());
    // Errors are shown by `loadFile` itself.
    static_cast<void>(loadFile(kind, path));
}

Result<QList<batch::ImportRow>> BatchImportPanel::readRows(const QString& kind, const QString& path)
{
    // Kelum files ignore the separator and field settings; only text files use them.
    if (kind == kKelum)
        return batch::readKelumFile(path);
    if (kind != kText)
        return Result<QList<batch::ImportRow>>::failure(QStringLiteral("tipo de arquivo desconhecido ") +
                                                        kind);
    // Settings are taken as they stand when the file is loaded; changing them afterwards needs a
    // reload.
    auto parsed = batch::readImportText(path, textSettings());
    if (!parsed)
        return Result<QList<batch::ImportRow>>::failure(parsed.error());
    return parsed.value().rows;
}

Status BatchImportPanel::loadFile(const QString& kind, const QString& path)
{
    // Cleared first, so any failure below leaves nothing that `importar` could write.
    clearPreview();
    // Both names go into the import's statements as text.
    auto table = data::tableName(m_target.table);
    auto column = data::tableName(m_target.sheetColumn);
    if (!table || !column) {
        // If the table name resolved, the failure is the column's; otherwise the table's error is
        // shown.
        const QString error = table ? column.error() : table.error();
        m_notifier.aviso({Notice::Error, error, Notice::Read});
        return Status::failure(error);
    }
    auto rows = readRows(kind, path);
    if (!rows) {
        // An empty file is a dialog of its own; every other refusal goes on the strip.
        if (rows.error().startsWith(QStringLiteral("arquivo vazio ")))
            m_notifier.avisoModal(rows.error(), QStringLiteral("atenção"));
        else
            m_notifier.aviso({Notice::Error, rows.error(), Notice::Read});
        return Status::failure(rows.error());
    }
    // The batch numbers already in the target table, handed to `classifyRows` together with the
    // rows, the client code and the current time of day in milliseconds.
    auto cards = batch::batchNumbers(m_module, table.value());
    if (!cards) {
        m_notifier.aviso({Notice::Error, cards.error(), Notice::Read});
        return Status::failure(cards.error());
    }
    // Rows are kept only after every check has passed.
    m_rows = std::move(rows.value());
    const batch::Classified counts =
        batch::classifyRows(m_rows, cards.value(), m_clientCode, QTime::currentTime().msecsSinceStartOfDay());
    showPreview(counts);
    return Status::success();
}

void BatchImportPanel::showPreview(const batch::Classified& counts)
{
    // Resizing to the row count and setting every cell replaces what the grid showed before.
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const batch::ImportRow& row = m_rows.at(r);
        const QString values[] = {row.na, row.ngi, row.fr, row.gr, row.sl, row.tipo, row.tc, row.a, row.x};
        const QColor colour = row.x == QStringLiteral("a") ? kUpdateColour : kInsertColour;
        for (int c = 0; c < int(std::size(values)); ++c) {
            auto* item = new QTableWidgetItem(values[c]);
            item->setForeground(colour);
            m_grid->setItem(r, c, item);
        }
    }
    // The total counts the rows held, while the new and update counts come from the
    // classification.
    m_total->setText(QStringLiteral("total ") + QString::number(m_rows.size()));
    m_new->setText(QStringLiteral("novos ") + QString::number(counts.inserts));
    m_update->setText(QStringLiteral("atual ") + QString::number(counts.updates));
}

void BatchImportPanel::clearPreview()
{
    m_rows.clear();
    m_grid->setRowCount(0);
    // With no rows this only writes the labels, from a default `Classified`.
    showPreview({});
    m_progress->clear();
}

Status BatchImportPanel::importar()
{
    // Happens when nothing was loaded, or when the rows were already imported, since the preview
    // is emptied after each import.
    if (m_rows.isEmpty()) {
        m_notifier.aviso({Notice::ActionNeeded, QStringLiteral("nada para importar"), Notice::ShortRead});
        return Status::failure(QStringLiteral("nada para importar"));
    }
    m_notifier.aviso({Notice::ActionNeeded, QStringLiteral("espere..."), Notice::UntilReplaced});
    batch::CardImportControl options;
    // With 40 of 100 inserts done and no updates yet, the notice reads "espere Insert 40/100
    // registros".
    options.progress = [this](const batch::ImportProgress& p) {
        // Updates go through the temporary table after every new card is in; once they are all
        // there the join comes next.
        if (p.updated == 0)
            m_notifier.aviso({Notice::Progress,
                              QStringLiteral("espere Insert ") + QString::number(p.inserted) + u'/' +
                                  QString::number(p.insertTotal) + QStringLiteral(" registros"),
                              Notice::UntilReplaced});
        else if (p.updated < p.updateTotal)
            m_notifier.aviso({Notice::Progress,
                              QStringLiteral("espere Insert TEMP ") + QString::number(p.updated) + u'/' +
                                  QString::number(p.updateTotal) + QStringLiteral(" registros"),
                              Notice::UntilReplaced});
        else
            m_notifier.aviso({Notice::Progress, QStringLiteral("espere update "), Notice::UntilReplaced});
        m_progress->setText(progressText(p.inserted, p.updated));
        // Lets the labels and notices repaint during the write while keeping clicks and keys, such
        // as a second press of import, from being handled mid-import.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // One long stamp of the start time is passed for the whole import.
    const QString stamp = stamp::make(QDateTime::currentDateTime(), stamp::Form::Long);
    auto written = batch::writeImport(m_module, m_target, m_rows, stamp, options);
    if (!written) {
        // On failure the preview is kept, so the rows remain in `m_rows` for another attempt.
        m_notifier.aviso({Notice::Error, written.error(), Notice::LongRead});
        return Status::failure(written.error());
    }
    // The preview was classified before these cards existed; importing it twice would add them again.
    clearPreview();
    // Set after `clearPreview`, which empties the progress label.
    m_progress->setText(progressText(written.value().inserted, written.value().updated));
    m_notifier.aviso({Notice::Done, QStringLiteral("acabou"), Notice::LongRead});
    // Emitted only after a successful write.
    emit imported();
    return Status::success();
}

} // namespace corvela

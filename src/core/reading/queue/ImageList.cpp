/*
 * Keeps one folder's image list as a MemTable, and saves it to the list file after every change.
 * getFilenames starts from an empty table, takes the stored rows when the file reads and then
 * appends the files not yet listed. reconcile first drops the rows whose file is gone and then
 * runs the same scan. New rows start with `ja` "n", `modelo` 0 and `gira` -1. The filter, the
 * count and the next-held lookup all read `ja` and `ok` from this table.
 */
#include "core/reading/queue/ImageList.h"

#include "core/memtable/MemTableImage.h"
#include "core/memtable/TableConform.h"
#include "core/reading/identify/Identification.h"
#include "core/reading/queue/AcceptedImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace corvela::reading {

namespace {

FieldDef text(const char* name, quint16 size)
{
    return FieldDef{QString::fromLatin1(name), FieldType::Text, size};
}

FieldDef integer(const char* name)
{
    return FieldDef{QString::fromLatin1(name), FieldType::Integer};
}

} // namespace

const QString ImageList::kUnprocessedCaption = QStringLiteral("não processadas");
const QString ImageList::kAllCaption = QStringLiteral("mostra todas");

QList<FieldDef> ImageList::fields()
{
    // "qrcode" is a memo: text without a declared size.
    return {text("nome", 70), text("ok", 1),     text("okn", 1),     text("okc", 1), text("okr", 1),
            text("oko", 1),   integer("modelo"), text("numero", 70), text("ja", 1),  text("que", 120),
            text("cad", 1),   integer("gira"),   text("qrcode", 0)};
}

ImageList::ImageList(QString folder, QString expectedType)
    : m_folder(std::move(folder)), m_expectedType(std::move(expectedType)), m_table(fields())
{
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
}

QString ImageList::listFile() const
{
    return m_folder + m_expectedType + QStringLiteral(".ima");
}

QString ImageList::filePath(int row) const
{
    return m_folder + m_table.text(row, u"nome");
}

int ImageList::rowOf(const QString& name) const
{
    return m_table.find(u"nome", name);
}

ListBuild ImageList::getFilenames()
{
    ListBuild build;
    // Cleared first, so a missing or unreadable list file leaves an empty list and not the rows of
    // an earlier build.
    m_table.clearRows();
    QFile file(listFile());
    if (file.exists()) {
        const auto stored = file.open(QIODevice::ReadOnly) ? memtable_image::read(file.readAll())
                                                           : Result<MemTable>::failure(file.errorString());
        if (stored)
            m_table = conformTo(MemTable(fields()), stored.value());
        else
            build.unreadable = listFile() + QStringLiteral(": ") + stored.error();
    }
    appendNewFiles();
    build.saved = save();
    return build;
}

ListBuild ImageList::reconcile()
{
    // Walks from the last row up, so removing a row never shifts a row that is still to be
    // checked.
    for (int row = m_table.rowCount() - 1; row >= 0; --row)
        if (!QFileInfo::exists(filePath(row)))
            m_table.removeRow(row);
    appendNewFiles();
    return ListBuild{{}, save()};
}

Status ImageList::clear()
{
    m_table.clearRows();
    return save();
}

void ImageList::appendNewFiles()
{
    // Matched on the suffix without regard to case, as the folder scan of a case-blind file system
    // finds b.JPEG for "*.jpeg"; a name is listed once whatever the patterns it matches.
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files, QDir::Name);
    // Suffixes form the outer loop, so new rows are grouped by suffix order and then by name. For
    // example, with "jpg" before "png", b.jpg is appended before a.png.
    for (const QString& suffix : acceptedImageSuffixes()) {
        for (const QFileInfo& info : files) {
            // rowOf also finds rows appended earlier in this same scan, so a name is never listed
            // twice.
            if (info.suffix().compare(suffix, Qt::CaseInsensitive) != 0 || rowOf(info.fileName()) >= 0)
                continue;
            const int row = m_table.appendRow();
            m_table.setValue(row, u"nome", info.fileName());
            m_table.setValue(row, u"modelo", 0);
            m_table.setValue(row, u"ja", QStringLiteral("n"));
            m_table.setValue(row, u"gira", -1);
        }
    }
}

Status ImageList::save() const
{
    const QByteArray image = memtable_image::write(m_table);
    QSaveFile file(listFile());
    // QSaveFile replaces the list file only on commit. A failed open or a short write skips the
    // commit, and the old file stays.
    if (file.open(QIODevice::WriteOnly) && file.write(image) == image.size() && file.commit())
        return Status::success();
    return Status::failure(listFile() + QStringLiteral(": ") + file.errorString());
}

QString ImageList::filterCaption() const
{
    return m_onlyUnprocessed ? kUnprocessedCaption : kAllCaption;
}

QList<int> ImageList::visibleRows() const
{
    return m_table.filtered([this](const MemTable& table, int row) {
        // With the switch off every row passes; with it on, only rows whose `ja` is "n" pass.
        return !m_onlyUnprocessed || table.text(row, u"ja") == QStringLiteral("n");
    });
}

int ImageList::currentAfterFilter(int current) const
{
    const QList<int> visible = visibleRows();
    if (visible.contains(current))
        return current;
    return visible.isEmpty() ? -1 : visible.first();
}

QString ImageList::countText() const
{
    return QString::number(visibleRows().size()) + QStringLiteral(" imagens");
}

int ImageList::nextHeld(int row) const
{
    const int count = m_table.rowCount();
    for (int step = 1; step <= count; ++step) {
        // The search wraps and checks `row` itself last. Example: with 5 rows and row 3, it tries
        // 4, 0, 1, 2, 3. A row below -1 starts at 0. With no rows the loop never runs, so there is
        // no modulo by zero.
        const int candidate = (std::max(row, -1) + step) % count;
        if (m_table.text(candidate, u"ja") == u"n" && !m_table.text(candidate, u"ok").isEmpty())
            return candidate;
    }
    return -1;
}

Status ImageList::setStatus(int row, const StatusLetters& letters)
{
    if (row < 0 || row >= m_table.rowCount())
        return Status::failure(QStringLiteral("imagem fora da lista"));
    m_table.setValue(row, u"ok", letters.ok);
    m_table.setValue(row, u"okn", letters.okn);
    m_table.setValue(row, u"okc", letters.okc);
    m_table.setValue(row, u"okr", letters.okr);
    m_table.setValue(row, u"oko", letters.oko);
    m_table.setValue(row, u"numero", letters.numero);
    // The row has already changed in memory, even when this save fails.
    return save();
}

} // namespace corvela::reading

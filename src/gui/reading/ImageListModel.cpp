/*
 * Presents an `ImageList` as a table of its visible rows. `m_rows` maps each grid row to a list
 * row and is rebuilt only by `setList` or `refresh`. `data` reads each cell from the list's table.
 * Colours show a saved row (`ja` "s"), a clean check ("k") or a failed check (the column's failure
 * letter). Headers are the field names.
 */
#include "gui/reading/ImageListModel.h"

#include "core/reading/queue/ImageList.h"

#include <QStringList>

namespace corvela {

namespace {

// The grid's columns: the file, the status letters (each with the letter of its failure), the
// image's numero and whether it was saved.
struct Column
{
    const char16_t* field;
    const char16_t* failure; // nullptr: not a status column
};

// Each status column names the letter that marks its failure; `okc` fails on "C", `okr` on "R",
// and the others on "E".
const Column kColumns[] = {{u"nome", nullptr}, {u"ok", u"E"},  {u"okn", u"E"},       {u"okc", u"C"},
                           {u"okr", u"R"},     {u"oko", u"E"}, {u"numero", nullptr}, {u"ja", nullptr}};
constexpr int kColumnCount = int(std::size(kColumns));

} // namespace

const QColor ImageListModel::kSavedRow(208, 234, 217);
const QColor ImageListModel::kClean(0, 128, 0);
const QColor ImageListModel::kFailed(174, 0, 4);
const QColor ImageListModel::kPlainText(52, 84, 150);
const QColor ImageListModel::kSavedText(0, 100, 0);

ImageListModel::ImageListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ImageListModel::setList(const reading::ImageList* list)
{
    m_list = list;
    refresh();
}

void ImageListModel::refresh()
{
    beginResetModel();
    // The row list is captured inside a reset, so views drop their old indexes before the count
    // changes.
    m_rows = m_list ? m_list->visibleRows() : QList<int>{};
    endResetModel();
}

int ImageListModel::listRow(int gridRow) const
{
    // Out-of-range grid rows, including negative ones, give -1.
    return gridRow >= 0 && gridRow < m_rows.size() ? m_rows.at(gridRow) : -1;
}

int ImageListModel::gridRow(int listRow) const
{
    // A list row that is filtered out is not in `m_rows`, so `indexOf` gives -1.
    return int(m_rows.indexOf(listRow));
}

QString ImageListModel::countText() const
{
    return QString::number(m_rows.size()) + QStringLiteral(" imagens");
}

int ImageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImageListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ImageListModel::data(const QModelIndex& index, int role) const
{
    // The row bound guards against a stale index after the list shrank without a refresh.
    if (!m_list || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const Column& column = kColumns[index.column()];
    const MemTable& table = m_list->table();
    const int row = m_rows.at(index.row());
    const QString text = table.text(row, column.field);
    const bool saved = table.text(row, u"ja") == u"s";
    // A status cell reading "k" is clean; one equal to its column's failure letter is failed. For
    // example, "C" under `okc` is failed, while "C" under `okr` is neither. Non-status columns are
    // never coloured.
    const bool clean = column.failure && text == u"k";
    const bool failed = column.failure && text == QStringView(column.failure);
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::BackgroundRole:
        // A saved row takes its light green over any status colour.
        if (saved)
            return kSavedRow;
        if (clean)
            return kClean;
        if (failed)
            return kFailed;
        return {};
    // Every text reads on its own background: dark green on the saved row's light green, white on
    // the strong colours of a check.
    case Qt::ForegroundRole:
        if (saved)
            return kSavedText;
        if (clean || failed)
            return QColor(Qt::white);
        return kPlainText;
    default:
        return {};
    }
}

QVariant ImageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    // Headers show the raw field names, such as "okn".
    return QString::fromUtf16(kColumns[section].field);
}

} // namespace corvela

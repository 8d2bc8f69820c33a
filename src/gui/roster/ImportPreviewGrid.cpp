/*
 * Shows an import preview as a read-only table that selects whole rows. Column 0 holds each row's
 * verdict letter, then comes one column per field in a fixed order, then the joined reasons. The
 * preview rows are kept beside the table in the same order, so the filters hide table row r by
 * testing kept row r.
 */
#include "gui/roster/ImportPreviewGrid.h"

#include <QHeaderView>

namespace corvela {

namespace {

const QColor kNewText(0, 128, 0);
const QColor kUpdateText(255, 128, 0);
const QColor kWrongText(85, 107, 47);
const QColor kRepeatedCell(220, 0, 0);
const QColor kWrongNumber(200, 0, 200);

// New and Repeated rows share the new-row colour; a Repeated row is told apart by its verdict
// letter and by any cell marked 'r'.
QColor rowColour(roster::Verdict verdict)
{
    switch (verdict) {
    case roster::Verdict::Wrong:
        return kWrongText;
    case roster::Verdict::Update:
        return kUpdateText;
    case roster::Verdict::New:
    case roster::Verdict::Repeated:
        break;
    }
    return kNewText;
}

// The cell's own colour when its field was marked, else the row's.
QColor cellColour(const roster::PreviewRow& row, const QString& field)
{
    // For na, the 's' mark, which is the one showDigitErrors filters on, wins over 'r'.
    if (field == u"na") {
        if (row.zna == u's')
            return kWrongNumber;
        if (row.zna == u'r')
            return kRepeatedCell;
    }
    if ((field == u"nome" && row.zno == u'r') || (field == u"ngi" && row.zngi == u'r') ||
        (field == u"cpf" && row.zcpf == u'r'))
        return kRepeatedCell;
    return rowColour(row.verdict);
}

} // namespace

ImportPreviewGrid::ImportPreviewGrid(QWidget* parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->setDefaultSectionSize(20);
}

void ImportPreviewGrid::showPreview(const roster::ImportPreview& preview)
{
    m_rows = preview.rows;
    // The four identifying columns first, then the rest in the map's order.
    m_fields.clear();
    for (const QString& field :
         {QStringLiteral("nome"), QStringLiteral("na"), QStringLiteral("ngi"), QStringLiteral("cpf")})
        if (preview.map.has(field))
            m_fields << field;
    for (const roster::MappedColumn& mapped : preview.map.columns)
        if (mapped.sheetColumn >= 0 && !m_fields.contains(mapped.column.name))
            m_fields << mapped.column.name;

    clear();
    // One extra column each for the verdict and the reasons; four fields give six columns, with
    // the reasons at column 5.
    setColumnCount(int(m_fields.size()) + 2);
    setHorizontalHeaderLabels(QStringList{QStringLiteral("zzz")} + m_fields +
                              QStringList{QStringLiteral("motivo")});
    setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const roster::PreviewRow& row = m_rows.at(r);
        // The verdict's underlying value is shown as its letter.
        auto* verdict = new QTableWidgetItem(QString(QChar(char(row.verdict))));
        verdict->setForeground(rowColour(row.verdict));
        setItem(r, VerdictColumn, verdict);
        for (int c = 0; c < m_fields.size(); ++c) {
            auto* item = new QTableWidgetItem(row.value(m_fields.at(c)));
            item->setForeground(cellColour(row, m_fields.at(c)));
            setItem(r, c + 1, item);
        }
        auto* reasons = new QTableWidgetItem(row.reasons.join(QStringLiteral("; ")));
        reasons->setForeground(rowColour(row.verdict));
        setItem(r, reasonsColumn(), reasons);
    }
    resizeColumnsToContents();
}

void ImportPreviewGrid::clearPreview()
{
    m_rows.clear();
    m_fields.clear();
    // clear removes the items and headers but keeps the counts, so the counts are set to zero
    // afterwards.
    clear();
    setRowCount(0);
    setColumnCount(0);
}

int ImportPreviewGrid::fieldColumn(const QString& field) const
{
    const int index = int(m_fields.indexOf(field));
    // Shifted by one past the verdict column; -1 when the field is not shown.
    return index < 0 ? -1 : index + 1;
}

void ImportPreviewGrid::showOnly(roster::Verdict verdict)
{
    filter([verdict](const roster::PreviewRow& row) { return row.verdict == verdict; });
}

void ImportPreviewGrid::showDigitErrors()
{
    filter([](const roster::PreviewRow& row) { return row.zna == u's'; });
}

void ImportPreviewGrid::showAll()
{
    filter([](const roster::PreviewRow&) { return true; });
}

void ImportPreviewGrid::filter(const std::function<bool(const roster::PreviewRow&)>& keep)
{
    // Rows are hidden rather than removed, so showAll can bring every one back.
    for (int r = 0; r < m_rows.size(); ++r)
        setRowHidden(r, !keep(m_rows.at(r)));
}

} // namespace corvela

/*
 * Turns a layout and the caller's tables into a PreparedReport by walking the bands in a fixed
 * order and stacking their output down the page. Preparer keeps a vertical cursor, the top of the
 * body below the page headers and a bottom above the reserved footers. place starts a new page
 * when a band would cross that bottom, and newPage prints footers before opening the next page
 * with headers. run checks the sources, then prints report titles, each master data and cross-tab
 * band in layout order, and summaries. Page numbers are filled in as bands are placed, the page
 * count only at the end.
 */
#include "core/report/ReportPreparer.h"

#include "core/memtable/MemTable.h"
#include "core/report/BandLayout.h"
#include "core/report/CrossTab.h"

#include <numeric>
#include <optional>

namespace corvela::report {

namespace {

// Below this a position counts as the same; keeps rounding from starting needless pages.
constexpr double kEpsilon = 1e-6;

class Preparer
{
public:
    // The expression evaluator holds the current row of every source, shared by all band
    // evaluations.
    Preparer(const ReportLayout& layout, const DataSources& sources, const ReportCallbacks& callbacks,
             const std::atomic<bool>* stop)
        : m_layout(layout), m_callbacks(callbacks), m_stop(stop),
          m_expression(sources, callbacks.value, callbacks.rowChanged)
    {
    }

    Result<PreparedReport> run();

private:
    QString checkSources() const;
    QList<const Band*> bandsOf(BandKind kind) const;
    QList<const Band*> linked(BandKind kind, const QString& name) const;
    bool stopped();
    double bodyWidth() const;

    std::optional<BandOutput> layoutBlock(const Band& band);
    void put(const BandOutput& out, double x, double y);
    void place(const BandOutput& out, bool startNewPage);
    void printBand(const Band& band);
    void startPage();
    void finishPage();
    void newPage();

    void runData(const Band& band);
    QList<int> rowsOf(const Band& band) const;
    void printFooters(const QList<const Band*>& groups, qsizetype from);
    void runColumns(const Band& band, const QList<int>& rows);
    void runCrossTab(const Band& band);

    const ReportLayout& m_layout;
    const ReportCallbacks& m_callbacks;
    const std::atomic<bool>* m_stop;
    Expression m_expression;
    PreparedReport m_report;
    // Once set, it stays set, so every later check agrees.
    bool m_stopped = false;
    // Millimetres on the last page: the cursor, where body bands begin below headers, and the
    // lowest point a body band may reach.
    double m_y = 0;
    double m_bodyTop = 0;
    double m_bottom = 0;
};

Result<PreparedReport> Preparer::run()
{
    // Checked before any page exists, so a missing table or field yields only an error.
    const QString problem = checkSources();
    if (!problem.isEmpty())
        return Result<PreparedReport>::failure(problem);
    startPage();
    for (const Band* band : bandsOf(BandKind::ReportTitle))
        printBand(*band);
    for (const Band& band : m_layout.bands) {
        if (band.kind == BandKind::MasterData)
            runData(band);
        else if (band.kind == BandKind::CrossTab)
            runCrossTab(band);
    }
    for (const Band* band : bandsOf(BandKind::Summary))
        printBand(*band);
    // A stop discards the partial pages instead of finishing the last one.
    if (stopped())
        return Result<PreparedReport>::failure(QStringLiteral("Preparação do relatório interrompida."));
    // Only the last page gets its footers here; earlier ones got them in newPage.
    finishPage();
    const QString count = QString::number(m_report.pageCount());
    for (int i = 0; i < m_report.pageCount(); ++i) {
        // The total is known only now; on every page the count token becomes, for instance, "3".
        for (DrawCommand& c : m_report.page(i).commands)
            c.text.replace(Expression::kPageCount, count);
    }
    return std::move(m_report);
}

QString Preparer::checkSources() const
{
    // An empty field name counts as present; this runs only after the source's table is known to
    // exist.
    const auto missingField = [this](const QString& source, const QString& field) {
        const MemTable* table = m_expression.table(source);
        return !field.isEmpty() && table->fieldIndex(field) < 0;
    };
    for (const Band& band : m_layout.bands) {
        const bool data = band.kind == BandKind::MasterData || band.kind == BandKind::Detail;
        const QString source = band.kind == BandKind::CrossTab ? band.crossTab.source : band.source;
        // Only master data, detail and cross-tab bands read a source.
        if (!data && band.kind != BandKind::CrossTab)
            continue;
        const QString where = QStringLiteral("banda \"%1\": ").arg(band.name);
        if (!m_expression.table(source))
            return where + QStringLiteral("fonte de dados \"%1\" não fornecida").arg(source);
        // A data band checks just detailField; a cross-tab checks its three fields.
        QStringList fields{band.detailField};
        if (band.kind == BandKind::CrossTab)
            fields = {band.crossTab.rowField, band.crossTab.columnField, band.crossTab.cellField};
        for (const QString& field : fields) {
            if (missingField(source, field))
                return where + QStringLiteral("campo \"%1\" não existe em \"%2\"").arg(field, source);
        }
        const Band* master = band.kind == BandKind::Detail ? m_layout.band(band.master) : nullptr;
        // The master's field is checked only when the master band and its table exist; a missing
        // master table is reported when the master band itself is checked.
        if (master && m_expression.table(master->source) && missingField(master->source, band.masterField))
            return where +
                   QStringLiteral("campo \"%1\" não existe em \"%2\"").arg(band.masterField, master->source);
    }
    return {};
}

QList<const Band*> Preparer::bandsOf(BandKind kind) const
{
    QList<const Band*> out;
    for (const Band& band : m_layout.bands) {
        if (band.kind == kind)
            out.append(&band);
    }
    return out;
}

// The bands of a kind that name `name` as their master, group or parent.
QList<const Band*> Preparer::linked(BandKind kind, const QString& name) const
{
    QList<const Band*> out;
    for (const Band* band : bandsOf(kind)) {
        // Group footers link by group, children by parent, and the rest (details, group headers)
        // by master.
        const QString& link = kind == BandKind::GroupFooter ? band->group
                              : kind == BandKind::Child     ? band->parent
                                                            : band->master;
        // An empty name links nothing, so an unnamed band has no children, details or groups.
        if (!name.isEmpty() && link.compare(name, Qt::CaseInsensitive) == 0)
            out.append(band);
    }
    return out;
}

bool Preparer::stopped()
{
    // A null flag never stops preparation.
    m_stopped = m_stopped || (m_stop && m_stop->load());
    return m_stopped;
}

double Preparer::bodyWidth() const
{
    const PageSetup& setup = m_layout.page;
    // Uses the printed sheet: a landscape A4 with default margins gives 297 - 10 - 10 = 277 mm.
    return setup.sheetSize().width() - setup.margins.left() - setup.margins.right();
}

// The band with its child bands under it, which keep to the band's page; nothing when hidden.
std::optional<BandOutput> Preparer::layoutBlock(const Band& band)
{
    // A hidden band hides its children too; a child's own children stack under it through the
    // recursion.
    if (!m_expression.isTrue(band.visible))
        return std::nullopt;
    BandOutput out = layoutBand(band, m_expression, m_callbacks);
    for (const Band* child : linked(BandKind::Child, band.name)) {
        if (const auto below = layoutBlock(*child))
            out.stack(*below);
    }
    return out;
}

void Preparer::put(const BandOutput& out, double x, double y)
{
    // The current page is the last, and its 1-based number equals the page count at this moment.
    const QString number = QString::number(m_report.pageCount());
    PreparedPage& page = m_report.page(m_report.pageCount() - 1);
    // Commands are copied, so the same output can be placed again, as cross-tab headers are.
    for (DrawCommand c : out.commands) {
        c.rect.translate(x, y);
        c.text.replace(Expression::kPageNumber, number);
        page.commands.append(std::move(c));
    }
}

void Preparer::place(const BandOutput& out, bool startNewPage)
{
    // On a page holding only headers, a band is placed even if too tall and startNewPage is
    // ignored, so no run of empty pages can start.
    const bool pageUsed = m_y > m_bodyTop + kEpsilon;
    if (pageUsed && (startNewPage || m_y + out.height > m_bottom + kEpsilon))
        newPage();
    put(out, m_layout.page.margins.left(), m_y);
    m_y += out.height;
}

void Preparer::printBand(const Band& band)
{
    if (stopped())
        return;
    if (const auto out = layoutBlock(band))
        place(*out, band.startNewPage);
}

void Preparer::startPage()
{
    const PageSetup& setup = m_layout.page;
    // The footer space comes from the declared heights of all page-footer bands; A4 portrait with
    // a 15 mm footer gives a bottom of 297 - 10 - 15 = 272.
    m_report.addPage({setup.sheetSize(), {}});
    double footer = 0;
    for (const Band* band : bandsOf(BandKind::PageFooter))
        footer += band->height;
    m_bottom = setup.sheetSize().height() - setup.margins.bottom() - footer;
    m_y = setup.margins.top();
    // Headers go through put, not place, so they never start a page.
    for (const Band* band : bandsOf(BandKind::PageHeader)) {
        if (const auto out = layoutBlock(*band)) {
            put(*out, setup.margins.left(), m_y);
            m_y += out->height;
        }
    }
    m_bodyTop = m_y;
}

void Preparer::finishPage()
{
    // Footers sit at the reserved bottom, wherever the body ended.
    double y = m_bottom;
    for (const Band* band : bandsOf(BandKind::PageFooter)) {
        if (const auto out = layoutBlock(*band)) {
            put(*out, m_layout.page.margins.left(), y);
            y += out->height;
        }
    }
    if (m_callbacks.pageDone)
        m_callbacks.pageDone(m_report.pageCount());
}

void Preparer::newPage()
{
    finishPage();
    startPage();
}

QList<int> Preparer::rowsOf(const Band& band) const
{
    // Every band except a keyed detail takes all rows 0 to n-1 in table order.
    const MemTable& table = *m_expression.table(band.source);
    const Band* master = m_layout.band(band.master);
    if (band.kind != BandKind::Detail || band.masterField.isEmpty()) {
        QList<int> all(table.rowCount());
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    const MemTable& masterTable = *m_expression.table(master->source);
    const int masterRow = m_expression.currentRow(master->source);
    // A master row past the end, for example in an empty master table, gives no detail rows.
    if (masterRow >= masterTable.rowCount())
        return {};
    // Keys compare as strings, so a master value 7 matches a detail value "7".
    const QString key = masterTable.value(masterRow, band.masterField).toString();
    const int field = table.fieldIndex(band.detailField);
    return table.filtered([&](const MemTable& t, int row) { return t.value(row, field).toString() == key; });
}

void Preparer::runData(const Band& band)
{
    const QList<int> rows = rowsOf(band);
    // The multi-column path prints neither groups nor details.
    if (band.columns > 1) {
        runColumns(band, rows);
        return;
    }
    const QList<const Band*> groups = linked(BandKind::GroupHeader, band.name);
    const QList<const Band*> details = linked(BandKind::Detail, band.name);
    QStringList previous;
    int previousRow = -1;
    for (int row : rows) {
        if (stopped())
            return;
        m_expression.setCurrentRow(band.source, row);
        QStringList values;
        for (const Band* group : groups)
            values.append(m_expression.evaluate(group->condition));
        // changed is the first group level whose value differs from the previous row: with
        // previous ["X","A"] and now ["X","B"] it is 1, so only the inner group closes and
        // reopens.
        qsizetype changed = 0;
        // On the first row previousRow is -1, changed stays 0, and every group header prints.
        while (previousRow >= 0 && changed < groups.size() && values[changed] == previous[changed])
            ++changed;
        if (previousRow >= 0 && changed < groups.size()) {
            // A footer shows the last row of the group it closes.
            m_expression.setCurrentRow(band.source, previousRow);
            printFooters(groups, changed);
            m_expression.setCurrentRow(band.source, row);
        }
        for (qsizetype level = changed; level < groups.size(); ++level)
            printBand(*groups[level]);
        printBand(band);
        // Each detail filters on this band's current row.
        for (const Band* detail : details)
            runData(*detail);
        previous = values;
        previousRow = row;
    }
    // Closes every group after the last row; no rows, no footers.
    if (previousRow >= 0)
        printFooters(groups, 0);
}

void Preparer::printFooters(const QList<const Band*>& groups, qsizetype from)
{
    // Innermost first, down to level `from`.
    for (qsizetype level = groups.size() - 1; level >= from; --level) {
        for (const Band* footer : linked(BandKind::GroupFooter, groups[level]->name))
            printBand(*footer);
    }
}

// Rows side by side, `columns` to a line, each in an equal share of the page's width.
void Preparer::runColumns(const Band& band, const QList<int>& rows)
{
    // A 190 mm body with 3 columns gives cells about 63.33 mm wide.
    const double width = bodyWidth() / band.columns;
    for (qsizetype first = 0; first < rows.size() && !stopped(); first += band.columns) {
        BandOutput line;
        for (qsizetype i = first; i < std::min(first + band.columns, rows.size()); ++i) {
            m_expression.setCurrentRow(band.source, rows[i]);
            const auto cell = layoutBlock(band);
            if (!cell)
                continue;
            for (DrawCommand c : cell->commands) {
                c.rect.translate((i - first) * width, 0);
                line.commands.append(std::move(c));
            }
            // The line is as tall as its tallest cell, 0 when all are hidden.
            line.height = std::max(line.height, cell->height);
        }
        // Placed as one block, so a line's cells share a page.
        place(line, band.startNewPage);
    }
}

// Columns that do not fit across the page go to a further table under the first; every table and
// every page repeats its column headers.
void Preparer::runCrossTab(const Band& band)
{
    if (stopped() || !m_expression.isTrue(band.visible))
        return;
    const CrossTabSetup& table = band.crossTab;
    const CrossTabGrid grid = buildCrossTab(table, *m_expression.table(table.source));
    const qsizetype perTable =
        std::max<qsizetype>(1, qsizetype((bodyWidth() - table.rowHeaderWidth) / table.cellWidth));
    for (qsizetype first = 0; first < grid.columns.size(); first += perTable) {
        const BandOutput header =
            crossTabLine(table, table.corner, grid.columns.mid(first, perTable), band.height);
        // The headers need one row under them on their page.
        if (m_y + 2 * band.height > m_bottom + kEpsilon && m_y > m_bodyTop + kEpsilon)
            newPage();
        // startNewPage applies only to the first table.
        place(header, band.startNewPage && first == 0);
        int rowsHere = 0;
        for (qsizetype r = 0; r < grid.rows.size() && !stopped(); ++r) {
            // At least one row goes under each header before a break, so a row taller than the
            // body cannot loop forever.
            if (rowsHere > 0 && m_y + band.height > m_bottom + kEpsilon) {
                newPage();
                place(header, false);
                rowsHere = 0;
            }
            place(crossTabLine(table, grid.rows[r], grid.cells[r].mid(first, perTable), band.height), false);
            ++rowsHere;
        }
    }
}

} // namespace

Result<PreparedReport> prepareReport(const ReportLayout& layout, const DataSources& sources,
                                     const ReportCallbacks& callbacks, const std::atomic<bool>* stop)
{
    // The Preparer lives only for this call, inside the lifetimes of the layout, sources and
    // callbacks it refers to.
    return Preparer(layout, sources, callbacks, stop).run();
}

} // namespace corvela::report

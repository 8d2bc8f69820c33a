/*
 * Edits single cells and whole-roster flags of the open roster through the view's in-memory rows.
 * Single edits go through write, which checks the row and field, skips an unchanged value, writes
 * the shown row with the one changed field to the server, and patches the same cell in the view
 * without rereading. Bulk changes, inverting all shown rows or clearing marks, run SQL directly
 * and then reload or clear the view. Errors are shown through refuse and returned as the failure
 * text.
 */
#include "core/roster/RosterEdits.h"

#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/notify/Notifier.h"
#include "core/roster/RosterSchema.h"
#include "core/roster/RosterText.h"
#include "core/roster/RosterView.h"
#include "core/roster/RowWriter.h"

#include <QSqlQuery>

#include <algorithm>

namespace corvela::roster {

namespace {

// An empty text rather than no value: both mean active and unmarked, but this is what the
// operator's own clearing leaves.
const QString emptyText = QStringLiteral("");

// Rows per statement when all shown rows are flipped, well under the server's limit of bound values.
constexpr int RowsPerStatement = 1000;

QString flippedActivity(const QString& current)
{
    // Only "d" flips to empty; any other value, empty included, becomes "d".
    return current == u"d" ? emptyText : QStringLiteral("d");
}

} // namespace

RosterEdits::RosterEdits(const InstallationContext& installation, RosterView& view)
    : m_module(installation.module()), m_notifier(installation.notifier()), m_view(view)
{
}

QString RosterEdits::refuse(const QString& message)
{
    m_notifier.aviso({Notice::Error, message, Notice::ShortRead});
    return message;
}

Result<QString> RosterEdits::current(int row, int field)
{
    const MemTable& rows = m_view.rows();
    // Rows outside the shown range and negative fields are refused with an error notice.
    if (row < 0 || row >= rows.rowCount() || field < 0)
        return Result<QString>::failure(refuse(QStringLiteral("registro não localizado")));
    return rows.value(row, field).toString();
}

Status RosterEdits::write(int row, int field, const QString& value)
{
    auto shown = current(row, field);
    if (!shown)
        return Status::failure(shown.error());
    // The server counts only rows it changed, so an unchanged value would read as a lost row.
    if (shown.value() == value)
        return Status::success();
    const MemTable& rows = m_view.rows();
    const Status written = writeShownRow(m_module, m_view.table(), rows, row, {{field, value}});
    if (!written)
        return Status::failure(refuse(written.error()));
    // Only the in-memory cell is updated, so a successful edit needs no reload.
    m_view.setShownValue(row, field, value);
    return Status::success();
}

Result<bool> RosterEdits::toggleActive(int row)
{
    // With the marked-only filter on, a toggle flips every shown row after one question; declining
    // returns false.
    if (m_view.query().markedOnly()) {
        if (!m_notifier.pergunta(QStringLiteral("inverter ativação de marcados?")))
            return false;
        const Status inverted = invertShown();
        if (!inverted)
            return Result<bool>::failure(inverted.error());
        return true;
    }
    const int field = m_view.rows().fieldIndex(roster_field::active);
    auto shown = current(row, field);
    // A failed lookup becomes the written status, so both errors leave through the same return.
    const Status written =
        shown ? write(row, field, flippedActivity(shown.value())) : Status::failure(shown.error());
    if (!written)
        return Result<bool>::failure(written.error());
    return true;
}

Status RosterEdits::invertShown()
{
    m_notifier.aviso({Notice::Progress, QStringLiteral("esperer inversão"), Notice::UntilReplaced});
    const MemTable& rows = m_view.rows();
    // Every shown row is picked by its values as read, in one statement per batch: flipped one by
    // one, a row could come to look like another still waiting and be flipped twice.
    const QString head = QStringLiteral("update ") + m_view.table() +
                         QStringLiteral(" set a = case when a='d' then ? else ? end where ");
    // All batches commit together; an early return leaves the transaction uncommitted.
    data::DataTransaction transaction;
    // For example, 2500 shown rows run three statements, with 1000, 1000 and 500 row conditions.
    for (int first = 0; first < rows.rowCount(); first += RowsPerStatement) {
        const int last = std::min(first + RowsPerStatement, rows.rowCount());
        // The first two bindings fill the case's then and else; shownRowCondition adds each row's
        // values after them, matching the order of the placeholders.
        QVariantList bindings{emptyText, QStringLiteral("d")};
        QStringList shown;
        for (int row = first; row < last; ++row)
            shown << u'(' + shownRowCondition(rows, row, bindings) + u')';
        auto written = m_module.exec(data::Role::Data, head + shown.join(QStringLiteral(" or ")), bindings);
        if (!written)
            return Status::failure(refuse(written.error()));
    }
    if (!transaction.commit())
        return Status::failure(refuse(QStringLiteral("inversão não realizada")));
    // The rows are reread because the cached values are now stale; the success notice shows only
    // when the reload works.
    const Status read = m_view.reload();
    if (read)
        m_notifier.aviso({Notice::Progress, QStringLiteral("inversão realizada"), Notice::ShortRead});
    return read;
}

Result<bool> RosterEdits::toggleMark(int row)
{
    const int field = m_view.rows().fieldIndex(roster_field::mark);
    auto shown = current(row, field);
    if (!shown)
        return Result<bool>::failure(shown.error());
    // A mark of "r", in any case, is left alone and returns false.
    if (shown.value().compare(QLatin1String("r"), Qt::CaseInsensitive) == 0)
        return false;
    // An X in any case counts as marked and clears to empty; anything else, empty included,
    // becomes "X".
    const bool marked = shown.value().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
    const Status written = write(row, field, marked ? emptyText : QStringLiteral("X"));
    if (!written)
        return Result<bool>::failure(written.error());
    return true;
}

Status RosterEdits::desmarcar()
{
    // Clears the X marks across the whole table, not only in the shown rows.
    auto cleared = m_module.exec(
        data::Role::Data, QStringLiteral("update ") + m_view.table() + QStringLiteral(" set m='' where m=?"),
        {QStringLiteral("X")});
    if (!cleared)
        return Status::failure(refuse(cleared.error()));
    // The screen's filters are cleared after the update instead of only rereading the rows.
    return m_view.clearFilters();
}

Status RosterEdits::editCell(int row, const QString& field, const QString& text)
{
    // The field is mapped to the table's column name; an unknown field is refused, quoting at most
    // 64 characters of it.
    const QString name = m_view.column(field);
    if (name.isEmpty())
        return Status::failure(refuse(QStringLiteral("campo não existe: ") + field.left(64)));
    // Quotes are stripped from the typed text before it goes through write.
    return write(row, m_view.rows().fieldIndex(name), withoutQuotes(text));
}

} // namespace corvela::roster

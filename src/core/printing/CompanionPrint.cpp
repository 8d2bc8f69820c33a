/*
 * Builds the student table for a name ticket or an attendance list and answers the report's field
 * and picture requests for the current student row. A factory fills the table and sets the
 * document kind, the caller picks a row with setStudent, and value and picture read that row. The
 * document kind decides which field names mean anything.
 */
#include "core/printing/CompanionPrint.h"

#include "core/printing/StudentAnswers.h"

namespace corvela::printing {

namespace {

// Two text columns, na and nome, for blank or numbered rows; a roster copy replaces them with the
// roster's own columns.
MemTable ticketColumns()
{
    return MemTable(
        {{QStringLiteral("na"), FieldType::Text, 10}, {QStringLiteral("nome"), FieldType::Text, 60}});
}

// Copies rows in the given order under the source's own layout, so the copy keeps every roster
// column.
MemTable copied(const MemTable& rows, const QList<int>& order)
{
    MemTable copy(rows.fields());
    copy.reserveRows(int(order.size()));
    for (int row : order) {
        QVariantList values;
        for (int field = 0; field < rows.fieldCount(); ++field)
            values.append(rows.value(row, field));
        copy.appendRow(values);
    }
    return copy;
}

// A roster without the column prints it empty.
QString column(const MemTable& rows, int row, QStringView name)
{
    const int field = rows.fieldIndex(name);
    // An out-of-range row also gives empty text, so a bad setStudent prints blanks instead of
    // failing.
    return field < 0 || row < 0 || row >= rows.rowCount() ? QString() : rows.value(row, field).toString();
}

QList<int> inOrder(int count)
{
    QList<int> rows(count);
    for (int row = 0; row < count; ++row)
        rows[row] = row;
    return rows;
}

} // namespace

CompanionPrint::CompanionPrint(Document document, MemTable students)
    : m_document(document), m_students(std::move(students))
{
}

CompanionPrint CompanionPrint::nameTicket(const MemTable* roster, bool withRoster, const QString& sheetName)
{
    MemTable students = ticketColumns();
    if (!withRoster) {
        for (int i = 0; i < BlankTickets; ++i)
            students.appendRow();
    } else if (roster) {
        const int name = roster->fieldIndex(u"nome");
        // With a nome column the tickets come out by name, ascending, with equal names in roster
        // order; without one they keep roster order. withRoster with no roster leaves an empty
        // table.
        students = copied(*roster, name < 0 ? inOrder(roster->rowCount()) : roster->ordered({{name}}));
    }
    CompanionPrint print(Document::NameTicket, std::move(students));
    print.m_sheetName = sheetName;
    return print;
}

CompanionPrint CompanionPrint::attendance(const MemTable* roster, bool personalised, int copies,
                                          const QString& projectName, QChar letter)
{
    MemTable students = ticketColumns();
    if (!personalised) {
        // Numbered from 1: copies = 3 gives rows 1, 2 and 3, with the same number in na and nome;
        // zero or fewer gives no rows.
        for (int i = 1; i <= copies; ++i)
            students.appendRow({QString::number(i), QString::number(i)});
    } else if (roster) {
        students = *roster;
    }
    CompanionPrint print(Document::Attendance, std::move(students));
    print.m_projectName = projectName;
    print.m_letter = letter;
    return print;
}

CompanionTemplate CompanionPrint::nameTicketTemplate()
{
    return {QStringLiteral("geral"), QStringLiteral("extra"), QStringLiteral("Filipeta")};
}

CompanionTemplate CompanionPrint::attendanceTemplate(bool withPhoto)
{
    return {QStringLiteral("geral"), QStringLiteral("extra"),
            withPhoto ? QStringLiteral("Lista Presença Foto") : QStringLiteral("Lista Presença")};
}

QString CompanionPrint::value(const QString& name) const
{
    // Field names are matched case-blind. A ticket answers NO, NU and TIPO and gives empty text
    // for anything else; an attendance list answers TIPO and A and prints "." for any other name.
    const QString upper = name.toUpper();
    if (m_document == Document::NameTicket) {
        if (upper == u"NO")
            return column(m_students, m_student, u"nome");
        if (upper == u"NU")
            return column(m_students, m_student, u"na");
        if (upper == u"TIPO")
            return m_sheetName;
        return {};
    }
    if (upper == u"TIPO")
        return m_projectName.isEmpty() ? QStringLiteral("avulso") : m_projectName;
    if (upper == u"A")
        return m_letter.isNull() ? QString() : QString(m_letter);
    return QStringLiteral(".");
}

QImage CompanionPrint::picture(const QString& objectName) const
{
    // Only the exact name "foto", case included, gets a picture, and only after setPhotos and for
    // a row in range.
    if (objectName != u"foto" || !m_photo || m_student < 0 || m_student >= m_students.rowCount())
        return {};
    return m_photo(m_students, m_student);
}

report::ReportCallbacks CompanionPrint::callbacks()
{
    return studentAnswers(*this);
}

} // namespace corvela::printing

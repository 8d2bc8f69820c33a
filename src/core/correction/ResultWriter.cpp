/*
 * Turns what a run has made into the result tables and saves them as one set. columnsOf gives each
 * table's columns from the rule plan, the sheets and the question list. fill picks a write
 * function that binds each row's values in exactly that column order and calls next() once per
 * row. saveResultTables first settles any earlier switch. It then builds each table in memory and
 * saves it under its staged name. Only when every table has succeeded does it mark the set and
 * move it into place. The student table is filled on a second thread while the calling thread does
 * the others one after another.
 */
#include "core/correction/ResultWriter.h"

#include "core/correction/ResultWriterSwitch.h"

#include <thread>

namespace corvela::correction {

namespace {

using Type = ResultColumn::Type;

// Column builders; only text columns carry a size, the others keep 0.
ResultColumn text(const QString& name, int size)
{
    return {name, Type::Text, size};
}

ResultColumn integer(const QString& name)
{
    return {name, Type::Integer, 0};
}

ResultColumn real(const QString& name)
{
    return {name, Type::Float, 0};
}

ResultColumn blob(const QString& name)
{
    return {name, Type::Blob, 0};
}

// Fifteen fixed columns, then a value text per rule code, a points integer "P_<code>" per code,
// one answer text per sheet "_<letter>" sized to its question count, then "ok" and, only with an
// essay, "redacao". With codes M1, GER and sheets A (40) and B (50) that is 15 + 2 + 2 + 2 + 1 =
// 22 columns. writeStudents binds in this same order.
QList<ResultColumn> studentColumns(const RunResults& r)
{
    QList<ResultColumn> columns = {
        integer(QStringLiteral("id")),   text(QStringLiteral("B_S"), 1),  text(QStringLiteral("cs"), 3),
        text(QStringLiteral("cad"), 10), real(QStringLiteral("_TRI")),    text(QStringLiteral("nome"), 50),
        text(QStringLiteral("na"), 10),  text(QStringLiteral("ngi"), 15), text(QStringLiteral("numero"), 15),
        text(QStringLiteral("fr"), 4),   text(QStringLiteral("gr"), 3),   text(QStringLiteral("sl"), 1),
        integer(QStringLiteral("ptos")), real(QStringLiteral("nota")),    real(QStringLiteral("rank"))};
    for (const QString& code : r.plan.codes)
        columns << text(code, 6);
    for (const QString& code : r.plan.codes)
        columns << integer(QStringLiteral("P_") + code);
    for (const SheetInput& sheet : r.input.sheets)
        columns << text(QStringLiteral("_") + sheet.letter, sheet.questions);
    columns << text(QStringLiteral("ok"), 2);
    if (r.input.essay)
        columns << text(QStringLiteral("redacao"), 10);
    return columns;
}

// The group and position tables share everything after their first column.
QList<ResultColumn> caseColumns(const RunResults& r, bool withGroup)
{
    QList<ResultColumn> columns;
    // Only the group table has the leading "n" column.
    if (withGroup)
        columns << text(QStringLiteral("n"), 1);
    columns << text(QStringLiteral("cs"), 3) << text(QStringLiteral("fr"), 4) << text(QStringLiteral("gr"), 3)
            << text(QStringLiteral("sl"), 1) << text(QStringLiteral("caso"), 30)
            << text(QStringLiteral("ordem"), 1);
    // One real per rule code, then one per question of the question list; both write functions
    // bind exactly these counts.
    for (const QString& code : r.plan.codes)
        columns << real(code);
    for (const QuestionList::Question& q : r.questions.questions)
        columns << real(q.name);
    columns << text(QStringLiteral("ok"), 2);
    return columns;
}

QList<ResultColumn> columnsOf(ResultTable table, const RunResults& r)
{
    switch (table) {
    case ResultTable::Students:
        return studentColumns(r);
    case ResultTable::Marks: {
        // The student's "na", then the right/wrong string of each sheet under its bare letter,
        // sized to that sheet's question count.
        QList<ResultColumn> columns = {text(QStringLiteral("na"), 10)};
        for (const SheetInput& sheet : r.input.sheets)
            columns << text(QString(sheet.letter), sheet.questions);
        return columns;
    }
    case ResultTable::Groups:
        return caseColumns(r, true);
    case ResultTable::Positions:
        return caseColumns(r, false);
    case ResultTable::Reports:
        return {text(QStringLiteral("cs"), 3), text(QStringLiteral("caso"), 30),
                blob(QStringLiteral("materias")), blob(QStringLiteral("questoes")),
                text(QStringLiteral("ok"), 2)};
    case ResultTable::Cards:
        return {text(QStringLiteral("nome"), 50), text(QStringLiteral("na"), 10),
                text(QStringLiteral("ngi"), 15),  text(QStringLiteral("numero"), 15),
                text(QStringLiteral("fr"), 4),    text(QStringLiteral("gr"), 3),
                text(QStringLiteral("sl"), 1),    text(QStringLiteral("tipo"), 15),
                text(QStringLiteral("desc"), 40), text(QStringLiteral("ptos"), 7),
                text(QStringLiteral("nota"), 10), text(QStringLiteral("rank"), 10),
                text(QStringLiteral("_tri"), 15), blob(QStringLiteral("massa")),
                blob(QStringLiteral("massa2"))};
    case ResultTable::Divisions:
        return {text(QStringLiteral("cs"), 2),    text(QStringLiteral("divisoes"), 30),
                text(QStringLiteral("fr"), 4),    text(QStringLiteral("gr"), 3),
                text(QStringLiteral("sl"), 1),    integer(QStringLiteral("qta")),
                text(QStringLiteral("caso"), 30), text(QStringLiteral("ok"), 2)};
    case ResultTable::Questions:
        break;
    }
    // The question table: its code and key, six integer percentages for A to E and R, then "EST".
    QList<ResultColumn> columns = {text(QStringLiteral("QUE"), 5), text(QStringLiteral("GAB"), 1)};
    for (const char* letter : {"A", "B", "C", "D", "E", "R"})
        columns << integer(QString::fromLatin1(letter));
    columns << text(QStringLiteral("EST"), 30);
    return columns;
}

using Inserter = SqliteTable;

// Binds each student in studentColumns order. Empty values and unset points become NULL, so "no
// value" and zero stay apart. The first failing row stops the table and its error is returned.
Status writeStudents(Inserter& row, const RunResults& r)
{
    for (const StudentRow& s : r.students) {
        row.integer(s.id);
        // B_S is NULL when no group mark was set (0).
        if (s.groupMark)
            row.ascii(QByteArrayView(&s.groupMark, 1));
        else
            row.null();
        // The leading null fills "cs"; "nota" is also bound NULL.
        row.null().text(s.cad).real(double(s.tri)).text(s.nome).text(s.na).text(s.ngi).text(s.numero);
        // The rank is kept in hundredths to stay exact: 1234 is written as 12.34.
        row.text(s.fr).text(s.gr).text(s.sl).integer(s.ptos).null().real(double(s.rankHundredths) / 100);
        // Value texts go through a stack buffer; ascii() copies them into the table's own buffers,
        // so reusing this buffer for the next value is fine.
        char text[ValueTextSize];
        for (const CodeValue& value : s.values)
            if (value.isEmpty())
                row.null();
            else
                row.ascii(QByteArrayView(text, writeValueText(value, text)));
        for (qint64 points : s.points)
            if (points == NoPoints)
                row.null();
            else
                row.integer(points);
        for (const QByteArray& answers : s.answers)
            row.ascii(answers);
        // The "ok" column is left NULL.
        row.null();
        // Must match the same test in studentColumns, or the row would have one value too many or
        // too few.
        if (r.input.essay)
            row.text(s.essay);
        if (Status done = row.next(); !done)
            return done;
    }
    return Status::success();
}

// One row per student, in the same order as the student table.
Status writeMarks(Inserter& row, const RunResults& r)
{
    for (const StudentRow& s : r.students) {
        row.text(s.na);
        for (const QByteArray& marks : s.marks)
            row.ascii(marks);
        if (Status done = row.next(); !done)
            return done;
    }
    return Status::success();
}

void caseKeys(Inserter& row, const QString& cs, const QString& fr, const QString& gr, const QString& sl,
              const QString& caso)
{
    // The trailing null fills "ordem".
    row.text(cs).text(fr).text(gr).text(sl).text(caso).null();
}

// Group values are held in tenths and written as reals, so 85 becomes 8.5. codeTenths must hold
// one entry per rule code and percents one per question, matching caseColumns.
Status writeGroups(Inserter& row, const RunResults& r)
{
    for (const GroupRow& g : r.coordinator.groups()) {
        row.text(g.n);
        caseKeys(row, g.cs, g.fr, g.gr, g.sl, g.caso);
        for (qint64 tenths : g.codeTenths)
            row.real(double(tenths) / 10);
        for (int percent : g.percents)
            row.real(percent);
        // The last NULL fills "ok".
        if (Status done = row.null().next(); !done)
            return done;
    }
    return Status::success();
}

Status writePositions(Inserter& row, const RunResults& r)
{
    for (const PositionRow& p : r.coordinator.positions()) {
        caseKeys(row, p.cs, p.fr, p.gr, p.sl, p.caso);
        // A position without values still fills one column per code, all NULL.
        for (int c = 0; c < int(r.plan.codes.size()); ++c)
            if (p.hasValues)
                row.real(double(p.codeTenths[c]) / 10);
            else
                row.null();
        // Positions carry no question figures; every question column is NULL.
        for (int q = 0; q < r.questions.size(); ++q)
            row.null();
        if (Status done = row.null().next(); !done)
            return done;
    }
    return Status::success();
}

Status writeReports(Inserter& row, const RunResults& r)
{
    for (const CaseReport& c : r.coordinator.reports())
        if (Status done = row.text(c.cs).text(c.caso).blob(c.materias).blob(c.questoes).null().next(); !done)
            return done;
    return Status::success();
}

Status writeDivisions(Inserter& row, const RunResults& r)
{
    for (const Division& d : r.divisions) {
        // "qta" is the number of students in the division.
        row.text(d.cs).text(d.divisoes).text(d.fr).text(d.gr).text(d.sl).integer(qint64(d.students.size()));
        if (Status done = row.text(d.caso).null().next(); !done)
            return done;
    }
    return Status::success();
}

Status writeQuestions(Inserter& row, const RunResults& r)
{
    for (const QuestionStatistic& q : r.statistics) {
        row.text(q.que).text(q.gab);
        // One percentage per answer column A to E and R, six in all, matching the columns.
        for (int percent : q.percent)
            row.integer(percent);
        if (Status done = row.text(q.est()).next(); !done)
            return done;
    }
    return Status::success();
}

// The card table gets no rows here: it is created and saved empty.
Status fill(ResultTable table, Inserter& row, const RunResults& r)
{
    switch (table) {
    case ResultTable::Students:
        return writeStudents(row, r);
    case ResultTable::Marks:
        return writeMarks(row, r);
    case ResultTable::Groups:
        return writeGroups(row, r);
    case ResultTable::Positions:
        return writePositions(row, r);
    case ResultTable::Reports:
        return writeReports(row, r);
    case ResultTable::Divisions:
        return writeDivisions(row, r);
    case ResultTable::Questions:
        return writeQuestions(row, r);
    case ResultTable::Cards:
        break;
    }
    return Status::success();
}

} // namespace

Status saveResultTables(const RunResults& results)
{
    const QString& reference = results.input.projr;
    const QString& folder = results.input.folder;
    // Settling first completes a switch that a killed run left marked, or removes its unmarked
    // staged files. This run's staged files then start from nothing.
    if (Status earlier = finishResultSwitch(folder, reference); !earlier)
        return earlier;
    // Create, fill, finish, then save under the staged name. A fill error is prefixed with the
    // table name so the failing table can be told apart.
    auto save = [&results, &reference, &folder](ResultTable which) -> Status {
        const QString name = resultTableName(reference, which);
        auto table = SqliteTable::create(name, columnsOf(which, results));
        if (!table)
            return Status::failure(table.error());
        if (Status filled = fill(which, *table.value(), results); !filled)
            return Status::failure(name + QStringLiteral(": ") + filled.error());
        if (Status done = table.value()->finish(); !done)
            return done;
        return table.value()->saveTo(stagedResultFile(resultFile(folder, reference, which)));
    };
    // The student table is most of the work: it is written on a thread of its own meanwhile.
    Status students = Status::success();
    // The lambda captures by reference. "students" is only written by this thread and only read
    // after join().
    std::thread worker([&] { students = save(ResultTable::Students); });
    Status others = Status::success();
    // Once one table fails, the rest are skipped and "others" keeps that failure.
    for (ResultTable which : AllResultTables)
        if (which != ResultTable::Students && others)
            others = save(which);
    worker.join();
    // When both fail, the student table's error is the one returned.
    const Status written = students ? others : students;
    if (!written) {
        // Without the marker this only throws the staged files away; the old set stays.
        (void)finishResultSwitch(folder, reference);
        return written;
    }
    // Only now is the marker written and the staged files renamed over the old ones.
    return switchResultSet(folder, reference);
}

} // namespace corvela::correction

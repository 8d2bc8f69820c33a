/*
 * Builds the data that a sheet form is printed with and answers the report's questions about it.
 * prepare fills the question rows and the student table according to the print kind. Blank kinds
 * get numbered rows, a test gets at most the first three roster rows, and other kinds get the
 * whole roster, reordered for two-up A5 when asked. While the report runs, rowChanged calls
 * setStudent, and value and picture then answer for that row. Because m_student starts at 0,
 * answers before the first row change are for the first row.
 */
#include "core/printing/SheetPrint.h"

#include "core/forms/FormGeometry.h"
#include "core/forms/QrSymbol.h"
#include "core/notify/Notifier.h"
#include "core/printing/HeadMessage.h"
#include "core/printing/PrintRows.h"
#include "core/printing/StudentAnswers.h"

#include <QRandomGenerator>

namespace corvela::printing {

namespace {

// Blank sheets carry no student: their rows are numbered 1, 2, 3 ... in `na` and `nome`.
MemTable numberedRows(int copies)
{
    // Both columns carry the copy number, so the QR's na and any ":nome" in the head read 1, 2, 3
    // and so on.
    MemTable rows(
        {{QStringLiteral("na"), FieldType::Text, 10}, {QStringLiteral("nome"), FieldType::Text, 60}});
    for (int i = 1; i <= copies; ++i)
        rows.appendRow({QString::number(i), QString::number(i)});
    return rows;
}

// Returns a copy of rows in which each row is placed by its entry in order. Row indices are sorted
// by their order value, so order {0, 2, 1} gives rows 0, 2, 1. order needs at least one entry per
// row.
MemTable reordered(const MemTable& rows, const QList<int>& order)
{
    QList<int> byOrder(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row)
        byOrder[row] = row;
    // A stable sort keeps rows with equal order values in their roster order.
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [&order](int a, int b) { return order.at(a) < order.at(b); });
    MemTable sorted(rows.fields());
    sorted.reserveRows(rows.rowCount());
    for (int row : byOrder) {
        QVariantList values;
        for (int field = 0; field < rows.fieldCount(); ++field)
            values.append(rows.value(row, field));
        sorted.appendRow(values);
    }
    return sorted;
}

} // namespace

// The default dice draws 0 to 4, one of five alternatives, on each call.
SheetPrint::SheetPrint(SheetPrintRequest request)
    : m_request(std::move(request)), m_dice([] { return int(QRandomGenerator::global()->bounded(5)); })
{
}

Result<SheetPrint> SheetPrint::prepare(const SheetPrintRequest& request, Notifier& notifier)
{
    SheetPrint print(request);
    const forms::Paper paper = forms::paperOfFormType(request.form.tp);
    // A wholly blank sheet prints the form's maximum question count (mx); every other kind prints
    // the panel's count.
    const int count = request.kind == forms::PrintKind::WhollyBlank ? request.form.mx : request.questionCount;
    // The block size depends only on the paper: 5 for A5 and 10 for any other paper.
    print.m_questions = questionRows(count, request.firstQuestion, blockSize(forms::paperCaption(paper)));

    if (forms::isBlankKind(request.kind)) {
        // Copies are checked only for blank kinds. 0 or 101 copies is refused, while 1 and 100
        // pass.
        if (request.copies < 1 || request.copies > kMaxCopies)
            return Result<SheetPrint>::failure(QStringLiteral("cópias de 1 a %1").arg(kMaxCopies));
        print.m_students = numberedRows(request.copies);
        return print;
    }
    // Every kind that is not blank needs a roster with at least one row; a null pointer is refused
    // in the same way.
    if (!request.students || request.students->isEmpty())
        return Result<SheetPrint>::failure(QStringLiteral("cadastro vazio"));
    const MemTable& students = *request.students;
    if (request.kind == forms::PrintKind::Test) {
        print.m_students = MemTable(students.fields());
        // A test print takes the first three students, or fewer when the roster is shorter.
        for (int row = 0; row < qMin(3, students.rowCount()); ++row) {
            QVariantList values;
            for (int field = 0; field < students.fieldCount(); ++field)
                values.append(students.value(row, field));
            print.m_students.appendRow(values);
        }
        return print;
    }
    // The operator is asked only above 200 rows, so 200 rows print directly and 201 rows ask
    // first. A "no" returns a failure with an empty message.
    if (students.rowCount() > ConfirmAbove &&
        !notifier.pergunta(QStringLiteral("Disparar impressão de ") + QString::number(students.rowCount()) +
                           QStringLiteral(" folhas A4 ?\nvocê pode filtrar parte do cadastro!")))
        return Result<SheetPrint>::failure(QString());
    // Two-up ordering applies only when it is requested and the form's paper is A5; otherwise the
    // roster is copied in screen order.
    print.m_students = request.twoUpOrder && paper == forms::Paper::A5
                           ? reordered(students, twoUpOrder(students.rowCount()))
                           : students;
    return print;
}

QString SheetPrint::value(const QString& name) const
{
    // Variable names are compared in upper case, so "titulo" and "TITULO" give the same answer.
    const QString upper = name.toUpper();
    const bool whollyBlank = m_request.kind == forms::PrintKind::WhollyBlank;
    // MAX counts the question rows that prepare built, which is the form's maximum for a wholly
    // blank sheet.
    if (upper == u"MAX")
        return QString::number(m_questions.rowCount());
    if (upper == u"TIPO")
        return whollyBlank ? QString() : m_request.projectName;
    if (upper == u"A")
        return whollyBlank || m_request.letter.isNull() ? QString() : QString(m_request.letter);
    if (upper == u"CLOCK")
        return QStringLiteral(".");
    if (upper == u"COR")
        return QStringLiteral("0");
    // Without test marks, MARCA is -1. With them, each call draws again from the dice, so two
    // reads of MARCA can differ.
    if (upper == u"MARCA")
        return QString::number(m_request.testMarks ? m_dice() : -1);
    // DIGITO followed by a number answers "1" to show that digit column and empty to hide it. With
    // digitCount 3, DIGITO2 gives "1" and DIGITO4 gives empty, and a count of 0 shows every
    // column. "DIGITO" without a number falls through and answers empty.
    if (upper.startsWith(u"DIGITO")) {
        bool number = false;
        const int column = upper.mid(6).toInt(&number);
        if (number)
            return m_request.digitCount <= 0 || column <= m_request.digitCount ? QStringLiteral("1")
                                                                               : QString();
    }
    // The head message is filled from the current student row; buildCV gives it back unchanged
    // when that row is out of range.
    if (upper == u"CV")
        return buildCV(m_request.headMessage, m_students, m_student);
    // The title is empty on a wholly blank sheet. Otherwise it is the request's title, or the
    // project name when the title is empty.
    if (upper == u"TITULO")
        return whollyBlank ? QString() : m_request.title.isEmpty() ? m_request.projectName : m_request.title;
    if (upper == u"ESCOLA")
        return m_request.school;
    if (upper == u"CADERNO")
        return m_request.booklets ? QStringLiteral("1") : QString();
    if (upper == u"TURMA")
        return studentClass();
    // Any variable not handled above answers empty.
    return {};
}

// Grade and class of the student printed, as the roster keeps them.
QString SheetPrint::studentClass() const
{
    // Without a valid current row there is no class, and the result is empty.
    if (m_student < 0 || m_student >= m_students.rowCount())
        return {};
    QStringList parts;
    // Missing columns and blank values are left out, so gr "3" and sl "B" give "3 B", and gr "3"
    // with a blank sl gives "3" with no trailing space.
    for (const QStringView field : {u"gr", u"sl"}) {
        const int index = m_students.fieldIndex(field);
        if (index >= 0)
            parts << m_students.value(m_student, index).toString().trimmed();
    }
    parts.removeAll(QString());
    return parts.join(u' ');
}

report::DataSources SheetPrint::sources() const
{
    // The sources point into this object's members, so they are valid only while this SheetPrint
    // lives and stays in place.
    return {{questionSource(), &m_questions}, {studentSource(), &m_students}};
}

report::ReportCallbacks SheetPrint::callbacks()
{
    return studentAnswers(*this);
}

QImage SheetPrint::picture(const QString& objectName) const
{
    // The QR payload is built for the current row at each request. For blank kinds the na is the
    // copy number; a failed encoding gives a null image.
    if (objectName == u"imaQR") {
        const QString na = m_student >= 0 && m_student < m_students.rowCount()
                               ? m_students.text(m_student, u"na")
                               : QString();
        auto image = forms::qrImage(forms::sheetPayload(m_request.kind, na, m_request.sheetName,
                                                        forms::paperOfFormType(m_request.form.tp),
                                                        m_request.form.ref));
        return image ? image.value() : QImage();
    }
    if (objectName == u"logo")
        return m_logo;
    return {};
}

} // namespace corvela::printing

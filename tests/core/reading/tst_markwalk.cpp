/*
 * Tests the mark reader recebeScan against shipped reading templates, using a synthetic white
 * sheet on which grains are filled as a student would fill them. The Sheet helper takes grain
 * positions and sizes from the template's tables, paints marks (optionally off register or in
 * grey), darkens the page and runs the reader. Each test then checks the answer, number, points
 * and booklet strings, the per-slot details and the error rows, which items() formats as
 * "item/count". The data rows cover the reader's settings: question and digit counts, the number
 * source, register shifts, the second attempt at a reference offset, the doubtful band and
 * measuring against local paper.
 */
#include "core/forms/ShippedForms.h"
#include "core/reading/marks/GrainTest.h"
#include "core/reading/marks/MarkWalk.h"
#include "support/SheetSynth.h"

#include <QPainter>
#include <QTest>

using namespace corvela;
using namespace corvela::reading;
using corvela::test::shippedTemplate;
using templates::kBookletBase;
using templates::kDigitBase;
using templates::kPointsBase;
using templates::kQuestionBase;
using templates::ReadingTemplate;

namespace {

// The reader exactly as it decides without the additions.
MarkSettings plainSettings()
{
    MarkSettings s;
    // Default settings read against local paper (localPaper() has to turn it off explicitly), so
    // both it and the band are cleared here for fixed-threshold reading.
    s.band = 0;
    s.localPaper = false;
    return s;
}

NumberDecision numberFromMarks()
{
    // Tells the reader to take the student number from the digit grains, with no QR text.
    return {NumberSource::Marks, {}, false};
}

// A white normalised sheet of a shipped template, on which the tests fill grains as a student
// would.
class Sheet
{
public:
    explicit Sheet(const QString& ref) : m_tpl(shippedTemplate(ref))
    {
        const MemTable& header = m_tpl.memPadrao;
        // Grain size and sheet size come from row 0 of the template header; the white image stands
        // for blank paper.
        m_grain = QSize(header.integer(0, u"graoW"), header.integer(0, u"graoH"));
        m_image = QImage(header.integer(0, u"Wima"), header.integer(0, u"Hima"), QImage::Format_RGB32);
        m_image.fill(Qt::white);
    }

    ReadingTemplate& tpl() { return m_tpl; }
    QImage& image() { return m_image; }

    QRect region(int ordem) const
    {
        // The region's rectangle comes from its row in the region table, found by its ordem.
        const MemTable& regions = m_tpl.memModelo;
        const int row = m_tpl.findRegion(ordem);
        return {regions.integer(row, u"L"), regions.integer(row, u"T"), regions.integer(row, u"W"),
                regions.integer(row, u"H")};
    }

    // The grain of order `order` (from 0) of region `ordem`.
    QRect grain(int ordem, int order)
    {
        // abreObj loads the region's grains into memObj; a missing region or grain aborts the run,
        // so a fixture mistake cannot pass as an unmarked grain.
        if (!m_tpl.abreObj(m_tpl.findRegion(ordem)) || order >= m_tpl.memObj.rowCount())
            qFatal("no grain %d of region %d", order, ordem);
        // Every grain shares the header's grain size; only its top-left corner comes from the
        // grain row.
        return {QPoint(m_tpl.memObj.integer(order, u"left"), m_tpl.memObj.integer(order, u"top")), m_grain};
    }

    // Fills a grain a little beyond its edges: a sample block of even size sits one pixel right of
    // or below the grain, and the fill must cover it whole.
    void mark(int ordem, int order, int grey = 0)
    {
        // A 21-pixel grain becomes a 25-pixel fill; the shift moves the grown rectangle as a
        // whole.
        fill(grain(ordem, order).adjusted(-2, -2, 2, 2).translated(m_shift), grey);
    }

    // Where the marks filled from now on fall, off their grains: a sheet a little off register.
    void setShift(QPoint shift) { m_shift = shift; }

    // Marks the same option in each region from base+first to base+last inclusive.
    void markEach(int base, int first, int last, int order)
    {
        for (int k = first; k <= last; ++k)
            mark(base + k, order);
    }

    void fill(const QRect& rect, int grey)
    {
        QPainter painter(&m_image);
        // Grey 0 is black and 255 is white, so filling with 255 paints no mark at all.
        painter.fillRect(rect, QColor(grey, grey, grey));
    }

    // Multiplies every pixel by a brush: a shadow or a fall-off of the light.
    void darken(const QBrush& brush)
    {
        QPainter painter(&m_image);
        // In multiply mode white paper takes the brush's colour while black marks stay black, as a
        // shadow on paper would act.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(m_image.rect(), brush);
    }

    MarkResult read(const MarkSettings& settings, const NumberDecision& number = {})
    {
        return recebeScan(m_image, m_tpl, settings, number);
    }

private:
    ReadingTemplate m_tpl;
    QImage m_image;
    QSize m_grain;
    QPoint m_shift;
};

// Option letters by grain index: grain 0 reads A and grain 4 reads E.
const QString kOptionLetters = QStringLiteral("ABCDE");

QStringList items(const ErrorRows& rows)
{
    QStringList list;
    for (const ErrorRow& row : rows)
        list.append(row.item + u'/' + QString::number(row.m));
    return list;
}

} // namespace

class TestMarkWalk : public QObject
{
    Q_OBJECT

private slots:
    void questionMarks_data();
    void questionMarks();
    void errorRowFields();
    void digitMarks_data();
    void digitMarks();
    void numberSources_data();
    void numberSources();
    void questionCount_data();
    void questionCount();
    void questionsInOrdemOrder_data();
    void questionsInOrdemOrder();
    void pointsRows_data();
    void pointsRows();
    void essayAndOrdinarySheets_data();
    void essayAndOrdinarySheets();
    void booklet_data();
    void booklet();
    void adjustments_data();
    void adjustments();
    void referenceOffset_data();
    void referenceOffset();
    void doubtfulBand_data();
    void doubtfulBand();
    void localPaper_data();
    void localPaper();
};

void TestMarkWalk::questionMarks_data()
{
    QTest::addColumn<QList<int>>("options");
    QTest::addColumn<QChar>("answer");
    QTest::addColumn<QStringList>("errors");

    // Only question 5 varies; several marks read '*' and none reads '.', each reported with its
    // mark count.
    QTest::newRow("B") << QList<int>{1} << QChar(u'B') << QStringList();
    QTest::newRow("E") << QList<int>{4} << QChar(u'E') << QStringList();
    QTest::newRow("A and C") << QList<int>{0, 2} << QChar(u'*') << QStringList{"Q5/2"};
    QTest::newRow("all five") << QList<int>{0, 1, 2, 3, 4} << QChar(u'*') << QStringList{"Q5/5"};
    QTest::newRow("no mark") << QList<int>{} << QChar(u'.') << QStringList{"Q5/0"};
}

void TestMarkWalk::questionMarks()
{
    QFETCH(QList<int>, options);
    QFETCH(QChar, answer);
    QFETCH(QStringList, errors);

    Sheet sheet(QStringLiteral("A4Q_R120"));
    // Questions 1 to 4 and 6 to 120 are marked A, so question 5 is the only possible error.
    sheet.markEach(kQuestionBase, 1, 4, 0);
    sheet.markEach(kQuestionBase, 6, 120, 0);
    for (int option : options)
        sheet.mark(kQuestionBase + 5, option);
    const MarkResult r = sheet.read(plainSettings());

    // Index 4 of the answer string is question 5.
    QString expected(120, u'A');
    expected[4] = answer;
    QCOMPARE(r.answers, expected);
    QCOMPARE(items(r.errors), errors);
    QCOMPARE(r.questionsError, !errors.isEmpty());
    QVERIFY(!r.numberError);
    QVERIFY(!r.bookletError);
    const MarkSlot& slot = r.questions.at(4);
    QCOMPARE(slot.character, answer);
    QCOMPARE(slot.count, options.size());
    // The slot marks exactly the options filled, and darkness holds one value per option even when
    // nothing is marked.
    for (int i = 0; i < kOptionMarks; ++i)
        QCOMPARE(slot.marked.at(i), options.contains(i));
    QCOMPARE(slot.darkness.size(), kOptionMarks);
}

void TestMarkWalk::errorRowFields()
{
    Sheet sheet(QStringLiteral("A4Q_R120"));
    sheet.markEach(kQuestionBase, 1, 120, 0);
    // Question 112 gets D on top of its A, two marks, so the error row carries id 112, item
    // "Q112", its ordem and m 2.
    sheet.mark(kQuestionBase + 112, 3);
    const MarkResult r = sheet.read(plainSettings());
    QCOMPARE(r.errors.size(), 1);
    const ErrorRow& row = r.errors.first();
    QCOMPARE(row.id, 112);
    QCOMPARE(row.item, QStringLiteral("Q112"));
    QCOMPARE(row.ordem, kQuestionBase + 112);
    QCOMPARE(row.m, 2);
}

void TestMarkWalk::digitMarks_data()
{
    QTest::addColumn<int>("digitCount");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("errors");

    // Columns: 0, 7, 3 and 7, 5, 4, nothing, 2, 9 (the eighth, past a seven-digit roster).
    QTest::newRow("seven digits") << 7 << QStringLiteral("07754.2") << QStringList{"N3/2", "N6/0"};
    QTest::newRow("eight digits") << 8 << QStringLiteral("07754.29") << QStringList{"N3/2", "N6/0"};
    // With four digits, columns five to eight are not read at all, so the blank sixth column
    // raises no error.
    QTest::newRow("four digits") << 4 << QStringLiteral("0775") << QStringList{"N3/2"};
}

void TestMarkWalk::digitMarks()
{
    QFETCH(int, digitCount);
    QFETCH(QString, number);
    QFETCH(QStringList, errors);

    Sheet sheet(QStringLiteral("A4B_R120"));
    sheet.markEach(kQuestionBase, 1, 120, 0);
    const QList<QList<int>> columns{{0}, {7}, {3, 7}, {5}, {4}, {}, {2}, {9}};
    for (int c = 0; c < columns.size(); ++c)
        for (int digit : columns.at(c))
            sheet.mark(kDigitBase + c + 1, digit);
    MarkSettings settings = plainSettings();
    settings.digitCount = digitCount;
    const MarkResult r = sheet.read(settings, numberFromMarks());

    QCOMPARE(r.number, number);
    QCOMPARE(items(r.errors), errors);
    QCOMPARE(r.numberError, !errors.isEmpty());
    QVERIFY(!r.questionsError);
    // Only digitCount slots exist, whatever the template offers.
    QCOMPARE(r.digits.size(), digitCount);
    // The third column is there only when at least three digits are read.
    if (digitCount >= 3) {
        const MarkSlot& both = r.digits.at(2);
        QCOMPARE(both.count, 2);
        QVERIFY(both.marked.at(3) && both.marked.at(7));
    }
}

void TestMarkWalk::numberSources_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("qrNumber");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("numberErrors");

    // A QR number is taken as given, even nine digits long; reading the marks of a sheet with only
    // column 1 marked gives "1" and six blank columns, each an error; no source gives an empty
    // number.
    QTest::newRow("from the QR code")
        << int(NumberSource::Qr) << QStringLiteral("0765432") << QStringLiteral("0765432") << 0;
    QTest::newRow("longer than the roster's")
        << int(NumberSource::Qr) << QStringLiteral("123456789") << QStringLiteral("123456789") << 0;
    QTest::newRow("from the marks") << int(NumberSource::Marks) << QString() << QStringLiteral("1......")
                                    << 6;
    QTest::newRow("none") << int(NumberSource::None) << QString() << QString() << 0;
}

void TestMarkWalk::numberSources()
{
    QFETCH(int, source);
    QFETCH(QString, qrNumber);
    QFETCH(QString, number);
    QFETCH(int, numberErrors);

    Sheet sheet(QStringLiteral("A4B_R120"));
    sheet.markEach(kQuestionBase, 1, 120, 0);
    // Only the first digit column is marked, with 1.
    sheet.mark(kDigitBase + 1, 1);
    const MarkResult r = sheet.read(plainSettings(), {NumberSource(source), qrNumber, false});

    QCOMPARE(r.number, number);
    QCOMPARE(r.errors.size(), numberErrors);
    QCOMPARE(r.numberError, numberErrors > 0);
    if (NumberSource(source) == NumberSource::Qr) {
        // With a QR number, each digit slot looks as if exactly that digit had been marked.
        for (int i = 0; i < qrNumber.size(); ++i) {
            const MarkSlot& slot = r.digits.at(i);
            QCOMPARE(slot.character, qrNumber.at(i));
            QCOMPARE(slot.count, 1);
            for (int digit = 0; digit < kDigitMarks; ++digit)
                QCOMPARE(slot.marked.at(digit), digit == qrNumber.at(i).digitValue());
        }
    }
}

void TestMarkWalk::questionCount_data()
{
    QTest::addColumn<int>("questionCount");
    QTest::addColumn<int>("read");

    QTest::newRow("45") << 45 << 45;
    QTest::newRow("3") << 3 << 3;
    // Counts out of range, such as 2, 0 or 121 here, fall back to all 120 questions.
    QTest::newRow("2 reads 120") << 2 << 120;
    QTest::newRow("0 reads 120") << 0 << 120;
    QTest::newRow("121 reads 120") << 121 << 120;
}

void TestMarkWalk::questionCount()
{
    QFETCH(int, questionCount);
    QFETCH(int, read);

    Sheet sheet(QStringLiteral("A4Q_R120"));
    sheet.markEach(kQuestionBase, 1, 120, 1);
    MarkSettings settings = plainSettings();
    settings.questionCount = questionCount;
    const MarkResult r = sheet.read(settings);
    QCOMPARE(r.answers, QString(read, u'B'));
    QVERIFY(r.errors.isEmpty());
    // Slots past the count read ' ', not '.', so unread questions are never reported as blank.
    for (int k = read; k < kQuestionRoom; ++k)
        QCOMPARE(r.questions.at(k).character, u' ');
}

void TestMarkWalk::questionsInOrdemOrder_data()
{
    QTest::addColumn<QList<int>>("missing"); // question regions taken out of the template
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("lastRead");

    QTest::newRow("every region") << QList<int>{} << QString(45, u'B') << 45;
    // The 45 regions met first are questions 1, 2 and 4 to 46.
    QTest::newRow("question 3 missing")
        << QList<int>{3} << QString(QString(2, u'B') + u' ' + QString(42, u'B')) << 46;
}

void TestMarkWalk::questionsInOrdemOrder()
{
    QFETCH(QList<int>, missing);
    QFETCH(QString, answers);
    QFETCH(int, lastRead);

    // A 50-question template: the 60-question A5 sheet without its last ten rows, its regions stored
    // in descending order so that the walk has to put them in order itself.
    Sheet sheet(QStringLiteral("A5Q_R60"));
    MemTable& regions = sheet.tpl().memModelo;
    // Drops questions 51 to 60, then the missing ones, then sorts descending so the stored order
    // is the reverse of question order.
    for (int k = 51; k <= 60; ++k)
        regions.removeRow(sheet.tpl().findRegion(kQuestionBase + k));
    for (int k : missing)
        regions.removeRow(sheet.tpl().findRegion(kQuestionBase + k));
    regions.sortRows({{regions.fieldIndex(u"ordem"), Qt::DescendingOrder}});
    // Marks B up to lastRead, skipping regions that are no longer in the template.
    for (int k = 1; k <= lastRead; ++k)
        if (!missing.contains(k))
            sheet.mark(kQuestionBase + k, 1);

    MarkSettings settings = plainSettings();
    // The 45 counts regions met in ordem order, not question numbers, which is why the last region
    // read can be question 46.
    settings.questionCount = 45;
    const MarkResult r = sheet.read(settings);
    QCOMPARE(r.answers, answers);
    QCOMPARE(items(r.errors), QStringList());
    QCOMPARE(r.questions.at(lastRead - 1).character, u'B');
    // Slots past the last region read stay ' ' up to question 50.
    for (int k = lastRead; k < 50; ++k)
        QCOMPARE(r.questions.at(k).character, u' ');
}

void TestMarkWalk::pointsRows_data()
{
    QTest::addColumn<QList<int>>("row1");
    QTest::addColumn<QList<int>>("row2");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QStringList>("errors");

    // Each points row has grains 0 to 10, and grain 10 reads 'A'; a row without a mark reads '-'
    // and one with two marks reads '0', each with its error.
    QTest::newRow("5 and A") << QList<int>{5} << QList<int>{10} << QStringLiteral("5A") << QStringList();
    QTest::newRow("0 and 9") << QList<int>{0} << QList<int>{9} << QStringLiteral("09") << QStringList();
    QTest::newRow("none") << QList<int>{} << QList<int>{3} << QStringLiteral("-3") << QStringList{"P1/0"};
    QTest::newRow("two") << QList<int>{4} << QList<int>{2, 7} << QStringLiteral("40") << QStringList{"P2/2"};
}

void TestMarkWalk::pointsRows()
{
    QFETCH(QList<int>, row1);
    QFETCH(QList<int>, row2);
    QFETCH(QString, points);
    QFETCH(QStringList, errors);

    Sheet sheet(QStringLiteral("RED1"));
    for (int grain : row1)
        sheet.mark(kPointsBase + 1, grain);
    for (int grain : row2)
        sheet.mark(kPointsBase + 2, grain);
    MarkSettings settings = plainSettings();
    // Points rows are read only in essay mode, as essayAndOrdinarySheets shows.
    settings.essay = true;
    const MarkResult r = sheet.read(settings);
    QCOMPARE(r.points, points);
    QCOMPARE(items(r.errors), errors);
    QCOMPARE(r.questionsError, !errors.isEmpty());
    QCOMPARE(r.pointsRows.at(1).count, row2.size());
}

void TestMarkWalk::essayAndOrdinarySheets_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<bool>("essay");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QStringList>("errors");

    // Every grain of the sheet is marked: whatever is read shows as several marks.
    QTest::newRow("essay sheet read as essay")
        << QStringLiteral("RED1") << true << QStringLiteral("00") << QStringList{"P1/11", "P2/11"};
    QTest::newRow("essay sheet read as ordinary")
        << QStringLiteral("RED1") << false << QString() << QStringList();
    QTest::newRow("question sheet read as essay")
        << QStringLiteral("A4Q_R120") << true << QString() << QStringList();
}

void TestMarkWalk::essayAndOrdinarySheets()
{
    QFETCH(QString, ref);
    QFETCH(bool, essay);
    QFETCH(QString, points);
    QFETCH(QStringList, errors);

    Sheet sheet(ref);
    const MemTable& regions = sheet.tpl().memModelo;
    // Marks every grain of every region the template holds, so each row can only read as several
    // marks.
    for (int row = 0; row < regions.rowCount(); ++row) {
        const int ordem = regions.integer(row, u"ordem");
        QVERIFY(sheet.tpl().abreObj(row));
        for (int grain = 0; grain < sheet.tpl().memObj.rowCount(); ++grain)
            sheet.mark(ordem, grain);
    }
    MarkSettings settings = plainSettings();
    settings.essay = essay;
    const MarkResult r = sheet.read(settings);
    QCOMPARE(r.points, points);
    // None of these rows reads questions, so all 120 slots stay ' '.
    QCOMPARE(r.answers, QString(120, u' '));
    QCOMPARE(items(r.errors), errors);
    QCOMPARE(r.questionsError, !errors.isEmpty());
}

void TestMarkWalk::booklet_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<QList<int>>("marks");
    QTest::addColumn<QString>("booklet");
    QTest::addColumn<QStringList>("errors");

    // The booklet reads its grain number from 1, and two marks read the later one, "4", with T1/2;
    // with the check off the booklet reads "0" and no error is raised even though a grain is
    // marked.
    QTest::newRow("no mark") << true << QList<int>{} << QStringLiteral("0") << QStringList{"T1/0"};
    QTest::newRow("booklet 3") << true << QList<int>{2} << QStringLiteral("3") << QStringList();
    QTest::newRow("2 and 4") << true << QList<int>{1, 3} << QStringLiteral("4") << QStringList{"T1/2"};
    QTest::newRow("check off") << false << QList<int>{1} << QStringLiteral("0") << QStringList();
}

void TestMarkWalk::booklet()
{
    QFETCH(bool, check);
    QFETCH(QList<int>, marks);
    QFETCH(QString, booklet);
    QFETCH(QStringList, errors);

    Sheet sheet(QStringLiteral("A4Q_R100_C4"));
    sheet.markEach(kQuestionBase, 1, 100, 0);
    for (int grain : marks)
        sheet.mark(kBookletBase + 1, grain);
    MarkSettings settings = plainSettings();
    settings.questionCount = 100;
    settings.bookletCheck = check;
    const MarkResult r = sheet.read(settings);
    QCOMPARE(r.booklet, booklet);
    QCOMPARE(items(r.errors), errors);
    QCOMPARE(r.bookletError, !errors.isEmpty());
    QVERIFY(!r.questionsError);
}

void TestMarkWalk::adjustments_data()
{
    QTest::addColumn<QPoint>("shift");

    // Grains of 21 pixels, 31 apart across and 26 down: 18 pixels take a mark off its own grain.
    QTest::newRow("right") << QPoint(18, 0);
    QTest::newRow("down") << QPoint(0, 18);
    QTest::newRow("left and up") << QPoint(-18, -18);
}

void TestMarkWalk::adjustments()
{
    QFETCH(QPoint, shift);

    Sheet sheet(QStringLiteral("A4Q_R120"));
    sheet.setShift(shift);
    QString intended;
    for (int k = 1; k <= 120; ++k) {
        // Options cycle through A to E as k runs, so each question's intended letter is k % 5.
        sheet.mark(kQuestionBase + k, k % 5);
        intended += kOptionLetters.at(k % 5);
    }
    MarkSettings settings = plainSettings();
    // Unadjusted, the shifted marks land on other grains or off the grains altogether; giving the
    // shift as dx and dy brings every answer back with no error.
    QVERIFY(sheet.read(settings).answers != intended);
    settings.dx = shift.x();
    settings.dy = shift.y();
    const MarkResult r = sheet.read(settings);
    QCOMPARE(r.answers, intended);
    QVERIFY(r.errors.isEmpty());
}

void TestMarkWalk::referenceOffset_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<int>("grain");
    QTest::addColumn<int>("barFrom"); // rows from the region's top
    QTest::addColumn<int>("sign");    // where the mark sits: above (-1) or below (+1) the grain
    QTest::addColumn<QChar>("character");

    // Rectangle marks are low (15 pixels on A4): shifted by the offset they fall out of the grain.
    QTest::newRow("question read higher")
        << QStringLiteral("A4Q_T120") << kQuestionBase + 7 << 2 << 0 << -1 << QChar(u'C');
    QTest::newRow("number read lower")
        << QStringLiteral("A4B_T120") << kDigitBase + 3 << 6 << 116 << 1 << QChar(u'6');
}

void TestMarkWalk::referenceOffset()
{
    QFETCH(QString, ref);
    QFETCH(int, ordem);
    QFETCH(int, grain);
    QFETCH(int, barFrom);
    QFETCH(int, sign);
    QFETCH(QChar, character);

    const int k = templates::regionOrdinal(ordem);
    // An ordem above kQuestionBase is a question region; any other is a digit column.
    const bool question = ordem > kQuestionBase;
    // Question 100 stays blank: with no bar beside it, its second attempt reads blank too.
    Sheet sheet(ref);
    // Every question but 100, and for question rows the one under test, is marked A so that only
    // the tested slot and question 100 are blank.
    for (int q = 1; q < 100; ++q)
        if (!question || q != k)
            sheet.mark(kQuestionBase + q, 0);
    const QRect region = sheet.region(ordem);
    // A black bar 5 pixels wide, 6 pixels right of the region, from barFrom down to the region's
    // bottom edge, gives checkRef something to measure; the mark must move at least 8 pixels for
    // the test to mean anything.
    const int barLeft = region.left() + region.width() + 6;
    sheet.fill(QRect(barLeft, region.top() + barFrom, 5, region.height() + 1 - barFrom), 0);
    const int offset = checkRef(sheet.image(), region, 30);
    QVERIFY2(offset >= 8, "the fixture's mark would not move off its grain");

    // A mark half the grain's height, centred where the second attempt looks.
    const QRect g = sheet.grain(ordem, grain);
    // The mark is 2 pixels wider than the grain on each side and sits offset pixels above or below
    // the grain's centre.
    sheet.fill(
        QRect(g.left() - 2, g.center().y() + sign * offset - g.height() / 4, g.width() + 4, g.height() / 2),
        0);

    const auto slotOf = [&](const MarkResult& r) -> const MarkSlot& {
        return question ? r.questions.at(k - 1) : r.digits.at(k - 1);
    };
    const QString blankItem =
        QString(QChar(question ? u'Q' : u'N')) + QString::number(k) + QStringLiteral("/0");

    MarkSettings settings = plainSettings();
    const MarkResult once = sheet.read(settings, numberFromMarks());
    // Without arrumaRef the displaced mark is missed and the slot reads blank.
    QCOMPARE(slotOf(once).character, u'.');
    QVERIFY(items(once.errors).contains(blankItem));

    settings.arrumaRef = true;
    const MarkResult twice = sheet.read(settings, numberFromMarks());
    // With arrumaRef the second attempt, shifted by the offset, finds the mark, and the slot
    // records that shift in dy; question 100 has no bar, so it stays blank with dy 0.
    QCOMPARE(slotOf(twice).character, character);
    QCOMPARE(slotOf(twice).dy, sign * offset);
    QVERIFY(!items(twice.errors).contains(blankItem));
    QCOMPARE(twice.answers.at(99), u'.');
    QCOMPARE(twice.questions.at(99).dy, 0);
}

void TestMarkWalk::doubtfulBand_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("greyB"); // option B, 255 for none
    QTest::addColumn<int>("greyC"); // option C, 255 for none
    QTest::addColumn<int>("darknessB");
    QTest::addColumn<QChar>("answer");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("doubtful");

    // Greys 171, 180, 153, 201, 214 and 204 have darkness 33, 29, 40, 21, 16 and 20.
    QTest::newRow("band 0: grey over the threshold is a mark")
        << 0 << 171 << 255 << 33 << QChar(u'B') << QStringList() << false;
    // At band 0, darkness 33 counts as a mark and 29 does not; band 8 holds 33 as doubtful and
    // reports Q5/1 while still reading B.
    QTest::newRow("band 8 holds it") << 8 << 171 << 255 << 33 << QChar(u'B') << QStringList{"Q5/1"} << true;
    QTest::newRow("band 0: grey under the threshold is blank")
        << 0 << 180 << 255 << 29 << QChar(u'.') << QStringList{"Q5/0"} << false;
    QTest::newRow("band 8, clear mark") << 8 << 0 << 255 << 100 << QChar(u'B') << QStringList() << false;
    // A light mark of darkness 40 lies above band 8 and reads cleanly.
    QTest::newRow("band 8, light mark above the band")
        << 8 << 153 << 255 << 40 << QChar(u'B') << QStringList() << false;
    // The residue (21) is nearer the light mark (40) than the paper (0).
    QTest::newRow("band 8, residue near a light mark")
        << 8 << 153 << 201 << 40 << QChar(u'B') << QStringList{"Q5/1"} << true;
    // A residue of 16 next to the light mark is ignored, and at band 0 even the residue of 21 is.
    QTest::newRow("band 8, faint residue") << 8 << 153 << 214 << 40 << QChar(u'B') << QStringList() << false;
    QTest::newRow("band 0, residue near a light mark")
        << 0 << 153 << 201 << 40 << QChar(u'B') << QStringList() << false;
    QTest::newRow("band 8, a faint mark alone")
        << 8 << 204 << 255 << 20 << QChar(u'.') << QStringList{"Q5/0"} << true;
    QTest::newRow("band 8, blank") << 8 << 255 << 255 << 0 << QChar(u'.') << QStringList{"Q5/0"} << false;
}

void TestMarkWalk::doubtfulBand()
{
    QFETCH(int, band);
    QFETCH(int, greyB);
    QFETCH(int, greyC);
    QFETCH(int, darknessB);
    QFETCH(QChar, answer);
    QFETCH(QStringList, errors);
    QFETCH(bool, doubtful);

    Sheet sheet(QStringLiteral("A4Q_R120"));
    sheet.markEach(kQuestionBase, 1, 4, 0);
    sheet.markEach(kQuestionBase, 6, 120, 0);
    // Grey 255 repaints white, so it leaves that option unmarked.
    sheet.mark(kQuestionBase + 5, 1, greyB);
    sheet.mark(kQuestionBase + 5, 2, greyC);
    // Default settings with only the band changed, so the reader measures against local paper
    // here.
    MarkSettings settings;
    settings.band = band;
    const MarkResult r = sheet.read(settings);

    const MarkSlot& slot = r.questions.at(4);
    QCOMPARE(slot.darkness.at(1), darknessB);
    QCOMPARE(r.answers.at(4), answer);
    QCOMPARE(items(r.errors), errors);
    QCOMPARE(r.questionsError, !errors.isEmpty());
    QCOMPARE(slot.doubtful, doubtful);
}

void TestMarkWalk::localPaper_data()
{
    QTest::addColumn<QBrush>("shadow");

    QTest::newRow("uniform shadow") << QBrush(QColor(140, 140, 140));
    // The gradient runs left to right over 1000 pixels, from white to grey 120.
    QLinearGradient falloff(0, 0, 1000, 0);
    falloff.setColorAt(0, Qt::white);
    falloff.setColorAt(1, QColor(120, 120, 120));
    QTest::newRow("light fall-off") << QBrush(falloff);
}

void TestMarkWalk::localPaper()
{
    QFETCH(QBrush, shadow);

    // Every sixth question blank, the others cycling through A to E.
    Sheet sheet(QStringLiteral("A4Q_R120"));
    // For k % 6 of 1 to 5 the options are A to E, and every sixth question is left blank: 20 of
    // 120.
    for (int k = 1; k <= 120; ++k)
        if (k % 6 != 0)
            sheet.mark(kQuestionBase + k, k % 6 - 1);
    const MarkSettings settings;
    const MarkResult clean = sheet.read(settings);
    QCOMPARE(clean.answers.count(u'.'), 20);
    QCOMPARE(clean.errors.size(), 20);

    sheet.darken(shadow);
    // Against local paper the darkened sheet reads exactly as the clean one did, errors included.
    const MarkResult local = sheet.read(settings);
    QCOMPARE(local.answers, clean.answers);
    QCOMPARE(items(local.errors), items(clean.errors));

    MarkSettings white = settings;
    white.localPaper = false;
    const MarkResult fixed = sheet.read(white);
    // Measured against white, the shadow itself reads as marks: blank questions among the first
    // to turn into several marks.
    int blanksMarked = 0;
    // Every answer that changed reads '*', and at least one of them was blank on the clean sheet.
    for (int k = 0; k < 120; ++k) {
        if (fixed.answers.at(k) == clean.answers.at(k))
            continue;
        QCOMPARE(fixed.answers.at(k), u'*');
        blanksMarked += clean.answers.at(k) == u'.';
    }
    QVERIFY(blanksMarked > 0);
}

QTEST_GUILESS_MAIN(TestMarkWalk)
#include "tst_markwalk.moc"

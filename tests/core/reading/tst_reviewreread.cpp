#include "core/reading/review/QuestionReview.h"
#include "core/templates/ReadingTemplate.h"
#include "support/SheetSynth.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace corvela;
using namespace corvela::reading;
using namespace corvela::test;

namespace {

const QString kForm = QStringLiteral("A4Q_R120");
constexpr quint32 kSeed = 311;

// What the test does to a question on the normalised image before it is read again.
enum class Paint
{
    Nothing,
    Erase,       // no mark left
    SecondMark,  // the student's mark and the one after it
    OnlyThird,   // the mark moved to option C
    ShiftedMark, // option B drawn higher, with a reference bar beside the region that says so
};

} // namespace

class TestReviewReread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rereadStoresOneMarkOnly_data();
    void rereadStoresOneMarkOnly();
    void questionWithoutRegion();
    void closeUpOfAnErrorQuestion();

private:
    QList<QPoint> grains(int question);
    QRect region(int question) const;

    templates::ReadingTemplate m_tpl;
    SheetReading m_read;
    SynthSheet m_synth;
    QSize m_grain;
    MarkSettings m_marks;
};

void TestReviewReread::initTestCase()
{
    QVERIFY(!heldOutSeed(kSeed));
    const forms::ShippedForm& form = shippedForm(kForm);
    auto sheet = synthesiseSheet({form, kSeed, SheetKind::Clean});
    QVERIFY2(sheet, qPrintable(sheet.error()));
    m_synth = sheet.value();
    m_tpl = shippedTemplate(kForm);
    const ReadingSettings settings = synthReadingSettings(form);
    m_marks = settings.marks;
    SheetReader reader(m_tpl, settings);
    m_read = reader.read(degrade(m_synth.image, Degradation::Scan300, kSeed));
    QVERIFY2(!m_read.imageError, qPrintable(m_read.message));
    QCOMPARE(m_read.marks.answers, m_synth.answers);
    // The cases below start from a question the student marked once.
    for (int question = 7; question <= 13; ++question)
        QVERIFY(QStringLiteral("ABCDE").contains(m_synth.answers.at(question - 1)));
    const MemTable& header = m_tpl.memPadrao;
    m_grain = QSize(header.integer(0, u"graoW"), header.integer(0, u"graoH"));
}

QList<QPoint> TestReviewReread::grains(int question)
{
    QList<QPoint> out;
    if (!m_tpl.abreObj(m_tpl.findRegion(templates::kQuestionBase + question)))
        return out;
    for (int i = 0; i < m_tpl.memObj.rowCount(); ++i)
        out << QPoint(m_tpl.memObj.integer(i, u"left"), m_tpl.memObj.integer(i, u"top"));
    return out;
}

QRect TestReviewReread::region(int question) const
{
    return regionRect(m_tpl, m_tpl.findRegion(templates::kQuestionBase + question));
}

void TestReviewReread::rereadStoresOneMarkOnly_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("paint");
    QTest::addColumn<int>("dxGrains"); // the horizontal adjustment, in grain steps
    QTest::addColumn<bool>("reference");
    QTest::addColumn<QString>("stored"); // "=" for the letter the student marked
    QTest::newRow("one mark as read") << 7 << int(Paint::Nothing) << 0 << false << "=";
    QTest::newRow("erased") << 8 << int(Paint::Erase) << 0 << false << " ";
    QTest::newRow("two marks") << 9 << int(Paint::SecondMark) << 0 << false << " ";
    QTest::newRow("moved to C") << 10 << int(Paint::OnlyThird) << 0 << false << "C";
    // The adjustment moves every grain one option to the left: C's ink is read as D.
    QTest::newRow("adjusted one option") << 11 << int(Paint::OnlyThird) << -1 << false << "D";
    QTest::newRow("shifted, reference off") << 12 << int(Paint::ShiftedMark) << 0 << false << " ";
    QTest::newRow("shifted, reference on") << 13 << int(Paint::ShiftedMark) << 0 << true << "B";
}

void TestReviewReread::rereadStoresOneMarkOnly()
{
    QFETCH(int, question);
    QFETCH(int, paint);
    QFETCH(int, dxGrains);
    QFETCH(bool, reference);
    QFETCH(QString, stored);
    const QList<QPoint> grain = grains(question);
    QCOMPARE(grain.size(), 5);
    const QRect box = region(question);
    const int step = grain.at(1).x() - grain.at(0).x();
    QVERIFY(step >= m_grain.width());

    SheetReading sheet = m_read;
    {
        QPainter painter(&sheet.sheet.image);
        const auto mark = [&](QPoint at) { painter.fillRect(QRect(at, m_grain), Qt::black); };
        switch (Paint(paint)) {
        case Paint::Nothing:
            break;
        case Paint::Erase:
            painter.fillRect(box, Qt::white);
            break;
        case Paint::SecondMark:
            mark(grain.at((m_synth.answers.at(question - 1).unicode() - u'A' + 1) % 5));
            break;
        case Paint::OnlyThird:
            painter.fillRect(box, Qt::white);
            mark(grain.at(2));
            break;
        case Paint::ShiftedMark: {
            // A bar beside the region whose second dark row is the region's last row sets the
            // offset to H/2 (half to even) - H - 2: the mark is that far above option B. Only the
            // part clear of the printed grain is drawn, so that the printed place reads blank.
            const int offset = int(std::nearbyint(box.height() / 2.0)) - box.height() - 2;
            QVERIFY(offset < 0 && -offset < m_grain.height());
            QVERIFY(-offset * 100 > (m_marks.intmar + m_marks.band) * m_grain.height());
            const int barLeft = box.left() + box.width() + 6;
            // The shifted grains reach into the question above: nothing of it may be read.
            painter.fillRect(box.adjusted(0, offset, 0, 0), Qt::white);
            painter.fillRect(QRect(barLeft, box.top(), 5, box.height() - 1), Qt::white);
            painter.fillRect(QRect(barLeft, box.top() + box.height() - 1, 5, 3), Qt::black);
            const QPoint b = grain.at(1);
            painter.fillRect(QRect(b.x(), b.y() + offset, m_grain.width(), -offset), Qt::black);
            break;
        }
        }
    }
    sheet.student.errors = {{question, QStringLiteral("Q%1").arg(question), 3000 + question, 0},
                            {question, QStringLiteral("N%1").arg(question % 7 + 1), 2001, 0}};
    MarkSettings marks = m_marks;
    marks.dx = dxGrains * step;
    marks.arrumaRef = reference;
    const QChar expected = stored == u"=" ? m_synth.answers.at(question - 1) : stored.at(0);

    const auto result = arrumaMarca(sheet, m_tpl, marks, question);
    QVERIFY2(result, qPrintable(result.error()));
    QCOMPARE(result.value(), expected);
    QCOMPARE(sheet.marks.answers.at(question - 1), expected);
    QCOMPARE(sheet.marks.questions.at(question - 1).character, expected);
    // Only this question changes.
    QCOMPARE(sheet.marks.answers.left(question - 1), m_read.marks.answers.left(question - 1));
    QCOMPARE(sheet.marks.answers.mid(question), m_read.marks.answers.mid(question));
    const bool oneMark = expected != u' ';
    QCOMPARE(questionErrorRow(sheet.student.errors, question), oneMark ? -1 : 0);
    // The number row with the same ordinal is never the question's.
    QCOMPARE(sheet.student.errors.last().item.front(), QChar(u'N'));
}

void TestReviewReread::questionWithoutRegion()
{
    SheetReading sheet = m_read;
    templates::ReadingTemplate tpl = m_tpl;
    MemTable& regions = tpl.memModelo;
    regions.removeRow(tpl.findRegion(templates::kQuestionBase + 4));
    const auto missing = arrumaMarca(sheet, tpl, MarkSettings{}, 4);
    QVERIFY(!missing);
    QCOMPARE(missing.error(), QStringLiteral("não localizo questão"));
    QCOMPARE(sheet.marks.answers, m_read.marks.answers);
    QVERIFY(!mostraQuestao(sheet, tpl, MarkSettings{}, 0, 4));
    QVERIFY(mostraQuestao(sheet, tpl, MarkSettings{}, 0, 5));
}

// The close-up of question 112 takes the row of question 112, cuts around its region and outlines
// its five grains inside the cut.
void TestReviewReread::closeUpOfAnErrorQuestion()
{
    SheetReading sheet = m_read;
    sheet.student.errors = {{11, QStringLiteral("Q11"), 3011, 0}, {112, QStringLiteral("Q112"), 3112, 2}};
    MarkSettings marks;
    marks.dx = 2;
    marks.dy = -3;
    const auto shown = mostraQuestao(sheet, m_tpl, marks, 1, 112);
    QVERIFY(shown);
    QCOMPARE(shown->errorRow, 1);
    QCOMPARE(shown->reference, 0);
    const QRect box = region(112);
    QCOMPARE(shown->cut, QRect(box.left() - 12, box.top() - 8, box.width() + 20, box.height() + 10));
    QCOMPARE(shown->image.size(), shown->cut.size());
    QCOMPARE(shown->guideY, guideLineY(box.height(), 1));
    const QList<QPoint> grain = grains(112);
    QCOMPARE(shown->grains.size(), grain.size());
    for (int i = 0; i < grain.size(); ++i)
        QCOMPARE(shown->grains.at(i), grainOutline(box, grain.at(i), m_grain));
    QCOMPARE(mostraQuestao(sheet, m_tpl, marks, 0, 113)->errorRow, -1);
}

QTEST_MAIN(TestReviewReread)
#include "tst_reviewreread.moc"

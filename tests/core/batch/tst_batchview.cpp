/*
 * Checks BatchView against a scratch database, along with viewModeOf, viewColumns and the booklet
 * rewrite setCardBooklet. init rebuilds an empty batch table before every test. card inserts rows
 * straight through the root connection. Each test then opens a view in some mode and compares row
 * counts, row order, shown columns and lookups by number. Filters, whether built with
 * parseBatchFilter or given as raw SQL with bound values, are applied, kept across a reload and
 * refused, and the booklet tests read the rewritten cad map back with cadOf.
 */
#include "core/batch/BatchStore.h"
#include "core/batch/filter/BatchFilter.h"
#include "core/batch/ops/CardBooklet.h"
#include "core/batch/view/BatchView.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::batch;

namespace {

const QString kTable = QStringLiteral("Prova_1_lote");

// Shared by every test: its two sheets show up as the columns Prova_A and Prova_B, with no
// Prova_C, and essay adds the redacao column.
BatchLayout layout()
{
    BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    l.sheets = {{1, 5}, {2, 3}};
    l.essay = true;
    return l;
}

} // namespace

class TestBatchView : public QObject
{
    Q_OBJECT

private slots:
    void modes_data();
    void modes();

    void initTestCase();
    void init();

    void basicViewIsInNumberOrder();
    void duplicateNumberFindsTheFirstCard();
    void locateByBeginning_data();
    void locateByBeginning();
    void filterKeepsRangeAndCount();
    void failedFilterKeepsRows();
    void columnMissingRefusesTheMode();
    void firstRowOnly();
    void bookletPositionRewritten_data();
    void bookletPositionRewritten();
    void bookletOutOfRangeRefused();

private:
    void card(const QString& na, const QString& nfi, const QString& cad = QStringLiteral("0000000000"));
    QString cadOf(const QString& nfi) const;

    test::DatabaseTestCase m_db;
    // Bound from m_db, which is declared first, so m_db is fully constructed before these
    // references are taken.
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

void TestBatchView::modes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("columns");

    // With sheet column Prova_B and letter 'B', basic mode names its check column chkB and shows
    // ngi; essay mode drops ngi and uses the fixed names chk, redacao and chkr.
    const QStringList basic{"na",   "ngi", "fr",  "gr",      "sl",   "nfi",
                            "tipo", "tc",  "cad", "Prova_B", "chkB", "x"};
    const QStringList essay{"na", "fr",  "gr",      "sl",  "nfi",     "tipo",
                            "tc", "cad", "Prova_B", "chk", "redacao", "chkr"};
    QTest::newRow("basico") << "basico" << basic;
    QTest::newRow("redacao") << "redacao" << essay;
    // These names, like nada and an unknown name such as checa, all give an empty column list.
    for (const char* full : {"abre", "corrige", "fullX", "full"})
        QTest::newRow(full) << full << QStringList();
    QTest::newRow("nada") << "nada" << QStringList();
    QTest::newRow("other") << "checa" << QStringList();
}

void TestBatchView::modes()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, columns);
    QCOMPARE(viewColumns(viewModeOf(mode), QStringLiteral("Prova_B"), u'B'), columns);
}

void TestBatchView::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
}

void TestBatchView::init()
{
    // Runs before every test function and every data row, so each one starts from the batch table
    // dropped and recreated empty from layout.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    QVERIFY(BatchStore(test::installationContext(*m_module, m_notifier)).criaLote(layout()).ok());
    // Clears the notifications posted while creating the batch, so no test sees messages it did
    // not cause.
    m_notifier.clear();
}

// Writes one card straight into the table with fixed fr, gr, sl, ngi and tipo; cad defaults to ten
// zeros. A failing QVERIFY here records the failure but returns only from this helper, not from
// the calling test.
void TestBatchView::card(const QString& na, const QString& nfi, const QString& cad)
{
    QSqlQuery q(m_db.root());
    q.prepare(
        QStringLiteral("insert into ") + kTable +
        QStringLiteral(" (na,nfi,fr,gr,sl,ngi,tipo,cad) values (?,?,'1000','12','B','g','A.........',?)"));
    q.addBindValue(na);
    q.addBindValue(nfi);
    q.addBindValue(cad);
    QVERIFY(q.exec());
}

QString TestBatchView::cadOf(const QString& nfi) const
{
    return m_db
        .value(QStringLiteral("select cad from ") + kTable + QStringLiteral(" where nfi='") + nfi + u'\'')
        .toString();
}

void TestBatchView::basicViewIsInNumberOrder()
{
    // Inserted out of order on purpose: the view sorts by na, so 0100 is row 0 and 0300 is row 2.
    card("0300", "S3");
    card("0100", "S1");
    card("0200", "S2");
    BatchView view(*m_module);
    QVERIFY(view.open(kTable, ViewMode::Basico, QStringLiteral("Prova_A"), u'A').ok());
    QCOMPARE(view.contaLote(), 3);
    QCOMPARE(view.text(0, u"na"), QStringLiteral("0100"));
    QCOMPARE(view.text(2, u"na"), QStringLiteral("0300"));
    QVERIFY(view.rows().fieldIndex(u"chkA") >= 0);
    QVERIFY(view.rows().fieldIndex(u"Prova_B") < 0);
    // Every column of the table stays known to the filter, not only the shown ones.
    QVERIFY(view.tableColumns().contains(QStringLiteral("prova_b")));

    // After reload, 0050 sorts first and pushes 0300 from row 2 to row 3.
    card("0050", "S0");
    QVERIFY(view.reload().ok());
    QCOMPARE(view.contaLote(), 4);
    QCOMPARE(view.findNa(QStringLiteral("0050")), 0);
    QCOMPARE(view.findNa(QStringLiteral("0300")), 3);
}

void TestBatchView::duplicateNumberFindsTheFirstCard()
{
    card("0100", "B");
    card("0100", "A");
    card("0200", "C");
    BatchView view(*m_module);
    QVERIFY(view.open(kTable, ViewMode::Full, {}, u'A').ok());
    // Two cards of one number, as older batches may hold: the grid's first is the one found.
    QCOMPARE(view.findNa(QStringLiteral("0100")), 0);
    // The two 0100 cards fill rows 0 and 1, so 0200 is row 2; a number with no card gives -1.
    QCOMPARE(view.findNa(QStringLiteral("0200")), 2);
    QCOMPARE(view.findNa(QStringLiteral("0999")), -1);
}

void TestBatchView::locateByBeginning_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("row");
    // The rows are 1100, 1200 and 1345. The prefix 13 matches row 2, the prefix 1 matches every
    // row and reports the first, and an empty prefix gives -1 rather than row 0.
    QTest::newRow("exact") << "1200" << 1;
    QTest::newRow("beginning") << "13" << 2;
    QTest::newRow("first of several") << "1" << 0;
    QTest::newRow("none") << "9" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestBatchView::locateByBeginning()
{
    QFETCH(QString, prefix);
    QFETCH(int, row);
    card("1100", "a");
    card("1200", "b");
    card("1345", "c");
    BatchView view(*m_module);
    QVERIFY(view.open(kTable, ViewMode::Basico, QStringLiteral("Prova_A"), u'A').ok());
    QCOMPARE(view.locate(prefix), row);
}

void TestBatchView::filterKeepsRangeAndCount()
{
    // na is text, so the filter compares strings: 999 fails NA<='1200' because '9' sorts after
    // '1', and 1201 and 2000 exceed '1200', which leaves three rows.
    for (int na : {999, 1000, 1100, 1200, 1201, 2000})
        card(QString::number(na), QString::number(na));
    BatchView view(*m_module);
    QVERIFY(view.open(kTable, ViewMode::Basico, QStringLiteral("Prova_A"), u'A').ok());
    auto condition = parseBatchFilter(QStringLiteral("NA>='1000' and NA<='1200'"), view.tableColumns());
    QVERIFY2(condition.ok(), qPrintable(condition.error()));
    QVERIFY(view.setFilter(condition.value()).ok());
    QVERIFY(view.isFiltered());
    QCOMPARE(view.contaLote(), 3);
    QCOMPARE(view.text(0, u"na"), QStringLiteral("1000"));
    QCOMPARE(view.text(2, u"na"), QStringLiteral("1200"));
    // A card written meanwhile is read with the filter still on.
    card("1150", "x");
    card("3000", "y");
    QVERIFY(view.reload().ok());
    // 1150 passes the kept filter and 3000 does not, giving 4 rows; without the filter all 8 rows
    // show.
    QCOMPARE(view.contaLote(), 4);
    QVERIFY(view.clearFilter().ok());
    QCOMPARE(view.contaLote(), 8);
}

void TestBatchView::failedFilterKeepsRows()
{
    card("1000", "a");
    card("2000", "b");
    BatchView view(*m_module);
    QVERIFY(view.open(kTable, ViewMode::Basico, QStringLiteral("Prova_A"), u'A').ok());
    QVERIFY(view.setFilter({QStringLiteral("fr = ?"), {"1000"}}).ok());
    QCOMPARE(view.contaLote(), 2);
    // A filter on an unknown column fails, and the earlier rows and filter stay in place.
    QVERIFY(!view.setFilter({QStringLiteral("nocolumn = ?"), {"1"}}).ok());
    QCOMPARE(view.contaLote(), 2);
    QCOMPARE(view.filter().sql, QStringLiteral("fr = ?"));
}

void TestBatchView::columnMissingRefusesTheMode()
{
    BatchView view(*m_module);
    // Prova_C is not a column of this layout, so the mode is refused and the view stays closed.
    QVERIFY(!view.open(kTable, ViewMode::Basico, QStringLiteral("Prova_C"), u'C').ok());
    QVERIFY(!view.isOpen());
    QVERIFY(!view.open(QStringLiteral("Nada_lote"), ViewMode::Full, {}, u'A').ok());
}

void TestBatchView::firstRowOnly()
{
    card("2", "b");
    card("1", "a");
    BatchView view(*m_module);
    QVERIFY(view.open(kTable, ViewMode::First, {}, u'A').ok());
    QCOMPARE(view.contaLote(), 1);
    QVERIFY(view.rows().fieldIndex(u"redacao") >= 0);
    // Reopening a view that is already open, this time in Nada mode, reads no rows.
    QVERIFY(view.open(kTable, ViewMode::Nada, {}, u'A').ok());
    QCOMPARE(view.contaLote(), 0);
}

void TestBatchView::bookletPositionRewritten_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    // cad holds one digit per position from 1 to 10, and only the digit at the given position
    // changes. A shorter map is first padded with zeros, so 12 with position 4 gives 1203000000.
    QTest::newRow("second sheet") << "1000000000" << 2 << "1300000000";
    QTest::newRow("first sheet") << "0000000002" << 1 << "3000000002";
    QTest::newRow("last sheet") << "0000000000" << 10 << "0000000003";
    QTest::newRow("short map padded") << "12" << 4 << "1203000000";
    QTest::newRow("empty map") << "" << 1 << "3000000000";
}

void TestBatchView::bookletPositionRewritten()
{
    QFETCH(QString, stored);
    QFETCH(int, position);
    QFETCH(QString, expected);
    // Two cards share na 0100 and differ only in nfi, so the rewrite has to find the row by both.
    card("0100", "S1", stored);
    card("0100", "S2", stored);
    QVERIFY(
        setCardBooklet(*m_module, kTable, QStringLiteral("0100"), QStringLiteral("S1"), position, u'3').ok());
    QCOMPARE(cadOf("S1"), expected);
    // The other card of the same number is another row and keeps its map.
    QCOMPARE(cadOf("S2"), stored);
}

void TestBatchView::bookletOutOfRangeRefused()
{
    card("0100", "S1");
    // Positions 0 and 11 and the digit '6' are refused, and none of these calls changes the stored
    // map.
    QVERIFY(!setCardBooklet(*m_module, kTable, "0100", "S1", 0, u'1').ok());
    QVERIFY(!setCardBooklet(*m_module, kTable, "0100", "S1", 11, u'1').ok());
    QVERIFY(!setCardBooklet(*m_module, kTable, "0100", "S1", 1, u'6').ok());
    QCOMPARE(cadOf("S1"), QStringLiteral("0000000000"));
}

QTEST_GUILESS_MAIN(TestBatchView)
#include "tst_batchview.moc"

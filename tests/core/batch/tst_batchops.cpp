/*
 * Tests the batch operations (roster conciliation, repassa, card deletion and zap, and spreadsheet
 * export) against a scratch database. Before each slot, init rebuilds an empty batch table through
 * BatchStore::criaLote and a roster holding two students, 1001 and 2002, then clears the notifier.
 * A slot inserts cards directly with card() and scripts the yes/no answers the operation will ask
 * for. It then runs the operation and reads the table back through values(). The notifier records
 * each notice and question, so a slot can check the messages as well as the rows.
 */
#include "core/batch/BatchStore.h"
#include "core/batch/ops/BatchExport.h"
#include "core/batch/ops/CardDeletion.h"
#include "core/batch/ops/Conciliation.h"
#include "core/batch/ops/Repassa.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/roster/RosterSchema.h"
#include "core/spreadsheet/SpreadsheetReader.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::batch;

namespace {

// init relies on criaLote(layout()) creating a table under this exact name, because card() and
// values() address it directly.
const QString kTable = QStringLiteral("Prova_1_lote");
const QString kRoster = QStringLiteral("cad_cadastro");

// One sheet, numbered 1, whose key holds five answers.
BatchLayout layout()
{
    BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    l.sheets = {{1, 5}};
    return l;
}

} // namespace

class TestBatchOps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void conciliation_data();
    void conciliation();
    void declinedConciliationChangesNothing();
    void repassa_data();
    void repassa();
    void deletion_data();
    void deletion();
    void exportReadsBack();
    void exportRefusesUnsafeColumn();

private:
    // Inserts straight into the batch table with gr '9' and sl 'Z' fixed, so any value the roster
    // writes over them shows up plainly. An omitted ngi binds a null QVariant, which gives SQL
    // NULL.
    void card(const QString& na, const QString& nfi, const QString& fr = {}, const QVariant& ngi = {});
    // `column` of every card, ordered by na then nfi.
    QStringList values(const QString& column) const;

    // m_notifier and m_module are references taken from m_db, so m_db must stay declared before
    // them for member initialisation to see a constructed object.
    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

void TestBatchOps::initTestCase()
{
    // Runs once before all slots, while init resets the tables before each slot.
    CORVELA_START_DATABASE(m_db, ScratchConnected);
}

void TestBatchOps::init()
{
    // Both tables are dropped so that no card left by an earlier slot shifts the row indexes the
    // checks depend on.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kRoster));
    QVERIFY(BatchStore(test::installationContext(*m_module, m_notifier)).criaLote(layout()).ok());
    QVERIFY(m_db.run(roster::rosterTemplate(kRoster)));
    // Ana (1001) and Rui (2002) supply the fr, gr, sl and ngi values that the conciliation and
    // repassa expectations quote, such as N2002.
    QVERIFY(m_db.run(QStringLiteral("insert into ") + kRoster +
                     QStringLiteral(" (nome,na,ngi,fr,gr,sl) values ('Ana','1001','N1001','1000','12','B'),"
                                    "('Rui','2002','N2002','2000','11','C')")));
    // Clearing here keeps notices raised during setup from satisfying a later hasAviso check.
    m_notifier.clear();
}

void TestBatchOps::card(const QString& na, const QString& nfi, const QString& fr, const QVariant& ngi)
{
    // Uses the root connection instead of the module under test, so setup does not go through the
    // code being checked.
    QSqlQuery q(m_db.root());
    q.prepare(
        QStringLiteral("insert into ") + kTable +
        QStringLiteral(" (na,nfi,fr,gr,sl,ngi,tipo,cad) values (?,?,?,'9','Z',?,'A.........','0000000000')"));
    q.addBindValue(na);
    q.addBindValue(nfi);
    q.addBindValue(fr);
    q.addBindValue(ngi);
    // A failed QVERIFY only returns from this helper, but it still marks the slot as failed.
    QVERIFY(q.exec());
}

QStringList TestBatchOps::values(const QString& column) const
{
    QSqlQuery q(m_db.root());
    // The column is pasted in unquoted so callers can pass expressions. The fixed na, nfi order
    // keeps indexes aligned between separate calls.
    q.exec(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + kTable +
           QStringLiteral(" ORDER BY na, nfi"));
    QStringList out;
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

void TestBatchOps::conciliation_data()
{
    QTest::addColumn<bool>("frGrSl");
    QTest::addColumn<QString>("na");
    QTest::addColumn<QVariant>("ngi");
    QTest::addColumn<QStringList>("expected"); // fr, gr, sl, ngi afterwards

    const QVariant none;
    // FrGrSl copies the roster's 1000, 12, B over the card's 9999, 9, Z and leaves ngi alone. Ngi
    // does the reverse and sets N1001.
    QTest::newRow("unit from roster, ngi kept")
        << true << "1001" << QVariant("x1") << QStringList{"1000", "12", "B", "x1"};
    QTest::newRow("ngi from roster, unit kept")
        << false << "1001" << QVariant("x1") << QStringList{"9999", "9", "Z", "N1001"};
    // Student 3003 is not in the roster. A one-character or missing ngi becomes the card's fr 9999
    // followed by its na 3003, giving 99993003, whichever kind runs, while a two-character ngi is
    // left alone.
    QTest::newRow("unknown, one-character ngi")
        << true << "3003" << QVariant("7") << QStringList{"9999", "9", "Z", "99993003"};
    QTest::newRow("unknown, missing ngi")
        << false << "3003" << none << QStringList{"9999", "9", "Z", "99993003"};
    QTest::newRow("unknown, two-character ngi kept")
        << false << "3003" << QVariant("77") << QStringList{"9999", "9", "Z", "77"};
    // Na 100 must not match the roster's 1001, so nothing changes.
    QTest::newRow("number only matches whole")
        << true << "100" << QVariant("x1") << QStringList{"9999", "9", "Z", "x1"};
}

void TestBatchOps::conciliation()
{
    QFETCH(bool, frGrSl);
    QFETCH(QString, na);
    QFETCH(QVariant, ngi);
    QFETCH(QStringList, expected);
    // The card's fr is 9999, unlike any roster fr, so an update is visible.
    card(na, QStringLiteral("0000000001"), QStringLiteral("9999"), ngi);
    // A card of the roster's other student goes through the same run.
    card(QStringLiteral("2002"), QStringLiteral("0000000002"), QStringLiteral("9999"), QStringLiteral("old"));
    // Answers yes to the confirmation question asked before conciliation runs.
    m_notifier.scriptAnswers({true});

    auto done = conciliaCadastro(test::installationContext(*m_module, m_notifier), kTable, kRoster,
                                 frGrSl ? ConciliationKind::FrGrSl : ConciliationKind::Ngi);
    QVERIFY2(done.ok(), qPrintable(done.error()));
    QVERIFY(m_notifier.hasAviso(QStringLiteral("Conciliação OK...")));

    // The row is located by na because the ordering puts the two cards in na order, whatever was
    // inserted first.
    const int row = int(values(QStringLiteral("na")).indexOf(na));
    QCOMPARE((QStringList{values("fr").at(row), values("gr").at(row), values("sl").at(row),
                          values("ngi").at(row)}),
             expected);
    // The second card must be updated by the same run: fr becomes 2000 or ngi becomes N2002,
    // depending on the kind.
    const int other = int(values(QStringLiteral("na")).indexOf(QStringLiteral("2002")));
    QCOMPARE(values(frGrSl ? "fr" : "ngi").at(other),
             frGrSl ? QStringLiteral("2000") : QStringLiteral("N2002"));
}

void TestBatchOps::declinedConciliationChangesNothing()
{
    card(QStringLiteral("1001"), QStringLiteral("0000000001"), QStringLiteral("9999"), QStringLiteral("x"));
    // A refusal still returns ok and raises the "abandona conciliação" notice, but leaves ngi as
    // it was.
    m_notifier.scriptAnswers({false});
    QVERIFY(conciliaCadastro(test::installationContext(*m_module, m_notifier), kTable, kRoster,
                             ConciliationKind::Ngi)
                .ok());
    QVERIFY(m_notifier.hasAviso(QStringLiteral("abandona conciliação")));
    QCOMPARE(values(QStringLiteral("ngi")), QStringList{"x"});
}

void TestBatchOps::repassa_data()
{
    QTest::addColumn<QString>("cardNa");
    QTest::addColumn<QString>("rosterNa");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("numbers"); // every card's na afterwards
    QTest::addColumn<QStringList>("ngis");

    // The card without na sorts first in na order, so "<null>" leads both lists.
    const QStringList before{"<null>", "1001", "3003"};
    const QStringList ngisBefore{"e", "a", "c"};
    // A card already bearing the roster number reports AlreadyOwned. A card with an empty na
    // reports EmptyCard. Neither changes anything.
    QTest::newRow("already owned") << "1001"
                                   << "1001" << true << int(RepassaOutcome::AlreadyOwned)
                                   << "a prova já pertence a 1001" << before << ngisBefore;
    QTest::newRow("card without number") << ""
                                         << "2002" << true << int(RepassaOutcome::EmptyCard)
                                         << "não respassa para vazio" << before << ngisBefore;
    // The refusal notices have the same text as the answers of BatchStore::verificaNaLote: 3003
    // already has a card, and 20021 has five digits where digitCount asks for four.
    QTest::newRow("number has a card") << "1001"
                                       << "3003" << true << int(RepassaOutcome::Refused)
                                       << "3003  já existe no lote" << before << ngisBefore;
    QTest::newRow("wrong digit count") << "1001"
                                       << "20021" << true << int(RepassaOutcome::Refused)
                                       << "20021  número digitos erro" << before << ngisBefore;
    // With the answer no, nothing moves and no notice text is checked.
    QTest::newRow("declined") << "1001"
                              << "2002" << false << int(RepassaOutcome::Declined) << QString() << before
                              << ngisBefore;
    // The card 1001 takes na 2002 together with the roster's ngi N2002; the other two cards stay
    // as they were.
    QTest::newRow("moved") << "1001"
                           << "2002" << true << int(RepassaOutcome::Moved) << "atualização ok"
                           << QStringList{"<null>", "2002", "3003"} << QStringList{"e", "N2002", "c"};
}

void TestBatchOps::repassa()
{
    QFETCH(QString, cardNa);
    QFETCH(QString, rosterNa);
    QFETCH(bool, answer);
    QFETCH(int, outcome);
    QFETCH(QString, notice);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, ngis);
    // An unidentified sheet: its card has no number at all.
    card(QString(), QStringLiteral("0000000003"), {}, QStringLiteral("e"));
    card(QStringLiteral("1001"), QStringLiteral("0000000001"), {}, QStringLiteral("a"));
    card(QStringLiteral("3003"), QStringLiteral("0000000002"), {}, QStringLiteral("c"));
    m_notifier.scriptAnswers({answer});

    Reassignment move;
    move.cardNa = cardNa;
    // The stamp chosen is the nfi of the card named by cardNa, so the operation sees a card that
    // really exists.
    move.cardNfi = cardNa.isEmpty() ? QStringLiteral("0000000003") : QStringLiteral("0000000001");
    move.rosterNa = rosterNa;
    // Follows the roster's ngi pattern, so the moved row shows N2002.
    move.rosterNgi = QStringLiteral("N") + rosterNa;
    move.digitCount = 4;
    auto result = batch::repassa(test::installationContext(*m_module, m_notifier), layout(), move);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(int(result.value()), outcome);
    // Rows with no expected notice skip this check, since the declined case produces none.
    if (!notice.isEmpty())
        QCOMPARE(m_notifier.lastAviso().text, notice);
    QCOMPARE(values(QStringLiteral("na")), numbers);
    QCOMPARE(values(QStringLiteral("ngi")), ngis);
}

void TestBatchOps::deletion_data()
{
    QTest::addColumn<QString>("action"); // "card", "zap" or the text typed in the tools field
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("left"); // nfi of the cards left

    const QStringList all{"0000000001", "0000000002", "0000000003"};
    // "card" removes only the card with na 1001 and nfi 0000000002, after one confirmation. The
    // other card with na 1001 must stay.
    QTest::newRow("card, same number kept")
        << "card" << QList<bool>{true} << QStringList{"0000000001", "0000000003"};
    QTest::newRow("card declined") << "card" << QList<bool>{false} << all;
    // zap asks twice, and a no at the second question keeps every card.
    QTest::newRow("zap") << "zap" << QList<bool>{true, true} << QStringList{};
    QTest::newRow("zap, not sure") << "zap" << QList<bool>{true, false} << all;
    // Typed text is matched without regard to case and asks a single question. "zapp" is not
    // accepted: it deletes nothing and asks nothing.
    QTest::newRow("typed zap") << "zAp" << QList<bool>{true} << QStringList{};
    QTest::newRow("typed zap declined") << "ZAP" << QList<bool>{false} << all;
    QTest::newRow("other text") << "zapp" << QList<bool>{} << all;
}

void TestBatchOps::deletion()
{
    QFETCH(QString, action);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, left);
    // Two cards share a number: only the one named by its stamp may go.
    card(QStringLiteral("1001"), QStringLiteral("0000000001"));
    card(QStringLiteral("1001"), QStringLiteral("0000000002"));
    card(QStringLiteral("2002"), QStringLiteral("0000000003"));
    m_notifier.scriptAnswers(answers);

    Result<bool> removed = action == QStringLiteral("card")
                               ? apagaCartao(test::installationContext(*m_module, m_notifier), kTable,
                                             QStringLiteral("1001"), QStringLiteral("0000000002"))
                           : action == QStringLiteral("zap")
                               ? zap(test::installationContext(*m_module, m_notifier), kTable)
                               : zapTyped(test::installationContext(*m_module, m_notifier), kTable, action);
    QVERIFY2(removed.ok(), qPrintable(removed.error()));
    // The returned flag is true exactly when some card was removed, which these rows mark by
    // leaving fewer than three cards.
    QCOMPARE(removed.value(), left.size() < 3);
    // Counting the questions against the scripted answers shows each path asks exactly as many
    // questions as it has answers.
    QCOMPARE(m_notifier.unexpectedQuestions(), 0);
    QCOMPARE(int(m_notifier.entries(RecordingNotifier::Kind::Pergunta).size()), int(answers.size()));
    QCOMPARE(values(QStringLiteral("nfi")), left);
}

void TestBatchOps::exportReadsBack()
{
    // The cards are inserted in the reverse of the row order the export is expected to produce.
    card(QStringLiteral("2002"), QStringLiteral("0000000002"), QStringLiteral("2000"),
         QStringLiteral("N2002"));
    card(QStringLiteral("0101"), QStringLiteral("0000000001"), QStringLiteral("1000"),
         QStringLiteral("N0101"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Prova_A.xlsx"));

    // The first row of the sheet holds the requested column names, and na keeps its leading zero
    // because it is read back as text.
    auto written = exportaLote(*m_module, kTable, {"na", "ngi", "fr"}, path);
    QVERIFY2(written.ok(), qPrintable(written.error()));
    auto sheet = spreadsheet::readSpreadsheet(path);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    // Numbers are text in a batch: the leading zero must survive.
    const QList<QStringList> expected{
        {"na", "ngi", "fr"}, {"0101", "N0101", "1000"}, {"2002", "N2002", "2000"}};
    QCOMPARE(sheet.value().rows, expected);

    // An empty column list exports the whole table over the same file: a header containing
    // Prova_A, plus one row for each of the two cards.
    auto whole = exportaLote(*m_module, kTable, {}, path);
    QVERIFY2(whole.ok(), qPrintable(whole.error()));
    auto all = spreadsheet::readSpreadsheet(path);
    QVERIFY(all.ok());
    QVERIFY(all.value().rows.at(0).contains(QStringLiteral("Prova_A")));
    QCOMPARE(all.value().rows.size(), 3);

    // A filtered view exports only the cards the filter keeps.
    auto filtered = exportaLote(*m_module, kTable, {"na"}, path, {QStringLiteral("fr = ?"), {"2000"}});
    QVERIFY2(filtered.ok(), qPrintable(filtered.error()));
    auto kept = spreadsheet::readSpreadsheet(path);
    QVERIFY(kept.ok());
    QCOMPARE(kept.value().rows, (QList<QStringList>{{"na"}, {"2002"}}));
}

void TestBatchOps::exportRefusesUnsafeColumn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.xlsx"));
    // A column name carrying SQL text is refused before anything is written, so no file appears at
    // the path.
    QVERIFY(!exportaLote(*m_module, kTable, {"na from cad_cadastro;--"}, path).ok());
    QVERIFY(!QFile::exists(path));
}

// Runs the slots without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestBatchOps)
#include "tst_batchops.moc"

/*
 * Tests how BatchStore creates, opens, repairs and counts a batch table, and how
 * CardWriter::gravaCartao writes cards into it. init only drops the table, so each slot decides
 * whether to start with criaLote or with abreLote. A slot builds CardEntry values with entry() for
 * the two-sheet layout and writes them with save(), which uses a fresh CardWriter each time. It
 * then reads columns back in id order with values(). Schema checks query information_schema
 * directly, and messages are checked through the recording notifier.
 */
#include "core/batch/BatchLink.h"
#include "core/batch/BatchSchema.h"
#include "core/batch/BatchStore.h"
#include "core/batch/CardWriter.h"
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

// The same table name that criaLote and abreLote produce for reference Prova_1, queried directly
// by the checks.
const QString kTable = QStringLiteral("Prova_1_lote");

// Sheet A has five questions, sheet B three.
BatchLayout layout(int countA = 5, int countB = 3)
{
    // Sheet 1 and sheet 2 are stored in columns Prova_A and Prova_B, as createdColumns expects.
    BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    l.sheets = {{1, countA}, {2, countB}};
    return l;
}

// ngi is "roster" followed by na, so na 7 gives the roster7 that ngiFollowsTheWriter expects.
// questionCount is taken from the default layout's key length, for example 3 for sheet 2.
CardEntry entry(const QString& na, int sheet, const QString& answers, QChar booklet = u'0')
{
    CardEntry e;
    e.na = na;
    e.ngi = QStringLiteral("roster") + na;
    e.fr = QStringLiteral("1000");
    e.gr = QStringLiteral("12");
    e.sl = QStringLiteral("A");
    e.sheet = sheet;
    e.booklet = booklet;
    // sheet must be 1 or 2, or at() goes out of range.
    e.questionCount = layout().sheets.at(sheet - 1).keyLength;
    e.answers = answers;
    return e;
}

} // namespace

class TestBatchStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void createdColumns_data();
    void createdColumns();
    void savedSheets_data();
    void savedSheets();
    void shortAnswersKeepTheirBlanks_data();
    void shortAnswersKeepTheirBlanks();
    void newCardsInOneTickGetDistinctStamps();
    void duplicateCardsMergeIntoTheFirst();
    void ngiFollowsTheWriter_data();
    void ngiFollowsTheWriter();
    void essayGoesToItsOwnColumns();
    void missingNgiIsAddedAndFilled();
    void cardsAreFoundByAnIndex();
    void bookletMapIsRepaired_data();
    void bookletMapIsRepaired();
    void structuralMismatchRefusesToOpen_data();
    void structuralMismatchRefusesToOpen();
    void countsCards();
    void verificaNaLote_data();
    void verificaNaLote();

private:
    // Column values of every card, in id order.
    QStringList values(const QString& column) const;
    // A new writer for each save means no writer state carries from one card to the next. Its
    // QVERIFY returns only from this helper, so loops must check currentTestFailed themselves.
    void save(const CardEntry& e);

    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    // Built once and shared by every slot; each slot's table is reset in init instead.
    std::unique_ptr<BatchStore> m_store;
};

void TestBatchStore::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);

    // Created after the database starts, since the context takes the module the start provides.
    m_store = std::make_unique<BatchStore>(test::installationContext(*m_module, m_notifier));
}

void TestBatchStore::init()
{
    // Dropping the table without recreating it lets each slot test the path from a missing table.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    m_notifier.clear();
}

QStringList TestBatchStore::values(const QString& column) const
{
    QSqlQuery q(m_db.root());
    q.exec(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + kTable +
           QStringLiteral(" ORDER BY id"));
    QStringList out;
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

void TestBatchStore::save(const CardEntry& e)
{
    CardWriter writer(BatchLink(*m_module), layout());
    auto saved = writer.gravaCartao(e);
    QVERIFY2(saved.ok(), qPrintable(saved.error()));
}

void TestBatchStore::createdColumns_data()
{
    QTest::addColumn<bool>("essay");
    QTest::addColumn<QStringList>("columns");
    // The fixed columns come first in this order. The answer columns follow with their lengths,
    // then chk last.
    const QStringList fixed = {"id", "pg", "tipo", "tc", "na",  "ngi", "numero",
                               "fr", "gr", "sl",   "x",  "cad", "nfi"};
    QTest::newRow("sheets only") << false
                                 << fixed + QStringList{"Prova_A:5", "chkA", "Prova_B:10", "chkB", "chk"};
    QTest::newRow("with essay") << true << fixed + QStringList{"Prova_A:5",  "chkA", "Prova_B:10", "chkB",
                                                               "redacao:10", "chkR", "chk"};
}

void TestBatchStore::createdColumns()
{
    QFETCH(bool, essay);
    QFETCH(QStringList, columns);
    BatchLayout l = layout(5, 0);
    l.essay = essay;
    QVERIFY(m_store->criaLote(l).ok());
    // A second call leaves the existing table alone.
    QVERIFY(m_store->criaLote(layout(40, 40)).ok());

    QSqlQuery q(m_db.root());
    QVERIFY(q.exec(QStringLiteral("SELECT column_name, data_type, character_maximum_length FROM "
                                  "information_schema.columns WHERE table_schema=database() AND "
                                  "table_name='") +
                   kTable + QStringLiteral("' ORDER BY ordinal_position")));
    QStringList found;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // Only the answer columns carry their character_maximum_length, so the check covers both
        // order and width.
        const bool answers = name.startsWith(QLatin1String("Prova_")) || name == QLatin1String("redacao");
        found << (answers ? name + u':' + q.value(2).toString() : name);
    }
    QCOMPARE(found, columns);
}

void TestBatchStore::savedSheets_data()
{
    // Each save is "sheet letter, booklet digit, answers".
    QTest::addColumn<QStringList>("saves");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("cad");
    QTest::addColumn<QString>("sheetA");
    QTest::addColumn<QString>("sheetB");

    // "A1ABCDE" means sheet A, booklet 1, answers ABCDE. tipo gets the sheet letter at the sheet's
    // position, and cad gets the booklet digit there, giving A......... and 1000000000.
    QTest::newRow("first sheet makes the card") << QStringList{"A1ABCDE"} << "A........."
                                                << "1000000000"
                                                << "ABCDE"
                                                << "<null>";
    QTest::newRow("B alone") << QStringList{"B3CDE"} << ".B........"
                             << "0300000000"
                             << "<null>"
                             << "CDE";
    QTest::newRow("B after A keeps A") << QStringList{"A1ABCDE", "B2E.*"} << "AB........"
                                       << "1200000000"
                                       << "ABCDE"
                                       << "E.*";
    // Saving A again with booklet 4 rewrites only position 1 of cad (4200000000) and Prova_A,
    // while B's E.* stays.
    QTest::newRow("A again overwrites only A") << QStringList{"A1ABCDE", "B2E.*", "A4EEEEE"} << "AB........"
                                               << "4200000000"
                                               << "EEEEE"
                                               << "E.*";
}

void TestBatchStore::savedSheets()
{
    QFETCH(QStringList, saves);
    QFETCH(QString, tipo);
    QFETCH(QString, cad);
    QFETCH(QString, sheetA);
    QFETCH(QString, sheetB);
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    for (const QString& s : saves) {
        // The first character picks the sheet, the second is the booklet, and the rest are the
        // answers.
        save(entry(QStringLiteral("123"), s.at(0) == u'A' ? 1 : 2, s.mid(2), s.at(1)));
        // save cannot stop this slot on failure, so the loop checks and stops itself.
        if (QTest::currentTestFailed())
            return;
    }
    // Every save uses na 123, so all sheets land on one row.
    QCOMPARE(values(QStringLiteral("na")), QStringList{"123"});
    QCOMPARE(values(QStringLiteral("tipo")), QStringList{tipo});
    QCOMPARE(values(QStringLiteral("cad")), QStringList{cad});
    QCOMPARE(values(QStringLiteral("Prova_A")), QStringList{sheetA});
    QCOMPARE(values(QStringLiteral("Prova_B")), QStringList{sheetB});
    QCOMPARE(values(QStringLiteral("concat(fr,gr,sl)")), QStringList{"100012A"});
}

void TestBatchStore::shortAnswersKeepTheirBlanks_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("stored");
    // Sheet B's key is 3 long: shorter answers are padded with spaces to 3, so "A" becomes "A  ",
    // and longer ones are cut to 3, so ABCDE becomes ABC.
    QTest::newRow("one answer") << "A"
                                << "A  ";
    QTest::newRow("blank between") << "A C"
                                   << "A C";
    QTest::newRow("leading blank") << " B"
                                   << " B ";
    QTest::newRow("nothing answered") << ""
                                      << "   ";
    QTest::newRow("longer than the sheet") << "ABCDE"
                                           << "ABC";
}

void TestBatchStore::shortAnswersKeepTheirBlanks()
{
    QFETCH(QString, answers);
    QFETCH(QString, stored);
    QVERIFY(m_store->abreLote(layout(), 2).ok());
    save(entry(QStringLiteral("55"), 2, answers));
    QCOMPARE(values(QStringLiteral("Prova_B")), QStringList{stored});
}

void TestBatchStore::newCardsInOneTickGetDistinctStamps()
{
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    // The clock stands still for the first two readings, as it does within one tick.
    const QDateTime tick(QDate(2026, 3, 4), QTime(10, 0));
    int readings = 0;
    // The first two clock readings return the same instant and later ones a second on. This forces
    // the writer to make two cards' stamps differ even when the clock has not moved.
    stamp::DistinctGenerator stamps([&] { return ++readings <= 2 ? tick : tick.addSecs(1); });
    CardWriter writer(BatchLink(*m_module), layout(), std::move(stamps));
    auto first = writer.gravaCartao(entry(QStringLiteral("1"), 1, QStringLiteral("A")));
    auto second = writer.gravaCartao(entry(QStringLiteral("2"), 1, QStringLiteral("B")));
    QVERIFY(first.ok() && second.ok());
    QVERIFY(first.value().created && second.value().created);
    const QStringList nfi = values(QStringLiteral("nfi"));
    QCOMPARE(nfi.size(), 2);
    // The first card gets the plain long-form stamp of the frozen instant. The second must differ
    // and still be 10 characters long.
    QCOMPARE(nfi.at(0), stamp::make(tick, stamp::Form::Long));
    QVERIFY(nfi.at(0) != nfi.at(1));
    QCOMPARE(nfi.at(1).size(), 10);
}

void TestBatchStore::duplicateCardsMergeIntoTheFirst()
{
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    // Two rows already share na 900. Saving sheet B for 900 must fill only the first by id,
    // leaving the second row's tipo and Prova_B untouched.
    QVERIFY(m_db.run(
        QStringLiteral("INSERT INTO ") + kTable +
        QStringLiteral(" (na, nfi, tipo, cad, Prova_A) VALUES ('900','0000000001','A.........',"
                       "'0000000000','AAAAA'), ('900','0000000002','A.........','0000000000','BBBBB')")));
    save(entry(QStringLiteral("900"), 2, QStringLiteral("CCC")));
    QCOMPARE(values(QStringLiteral("Prova_B")), (QStringList{"CCC", "<null>"}));
    QCOMPARE(values(QStringLiteral("tipo")), (QStringList{"AB........", "A........."}));
    QCOMPARE(values(QStringLiteral("nfi")), (QStringList{"0000000001", "0000000002"}));
}

void TestBatchStore::ngiFollowsTheWriter_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("ngi"); // "<nfi>": the card's own stamp
    QTest::addColumn<QString>("x");
    // A reading keeps an existing card's ngi and leaves x empty. A manual entry writes the
    // roster's ngi and sets x to "-". A new card from a reading takes its own nfi as ngi. In every
    // case tc is an empty string, not NULL.
    QTest::newRow("reading keeps the card's") << true << false << "card"
                                              << "";
    QTest::newRow("manual brings the roster's") << true << true << "roster7"
                                                << "-";
    QTest::newRow("reading stamps a new card") << false << false << "<nfi>"
                                               << "";
    QTest::newRow("manual new card takes the roster's") << false << true << "roster7"
                                                        << "-";
}

void TestBatchStore::ngiFollowsTheWriter()
{
    QFETCH(bool, existing);
    QFETCH(bool, manual);
    QFETCH(QString, ngi);
    QFETCH(QString, x);
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    if (existing)
        QVERIFY(
            m_db.run(QStringLiteral("INSERT INTO ") + kTable +
                     QStringLiteral(" (na, ngi, nfi, tipo, cad) VALUES ('7','card','0000000001','..........',"
                                    "'0000000000')")));
    CardEntry e = entry(QStringLiteral("7"), 1, QStringLiteral("ABCDE"));
    e.manual = manual;
    save(e);
    // The "<nfi>" marker is turned into the row's actual stamp before comparing.
    const QStringList expected = ngi == u"<nfi>" ? values(QStringLiteral("nfi")) : QStringList{ngi};
    QCOMPARE(expected.size(), 1);
    QCOMPARE(values(QStringLiteral("ngi")), expected);
    QCOMPARE(values(QStringLiteral("x")), QStringList{x});
    QCOMPARE(values(QStringLiteral("tc")), QStringList{QString()});
}

void TestBatchStore::essayGoesToItsOwnColumns()
{
    // The table is created without essay columns, so the following abreLote with essay set has to
    // add them and announce it.
    QVERIFY(m_store->criaLote(layout()).ok());
    BatchLayout withEssay = layout();
    withEssay.essay = true;
    QVERIFY(m_store->abreLote(withEssay, 1).ok());
    QVERIFY(m_notifier.hasAviso(QStringLiteral("criou campos para redação")));
    CardWriter writer(BatchLink(*m_module), withEssay);
    QVERIFY(writer.gravaCartao(entry(QStringLiteral("8"), 1, QStringLiteral("ABCDE"))).ok());
    // An essay entry on sheet 2 goes to redacao and sets tc to R, leaving Prova_B and chkr NULL.
    CardEntry essay = entry(QStringLiteral("8"), 2, QStringLiteral("N7"));
    essay.essay = true;
    QVERIFY(writer.gravaCartao(essay).ok());
    QCOMPARE(values(QStringLiteral("redacao")), QStringList{"N7"});
    QCOMPARE(values(QStringLiteral("tc")), QStringList{"R"});
    QCOMPARE(values(QStringLiteral("Prova_A")), QStringList{"ABCDE"});
    QCOMPARE(values(QStringLiteral("Prova_B")), QStringList{"<null>"});
    QCOMPARE(values(QStringLiteral("chkr")), QStringList{"<null>"});
}

void TestBatchStore::missingNgiIsAddedAndFilled()
{
    QVERIFY(m_store->criaLote(layout()).ok());
    // Dropping ngi recreates a table that lacks it. abreLote adds the column and fills it with
    // clientCode 77 followed by na, giving 77123 and 774567.
    QVERIFY(m_db.run(QStringLiteral("ALTER TABLE ") + kTable + QStringLiteral(" DROP COLUMN ngi")));
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO ") + kTable +
                     QStringLiteral(" (na, cad) VALUES ('123','0000000000'), ('4567','0000000000')")));
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    QCOMPARE(values(QStringLiteral("ngi")), (QStringList{"77123", "774567"}));
    // Once there, the column is not filled again.
    QVERIFY(m_db.run(QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET ngi='kept'")));
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    QCOMPARE(values(QStringLiteral("ngi")), (QStringList{"kept", "kept"}));
}

// Stations save into one batch at once: a card looked up by student must not lock the table. A
// batch of an older version gets the index when it is opened.
void TestBatchStore::cardsAreFoundByAnIndex()
{
    // Counts index entries named na on column na; exactly one means the index exists once.
    const QString indexed = QStringLiteral("SELECT count(*) FROM information_schema.statistics WHERE "
                                           "table_schema = database() AND table_name = '%1' AND "
                                           "index_name = 'na' AND column_name = 'na'")
                                .arg(kTable);
    QVERIFY(m_store->criaLote(layout()).ok());
    QCOMPARE(m_db.value(indexed).toInt(), 1);
    QVERIFY(m_db.run(QStringLiteral("DROP INDEX na ON ") + kTable));
    QCOMPARE(m_db.value(indexed).toInt(), 0);
    // Opening again after the drop restores the index, and a further open must not add a second
    // one.
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    QCOMPARE(m_db.value(indexed).toInt(), 1);
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    QCOMPARE(m_db.value(indexed).toInt(), 1);
}

void TestBatchStore::bookletMapIsRepaired_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("opened");
    // A NULL, empty or nine-character cad is reset to ten zeros on opening; a full ten-character
    // map is kept as stored.
    QTest::newRow("null") << "NULL"
                          << "0000000000";
    QTest::newRow("nine characters") << "'123450000'"
                                     << "0000000000";
    QTest::newRow("empty") << "''"
                           << "0000000000";
    QTest::newRow("whole map kept") << "'0123450000'"
                                    << "0123450000";
}

void TestBatchStore::bookletMapIsRepaired()
{
    QFETCH(QString, stored);
    QFETCH(QString, opened);
    QVERIFY(m_store->criaLote(layout()).ok());
    // stored is pasted as a raw SQL literal, so NULL goes in unquoted and the others as quoted
    // strings.
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO ") + kTable + QStringLiteral(" (na, cad) VALUES ('1', ") +
                     stored + u')'));
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    QCOMPARE(values(QStringLiteral("cad")), QStringList{opened});
}

void TestBatchStore::structuralMismatchRefusesToOpen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("opens");
    QTest::newRow("column as created") << "" << true;
    // Sheet B's key is 3. A varchar(20) column still opens, but varchar(2) is too narrow to hold
    // it, and a dropped column refuses too; sheet 2 is the one opened.
    QTest::newRow("column wider than the key") << "MODIFY Prova_B varchar(20)" << true;
    QTest::newRow("key grew past the column") << "MODIFY Prova_B varchar(2)" << false;
    QTest::newRow("sheet column missing") << "DROP COLUMN Prova_B" << false;
}

void TestBatchStore::structuralMismatchRefusesToOpen()
{
    QFETCH(QString, change);
    QFETCH(bool, opens);
    QVERIFY(m_store->criaLote(layout()).ok());
    if (!change.isEmpty())
        QVERIFY(m_db.run(QStringLiteral("ALTER TABLE ") + kTable + u' ' + change));
    // Clearing after the ALTER counts only the dialogs raised by this open.
    m_notifier.clear();
    const Status opened = m_store->abreLote(layout(), 2);
    QCOMPARE(opened.ok(), opens);
    const auto dialogs = m_notifier.entries(RecordingNotifier::Kind::AvisoModal);
    if (opens) {
        QVERIFY(dialogs.isEmpty());
        return;
    }
    // A refusal must raise exactly one modal notice with this text and caption.
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.at(0).text, QStringLiteral("houve modificação estrutural  do lote"));
    QCOMPARE(dialogs.at(0).caption, QStringLiteral("restruturar projeto"));
}

void TestBatchStore::countsCards()
{
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    QCOMPARE(m_store->contaLote(layout()).value(), 0);
    save(entry(QStringLiteral("1"), 1, QStringLiteral("A")));
    save(entry(QStringLiteral("2"), 1, QStringLiteral("B")));
    // A second sheet for na 1 merges into that student's card, so four saves for students 1, 2, 1
    // and 3 leave 3 cards.
    save(entry(QStringLiteral("1"), 2, QStringLiteral("C")));
    save(entry(QStringLiteral("3"), 2, QStringLiteral("D")));
    QCOMPARE(m_store->contaLote(layout()).value(), 3);
}

void TestBatchStore::verificaNaLote_data()
{
    QTest::addColumn<QString>("na");
    QTest::addColumn<QString>("answer");
    // Against a saved card 1000 and four required digits: 1001 is free and answers "k", 1000 is
    // taken, and 100 and 10000 fail the digit count.
    QTest::newRow("free") << "1001"
                          << "k";
    QTest::newRow("taken") << "1000"
                           << "1000  já existe no lote";
    QTest::newRow("too short") << "100"
                               << "100  número digitos erro";
    QTest::newRow("too long") << "10000"
                              << "10000  número digitos erro";
}

void TestBatchStore::verificaNaLote()
{
    QFETCH(QString, na);
    QFETCH(QString, answer);
    QVERIFY(m_store->abreLote(layout(), 1).ok());
    save(entry(QStringLiteral("1000"), 1, QStringLiteral("A")));
    auto verdict = m_store->verificaNaLote(layout(), na, 4);
    QVERIFY2(verdict.ok(), qPrintable(verdict.error()));
    QCOMPARE(verdict.value(), answer);
}

// Runs the slots without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestBatchStore)
#include "tst_batchstore.moc"

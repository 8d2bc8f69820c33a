/*
 * Tests TemplateStore against a scratch database's relatoriosON table of templates and its padrao
 * table. Before each test the main tables are recreated, a fresh temporary cache folder is made
 * and the recorded notices are cleared. store() builds a new TemplateStore from an installation
 * context carrying the report key and that folder as root. saveTemplate returns a version string
 * kept in nfa. pegaRelaWeb fetches by owner, family and name, writes the stored package to the
 * cache as <nfa>.rrp and returns its kPackageEntry content, posting notices the tests read back.
 * Listing filters, formInfo, table upgrades and savePadrao replacement are also checked.
 */
#include "core/codecs/PackedBlob.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/templates/TemplatePackage.h"
#include "core/templates/TemplateStore.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::templates;

namespace {

const QString kClient = QStringLiteral("C1");

// tp follows b: "B" gives A4B, anything else A4Q. ref is "ref_" plus the name, which listForms
// checks. massa is a placeholder, so fetch tests swap in a real package.
TemplateRow form(const QString& cod, const QString& nome, int mx, const QString& b, const QString& t)
{
    TemplateRow row;
    row.cod = cod;
    row.caso = QStringLiteral("folha");
    row.nome = nome;
    row.tp = b == u"B" ? QStringLiteral("A4B") : QStringLiteral("A4Q");
    row.ref = QStringLiteral("ref_") + nome;
    row.mx = mx;
    row.b = b;
    row.t = t;
    row.pp = QStringLiteral("1");
    row.massa = QByteArrayLiteral("layout");
    return row;
}

} // namespace

class TestTemplateStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void olderTableGetsTheMissingColumns();
    void listForms_data();
    void listForms();
    void formInfo();
    void saveReplacesUnderANewVersion();
    void fetchReadsTheStoreOnceThenTheCache();
    void lastNameIsNotFetchedAgain();
    void missingTemplate();
    void damagedTemplate();
    void savePadraoReplaces();

private:
    // Each call makes a new store, so tests that call it again see only what the database and the
    // cache folder hold, not the previous store's memory.
    std::unique_ptr<TemplateStore> store();
    QByteArray layoutPackage(const QByteArray& layout) const
    {
        return packed::pack(layout, m_key, kPackageEntry);
    }
    // First value of the query's result, read through the test database.
    QVariant scalar(const QString& sql) const { return m_db.value(sql); }

    test::DatabaseTestCase m_db;
    // m_notifier and m_module refer into m_db, so they must be declared after it, since members
    // are built in declaration order.
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    QByteArray m_key;
    // Replaced in init, which discards the previous folder, so every test starts with an empty
    // cache.
    std::unique_ptr<QTemporaryDir> m_cache;
};

void TestTemplateStore::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);

    auto key = test::sourceBlobKey(QStringLiteral("report"));
    QVERIFY2(key, qPrintable(key.error()));
    m_key = key.value();
}

void TestTemplateStore::init()
{
    // Both tables are recreated as provisioning makes them, before every test.
    QVERIFY(m_db.createMainTables({QStringLiteral("relatoriosON"), QStringLiteral("padrao")}));
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    m_notifier.clear();
}

std::unique_ptr<TemplateStore> TestTemplateStore::store()
{
    return std::make_unique<TemplateStore>(test::installationContext(
        *m_module, m_notifier, {.reportKey = m_key, .rootFolder = m_cache->path() + u'/'}));
}

void TestTemplateStore::olderTableGetsTheMissingColumns()
{
    // Rebuilds relatoriosON with only id, nome, tp, nfa and massa, plus one existing row, in MySQL
    // syntax.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE relatoriosON")));
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE relatoriosON (id int NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                                    "nome varchar(60), tp varchar(10), nfa varchar(10), massa longblob)")));
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO relatoriosON (nome, tp) VALUES ('Antigo', 'A4Q')")));
    auto s = store();
    QVERIFY(s->ensureTable());
    // A second call must also succeed, finding nothing left to add.
    QVERIFY(s->ensureTable());
    QSqlQuery q(m_db.root());
    QVERIFY(q.exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                  "database() AND table_name = 'relatoriosON' ORDER BY column_name")));
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString();
    // ensureTable must have added cod, caso, ref, mx, b, t, pp and relatorio while keeping the old
    // row's tp.
    QStringList expected{"id",  "nome", "tp", "nfa", "massa", "cod",      "caso",
                         "ref", "mx",   "b",  "t",   "pp",    "relatorio"};
    expected.sort();
    QCOMPARE(columns, expected);
    QCOMPARE(scalar(QStringLiteral("SELECT tp FROM relatoriosON WHERE nome = 'Antigo'")).toString(),
             QStringLiteral("A4Q"));

    // A table made as provisioning makes it needs nothing.
    init();
    QVERIFY(store()->ensureTable());

    QVERIFY(m_db.run(QStringLiteral("DROP TABLE relatoriosON")));
    QVERIFY(!store()->ensureTable());
}

void TestTemplateStore::listForms_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("round");
    QTest::addColumn<QStringList>("names");

    // Taken together the rows show the filter. cod must be the client or "geral", and mx must
    // reach the question count. blank picks b "B", round picks t "R", and names come out sorted.
    // Delta (mx 30) drops at 40 questions, and Zeta (t empty) is listed only as rect.
    QTest::newRow("personalised round")
        << kClient << 40 << false << true << QStringList{"Alfa", "Beta", "Eta"};
    QTest::newRow("more questions") << kClient << 60 << false << true << QStringList{"Alfa"};
    QTest::newRow("personalised rect") << kClient << 40 << false << false << QStringList{"Zeta"};
    QTest::newRow("blank round") << kClient << 40 << true << true << QStringList{"Epsilon"};
    QTest::newRow("blank rect") << kClient << 40 << true << false << QStringList{};
    QTest::newRow("other client") << "X9" << 40 << false << true << QStringList{"Alfa", "Eta", "Gama"};
    // The quote-laden client matches no row, so only "geral" forms appear. This shows the client
    // is bound as a value, not pasted into the SQL.
    QTest::newRow("client code is a value")
        << "C1' or cod<>'" << 1 << false << true << QStringList{"Alfa", "Delta", "Eta"};
}

void TestTemplateStore::listForms()
{
    QFETCH(QString, client);
    QFETCH(int, questions);
    QFETCH(bool, blank);
    QFETCH(bool, round);
    QFETCH(QStringList, names);
    auto s = store();
    // The same seven rows are saved for every data row.
    for (const TemplateRow& row :
         {form("geral", "Eta", 40, "", "R"), form("geral", "Zeta", 100, "", ""),
          form(kClient, "Beta", 50, "", "R"), form("X9", "Gama", 100, "", "R"),
          form("geral", "Delta", 30, "", "R"), form("geral", "Epsilon", 100, "B", "R"),
          form("geral", "Alfa", 100, "", "R")})
        QVERIFY(s->saveTemplate(row));
    const auto forms = s->listForms(client, questions, blank, round);
    QVERIFY2(forms, qPrintable(forms.error()));
    QStringList listed;
    for (const FormListing& f : forms.value()) {
        listed << f.nome;
        QCOMPARE(f.ref, QStringLiteral("ref_") + f.nome);
        // Each listed form must hold at least the requested number of questions.
        QVERIFY(f.mx >= questions);
    }
    QCOMPARE(listed, names);
}

void TestTemplateStore::formInfo()
{
    auto s = store();
    TemplateRow row = form(kClient, "Quatro", 48, "B", "R");
    row.tp = QStringLiteral("A6B");
    row.pp = QStringLiteral("4");
    QVERIFY(s->saveTemplate(row));
    const auto info = s->formInfo(QStringLiteral("Quatro"));
    QVERIFY2(info, qPrintable(info.error()));
    QVERIFY(info.value().has_value());
    const FormInfo& f = *info.value();
    QCOMPARE(f.cod, kClient);
    QCOMPARE(f.caso, QStringLiteral("folha"));
    QCOMPARE(f.nome, QStringLiteral("Quatro"));
    QCOMPARE(f.tp, QStringLiteral("A6B"));
    QCOMPARE(f.mx, 48);
    QCOMPARE(f.pp, QStringLiteral("4"));
    QCOMPARE(f.ref, QStringLiteral("ref_Quatro"));

    // An unknown name is a success holding no value, not an error.
    const auto missing = s->formInfo(QStringLiteral("Nenhum"));
    QVERIFY(missing);
    QVERIFY(!missing.value().has_value());
}

void TestTemplateStore::saveReplacesUnderANewVersion()
{
    auto s = store();
    TemplateRow row = form("geral", "Alfa", 100, "", "R");
    // Saving the same owner, family and name again replaces the row under a new nfa.
    const auto first = s->saveTemplate(row);
    QVERIFY(first);
    row.massa = QByteArrayLiteral("second");
    const auto second = s->saveTemplate(row);
    QVERIFY(second);
    QVERIFY(second.value() != first.value());
    // Another family with the same name is another template.
    row.caso = QStringLiteral("extra");
    QVERIFY(s->saveTemplate(row));

    // "folha" keeps one row, holding the second version and its bytes. The "extra" row makes two
    // in all.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM relatoriosON WHERE caso = 'folha'")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT nfa FROM relatoriosON WHERE caso = 'folha'")).toString(),
             second.value());
    QCOMPARE(scalar(QStringLiteral("SELECT massa FROM relatoriosON WHERE caso = 'folha'")).toByteArray(),
             QByteArrayLiteral("second"));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM relatoriosON")).toInt(), 2);
}

void TestTemplateStore::fetchReadsTheStoreOnceThenTheCache()
{
    TemplateRow row = form("geral", "Coordenador Padrão", 0, "", "");
    row.caso = QStringLiteral("coord");
    // massa is a real package under kPackageEntry. The fetch returns the unpacked content, while
    // the cache file holds the package bytes exactly as stored.
    row.massa = layoutPackage(QByteArrayLiteral("{\"bands\":1}"));
    const QString nfa = store()->saveTemplate(row).value();

    auto fetched = store()->pegaRelaWeb(QStringLiteral("geral"), QStringLiteral("coord"), row.nome);
    QVERIFY2(fetched, qPrintable(fetched.error()));
    QCOMPARE(fetched.value(), QByteArrayLiteral("{\"bands\":1}"));
    QFile cache(m_cache->path() + u'/' + nfa + QStringLiteral(".rrp"));
    QVERIFY(cache.open(QIODevice::ReadOnly));
    QCOMPARE(cache.readAll(), row.massa);
    // The first notice stays until replaced and the second, with the same text, only flashes.
    const QList<RecordingNotifier::Entry> notices = m_notifier.entries(RecordingNotifier::Kind::Aviso);
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices[0].text, QStringLiteral("download relatorio... Espere!"));
    QCOMPARE(notices[0].span, Notice::UntilReplaced);
    QCOMPARE(notices[1].text, QStringLiteral("download relatorio... Espere!"));
    QCOMPARE(notices[1].span, Notice::Flash);

    // The same version comes from the cache even when the store's copy changed under it.
    QVERIFY(
        m_db.run(QStringLiteral("UPDATE relatoriosON SET massa = 'changed' WHERE nfa = '") + nfa + u'\''));
    fetched = store()->pegaRelaWeb(QStringLiteral("geral"), QStringLiteral("coord"), row.nome);
    QVERIFY2(fetched, qPrintable(fetched.error()));
    QCOMPARE(fetched.value(), QByteArrayLiteral("{\"bands\":1}"));

    // A new version is a new file.
    row.massa = layoutPackage(QByteArrayLiteral("{\"bands\":2}"));
    // A new save gives a new nfa, and the fetch writes a second file beside the first. The old
    // file is left in place.
    const QString next = store()->saveTemplate(row).value();
    fetched = store()->pegaRelaWeb(QStringLiteral("geral"), QStringLiteral("coord"), row.nome);
    QVERIFY2(fetched, qPrintable(fetched.error()));
    QCOMPARE(fetched.value(), QByteArrayLiteral("{\"bands\":2}"));
    QVERIFY(QFile::exists(m_cache->path() + u'/' + next + QStringLiteral(".rrp")));
    QCOMPARE(QDir(m_cache->path()).entryList(QDir::Files).size(), 2);
}

void TestTemplateStore::lastNameIsNotFetchedAgain()
{
    TemplateRow row = form("geral", "Boletim", 0, "", "");
    row.caso = QStringLiteral("bole");
    row.massa = layoutPackage(QByteArrayLiteral("boletim"));
    // The same store object is used for both fetches.
    auto s = store();
    QVERIFY(s->saveTemplate(row));
    QVERIFY(s->pegaRelaWeb(QStringLiteral("geral"), QStringLiteral("bole"), row.nome));
    // With the row and the cache folder gone, the second fetch of the same owner, family and name
    // still succeeds without any notice. The last template is held by the store itself.
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM relatoriosON")));
    QDir(m_cache->path()).removeRecursively();
    m_notifier.clear();
    const auto again = s->pegaRelaWeb(QStringLiteral("geral"), QStringLiteral("bole"), row.nome);
    QVERIFY2(again, qPrintable(again.error()));
    QCOMPARE(again.value(), QByteArrayLiteral("boletim"));
    QVERIFY(m_notifier.entries().isEmpty());
}

void TestTemplateStore::missingTemplate()
{
    auto s = store();
    // Saved under owner "geral" and family "extra".
    TemplateRow other = form("geral", "Filipeta", 0, "", "");
    other.caso = QStringLiteral("extra");
    other.massa = layoutPackage(QByteArrayLiteral("x"));
    QVERIFY(s->saveTemplate(other));
    // Owner and family are part of the key: the same name elsewhere is not this template.
    const auto fetched =
        s->pegaRelaWeb(QStringLiteral("C1"), QStringLiteral("extra"), QStringLiteral("Filipeta"));
    QVERIFY(!fetched);
    const RecordingNotifier::Entry last = m_notifier.lastAviso();
    QCOMPARE(last.text, QStringLiteral("não localiza relatório extra"));
    // A failed fetch posts a short notice and writes no cache file.
    QCOMPARE(last.span, Notice::ShortRead);
    QVERIFY(QDir(m_cache->path()).entryList(QDir::Files).isEmpty());
    // A failure is not remembered as the last template.
    QVERIFY(s->pegaRelaWeb(QStringLiteral("geral"), QStringLiteral("extra"), QStringLiteral("Filipeta")));
}

void TestTemplateStore::damagedTemplate()
{
    auto s = store();
    TemplateRow row = form("geral", "Estragado", 0, "", "");
    row.caso = QStringLiteral("coord");
    // massa is 100 pseudo-random bytes, not a package, so the fetch must fail.
    row.massa = test::pseudoRandomBytes(100, 5);
    QVERIFY(s->saveTemplate(row));
    QVERIFY(!s->pegaRelaWeb(QStringLiteral("geral"), QStringLiteral("coord"), row.nome));
}

void TestTemplateStore::savePadraoReplaces()
{
    auto s = store();
    // padrao is keyed by ref: a second save for F01 replaces the first, so three saves leave two
    // rows.
    QVERIFY(s->savePadrao(QStringLiteral("F01"), QByteArrayLiteral("one")));
    QVERIFY(s->savePadrao(QStringLiteral("F01"), QByteArrayLiteral("two")));
    QVERIFY(s->savePadrao(QStringLiteral("F02"), QByteArrayLiteral("three")));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM padrao")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT massa FROM padrao WHERE ref = 'F01'")).toByteArray(),
             QByteArrayLiteral("two"));
    // Each save also fills nfa.
    QVERIFY(!scalar(QStringLiteral("SELECT nfa FROM padrao WHERE ref = 'F01'")).toString().isEmpty());
}

QTEST_GUILESS_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"

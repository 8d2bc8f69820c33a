/*
 * Qt test suite that runs StartSequence against a provisioned test database and checks its
 * outcomes, the notices it records, and what it writes to the settings file. The database is
 * started once and dropped at the end. Before each test the configuration file is deleted and
 * pointed at the test server, and a fresh RecordingNotifier is created. After each test DEMO1's
 * server line is reset. Each test builds its own StartSequence from Settings, the notifier and
 * rootFolder(), then calls conectar or connectMain before anything that needs a connection.
 */
#include "core/codecs/PackedBlob.h"
#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/startup/StartSequence.h"
#include "core/tools/ProgramPublisher.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace corvela;

namespace {

} // namespace

class TestStartSequence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void codeMissing_data();
    void codeMissing();
    void unknownClient();
    void verifiesTheDemoClient();
    void mainDatabaseDown();
    void dataDatabaseDown();
    void iniciarCreatesTheClientFolder();
    void lastProjectNoLongerActive();
    void lastProjectActive();
    void switcherListsActiveClientsAndSwitches();
    void publishesTheProgramOnce();

private:
    // Returns a new Settings object over the configuration file on every call, so later reads show
    // what StartSequence stored rather than a cached copy.
    std::unique_ptr<Settings> settings() const;
    void setClientServerBlock(const QString& serverLine);
    QSqlDatabase root() const { return m_db.root(); }
    const LocalNames& names() const { return m_db.names(); }

    // Main and data schema names for the SQL below come from names().main and names().data.
    test::DatabaseTestCase m_db{QStringLiteral("ss_")};
    // Recreated in init so that lastAviso and entries hold only the current test's messages.
    std::unique_ptr<RecordingNotifier> m_notifier;
};

void TestStartSequence::initTestCase()
{
    CORVELA_START_DATABASE(m_db, Installed);
}

std::unique_ptr<Settings> TestStartSequence::settings() const
{
    auto s = std::make_unique<Settings>(folders::configurationFile());
    return s;
}

void TestStartSequence::init()
{
    // Deleting the file first means no code, port or last-project value carries over from a
    // previous test.
    QFile::remove(folders::configurationFile());
    auto s = settings();
    test::pointAtTestServer(*s, m_db.port());
    m_notifier = std::make_unique<RecordingNotifier>();
}

void TestStartSequence::cleanup()
{
    // Undoes the unreachable address set by dataDatabaseDown; it runs after every test, so tests
    // that never changed the block are unaffected.
    setClientServerBlock(QStringLiteral("local"));
}

void TestStartSequence::cleanupTestCase()
{
    QVERIFY(m_db.drop());
}

void TestStartSequence::setClientServerBlock(const QString& serverLine)
{
    // Rewrites DEMO1's data block with another server address, the rest as provisioned.
    auto store = KeyStore::load(rootFolder() + KeyStore::fileName());
    // The same "server" key is used both to unpack the stored block and to pack it again, so
    // StartSequence can still decode it.
    const QByteArray key = store.value().blobKey(QStringLiteral("server")).value();
    QSqlQuery q(root());
    QVERIFY(
        q.exec(QStringLiteral("select server from %1.KelumclienteOn where cod = 'DEMO1'").arg(names().main)));
    QVERIFY(q.next());
    auto text = packed::unpack(q.value(0).toByteArray(), key);
    QVERIFY(text);
    // Splitting on '\n' keeps any '\r' at the end of a line, so the new first line gets a trailing
    // '\r' and ends in '\r\n' after the join.
    QList<QByteArray> lines = text.value().split('\n');
    lines[0] = serverLine.toUtf8() + '\r';
    QSqlQuery update(root());
    update.prepare(
        QStringLiteral("update %1.KelumclienteOn set server = ? where cod = 'DEMO1'").arg(names().main));
    update.addBindValue(packed::pack(lines.join('\n'), key));
    QVERIFY(update.exec());
}

void TestStartSequence::codeMissing_data()
{
    // The empty, three-character and four-character codes must each end in NeedCode with the same
    // waiting notice.
    QTest::addColumn<QString>("stored");
    QTest::newRow("none") << "";
    QTest::newRow("three characters") << "DEM";
    QTest::newRow("four characters") << "DEMO";
}

void TestStartSequence::codeMissing()
{
    QFETCH(QString, stored);
    auto s = settings();
    s->setText(Settings::general(), QStringLiteral("codigo"), stored);
    StartSequence sequence({*s, *m_notifier, rootFolder()});
    QCOMPARE(sequence.conectar(), StartSequence::Outcome::NeedCode);
    QCOMPARE(m_notifier->lastAviso().text, QStringLiteral("digite código de cliente"));
    QCOMPARE(m_notifier->lastAviso().notice, Notice::Waiting);
    QCOMPARE(m_notifier->lastAviso().span, Notice::Linger);
}

void TestStartSequence::unknownClient()
{
    auto s = settings();
    s->setText(Settings::general(), QStringLiteral("codigo"), QStringLiteral("ZZZZZ"));
    StartSequence sequence({*s, *m_notifier, rootFolder()});
    // An unmatched code gives UnknownClient, and the error text contains the code itself.
    QCOMPARE(sequence.conectar(), StartSequence::Outcome::UnknownClient);
    QCOMPARE(m_notifier->lastAviso().text, QStringLiteral("Cliente cod ZZZZZ não reconhecido"));
    QCOMPARE(m_notifier->lastAviso().notice, Notice::Error);
}

void TestStartSequence::verifiesTheDemoClient()
{
    auto s = settings();
    StartSequence sequence({*s, *m_notifier, rootFolder()});
    // No code is stored here beyond what init wrote, yet conectar reaches the provisioned DEMO1
    // client.
    QCOMPARE(sequence.conectar(), StartSequence::Outcome::Verified);
    QStringList said;
    for (const auto& e : m_notifier->entries(RecordingNotifier::Kind::Aviso))
        said << e.text;
    // The progress notices must appear in exactly this order, one per connection stage.
    QCOMPARE(said, (QStringList{"verifica cliente...", "Conecta Kelum ...", "espere conectar Kelum...",
                                "Verifica Conexões ..", "Verificado ok"}));
    QCOMPARE(sequence.client().name, QStringLiteral("Escola Demonstração"));
    QVERIFY(!sequence.client().authRequired);
    QVERIFY(sequence.client().group.isEmpty());
    // With an empty group, the ledgrupo flag is persisted as false.
    QCOMPARE(settings()->flag(Settings::general(), QStringLiteral("ledgrupo")), false);
    // The logo row "ini" stands in for a client without its own, and is cached under its stamps.
    QVERIFY(QFile::exists(sequence.client().logos.pageFile));
    QVERIFY(sequence.client().logos.pageFile.startsWith(rootFolder() + QStringLiteral("DEMO1_")));
}

void TestStartSequence::mainDatabaseDown()
{
    auto s = settings();
    // Nothing listens on port 1, so the main registry connection fails before any client lookup.
    s->setNumber(Settings::general(), QStringLiteral("portaLocal"), 1);
    StartSequence sequence({*s, *m_notifier, rootFolder()});
    QCOMPARE(sequence.conectar(), StartSequence::Outcome::Failed);
    QCOMPARE(m_notifier->lastAviso().text, QStringLiteral("Não conecta registro Kelum"));
    QCOMPARE(m_notifier->lastAviso().notice, Notice::Error);
}

void TestStartSequence::dataDatabaseDown()
{
    // Only DEMO1's data server is unreachable, so the main connection succeeds and the failure is
    // reported as a client connection error whose notice stays.
    setClientServerBlock(QStringLiteral("127.0.0.1:1"));
    auto s = settings();
    StartSequence sequence({*s, *m_notifier, rootFolder()});
    QCOMPARE(sequence.conectar(), StartSequence::Outcome::Failed);
    QCOMPARE(m_notifier->lastAviso().text, QStringLiteral("não conecta Cliente"));
    QCOMPARE(m_notifier->lastAviso().span, Notice::Stay);
}

void TestStartSequence::iniciarCreatesTheClientFolder()
{
    auto s = settings();
    StartSequence sequence({*s, *m_notifier, rootFolder()});
    QCOMPARE(sequence.conectar(), StartSequence::Outcome::Verified);
    // Removing the folder after conectar means iniciar itself must recreate it.
    QDir(folders::client(QStringLiteral("DEMO1"))).removeRecursively();
    QVERIFY(sequence.iniciar());
    QVERIFY(QDir(folders::client(QStringLiteral("DEMO1"))).exists());
    // With no last project stored, the catalogue opens and no last project is offered.
    QVERIFY(sequence.project().catalogueOpen);
    QVERIFY(!sequence.project().offerLastProject);
}

void TestStartSequence::lastProjectNoLongerActive()
{
    QSqlQuery q(root());
    // Only project PROVA exists and it is marked 'I'. The stored last project names it, so iniciar
    // must ask for activation and clear UltimoabertoR.
    QVERIFY(q.exec(QStringLiteral("delete from %1.wwwKelumprojeto").arg(names().data)));
    QVERIFY(q.exec(
        QStringLiteral("insert into %1.wwwKelumprojeto (atv, proj, projr) values ('I', 'PROVA', 'PROVA_1')")
            .arg(names().data)));
    auto s = settings();
    s->setText(Settings::client(QStringLiteral("DEMO1")), QStringLiteral("Ultimoaberto"),
               QStringLiteral("PROVA"));
    s->setText(Settings::client(QStringLiteral("DEMO1")), QStringLiteral("UltimoabertoR"),
               QStringLiteral("PROVA_1"));
    StartSequence sequence({*s, *m_notifier, rootFolder()});
    QCOMPARE(sequence.conectar(), StartSequence::Outcome::Verified);
    QVERIFY(sequence.iniciar());
    QCOMPARE(m_notifier->lastAviso().text, QStringLiteral("precisa ativar algum projeto"));
    QCOMPARE(m_notifier->lastAviso().notice, Notice::ActionNeeded);
    QVERIFY(!sequence.project().offerLastProject);
    QCOMPARE(settings()->text(Settings::client(QStringLiteral("DEMO1")), QStringLiteral("UltimoabertoR")),
             QString());
}

void TestStartSequence::lastProjectActive()
{
    QSqlQuery q(root());
    // Same setup as above but marked 'A', so iniciar connects PROVA and offers PROVA_2 as the
    // reference.
    QVERIFY(q.exec(QStringLiteral("delete from %1.wwwKelumprojeto").arg(names().data)));
    QVERIFY(q.exec(
        QStringLiteral("insert into %1.wwwKelumprojeto (atv, proj, projr) values ('A', 'PROVA', 'PROVA_2')")
            .arg(names().data)));
    auto s = settings();
    s->setText(Settings::client(QStringLiteral("DEMO1")), QStringLiteral("Ultimoaberto"),
               QStringLiteral("PROVA"));
    s->setText(Settings::client(QStringLiteral("DEMO1")), QStringLiteral("UltimoabertoR"),
               QStringLiteral("PROVA_2"));
    StartSequence sequence({*s, *m_notifier, rootFolder()});
    QCOMPARE(sequence.conectar(), StartSequence::Outcome::Verified);
    QVERIFY(sequence.iniciar());
    QCOMPARE(m_notifier->lastAviso().text, QStringLiteral("conectou projeto PROVA"));
    QVERIFY(sequence.project().offerLastProject);
    QCOMPARE(sequence.project().reference, QStringLiteral("PROVA_2"));
}

void TestStartSequence::switcherListsActiveClientsAndSwitches()
{
    QSqlQuery q(root());
    const QString table = names().main + QStringLiteral(".KelumclienteOn");
    // Keeps DEMO1 as the only client before adding rows, so the expected list is fully known.
    QVERIFY(q.exec(QStringLiteral("delete from %1 where cod <> 'DEMO1'").arg(table)));
    // A second school on the same servers, one closed and one that is not "on".
    QVERIFY(
        q.exec(QStringLiteral("insert into %1 (cod, nome, atv, caso, v, grupo, server, bole) select 'ABCDE', "
                              "'Colégio Alfa', 'A', 'on', 'n', '', server, bole from %1 where cod = 'DEMO1'")
                   .arg(table)));
    // OLD01 is marked 'I' and OFF01 has caso 'off'; neither may appear in the list.
    QVERIFY(
        q.exec(QStringLiteral("insert into %1 (cod, nome, atv, caso) values ('OLD01', 'Antiga', 'I', 'on'), "
                              "('OFF01', 'Desligada', 'A', 'off')")
                   .arg(table)));
    auto s = settings();
    StartSequence sequence({*s, *m_notifier, rootFolder()});
    auto clients = sequence.clients();
    // On failure, the error carried by the result is printed.
    QVERIFY2(clients, qPrintable(clients.error()));
    QStringList codes;
    for (const ClientEntry& c : clients.value())
        codes << c.code;
    // Only the active, 'on' clients are listed, with ABCDE before DEMO1.
    QCOMPARE(codes, (QStringList{"ABCDE", "DEMO1"}));
    QCOMPARE(m_notifier->entries(RecordingNotifier::Kind::Aviso).first().text,
             QStringLiteral("espere abrir clientes"));

    // A successful switch loads the new client and writes its code to both ultimocliente and
    // codigo.
    QCOMPARE(sequence.switchClient(QStringLiteral("ABCDE")), StartSequence::Outcome::Verified);
    QCOMPARE(sequence.client().name, QStringLiteral("Colégio Alfa"));
    QCOMPARE(settings()->text(Settings::general(), QStringLiteral("ultimocliente")), QStringLiteral("ABCDE"));
    QCOMPARE(settings()->text(Settings::general(), QStringLiteral("codigo")), QStringLiteral("ABCDE"));
    // Removes the added clients so that later tests see only DEMO1.
    QVERIFY(q.exec(QStringLiteral("delete from %1 where cod <> 'DEMO1'").arg(table)));
}

void TestStartSequence::publishesTheProgramOnce()
{
    const QString program = rootFolder() + QStringLiteral("programa.bin");
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // test::pseudoRandomBytes(5000, 9) is called again below to rebuild the same bytes for
    // comparison.
    file.write(test::pseudoRandomBytes(5000, 9));
    file.close();
    auto s = settings();
    StartSequence sequence({*s, *m_notifier, rootFolder()});
    // Publishing needs only the main connection, not a full conectar.
    QVERIFY(sequence.connectMain());
    QVERIFY(publishProgram(*sequence.dataModule(), QStringLiteral("v1"), program, *m_notifier));
    // Publishing a second version replaces the earlier row instead of adding one: exactly one
    // CorvelaGr row remains, holding v2 and the file contents.
    QVERIFY(publishProgram(*sequence.dataModule(), QStringLiteral("v2"), program, *m_notifier));
    QCOMPARE(m_notifier->lastAviso().text, QStringLiteral("update pronto"));
    QSqlQuery q(root());
    QVERIFY(q.exec(
        QStringLiteral("select ver, massa, nfa from %1.upd where nome = 'CorvelaGr'").arg(names().main)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("v2"));
    QCOMPARE(q.value(1).toByteArray(), test::pseudoRandomBytes(5000, 9));
    // The nfa column holds a ten-character string.
    QCOMPARE(q.value(2).toString().size(), 10);
    QVERIFY(!q.next());
    // A file that does not exist makes publishProgram return false.
    QVERIFY(!publishProgram(*sequence.dataModule(), QStringLiteral("v3"), program + QStringLiteral(".none"),
                            *m_notifier));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStartSequence)
#include "tst_startsequence.moc"

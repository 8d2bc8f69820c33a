/*
 * Tests DataModule against a scratch test database. It covers connecting the main and common roles
 * from block text or a packed main file, applying server and bole blocks, checking connections and
 * tables, creating per-client web tables, listing enrolment tables and reading the server time.
 * initTestCase creates the shared tables once for the whole run. init builds a fresh DataModule
 * with the fixture's cipher key before each test, and cleanup destroys it, so no module state
 * carries from one test to the next. The RecordingNotifier shared with the fixture collects
 * avisos, which tests compare by text, notice kind and span.
 */
#include "core/codecs/PackedBlob.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::data;
using Kind = RecordingNotifier::Kind;

class TestDataModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void conectaKelumAndCommon();
    void conectaComumWithoutBlock();
    void mainFile();
    void serverAndBoleBlocks();
    void verificaConexao();
    void verificaDB_data();
    void verificaDB();
    void tableExists_data();
    void tableExists();
    void webTablesOncePerClient();
    void webOffCannotReconnect();
    void carregaComboMatri_data();
    void carregaComboMatri();
    void pegadataweb();

private:
    // Uses the module's own cipher, so the result is in the form conectaMatri expects; value()
    // assumes enciphering succeeds.
    QString encipher(const QString& text) const;

    test::DatabaseTestCase m_db;
    // This reference is bound to the fixture's notifier, so it depends on m_db being declared, and
    // therefore constructed, before it.
    RecordingNotifier& m_notifier = m_db.notifier();
    std::unique_ptr<DataModule> m_module;
};

void TestDataModule::initTestCase()
{
    // The tables live for the whole run. alunos serves the existence checks, turmaA_ft and
    // Turma_B_ft are enrolment tables, and craft contains "ft" without "_ft".
    CORVELA_START_DATABASE(m_db, Scratch);
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE alunos (na INT)")));
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE turmaA_ft (na INT)")));
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE Turma_B_ft (na INT)")));
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE craft (na INT)")));
}

void TestDataModule::init()
{
    m_notifier.clear();
    ConnectionSettings settings;
    settings.cipherKey = QString::fromLatin1(test::DatabaseTestCase::kCipherKey);
    m_module = std::make_unique<DataModule>(settings, m_notifier);
    // A 10 ms poll interval keeps the connection waits in these tests short.
    m_module->connections().setPollInterval(std::chrono::milliseconds(10));
}

void TestDataModule::cleanup()
{
    // Destroying the module here means the next init starts with no open connections.
    m_module.reset();
}

QString TestDataModule::encipher(const QString& text) const
{
    return m_module->connections().cipher().encipher(text).value();
}

void TestDataModule::conectaKelumAndCommon()
{
    // Lines 6-9 are the common database's block; here it is the same server and database.
    QVERIFY(m_module->setMainText(m_db.blockText() + QStringLiteral("\r\n\r\n") + m_db.blockText()));
    QVERIFY(m_module->conectaKelum(true));
    QVERIFY(m_module->connections().isOpen(Role::Main));
    const auto strip = m_notifier.lastAviso();
    QCOMPARE(strip.text, QStringLiteral("espere conectar Kelum..."));
    QCOMPARE(strip.notice, Notice::Busy);
    QCOMPARE(strip.span, Notice::UntilReplaced);

    QVERIFY(!m_module->commonBlock().isEmpty());
    QVERIFY(m_module->conectaComum());
    QVERIFY(m_module->connections().isOpen(Role::Common));

    // conectaKelum(false) returns false and closes only Main; the Common connection opened
    // separately stays open.
    QVERIFY(!m_module->conectaKelum(false));
    QVERIFY(!m_module->connections().isOpen(Role::Main));
    QVERIFY(m_module->connections().isOpen(Role::Common));
}

void TestDataModule::conectaComumWithoutBlock()
{
    QVERIFY(m_module->setMainText(m_db.blockText()));
    QVERIFY(m_module->conectaKelum(true));
    QVERIFY(m_module->commonBlock().isEmpty());
    QVERIFY(!m_module->conectaComum());
    const auto strip = m_notifier.lastAviso();
    QCOMPARE(strip.text, QStringLiteral("conexão comum não definida"));
    QCOMPARE(strip.notice, Notice::Error);
    QCOMPARE(strip.span, Notice::ShortRead);
}

void TestDataModule::mainFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Corvela.main"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds the block text packed with the key "chave main". A wrong key or a missing
    // file makes loadMainFile return false; only the right key loads a block that conectaKelum can
    // use.
    file.write(packed::pack(m_db.blockText().toUtf8(), "chave main"));
    file.close();

    QVERIFY(!m_module->loadMainFile(path, "outra chave"));
    QVERIFY(!m_module->loadMainFile(dir.filePath(QStringLiteral("nao_existe")), "chave main"));
    QVERIFY(m_module->loadMainFile(path, "chave main"));
    QVERIFY(m_module->conectaKelum(true));
}

void TestDataModule::serverAndBoleBlocks()
{
    auto server = m_module->blocks().server(m_db.blockText() + QStringLiteral("\r\n\r\n") + m_db.blockText() +
                                            QStringLiteral("\r\n"));
    QVERIFY(server);
    m_module->applyServer(server.value());
    QVERIFY(m_module->conecta(Role::Data));
    QVERIFY(m_module->conectaGrupo(m_module->groupBlock()));

    QStringList bole = m_db.blockText().split(QStringLiteral("\r\n"));
    bole << QStringLiteral("https://boletim.example/") << QString() << QString();
    bole << m_db.blockText().split(QStringLiteral("\r\n"));
    bole << QStringLiteral("escola_ft, turma 2");
    auto parts = m_module->blocks().bole(bole.join(QStringLiteral("\r\n")));
    QVERIFY(parts);
    m_module->applyBole(parts.value());
    QVERIFY(m_module->hasWebDatabase());
    QCOMPARE(m_module->siteAddress(), QStringLiteral("https://boletim.example/"));
    // The chooser line is split on commas and trimmed, so "escola_ft, turma 2" gives {"escola_ft",
    // "turma 2"}.
    QCOMPARE(m_module->enrolmentChoices(), (QStringList{"escola_ft", "turma 2"}));

    // The enrolment block of another origin brings its own chooser list.
    QVERIFY(m_module->conectaMatri(encipher(m_db.blockText() + QStringLiteral("\r\noutra , mais"))));
    // The fifth line of the enciphered block, "outra , mais", replaces the choices taken from the
    // bole block.
    QVERIFY(m_module->connections().isOpen(Role::Enrolment));
    QCOMPARE(m_module->enrolmentChoices(), (QStringList{"outra", "mais"}));
}

void TestDataModule::verificaConexao()
{
    // No Data block is set yet, so the "Dados" check fails.
    QVERIFY(!m_module->verificaConexao(QStringLiteral("Dados")));

    // Any other name opens the main server, not the data one, and the data one is what is asked.
    m_module->connections().setBlock(Role::Data, m_db.block());
    QVERIFY(!m_module->verificaConexao(QStringLiteral("Kelum")));
    // The failed check for another name leaves Data closed.
    QVERIFY(!m_module->connections().isOpen(Role::Data));

    QVERIFY(m_module->verificaConexao(QStringLiteral("Dados")));
    QVERIFY(m_module->connections().isOpen(Role::Data));
}

void TestDataModule::verificaDB_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("readable");
    QTest::newRow("existing") << "alunos" << true;
    QTest::newRow("missing") << "professores" << false;
    QTest::newRow("not a table name") << "alunos where 1=1; drop table alunos" << false;
}

void TestDataModule::verificaDB()
{
    QFETCH(QString, table);
    QFETCH(bool, readable);
    m_module->connections().setBlock(Role::Data, m_db.block());
    QVERIFY(m_module->conecta(Role::Data));
    QCOMPARE(m_module->verificaDB(table), readable);
    QVERIFY(m_db.hasTable(QStringLiteral("alunos")));
}

void TestDataModule::tableExists_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("exists");
    QTest::newRow("existing") << "alunos" << true;
    QTest::newRow("missing") << "professores" << false;
    // The name is matched only as a value, so the quote text matches no table instead of widening
    // the test.
    QTest::newRow("quote is only a value") << "alunos' or '1'='1" << false;
}

void TestDataModule::tableExists()
{
    QFETCH(QString, table);
    QFETCH(bool, exists);
    m_module->connections().setBlock(Role::Common, m_db.block());
    QVERIFY(m_module->conecta(Role::Common));
    auto answer = m_module->tableExists(Role::Common, table);
    // An error means the lookup itself failed; only a successful lookup has its value compared.
    QVERIFY2(answer, qPrintable(answer.error()));
    QCOMPARE(answer.value(), exists);
}

void TestDataModule::webTablesOncePerClient()
{
    // Opening Role::Web for client "W1" creates tables named "C" + client + "Pb" and "C" + client
    // + "Pc". The first aviso is a Waiting "conectando boletim Web".
    QVERIFY(m_module->conectaBoleWeb(true, m_db.block(), QStringLiteral("W1")));
    QCOMPARE(m_notifier.entries(Kind::Aviso).first().text, QStringLiteral("conectando boletim Web"));
    QCOMPARE(m_notifier.entries(Kind::Aviso).first().notice, Notice::Waiting);
    QVERIFY(m_db.hasTable(QStringLiteral("CW1Pb")));
    QVERIFY(m_db.hasTable(QStringLiteral("CW1Pc")));
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO CW1Pc (na, proj, nfa, json) VALUES ('1', 'p', 'n', '{}')")));
    // The first inserted row receives id 1, so Pc has an auto-numbered id column beside na, proj,
    // nfa and json.
    QCOMPARE(m_db.value(QStringLiteral("SELECT id FROM CW1Pc")).toInt(), 1);

    // The same client again: no second look, so a table dropped meanwhile stays missing.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE CW1Pb")));
    QVERIFY(m_module->conectaBoleWeb(true, m_db.block(), QStringLiteral("W1")));
    QVERIFY(!m_db.hasTable(QStringLiteral("CW1Pb")));

    // Another client is looked at; its existing table is kept with its rows.
    QVERIFY(m_db.run(QStringLiteral("RENAME TABLE CW1Pc TO CW2Pc")));
    // After the rename, client W2 already has a Pc table holding one row. The check creates only
    // the missing Pb and leaves that row in place.
    QVERIFY(m_module->conectaBoleWeb(true, m_db.block(), QStringLiteral("W2")));
    QVERIFY(m_db.hasTable(QStringLiteral("CW2Pb")));
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM CW2Pc")).toInt(), 1);

    // And the first client again is looked at again.
    QVERIFY(m_module->conectaBoleWeb(true, m_db.block(), QStringLiteral("W1")));
    // Because another client was checked in between, W1 is checked again and its dropped Pb is
    // recreated.
    QVERIFY(m_db.hasTable(QStringLiteral("CW1Pb")));
    QVERIFY(m_db.hasTable(QStringLiteral("CW1Pc")));
}

void TestDataModule::webOffCannotReconnect()
{
    QVERIFY(m_module->conectaBoleWeb(true, m_db.block(), QStringLiteral("W3")));
    QVERIFY(m_module->connections().isOpen(Role::Web));
    // Switching web off with an empty block returns false and closes Web. After that, neither
    // conecta nor exec can use Web until a block is applied again.
    QVERIFY(!m_module->conectaBoleWeb(false, QString(), QString()));
    QVERIFY(!m_module->connections().isOpen(Role::Web));
    QVERIFY(!m_module->conecta(Role::Web));
    QVERIFY(!m_module->exec(Role::Web, QStringLiteral("select 1")));

    // A block applied again brings it back.
    QVERIFY(m_module->conectaBoleWeb(true, m_db.block(), QStringLiteral("W3")));
}

void TestDataModule::carregaComboMatri_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    // "craft" holds "ft" but not "_ft": it is no enrolment table.
    QTest::newRow("no filter") << "" << QStringList{"Turma_B", "turmaA"};
    QTest::newRow("any case") << "TURMAA" << QStringList{"turmaA"};
    QTest::newRow("part of the name") << "_b" << QStringList{"Turma_B"};
    QTest::newRow("removed part does not match") << "_ft" << QStringList{};
}

void TestDataModule::carregaComboMatri()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    // Unlike the enciphered blockText used in serverAndBoleBlocks, m_db.block() is passed as it
    // is.
    QVERIFY(m_module->conectaMatri(m_db.block()));
    auto found = m_module->carregaComboMatri(filter);
    QVERIFY2(found, qPrintable(found.error()));
    QStringList sorted = found.value();
    // Sorting makes the comparison independent of the order in which the database lists its
    // tables.
    sorted.sort(Qt::CaseInsensitive);
    QCOMPARE(sorted, names);
}

void TestDataModule::pegadataweb()
{
    // Without a main connection, pegadataweb returns the literal "erro".
    QCOMPARE(m_module->pegadataweb(), QStringLiteral("erro"));
    QVERIFY(m_module->setMainText(m_db.blockText()));
    QVERIFY(m_module->conectaKelum(true));
    const QString text = m_module->pegadataweb();
    const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(when.isValid(), qPrintable(text));
    // Only the year is compared, and it is taken from the server's own clock rather than the local
    // one.
    QCOMPARE(when.date().year(), m_db.value(QStringLiteral("select year(now())")).toInt());
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"

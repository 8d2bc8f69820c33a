/*
 * Integration tests that run Provisioner against a live database server and then check the
 * schemas, accounts, grants, demo client blobs and main block file it leaves behind. Before each
 * test, init() drops the whole test installation and makes a fresh temporary root folder, so each
 * test provisions from nothing. Helpers read state back through the root connection (scalar,
 * passwordHashes, snapshot), or log in as the program's user (loginProblem) to prove the generated
 * password works both over the socket and over TCP. The keys are loaded once in initTestCase, and
 * provision() and every blob check need that load to have succeeded.
 */
#include "core/codecs/PackedBlob.h"
#include "core/config/KeyStore.h"
#include "core/local/MainBlockFile.h"
#include "core/local/Provisioner.h"
#include "core/local/SocketConnection.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/TestInstallation.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace corvela;

namespace {

// Given both to the database fixture and to installationNames, so every database and account these
// tests create or drop carries it, as the expected names t_kelum and t_dados_demo1 show.
const QString prefix = QStringLiteral("t_");
const QString rootConnection = test::DatabaseTestCase::rootConnection(prefix);
// One connection name is shared by every login as the program's user; loginProblem removes it
// after each attempt so the next addDatabase can take the name again.
const QString userConnection = QStringLiteral("tst_provisioner_user");

LocalNames testNames()
{
    return test::installationNames(prefix);
}

const QStringList hosts{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};

// Splits on CRLF only, so a text with n separators gives n+1 entries, empty ones included; the
// block fields are then read by position, for example index 3 for the password.
QStringList linesOf(const QByteArray& text)
{
    return QString::fromUtf8(text).split(QStringLiteral("\r\n"));
}

// What a second run must leave exactly as it was.
struct Snapshot
{
    // Raw bytes of the main block file, left empty when the file cannot be opened; passwordHashes
    // holds one entry per host in hosts order, and rows holds a "table count" line per table plus
    // two dumps of stored rows.
    QByteArray mainBlock;
    QStringList passwordHashes;
    QStringList rows;

    bool operator==(const Snapshot&) const = default;
};

} // namespace

class TestProvisioner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void buildsTheLocalDefault();
    void secondRunChangesNothing();
    void catalogueOfAnOlderInstallationGetsItsIndex();
    void lostMainBlockRenewsThePassword();
    void missingAccountComesBackWithTheKnownPassword();
    void unreadableMainBlockIsLeftAlone();
    void unsafeNamesAreRefused_data();
    void unsafeNamesAreRefused();
    void grantsWhatEachRoleNeeds();

private:
    // When progress is given, every line the provisioner reports is appended to it; a run that had
    // nothing to do reports none.
    Status provision(QStringList* progress = nullptr);
    void dropEverything();
    QString mainBlockPassword();
    // Empty when the user reaches every database of the local default with this password.
    QString loginProblem(const QString& password, const QString& host);
    QStringList passwordHashes();
    Snapshot snapshot();
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    test::DatabaseTestCase m_db{prefix};
    // Optional because the keys exist only after initTestCase has loaded them; provision() and the
    // blob checks dereference it without checking.
    std::optional<KeyStore> m_keys;
    // Replaced in init(), which deletes the previous test's folder and its main block file.
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestProvisioner::initTestCase()
{
    CORVELA_START_DATABASE(m_db, Server);
    // The key file sits in the source tree, so the tests do not depend on the build folder.
    auto keys = KeyStore::load(test::sourcePath(QStringLiteral("data/keys.ini")));
    QVERIFY2(keys, qPrintable(keys.error()));
    m_keys = keys.value();
}

void TestProvisioner::init()
{
    // Drops first, so that databases or accounts left by an earlier failed test cannot make a
    // provisioning run look like a repair.
    dropEverything();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
}

void TestProvisioner::cleanupTestCase()
{
    // Guarded because the root connection exists only if the database was started in initTestCase.
    if (QSqlDatabase::contains(rootConnection))
        dropEverything();
}

Status TestProvisioner::provision(QStringList* progress)
{
    // The root folder is given with a trailing slash, the same form used for main_block::path and
    // main_block::read below.
    Provisioner provisioner(QSqlDatabase::database(rootConnection), *m_keys, m_root->path() + u'/',
                            testNames());
    return provisioner.run([&](const QString& line) {
        if (progress)
            *progress << line;
    });
}

void TestProvisioner::dropEverything()
{
    QVERIFY(test::dropInstallation(QSqlDatabase::database(rootConnection), testNames()));
}

QVariant TestProvisioner::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(QSqlDatabase::database(rootConnection));
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    // On a failed query or an empty result it returns an invalid QVariant, which toInt turns into
    // 0 and toString into an empty string; the count and hash checks rely on that.
    if (!query.exec() || !query.next()) {
        qWarning() << sql << query.lastError().text();
        return {};
    }
    return query.value(0);
}

QString TestProvisioner::mainBlockPassword()
{
    auto text = main_block::read(m_root->path() + u'/', m_keys->blobKey(QStringLiteral("main")).value());
    // Index 3 is the password field of the first record, in the layout checked in
    // buildsTheLocalDefault; the result is empty when the file is missing or cannot be unpacked.
    return text ? linesOf(text.value()).value(3) : QString();
}

QString TestProvisioner::loginProblem(const QString& password, const QString& host)
{
    const LocalNames names = testNames();
    QString problem;
    {
        // "localhost" is the socket account, "127.0.0.1" the TCP one.
        QSqlDatabase db;
        // Both branches leave a problem text or an open connection, and every later check runs
        // only while problem is still empty, so the first failure is the one reported.
        if (host == u"localhost") {
            auto opened =
                openSocketConnection(userConnection, test::DatabaseTestCase::socket(), names.user, password);
            if (opened)
                db = opened.value();
            else
                problem = opened.error();
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), userConnection);
            db.setHostName(host);
            db.setPort(m_db.port());
            db.setUserName(names.user);
            db.setPassword(password);
            if (!db.open())
                problem = db.lastError().text();
        }
        QSqlQuery query(db);
        // Checks that the server took the login as user@host for the requested host, so a login
        // that matched some other account still counts as a problem.
        if (problem.isEmpty() && (!query.exec(QStringLiteral("SELECT CURRENT_USER()")) || !query.next() ||
                                  query.value(0).toString() != names.user + u'@' + host))
            problem = QStringLiteral("conta errada: ") + query.value(0).toString();
        // A table is created and dropped in each of the four databases to prove write access, not
        // just the right to connect.
        for (const QString& database : {names.main, names.data, names.web, names.common})
            if (problem.isEmpty() &&
                (!query.exec(QStringLiteral("CREATE TABLE `%1`.t_probe (n int)").arg(database)) ||
                 !query.exec(QStringLiteral("DROP TABLE `%1`.t_probe").arg(database))))
                problem = database + u' ' + query.lastError().text();
        // The grants stop at the databases of the local default.
        if (problem.isEmpty() && query.exec(QStringLiteral("SELECT COUNT(*) FROM mysql.user")))
            problem = QStringLiteral("lê mysql.user");
        // db and query live in this inner scope so they are destroyed before removeDatabase, which
        // Qt requires for a connection still in use.
        db.close();
    }
    QSqlDatabase::removeDatabase(userConnection);
    return problem;
}

QStringList TestProvisioner::passwordHashes()
{
    QStringList hashes;
    // One hash per host, in hosts order; an account that does not exist yields an empty string
    // through scalar.
    for (const QString& host : hosts)
        hashes << scalar(QStringLiteral("SELECT Password FROM mysql.user WHERE User = ? AND Host = ?"),
                         {testNames().user, host})
                      .toString();
    return hashes;
}

Snapshot TestProvisioner::snapshot()
{
    const LocalNames names = testNames();
    Snapshot s;
    QFile file(main_block::path(m_root->path() + u'/'));
    if (file.open(QIODevice::ReadOnly))
        s.mainBlock = file.readAll();
    s.passwordHashes = passwordHashes();
    QSqlQuery query(QSqlDatabase::database(rootConnection));
    query.prepare(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES "
                                 "WHERE TABLE_SCHEMA IN (?, ?, ?, ?) ORDER BY 1, 2"));
    for (const QString& db : {names.main, names.data, names.web, names.common})
        query.addBindValue(db);
    // Tables are listed sorted by schema and name, so two snapshots line up row by row and compare
    // with plain equality.
    query.exec();
    QStringList tables;
    while (query.next())
        tables << QStringLiteral("`%1`.`%2`").arg(query.value(0).toString(), query.value(1).toString());
    // Row counts catch duplicated or deleted rows, and the two dumps below catch rows that were
    // changed in place.
    for (const QString& table : tables)
        s.rows << table + u' ' + scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toString();
    // The stored rows themselves, stamps and blobs included.
    s.rows << scalar(
                  QStringLiteral(
                      "SELECT CONCAT_WS('|', cod, nome, atv, caso, v, grupo, HEX(`server`), HEX(bole), nfa) "
                      "FROM `%1`.KelumclienteOn WHERE cod = 'DEMO1'")
                      .arg(names.main))
                  .toString();
    s.rows << scalar(QStringLiteral(
                         "SELECT CONCAT_WS('|', cod, nfap, nfar, HEX(logopagina), HEX(logorela)) FROM "
                         "`%1`.logo WHERE cod = 'ini'")
                         .arg(names.main))
                  .toString();
    return s;
}

void TestProvisioner::buildsTheLocalDefault()
{
    const LocalNames names = testNames();
    QStringList progress;
    const Status done = provision(&progress);
    QVERIFY2(done, qPrintable(done.error()));
    // A fresh installation must report at least one progress line, unlike the second run in
    // secondRunChangesNothing.
    QVERIFY(!progress.isEmpty());

    QSqlQuery query(QSqlDatabase::database(rootConnection));
    query.prepare(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, ENGINE, TABLE_COLLATION FROM "
                                 "information_schema.TABLES WHERE TABLE_SCHEMA IN (?, ?, ?, ?)"));
    for (const QString& db : {names.main, names.data, names.web, names.common})
        query.addBindValue(db);
    QVERIFY(query.exec());
    QStringList tables;
    while (query.next()) {
        tables << query.value(0).toString() + u'.' + query.value(1).toString();
        // Every table must be InnoDB with a utf8mb4 collation, whatever the server's defaults are.
        QCOMPARE(query.value(2).toString(), QStringLiteral("InnoDB"));
        QVERIFY(query.value(3).toString().startsWith(u"utf8mb4"));
    }
    // Only the main and data databases hold tables; the web and common databases must exist but
    // stay empty, which the loop below checks through SCHEMATA.
    QStringList expected{"t_dados_demo1.wwwKelumprojeto",
                         "t_dados_demo1.wwwLogin",
                         "t_kelum.Help",
                         "t_kelum.KelumclienteOn",
                         "t_kelum.logo",
                         "t_kelum.padrao",
                         "t_kelum.relatoriosON",
                         "t_kelum.upd"};
    expected.sort();
    tables.sort();
    QCOMPARE(tables, expected);
    for (const QString& db : {names.web, names.common})
        QCOMPARE(
            scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                   {db})
                .toInt(),
            1);

    // The demo client.
    QVERIFY(query.exec(QStringLiteral("SELECT nome, atv, caso, v, grupo, `server`, bole, nfa FROM "
                                      "t_kelum.KelumclienteOn WHERE cod = 'DEMO1'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("Escola Demonstração"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("A"));
    QCOMPARE(query.value(2).toString(), QStringLiteral("on"));
    QCOMPARE(query.value(3).toString(), QStringLiteral("n"));
    // The group column is stored as an empty string, not as NULL.
    QVERIFY(!query.value(4).isNull());
    QCOMPARE(query.value(4).toString(), QString());
    // The nfa stamp must be 10 characters long, matching the lengths checked in the logo table
    // below.
    QCOMPARE(query.value(7).toString().size(), 10);
    auto server =
        packed::unpack(query.value(5).toByteArray(), m_keys->blobKey(QStringLiteral("server")).value());
    QVERIFY2(server, qPrintable(server.error()));
    const QStringList serverLines = linesOf(server.value());
    // The server block has five lines: kind, data database, user, password and an empty last
    // field.
    QCOMPARE(serverLines.size(), 5);
    QCOMPARE(serverLines.mid(0, 3), (QStringList{"local", names.data, names.user}));
    QCOMPARE(serverLines.at(4), QString());
    const QString password = serverLines.at(3);
    // The generated password is exactly 24 ASCII letters or digits; on a mismatch it is printed to
    // help diagnose.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{24}$")).match(password).hasMatch(),
             qPrintable(password));
    auto bole = packed::unpack(query.value(6).toByteArray(), m_keys->blobKey(QStringLiteral("bole")).value());
    QVERIFY2(bole, qPrintable(bole.error()));
    // The bole block repeats the same account and password but points at the web database, with
    // two empty fields at the end.
    QCOMPARE(linesOf(bole.value()), (QStringList{"local", names.web, names.user, password, "", ""}));

    // Stamps in the long form, logos empty but not null.
    QCOMPARE(
        scalar(QStringLiteral("SELECT CONCAT_WS(',', LENGTH(nfap), LENGTH(nfar), logopagina IS NULL, "
                              "LENGTH(logopagina), logorela IS NULL, LENGTH(logorela)) FROM t_kelum.logo "
                              "WHERE cod = 'ini'"))
            .toString(),
        QStringLiteral("10,10,0,0,0,0"));

    // The main block file: the main and common databases with the same account, for the owner only.
    const QString path = main_block::path(m_root->path() + u'/');
    // Qt adds the current user's read and write bits to the result; those are masked out, and what
    // remains must be owner read and write only.
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto mainText = main_block::read(m_root->path() + u'/', m_keys->blobKey(QStringLiteral("main")).value());
    QVERIFY2(mainText, qPrintable(mainText.error()));
    // Two five-field records, one for the main database and one for the common database, both
    // using the same user and password as the demo client.
    QCOMPARE(linesOf(mainText.value()), (QStringList{"local", names.main, names.user, password, "", "local",
                                                     names.common, names.user, password, ""}));

    for (const QString& host : hosts) {
        const QString problem = loginProblem(password, host);
        QVERIFY2(problem.isEmpty(), qPrintable(host + u' ' + problem));
    }
}

void TestProvisioner::secondRunChangesNothing()
{
    QVERIFY(provision());
    const Snapshot before = snapshot();
    QVERIFY(!before.mainBlock.isEmpty());
    // Both accounts must exist before the second run, since a missing account would give an empty
    // hash and hide a change.
    QVERIFY(!before.passwordHashes.contains(QString()));
    QStringList progress;
    QVERIFY(provision(&progress));
    // An empty progress list shows that the second run found nothing to do.
    QCOMPARE(progress, QStringList());
    const Snapshot after = snapshot();
    QCOMPARE(after.mainBlock, before.mainBlock);
    QCOMPARE(after.passwordHashes, before.passwordHashes);
    QCOMPARE(after.rows, before.rows);
}

// Without the index every update of one project row locks the whole catalogue.
void TestProvisioner::catalogueOfAnOlderInstallationGetsItsIndex()
{
    QVERIFY(provision());
    const QString indexed = QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE "
                                           "TABLE_SCHEMA = ? AND TABLE_NAME = 'wwwKelumprojeto' AND "
                                           "INDEX_NAME = 'projr' AND COLUMN_NAME = 'projr'");
    const QString data = testNames().data;
    QCOMPARE(scalar(indexed, {data}).toInt(), 1);
    QSqlQuery query(QSqlDatabase::database(rootConnection));
    QVERIFY(query.exec(QStringLiteral("DROP INDEX projr ON `%1`.wwwKelumprojeto").arg(data)));
    QCOMPARE(scalar(indexed, {data}).toInt(), 0);
    QStringList progress;
    QVERIFY(provision(&progress));
    QCOMPARE(scalar(indexed, {data}).toInt(), 1);
    // Exactly one progress line shows that only the missing index was repaired and nothing else
    // was rebuilt.
    QCOMPARE(progress.size(), 1);
}

void TestProvisioner::lostMainBlockRenewsThePassword()
{
    QVERIFY(provision());
    const QString old = mainBlockPassword();
    // With the main block gone the known password is lost, so the next run has to choose a new one
    // and reset both accounts.
    QVERIFY(QFile::remove(main_block::path(m_root->path() + u'/')));

    QVERIFY(provision());
    const QString renewed = mainBlockPassword();
    QVERIFY(!renewed.isEmpty());
    QVERIFY(renewed != old);
    for (const QString& host : hosts) {
        // The old password must be refused on both hosts, showing that the accounts were updated
        // and not just added.
        QVERIFY(!loginProblem(old, host).isEmpty());
        const QString problem = loginProblem(renewed, host);
        QVERIFY2(problem.isEmpty(), qPrintable(host + u' ' + problem));
    }
    // The demo client's blocks follow the new password.
    auto server = packed::unpack(
        scalar(QStringLiteral("SELECT `server` FROM t_kelum.KelumclienteOn WHERE cod = 'DEMO1'"))
            .toByteArray(),
        m_keys->blobKey(QStringLiteral("server")).value());
    QVERIFY(server);
    QCOMPARE(linesOf(server.value()).value(3), renewed);
}

void TestProvisioner::missingAccountComesBackWithTheKnownPassword()
{
    QVERIFY(provision());
    const Snapshot before = snapshot();
    QSqlQuery query(QSqlDatabase::database(rootConnection));
    // Only the TCP account is dropped; the socket account and the main block stay in place.
    QVERIFY(query.exec(QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(testNames().user)));

    QVERIFY(provision());
    const QString problem = loginProblem(mainBlockPassword(), QStringLiteral("127.0.0.1"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // An equal snapshot includes equal password hashes, so the account was recreated with the
    // password kept in the main block and nothing else was touched.
    QVERIFY(snapshot() == before);
}

void TestProvisioner::unreadableMainBlockIsLeftAlone()
{
    QVERIFY(provision());
    const QStringList hashes = passwordHashes();
    const QString path = main_block::path(m_root->path() + u'/');
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is overwritten with bytes that cannot be unpacked, so the run cannot learn the
    // installed password.
    file.write("not a packed blob");
    file.close();

    const Status done = provision();
    QVERIFY(!done);
    // The error must name the file path so the user can find the file that could not be read.
    QVERIFY2(done.error().contains(path), qPrintable(done.error()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Both the file and the account hashes must survive unchanged; a failed run must not replace a
    // file it cannot read.
    QCOMPARE(file.readAll(), QByteArray("not a packed blob"));
    QCOMPARE(passwordHashes(), hashes);
}

void TestProvisioner::unsafeNamesAreRefused_data()
{
    // field selects the LocalNames member in the order main, data, web, common, user, matching the
    // pointer array in the test.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("main, backquote") << 0 << QStringLiteral("t_x`; DROP DATABASE t_y; --");
    QTest::newRow("data, blank") << 1 << QStringLiteral("t_dados demo");
    QTest::newRow("web, empty") << 2 << QString();
    // "t_" plus 63 characters gives the 65 characters named in the row.
    QTest::newRow("common, 65 characters") << 3 << QStringLiteral("t_").append(QString(63, u'c'));
    QTest::newRow("user, quote") << 4 << QStringLiteral("t_corvela'@'%");
    QTest::newRow("user, accented") << 4 << QStringLiteral("t_usuário");
}

void TestProvisioner::unsafeNamesAreRefused()
{
    QFETCH(int, field);
    QFETCH(QString, name);
    LocalNames names = testNames();
    // Only the selected member is replaced, so every other name stays the valid default.
    QString* fields[] = {&names.main, &names.data, &names.web, &names.common, &names.user};
    *fields[field] = name;
    Provisioner provisioner(QSqlDatabase::database(rootConnection), *m_keys, m_root->path() + u'/', names);
    // Run without a progress callback, and it must fail.
    QVERIFY(!provisioner.run());
    // Refused before anything reached the server or the root folder.
    const LocalNames plain = testNames();
    // Checked with the unchanged default names, because the other four names in the refused set
    // are valid and must not have been created either.
    QCOMPARE(scalar(QStringLiteral(
                        "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME IN (?, ?, ?, ?)"),
                    {plain.main, plain.data, plain.web, plain.common})
                 .toInt(),
             0);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User = ?"), {plain.user}).toInt(),
             0);
    QVERIFY(!QFile::exists(main_block::path(m_root->path() + u'/')));
}

// The program's user holds what the program does in each database, not ALL PRIVILEGES; an older
// installation's wider grant is narrowed by the next provisioning.
void TestProvisioner::grantsWhatEachRoleNeeds()
{
    const LocalNames names = testNames();
    QVERIFY(provision());
    // Both lists are in alphabetical order because GROUP_CONCAT below sorts by PRIVILEGE_TYPE;
    // only the data database adds temporary tables and LOCK TABLES.
    const QString tables = QStringLiteral("ALTER,CREATE,DELETE,DROP,INDEX,INSERT,SELECT,UPDATE");
    const QString dataTables = QStringLiteral(
        "ALTER,CREATE,CREATE TEMPORARY TABLES,DELETE,DROP,INDEX,INSERT,LOCK TABLES,SELECT,UPDATE");
    const auto granted = [&](const QString& database, const QString& host) {
        return scalar(QStringLiteral(
                          "SELECT GROUP_CONCAT(PRIVILEGE_TYPE ORDER BY PRIVILEGE_TYPE) FROM "
                          "information_schema.SCHEMA_PRIVILEGES WHERE GRANTEE = ? AND TABLE_SCHEMA = ?"),
                      {QStringLiteral("'%1'@'%2'").arg(names.user, host), database})
            .toString();
    };
    for (const QString& host : hosts) {
        QCOMPARE(granted(names.main, host), tables);
        QCOMPARE(granted(names.data, host), dataTables);
        QCOMPARE(granted(names.web, host), tables);
        QCOMPARE(granted(names.common, host), tables);
    }

    QSqlQuery query(QSqlDatabase::database(rootConnection));
    // Widens the data grant on both hosts to ALL PRIVILEGES, standing in for an installation that
    // already has the wider grant.
    for (const QString& host : hosts)
        QVERIFY(query.exec(
            QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%2'@'%3'").arg(names.data, names.user, host)));
    // TRIGGER is not in dataTables, so finding it proves the wider grant took effect before the
    // run that must narrow it.
    QVERIFY(granted(names.data, hosts.first()).contains(u"TRIGGER"));
    QVERIFY(provision());
    for (const QString& host : hosts)
        QCOMPARE(granted(names.data, host), dataTables);
    // Narrowing the grant must not break the login or the probe table writes in any of the four
    // databases.
    const QString problem = loginProblem(mainBlockPassword(), hosts.first());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestProvisioner)
#include "tst_provisioner.moc"

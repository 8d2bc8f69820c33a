/*
 * Exercises `Connections` against a scratch test server. `conecta` polls until a role opens,
 * reporting "espera N" for each wait and then a "<ms> ms <n>x" summary, and gives up after 50
 * waits. A new block with a different target, or a replaced password, closes the role. After a
 * server-side kill, a read reconnects and is retried with one modal notice per role, while a write
 * fails and is not repeated. Probes are SQL connections named "sonda_..." that can outlive the
 * `Connections` that started them, which `probeRunning` watches.
 */
#include "core/data/Connections.h"
#include "core/notify/RecordingNotifier.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace corvela;
using namespace corvela::data;
using Kind = RecordingNotifier::Kind;

namespace {

// A port that takes connections into its queue but never answers: a client reaching it waits
// for the server's greeting until the port is closed.
class SilentPort
{
public:
    // Binds to loopback with port 0 so the kernel picks a free port, which `getsockname` then
    // reads back.
    SilentPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // On any failure `m_port` stays 0, which the test rejects before using the port.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_fd, 8) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentPort() { close(); }
    int port() const { return m_port; }
    // Can be called more than once, because the descriptor is reset to -1 after closing.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Any Qt SQL connection whose name starts with "sonda_" counts as a probe still alive.
bool probeRunning()
{
    const QStringList names = QSqlDatabase::connectionNames();
    return std::any_of(names.cbegin(), names.cend(),
                       [](const QString& name) { return name.startsWith(QLatin1String("sonda_")); });
}

} // namespace

class TestConnections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void conectaOpensAndReports();
    void conectaGivesUpOnClosedPort();
    void conectaWithoutBlock();
    void lateProbeOutlivesItsCaller();
    void newBlockClosesRole();
    void replacedPasswordIsUsed();
    void execBindsValues();
    void execReportsErrors();
    void lostLinkOnRead_data();
    void lostLinkOnRead();
    void lostLinkOnWriteIsNotRetried();

private:
    // The server's id for the role's current session, or -1 if the query fails. `kill` and the
    // reconnect checks use it.
    qlonglong connectionId(Role role);

    test::DatabaseTestCase m_db;
    // Bound to `m_db`'s notifier, which works because `m_db` is declared, and so built, first.
    RecordingNotifier& m_notifier = m_db.notifier();
    QStringList m_reports;
    // Held by pointer so `init` builds a fresh instance for each test and `cleanup` destroys it.
    std::unique_ptr<Connections> m_connections;
};

void TestConnections::initTestCase()
{
    CORVELA_START_DATABASE(m_db, Scratch);
    // Created once for the whole case, and `cleanup` empties it after each test.
    QVERIFY(m_db.run(
        QStringLiteral("CREATE TABLE linhas (id INT AUTO_INCREMENT PRIMARY KEY, texto VARCHAR(60))")));
}

void TestConnections::init()
{
    m_notifier.clear();
    m_reports.clear();
    ConnectionSettings settings;
    // The key must match the one `m_db.block()` enciphers with, or no block can be read.
    settings.cipherKey = QString::fromLatin1(test::DatabaseTestCase::kCipherKey);
    m_connections = std::make_unique<Connections>(settings, m_notifier);
    // A 10 ms poll keeps the 50-wait give-up short.
    m_connections->setPollInterval(std::chrono::milliseconds(10));
    m_connections->setStatusReporter([this](const QString& text) { m_reports.append(text); });
}

void TestConnections::cleanup()
{
    // Destroyed before cleaning so its sessions are closed, and the rows are then removed through
    // `m_db`'s own connection.
    m_connections.reset();
    m_db.run(QStringLiteral("DELETE FROM linhas"));
}

qlonglong TestConnections::connectionId(Role role)
{
    auto q = m_connections->exec(role, QStringLiteral("select connection_id()"));
    if (!q || !q.value().next())
        return -1;
    return q.value().value(0).toLongLong();
}

void TestConnections::conectaOpensAndReports()
{
    m_connections->setBlock(Role::Data, m_db.block());
    QVERIFY(m_connections->conecta(Role::Data));
    QVERIFY(m_connections->isOpen(Role::Data));
    QVERIFY(!m_reports.isEmpty());
    QCOMPARE(m_reports.first(), QStringLiteral("espera 1"));
    const QRegularExpression timing(QStringLiteral("^\\d+ ms (\\d+)x$"));
    const auto match = timing.match(m_reports.last());
    QVERIFY2(match.hasMatch(), qPrintable(m_reports.last()));
    // The count of polls matches the waits reported.
    QCOMPARE(match.captured(1).toInt(), m_reports.size() - 1);

    // Open already: no new wait.
    m_reports.clear();
    QVERIFY(m_connections->conecta(Role::Data));
    // A role that is already open returns at once without polling.
    QVERIFY(m_reports.isEmpty());
    auto q = m_connections->exec(Role::Data, QStringLiteral("select database()"));
    QVERIFY(q && q.value().next());
    // The open session uses the database named in the block.
    QCOMPARE(q.value().value(0).toString(), m_db.name());
}

void TestConnections::conectaGivesUpOnClosedPort()
{
    // Port 1 on loopback refuses at once, so every poll fails.
    const QString block = BlockCipher(QString::fromLatin1(test::DatabaseTestCase::kCipherKey))
                              .encipher(QStringLiteral("127.0.0.1:1\r\nbase\r\nroot\r\n"))
                              .value();
    m_connections->setBlock(Role::Data, block);
    QVERIFY(!m_connections->conecta(Role::Data));
    QVERIFY(!m_connections->isOpen(Role::Data));
    QStringList expected;
    for (int i = 1; i <= 50; ++i)
        expected.append(QStringLiteral("espera ") + QString::number(i));
    QCOMPARE(m_reports.mid(0, 50), expected);
    // Fifty waits plus the summary line make 51 reports.
    QCOMPARE(m_reports.size(), 51);
    QVERIFY(m_reports.last().endsWith(QLatin1String(" ms 50x")));
}

void TestConnections::conectaWithoutBlock()
{
    // No block was set for `Role::Group`, so both connecting and running a query fail.
    QVERIFY(!m_connections->conecta(Role::Group));
    QVERIFY(!m_connections->exec(Role::Group, QStringLiteral("select 1")));
}

void TestConnections::lateProbeOutlivesItsCaller()
{
    SilentPort silent;
    QVERIFY(silent.port() > 0);
    const QString block = BlockCipher(QString::fromLatin1(test::DatabaseTestCase::kCipherKey))
                              .encipher(QStringLiteral("127.0.0.1:%1\r\nbase\r\nroot\r\n").arg(silent.port()))
                              .value();
    m_connections->setBlock(Role::Data, block);
    // It gives up after the usual 50 waits, while the probe is still blocked waiting for the
    // greeting.
    QVERIFY(!m_connections->conecta(Role::Data));
    QCOMPARE(m_reports.size(), 51);
    QVERIFY(probeRunning());

    // The caller goes first; the probe ends afterwards, when the port finally refuses it.
    m_connections.reset();
    silent.close();
    // Closing the port lets the blocked probe fail, and the test waits up to 30 s for it to go.
    QTRY_VERIFY_WITH_TIMEOUT(!probeRunning(), 30000);

    // `init` builds a new `Connections`, which must still connect normally after the old probe
    // ended.
    init();
    m_connections->setBlock(Role::Data, m_db.block());
    QVERIFY(m_connections->conecta(Role::Data));
}

void TestConnections::newBlockClosesRole()
{
    m_connections->setBlock(Role::Data, m_db.block());
    QVERIFY(m_connections->conecta(Role::Data));
    m_connections->setBlock(Role::Data, m_db.block());
    // Setting the same block again leaves the open role untouched.
    QVERIFY(m_connections->isOpen(Role::Data));

    const QString other = BlockCipher(QString::fromLatin1(test::DatabaseTestCase::kCipherKey))
                              .encipher(m_db.blockText().replace(m_db.name(), QStringLiteral("mysql")))
                              .value();
    m_connections->setBlock(Role::Data, other);
    QVERIFY(!m_connections->isOpen(Role::Data));
    QVERIFY(m_connections->conecta(Role::Data));
    auto q = m_connections->exec(Role::Data, QStringLiteral("select database()"));
    QVERIFY(q && q.value().next());
    QCOMPARE(q.value().value(0).toString(), QStringLiteral("mysql"));
}

void TestConnections::replacedPasswordIsUsed()
{
    m_connections->setBlock(Role::Web, m_db.block());
    QVERIFY(m_connections->conecta(Role::Web));
    // Replacing the password succeeds and closes the role, so the next `conecta` uses the new
    // password.
    QVERIFY(m_connections->replacePassword(Role::Web, QStringLiteral("errada")));
    QVERIFY(!m_connections->isOpen(Role::Web));
    // root has no password on the test server, so any password is refused.
    QVERIFY(!m_connections->conecta(Role::Web));
}

void TestConnections::execBindsValues()
{
    m_connections->setBlock(Role::Data, m_db.block());
    QVERIFY(m_connections->conecta(Role::Data));
    // Quotes, a semicolon, a comment marker and non-ASCII text: bound as a value, it is stored as
    // written.
    const QString tricky = QStringLiteral("O'Brien \"; DROP TABLE linhas; -- ção");
    auto insert =
        m_connections->exec(Role::Data, QStringLiteral("insert into linhas (texto) values (?)"), {tricky});
    QVERIFY2(insert, qPrintable(insert.error()));
    auto q =
        m_connections->exec(Role::Data, QStringLiteral("select texto from linhas where texto = ?"), {tricky});
    QVERIFY2(q, qPrintable(q.error()));
    QVERIFY(q.value().next());
    QCOMPARE(q.value().value(0).toString(), tricky);
    // One row and an intact table show the text never ran as SQL.
    QCOMPARE(m_db.value(QStringLiteral("select count(*) from linhas")).toInt(), 1);
}

void TestConnections::execReportsErrors()
{
    m_connections->setBlock(Role::Data, m_db.block());
    QVERIFY(m_connections->conecta(Role::Data));
    auto bad = m_connections->exec(Role::Data, QStringLiteral("select * from nao_existe"));
    QVERIFY(!bad);
    QVERIFY(!bad.error().isEmpty());
    QVERIFY(m_notifier.entries(Kind::AvisoModal).isEmpty());
    // A bad query fails with an error text but is not taken as a lost link: no modal and the role
    // stays open.
    QVERIFY(m_connections->isOpen(Role::Data));
}

void TestConnections::lostLinkOnRead_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("message");
    QTest::newRow("data") << int(Role::Data) << "perdeu conexão dados";
    // Main and Group share one message, and Web shows none.
    QTest::newRow("main") << int(Role::Main) << "perdeu conexão Kelum";
    QTest::newRow("group") << int(Role::Group) << "perdeu conexão Kelum";
    QTest::newRow("web: no message") << int(Role::Web) << "";
}

void TestConnections::lostLinkOnRead()
{
    QFETCH(int, role);
    QFETCH(QString, message);
    const Role r = Role(role);
    // Inserted through the admin connection, so the count read later shows the retried read
    // reached the same data.
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO linhas (texto) VALUES ('a'), ('b')")));
    m_connections->setBlock(r, m_db.block());
    QVERIFY(m_connections->conecta(r));
    const qlonglong before = connectionId(r);
    QVERIFY(before > 0);
    // Ends the role's session from the server side.
    QVERIFY(m_db.kill(before));

    // The read succeeds anyway because the role reconnects and the query is run again.
    auto q = m_connections->exec(r, QStringLiteral("select count(*) from linhas"));
    QVERIFY2(q, qPrintable(q.error()));
    QVERIFY(q.value().next());
    QCOMPARE(q.value().value(0).toInt(), 2);

    const auto modals = m_notifier.entries(Kind::AvisoModal);
    if (message.isEmpty()) {
        QVERIFY(modals.isEmpty());
    } else {
        QCOMPARE(modals.size(), 1);
        QCOMPARE(modals.first().text, message);
        QCOMPARE(modals.first().caption, QStringLiteral("Atenção"));
    }
    const qlonglong after = connectionId(r);
    QVERIFY(after > 0);
    // A different session id confirms a new connection was made.
    QVERIFY(after != before);
}

void TestConnections::lostLinkOnWriteIsNotRetried()
{
    m_connections->setBlock(Role::Data, m_db.block());
    QVERIFY(m_connections->conecta(Role::Data));
    const QString insert = QStringLiteral("insert into linhas (texto) values (?)");
    QVERIFY(m_connections->exec(Role::Data, insert, {QStringLiteral("primeira")}));
    QVERIFY(m_db.kill(connectionId(Role::Data)));

    // The write fails after the kill and is not repeated, so the count stays at one row.
    QVERIFY(!m_connections->exec(Role::Data, insert, {QStringLiteral("segunda")}));
    QCOMPARE(m_db.value(QStringLiteral("select count(*) from linhas")).toInt(), 1);
    // The lost link is announced once, with the data role's text.
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).size(), 1);
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).first().text, QStringLiteral("perdeu conexão dados"));

    // The data connection came back at once: the next write goes through, once.
    QVERIFY(m_connections->isOpen(Role::Data));
    QVERIFY(m_connections->exec(Role::Data, insert, {QStringLiteral("terceira")}));
    // Exactly one more row: the reopened connection ran the write a single time.
    QCOMPARE(m_db.value(QStringLiteral("select count(*) from linhas")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestConnections)
#include "tst_connections.moc"

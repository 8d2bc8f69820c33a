/*
 * Checks the Settings store, the date helper pegaData, the folder layout under the root folder,
 * and KeyStore loading. init gives each test function a fresh temporary folder and points
 * CORVELA_ROOT at it; rootFolder() and every folders:: path then follow that folder, so each test
 * starts with no configuration file and sees built-in defaults. Settings reads and writes sections
 * and keys of an INI file and reports the outcome of its last write through lastWrite().
 * KeyStore::load reads named blob keys and rc4 keys, and refuses a file where a key is missing, a
 * blob key is too long for Blowfish, or an rc4 key is empty.
 */
#include "core/common/DateText.h"
#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void defaults_data();
    void defaults();
    void writesReachTheFileAtOnce();
    void flagsReadLeniently_data();
    void flagsReadLeniently();
    void badNumberFallsBackToDefault();
    void clientSectionsAreSeparate();
    void unwritableFileIsReported();
    void pegaData_data();
    void pegaData();
    void folderLayout();
    void onlyTheRootFolderCounts();
    void keyStoreRefusesBadFiles_data();
    void keyStoreRefusesBadFiles();

private:
    // The temporary root folder for the current test function.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest runs init before each test function; replacing m_dir deletes the previous temporary
// folder.
void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // rootFolder() resolves to this path, as folderLayout checks.
    qputenv("CORVELA_ROOT", m_dir->path().toUtf8());
}

void TestSettings::defaults_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // No file has been written yet, so each key reads its built-in default; the client code reads
    // as empty.
    QTest::newRow("client code") << "geral"
                                 << "codigo"
                                 << "";
    QTest::newRow("paper") << "geral"
                           << "A4"
                           << "A4";
    QTest::newRow("import fields") << "geral"
                                   << "fieldsimp"
                                   << "na,ngi,fr,gr,sl,tipo,a";
    QTest::newRow("roster") << "geral"
                            << "ultimocad"
                            << "cadastro";
    QTest::newRow("questions") << "config"
                               << "nque"
                               << "120";
    QTest::newRow("report model") << "config"
                                  << "coord"
                                  << "Coordenador Padrão";
    QTest::newRow("card model") << "config"
                                << "bole"
                                << "Boletim Padrão";
    QTest::newRow("images") << "config"
                            << "imagens"
                            << "-";
    // Client sections are named "config" followed by the client code.
    QTest::newRow("last project") << "configDEMO1"
                                  << "Ultimoaberto"
                                  << "";
    // An unknown key reads as an empty string.
    QTest::newRow("unknown") << "config"
                             << "naoexiste"
                             << "";
}

void TestSettings::defaults()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const Settings s(folders::configurationFile());
    QCOMPARE(s.text(section, key), value);
}

void TestSettings::writesReachTheFileAtOnce()
{
    {
        Settings s(folders::configurationFile());
        // Each setter writes straight to the file, and lastWrite() reports whether the most recent
        // write succeeded.
        s.setText(Settings::general(), QStringLiteral("codigo"), QStringLiteral("DEMO1"));
        s.setFlag(Settings::config(), QStringLiteral("hint"), false);
        s.setNumber(Settings::config(), QStringLiteral("nque"), 45);
        QVERIFY(s.lastWrite());
        // Read by another reader while the first one is still alive: nothing waits for a close.
        const Settings other(folders::configurationFile());
        QCOMPARE(other.text(Settings::general(), QStringLiteral("codigo")), QStringLiteral("DEMO1"));
    }
    // Once every reader is gone, the file holds the section and key as plain INI text.
    QFile file(folders::configurationFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.contains("[geral]"));
    QVERIFY(content.contains("codigo=DEMO1"));
    // A new reader sees the bool and the number written above.
    const Settings again(folders::configurationFile());
    QCOMPARE(again.flag(Settings::config(), QStringLiteral("hint")), false);
    QCOMPARE(again.number(Settings::config(), QStringLiteral("nque")), 45);
}

void TestSettings::flagsReadLeniently_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("value");
    // A flag reads true for "true" in any case and for "1"; the other rows, empty included, read
    // false.
    QTest::newRow("true") << "true" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettings::flagsReadLeniently()
{
    QFETCH(QString, stored);
    QFETCH(bool, value);
    Settings s(folders::configurationFile());
    s.setText(Settings::config(), QStringLiteral("manter"), stored);
    QCOMPARE(s.flag(Settings::config(), QStringLiteral("manter")), value);
}

void TestSettings::badNumberFallsBackToDefault()
{
    Settings s(folders::configurationFile());
    // 30 is the default for intmar, used when the stored text is not a number.
    s.setText(Settings::config(), QStringLiteral("intmar"), QStringLiteral("trinta"));
    QCOMPARE(s.number(Settings::config(), QStringLiteral("intmar")), 30);
}

void TestSettings::clientSectionsAreSeparate()
{
    Settings s(folders::configurationFile());
    // client() builds the section name from the code, so a value set for AAAAA is not seen under
    // BBBBB.
    s.setText(Settings::client(QStringLiteral("AAAAA")), QStringLiteral("Ultimoaberto"),
              QStringLiteral("P1"));
    QCOMPARE(s.text(Settings::client(QStringLiteral("BBBBB")), QStringLiteral("Ultimoaberto")), QString());
    QCOMPARE(s.text(QStringLiteral("configAAAAA"), QStringLiteral("Ultimoaberto")), QStringLiteral("P1"));
}

void TestSettings::unwritableFileIsReported()
{
    const QString path = rootFolder() + QStringLiteral("somente-leitura.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The owner may read the file but not write it.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
    // Skipped where the user can open the file for writing anyway.
    if (QFile(path).open(QIODevice::WriteOnly))
        QSKIP("this user writes even read-only files (root)");
    Settings s(path);
    // The failed write shows only in lastWrite(), whose error names the file.
    s.setText(Settings::general(), QStringLiteral("codigo"), QStringLiteral("DEMO1"));
    QVERIFY(!s.lastWrite());
    QVERIFY(s.lastWrite().error().contains(path));
}

void TestSettings::pegaData_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // Each kind picks zero-padded parts of the date; the "AMD" row shows the case of the kind does
    // not matter.
    QTest::newRow("ano") << "ano"
                         << "2024";
    QTest::newRow("mes") << "mes"
                         << "03";
    QTest::newRow("dia") << "dia"
                         << "07";
    QTest::newRow("amd") << "amd"
                         << "20240307";
    QTest::newRow("AMD upper case") << "AMD"
                                    << "20240307";
    QTest::newRow("full") << "Full"
                          << "07/03/2024";
    // Unknown and empty kinds give "---".
    QTest::newRow("unknown") << "x"
                             << "---";
    QTest::newRow("empty") << ""
                           << "---";
}

void TestSettings::pegaData()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QCOMPARE(corvela::pegaData(kind, QDate(2024, 3, 7)), text);
}

void TestSettings::folderLayout()
{
    // rootFolder() is the absolute path of CORVELA_ROOT with a trailing slash.
    const QString root = QDir(m_dir->path()).absolutePath() + u'/';
    QCOMPARE(rootFolder(), root);
    QCOMPARE(folders::client(QStringLiteral("DEMO1")), root + QStringLiteral("ClienteDEMO1/"));
    // The backup folder sits inside the client folder, and both are named after the client code.
    QCOMPARE(folders::backup(QStringLiteral("DEMO1")), root + QStringLiteral("ClienteDEMO1/BackupDEMO1/"));
    QCOMPARE(folders::help(), root + QStringLiteral("Help/"));
    QCOMPARE(folders::configurationFile(), root + QStringLiteral("Corvela.ini"));
}

void TestSettings::onlyTheRootFolderCounts()
{
    QVERIFY(folders::isRootFolder(m_dir->path()));
    // A trailing slash names the same folder.
    QVERIFY(folders::isRootFolder(m_dir->path() + QStringLiteral("/")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("sub")));
    QVERIFY(!folders::isRootFolder(m_dir->path() + QStringLiteral("/sub")));
    // The system temporary folder holds the root folder but is not it.
    QVERIFY(!folders::isRootFolder(QDir::tempPath()));
    // A path that does not exist is refused.
    QVERIFY(!folders::isRootFolder(m_dir->path() + QStringLiteral("/naoexiste")));
}

void TestSettings::keyStoreRefusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loads");
    // A complete file: a blob section of named keys and an rc4 section.
    const QByteArray good =
        "[blob]\nproject=Kv7mpR2mQx9wLt4e\nhelp=48163\nreport=r\nmain=m\nserver=s\nbole=b\n"
        "[rc4]\nconnection=c7Rk2x\naccess=a\n";
    QTest::newRow("complete") << good << true;
    QTest::newRow("key missing") << QByteArray(good).replace("help=48163\n", "") << false;
    QTest::newRow("blob key too long for the cipher")
        << QByteArray(good).replace("main=m", "main=" + QByteArray(57, 'k')) << false;
    // An rc4 key may not be empty.
    QTest::newRow("cipher key empty") << QByteArray(good).replace("access=a", "access=") << false;
}

void TestSettings::keyStoreRefusesBadFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loads);
    // Written under the fixed key-store name inside the temporary root.
    const QString path = rootFolder() + KeyStore::fileName();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    auto store = KeyStore::load(path);
    QCOMPARE(bool(store), loads);
    if (loads) {
        // A loaded store gives back each named blob key, and fails for a name it does not hold.
        QCOMPARE(store.value().blobKey(QStringLiteral("help")).value(), QByteArray("48163"));
        QVERIFY(!store.value().blobKey(QStringLiteral("other")));
    }
    // Loading a file that does not exist fails.
    QVERIFY(!KeyStore::load(path + QStringLiteral(".none")));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

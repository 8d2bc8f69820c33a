#include "core/codecs/PackedBlob.h"
#include "core/data/ParameterBlocks.h"
#include "support/TestFiles.h"

#include <QTest>

using namespace corvela;
using namespace corvela::data;

namespace {

// There are two keys: cipherKey for the enciphered pieces and blobKey for the packed blobs.
const QString cipherKey = QStringLiteral("chave-conexao");
const QByteArray blobKey = QByteArrayLiteral("chave-blob-server");

// Lines "<prefix>1" .. "<prefix>n" joined with CRLF, as the blocks are written.
QString numbered(int count, const QString& prefix = QStringLiteral("L"))
{
    QStringList lines;
    // numbered(3) gives "L1\r\nL2\r\nL3".
    for (int i = 1; i <= count; ++i)
        lines.append(prefix + QString::number(i));
    return lines.join(QStringLiteral("\r\n"));
}

QString clear(const QString& enciphered)
{
    // An empty piece means the block is absent, so it is returned empty without deciphering.
    if (enciphered.isEmpty())
        return {};
    auto text = BlockCipher(cipherKey).decipher(enciphered);
    // The marker never equals an expected text, so a piece that fails to decipher fails the
    // comparison.
    return text ? text.value() : QStringLiteral("<não decifra>");
}

ParameterBlocks splitter()
{
    // Each call builds a fresh splitter with the same key.
    return ParameterBlocks(BlockCipher(cipherKey));
}

} // namespace

class TestParameterBlocks : public QObject
{
    Q_OBJECT

private slots:
    void blockLines_data();
    void blockLines();
    void serverAndMain_data();
    void serverAndMain();
    void piecesAreEnciphered();
    void bole_data();
    void bole();
    void boleBlob_data();
    void boleBlob();
    void serverAndMainBlobs();
    void wrongBlobKeyFails();
    void enrolmentChoices_data();
    void enrolmentChoices();
};

void TestParameterBlocks::blockLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CRLF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    // A final break ends the last line rather than adding an empty one, so "a\r\n\r\n" gives {"a",
    // ""}.
    QTest::newRow("final break ends the last line") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("empty line inside kept") << "a\r\n\r\nc" << QStringList{"a", "", "c"};
    QTest::newRow("two final breaks: one empty line") << "a\r\n\r\n" << QStringList{"a", ""};
    QTest::newRow("empty text") << "" << QStringList{};
}

void TestParameterBlocks::blockLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(data::blockLines(text), lines);
}

void TestParameterBlocks::serverAndMain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("4 lines") << numbered(4) << numbered(4) << QString();
    QTest::newRow("7 lines: no second block") << numbered(7) << numbered(4) << QString();
    QTest::newRow("8 lines: lines 6-8") << numbered(8) << numbered(4) << "L6\r\nL7\r\nL8";
    QTest::newRow("9 lines: lines 6-9") << numbered(9) << numbered(4) << "L6\r\nL7\r\nL8\r\nL9";
    QTest::newRow("12 lines: 10-12 ignored") << numbered(12) << numbered(4) << "L6\r\nL7\r\nL8\r\nL9";
    // LF input is rejoined with CRLF in the pieces.
    QTest::newRow("LF block") << numbered(9).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                              << numbered(4) << "L6\r\nL7\r\nL8\r\nL9";
}

void TestParameterBlocks::serverAndMain()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, second);
    auto server = splitter().server(text);
    QVERIFY2(server, qPrintable(server.error()));
    QCOMPARE(clear(server.value().data), first);
    QCOMPARE(clear(server.value().group), second);
    // main splits like server, into main and common instead of data and group.
    auto main = splitter().main(text);
    QVERIFY2(main, qPrintable(main.error()));
    QCOMPARE(clear(main.value().main), first);
    QCOMPARE(clear(main.value().common), second);
}

void TestParameterBlocks::piecesAreEnciphered()
{
    auto server = splitter().server(QStringLiteral("db.example\r\ndados\r\nusuario\r\nsegredo"));
    QVERIFY(server);
    QVERIFY(!server.value().data.contains(QLatin1String("segredo")));
    QVERIFY(!server.value().data.contains(QLatin1String("dados")));
    // Another key does not give the text back.
    auto other = BlockCipher(QStringLiteral("outra")).decipher(server.value().data);
    QVERIFY(!other || !other.value().contains(QLatin1String("segredo")));
}

void TestParameterBlocks::bole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("enrolment");
    QTest::addColumn<QStringList>("choices");

    QTest::newRow("empty") << QString() << QString() << QString() << QString() << QStringList{};
    QTest::newRow("3 lines: no web") << numbered(3) << QString() << QString() << QString() << QStringList{};
    QTest::newRow("4 lines: web only")
        << numbered(4) << numbered(4) << QString() << QString() << QStringList{};
    QTest::newRow("5 lines: web and site") << numbered(4) + "\r\n https://boletim.example/ " << numbered(4)
                                           << "https://boletim.example/" << QString() << QStringList{};

    QStringList eleven = numbered(11).split(QStringLiteral("\r\n"));
    eleven[7] = QStringLiteral("srv12");
    QTest::newRow("11 lines, line 8 of five characters: no enrolment")
        << eleven.join(QStringLiteral("\r\n")) << numbered(4) << "L5" << QString() << QStringList{};

    eleven[7] = QStringLiteral("srv123");
    QTest::newRow("11 lines, line 8 longer than five: enrolment 8-11")
        << eleven.join(QStringLiteral("\r\n")) << numbered(4) << "L5"
        << "srv123\r\nL9\r\nL10\r\nL11" << QStringList{};

    QStringList ten = numbered(10).split(QStringLiteral("\r\n"));
    ten[7] = QStringLiteral("servidor-matri");
    QTest::newRow("10 lines: no enrolment")
        << ten.join(QStringLiteral("\r\n")) << numbered(4) << "L5" << QString() << QStringList{};

    QStringList twelve = eleven;
    twelve.append(QStringLiteral(" 2024_ft , turma B,, 3ano "));
    QTest::newRow("12 lines: enrolment 8-12 and its choices")
        << twelve.join(QStringLiteral("\r\n")) << numbered(4) << "L5"
        << "srv123\r\nL9\r\nL10\r\nL11\r\n 2024_ft , turma B,, 3ano "
        << QStringList{"2024_ft", "turma B", "3ano"};
}

void TestParameterBlocks::bole()
{
    QFETCH(QString, text);
    QFETCH(QString, web);
    QFETCH(QString, site);
    QFETCH(QString, enrolment);
    QFETCH(QStringList, choices);
    auto parts = splitter().bole(text);
    QVERIFY2(parts, qPrintable(parts.error()));
    QCOMPARE(clear(parts.value().web), web);
    QCOMPARE(parts.value().siteAddress, site);
    QCOMPARE(clear(parts.value().enrolment), enrolment);
    QCOMPARE(parts.value().enrolmentChoices, choices);
}

void TestParameterBlocks::boleBlob_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<bool>("hasWeb");
    QTest::newRow("empty blob") << QByteArray() << false;
    // Not a packed blob at all: were it opened, it would fail.
    QTest::newRow("30 bytes") << test::pseudoRandomBytes(30, 3) << false;
    QTest::newRow("packed 4 lines") << packed::pack(numbered(4).toUtf8(), blobKey) << true;
}

void TestParameterBlocks::boleBlob()
{
    QFETCH(QByteArray, blob);
    QFETCH(bool, hasWeb);
    auto parts = splitter().boleBlob(blob, blobKey);
    QVERIFY2(parts, qPrintable(parts.error()));
    QCOMPARE(!parts.value().web.isEmpty(), hasWeb);
}

void TestParameterBlocks::serverAndMainBlobs()
{
    const QString text =
        QStringLiteral("local\r\ndados_demo1\r\ncorvela\r\nsenha çã\r\n\r\ngrupo\r\nkelum\r\nu\r\np");
    const QByteArray blob = packed::pack(text.toUtf8(), blobKey);
    auto server = splitter().serverBlob(blob, blobKey);
    QVERIFY2(server, qPrintable(server.error()));
    QCOMPARE(clear(server.value().data), QStringLiteral("local\r\ndados_demo1\r\ncorvela\r\nsenha çã"));
    QCOMPARE(clear(server.value().group), QStringLiteral("grupo\r\nkelum\r\nu\r\np"));
    auto main = splitter().mainBlob(blob, blobKey);
    QVERIFY2(main, qPrintable(main.error()));
    QCOMPARE(clear(main.value().common), QStringLiteral("grupo\r\nkelum\r\nu\r\np"));
}

void TestParameterBlocks::wrongBlobKeyFails()
{
    const QByteArray blob = packed::pack(numbered(12).toUtf8(), blobKey);
    // A wrong key makes both serverBlob and boleBlob fail.
    QVERIFY(!splitter().serverBlob(blob, "outra chave"));
    QVERIFY(!splitter().boleBlob(blob, "outra chave"));
    QVERIFY(!splitter().serverBlob(test::pseudoRandomBytes(200, 9), blobKey));
}

void TestParameterBlocks::enrolmentChoices_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one") << "escola" << QStringList{"escola"};
    QTest::newRow("trimmed, empty items dropped") << " a ,b,  , c" << QStringList{"a", "b", "c"};
}

void TestParameterBlocks::enrolmentChoices()
{
    QFETCH(QString, line);
    QFETCH(QStringList, choices);
    // enrolmentChoices is static, so no splitter or key is needed.
    QCOMPARE(ParameterBlocks::enrolmentChoices(line), choices);
}

QTEST_GUILESS_MAIN(TestParameterBlocks)
#include "tst_parameterblocks.moc"

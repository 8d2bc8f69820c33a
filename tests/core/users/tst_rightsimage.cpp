/*
 * Tests rights_image, which writes a list of right names as a table image with a single text
 * column and reads it back. knownBytes pins the exact bytes of one image, roundTrip checks that
 * reading and rewriting are stable, and the last two tests cover empty input and input that must
 * be refused.
 */
#include "core/users/RightsImage.h"

#include <QTest>

using namespace corvela;

class TestRightsImage : public QObject
{
    Q_OBJECT

private slots:
    void knownBytes();
    void roundTrip_data();
    void roundTrip();
    void emptyImageMeansNoRights();
    void imageWithoutTheColumnFails();
};

void TestRightsImage::knownBytes()
{
    // Built by hand from the stored layout: version 4, one text column "descr" of 30, one
    // description, then the rows as length-prefixed values. "Matérias" is 9 bytes in UTF-8.
    const QByteArray expected = QByteArray::fromHex("0400"
                                                    "0100"
                                                    "0500") +
                                "descr" +
                                QByteArray::fromHex("0100"
                                                    "1e00"
                                                    "00000000"
                                                    "0100"
                                                    "0500") +
                                "descr" +
                                QByteArray::fromHex("0000"
                                                    "0100"
                                                    "1e00"
                                                    "02000000"
                                                    "0c000000") +
                                "Cadastro Zap" + QByteArray::fromHex("09000000") +
                                QStringLiteral("Matérias").toUtf8();
    // write must match the hand-built bytes exactly, and read must give both names back in order.
    QCOMPARE(rights_image::write({QStringLiteral("Cadastro Zap"), QStringLiteral("Matérias")}).toHex(),
             expected.toHex());
    auto back = rights_image::read(expected);
    QVERIFY(back);
    QCOMPARE(back.value(), (QStringList{QStringLiteral("Cadastro Zap"), QStringLiteral("Matérias")}));
}

void TestRightsImage::roundTrip_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::newRow("none") << QStringList();
    // Nineteen names, several with non-ASCII letters, must survive the round trip in order.
    QTest::newRow("all nineteen") << QStringList{
        QStringLiteral("Unidades"),          QStringLiteral("Matérias"),
        QStringLiteral("Cadastro"),          QStringLiteral("Projetos Abrir"),
        QStringLiteral("Projetos Ações"),    QStringLiteral("Boletins"),
        QStringLiteral("Relatórios"),        QStringLiteral("Publique"),
        QStringLiteral("Gabaritos"),         QStringLiteral("Setorização"),
        QStringLiteral("Leitura de folhas"), QStringLiteral("Correção"),
        QStringLiteral("Agenda Provas App"), QStringLiteral("Grupo"),
        QStringLiteral("Importa Excel"),     QStringLiteral("Exporta Excel"),
        QStringLiteral("Importa TXT"),       QStringLiteral("Cadastro Tools"),
        QStringLiteral("Cadastro Zap")};
}

void TestRightsImage::roundTrip()
{
    QFETCH(QStringList, rights);
    const QByteArray image = rights_image::write(rights);
    auto back = rights_image::read(image);
    QVERIFY(back);
    QCOMPARE(back.value(), rights);
    // Writing what was read gives back the same bytes, so the image is stable under a read and
    // rewrite.
    QCOMPARE(rights_image::write(back.value()), image);
}

void TestRightsImage::emptyImageMeansNoRights()
{
    // Empty input is a success with no rights, not an error.
    auto rights = rights_image::read({});
    QVERIFY(rights);
    QVERIFY(rights.value().isEmpty());
}

void TestRightsImage::imageWithoutTheColumnFails()
{
    // The image carries the column name "nome" where the rights column "descr" is expected, so
    // read must refuse it. Four loose bytes must be refused too.
    const QByteArray other = QByteArray::fromHex("0400"
                                                 "0100"
                                                 "0400") +
                             "nome" +
                             QByteArray::fromHex("0100"
                                                 "1e00"
                                                 "00000000"
                                                 "0000"
                                                 "00000000");
    QVERIFY(!rights_image::read(other));
    QVERIFY(!rights_image::read("lixo"));
}

QTEST_GUILESS_MAIN(TestRightsImage)
#include "tst_rightsimage.moc"

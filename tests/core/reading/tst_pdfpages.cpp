/*
 * Tests extractPdfPages on PDFs written by a fixture whose page n carries n dark squares. Each
 * page becomes a JPEG named after the PDF plus _pj and the page number, and progress is reported
 * once per page. A stop flag ends extraction after the current page, and unreadable or missing
 * files fail. All tests share one temporary folder, so each uses its own PDF name.
 */
#include "core/reading/queue/PdfPages.h"
#include "support/PdfFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela::reading;

namespace {

// The thresholds are loose so JPEG noise does not move a pixel between dark and white.
bool dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 64;
}

bool white(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) > 240;
}

} // namespace

class TestPdfPages : public QObject
{
    Q_OBJECT

private slots:
    void everyPageBecomesAJpeg();
    void stopEndsAfterTheCurrentPage();
    void notAPdfIsAnError();

private:
    QTemporaryDir m_dir;
};

void TestPdfPages::everyPageBecomesAJpeg()
{
    const QString pdf = m_dir.path() + "/turma A.pdf";
    QVERIFY(corvela::test::writeSquaresPdf(pdf, 3));

    QStringList messages;
    const std::atomic<bool> stop = false;
    const auto extraction = extractPdfPages(
        pdf, [&](const QString& message, int, int) { messages.append(message); }, stop);
    QVERIFY2(extraction, qPrintable(extraction.error()));
    // One progress message per page, given as page over total.
    QCOMPARE(messages, (QStringList{"EXPERE 1/3", "EXPERE 2/3", "EXPERE 3/3"}));
    QCOMPARE(extraction.value().message, QStringLiteral("pronto.3 Imagens extraidas "));
    QVERIFY(!extraction.value().stopped);

    const QString stem = m_dir.path() + "/turma A_pj";
    QCOMPARE(extraction.value().files, (QStringList{stem + "1.jpg", stem + "2.jpg", stem + "3.jpg"}));
    for (int page = 1; page <= 3; ++page) {
        QImage image;
        QVERIFY(image.load(stem + QString::number(page) + ".jpg", "JPG"));
        // A4 at 300 dpi is 2480 x 3508 pixels.
        QVERIFY(qAbs(image.width() - 2480) <= 2);
        QVERIFY(qAbs(image.height() - 3508) <= 2);
        QVERIFY(white(image, 2400, 3400));
        for (int square = 0; square < 3; ++square)
            QCOMPARE(dark(image, 350 + square * 400, 350), square < page);
    }
}

void TestPdfPages::stopEndsAfterTheCurrentPage()
{
    const QString pdf = m_dir.path() + "/stop.pdf";
    QVERIFY(corvela::test::writeSquaresPdf(pdf, 3));

    std::atomic<bool> stop = false;
    const auto extraction = extractPdfPages(
        pdf, [&](const QString&, int page, int) { stop = page == 2; }, stop);
    QVERIFY(extraction);
    QVERIFY(extraction.value().stopped);
    QCOMPARE(extraction.value().files.size(), 2);
    QCOMPARE(extraction.value().message, QStringLiteral("pronto.2 Imagens extraidas "));
    QVERIFY(!QFileInfo::exists(m_dir.path() + "/stop_pj3.jpg"));
}

void TestPdfPages::notAPdfIsAnError()
{
    const QString path = m_dir.path() + "/broken.pdf";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 nothing else");
    file.close();

    const std::atomic<bool> stop = false;
    // A header with no body and a missing path both fail, even with no progress callback.
    QVERIFY(!extractPdfPages(path, {}, stop));
    QVERIFY(!extractPdfPages(m_dir.path() + "/missing.pdf", {}, stop));
}

QTEST_MAIN(TestPdfPages)
#include "tst_pdfpages.moc"

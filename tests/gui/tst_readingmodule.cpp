#include "batch/BatchStore.h"
#include "config/Settings.h"
#include "core/data/ScratchDatabase.h"
#include "data/DataModule.h"
#include "notify/RecordingNotifier.h"
#include "reading/ImageListModel.h"
#include "reading/ModuleNotice.h"
#include "reading/ProgressPanel.h"
#include "reading/ReadingModule.h"
#include "reading/identify/Identification.h"
#include "reading/queue/ImageList.h"
#include "reading/run/BatchRun.h"
#include "reading/session/ReadingSession.h"
#include "roster/RosterSchema.h"
#include "support/SheetSynth.h"
#include "templates/TemplatePackage.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;

class TestReadingModule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void noticeColours_data();
    void noticeColours();
    void noticeReturnsToThePanelColour();
    void gridColours_data();
    void gridColours();
    void progressPanel();
    void controlsAndNoticeRouting();
    void stopDuringTheBatch();

private:
    std::unique_ptr<ReadingModule> module();
    void writeWhitePage(const QString& name) const;

    QTemporaryDir m_root;
    std::unique_ptr<QTemporaryDir> m_images;
    RecordingNotifier m_notifier;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<data::DataModule> m_data;
};

void TestReadingModule::init()
{
    m_notifier.clear();
    m_images = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<Settings>(m_root.filePath(QStringLiteral("corvela.ini")));
}

void TestReadingModule::writeWhitePage(const QString& name) const
{
    QImage page(400, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QVERIFY(page.save(m_images->filePath(name), "JPG"));
}

std::unique_ptr<ReadingModule> TestReadingModule::module()
{
    if (!m_data)
        m_data = std::make_unique<data::DataModule>(data::ConnectionSettings{}, m_notifier);
    reading::ModuleStart start;
    start.rootFolder = m_root.path() + u'/';
    start.expectedType = QStringLiteral("Prova_A");
    start.layout.projectName = QStringLiteral("Prova");
    start.layout.reference = QStringLiteral("Prova_1");
    return std::make_unique<ReadingModule>(*m_data, *m_settings, m_notifier, start);
}

void TestReadingModule::noticeColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("white takes blue text") << "branco" << QColor(Qt::white) << QColor(Qt::blue);
    QTest::newRow("red, any case") << "Vermelho" << QColor(255, 62, 62) << QColor(Qt::white);
    QTest::newRow("green") << "verde" << QColor(0, 196, 0) << QColor(Qt::white);
    QTest::newRow("purple") << "ROXO" << QColor(83, 0, 132) << QColor(Qt::white);
    QTest::newRow("amber") << "ambar" << QColor(255, 91, 13) << QColor(Qt::white);
    QTest::newRow("black") << "preto" << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("blue") << "azul" << QColor(21, 138, 255) << QColor(Qt::white);
    QTest::newRow("unknown is blue") << "amarelo" << QColor(21, 138, 255) << QColor(Qt::white);
}

void TestReadingModule::noticeColours()
{
    QFETCH(QString, name);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    ModuleNotice notice;
    notice.showNotice(QStringLiteral("aviso"), name, 0);
    QCOMPARE(notice.text(), QStringLiteral("aviso"));
    QCOMPARE(notice.background(), background);
    QCOMPARE(notice.textColour(), text);
}

void TestReadingModule::noticeReturnsToThePanelColour()
{
    ModuleNotice notice;
    notice.showNotice(QStringLiteral("fica"), QStringLiteral("verde"), 0);
    notice.showNotice(QStringLiteral("passa"), QStringLiteral("vermelho"), 20);
    QCOMPARE(notice.background(), QColor(255, 62, 62));
    QTRY_COMPARE(notice.background(), ModuleNotice::kIdle);
    QVERIFY(notice.text().isEmpty());
}

void TestReadingModule::gridColours_data()
{
    QTest::addColumn<QString>("ja");
    QTest::addColumn<QString>("okc");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("saved row") << "s"
                               << "C" << QColor(208, 234, 217) << QColor(Qt::green);
    QTest::newRow("clean check") << "n"
                                 << "k" << QColor(0, 128, 0) << QColor(Qt::green);
    QTest::newRow("failed check") << "n"
                                  << "C" << QColor(174, 0, 4) << QColor(Qt::red);
    QTest::newRow("another column's letter") << "n"
                                             << "E" << QColor() << QColor(90, 121, 180);
}

// The roster column of one image row.
void TestReadingModule::gridColours()
{
    QFETCH(QString, ja);
    QFETCH(QString, okc);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    writeWhitePage(QStringLiteral("a.jpg"));
    reading::ImageList list(m_images->path(), QStringLiteral("Prova_A"));
    QVERIFY(list.getFilenames().saved.ok());
    list.table().setValue(0, u"ja", ja);
    list.table().setValue(0, u"okc", okc);
    list.setOnlyUnprocessed(false);
    ImageListModel model;
    model.setList(&list);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.countText(), QStringLiteral("1 imagens"));
    int column = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == u"okc")
            column = c;
    QVERIFY(column >= 0);
    const QModelIndex cell = model.index(0, column);
    QCOMPARE(cell.data().toString(), okc);
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), background);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), text);

    // Saved rows leave the grid while it shows only the unprocessed ones.
    list.setOnlyUnprocessed(true);
    model.refresh();
    QCOMPARE(model.rowCount(), ja == u"s" ? 0 : 1);
}

void TestReadingModule::progressPanel()
{
    ProgressPanel panel;
    QSignalSpy stop(&panel, &ProgressPanel::stopRequested);
    panel.begin();
    QCOMPARE(panel.counterText(), QStringLiteral("0/0"));
    panel.showProgress({4, 10, QStringLiteral("tempo estimado 2 minutos"), QStringLiteral("1 min"), 812.4});
    QCOMPARE(panel.counterText(), QStringLiteral("4/10"));
    QCOMPARE(panel.estimateText(), QStringLiteral("tempo estimado 2 minutos"));
    QCOMPARE(panel.elapsedText(), QStringLiteral("1 min"));
    QCOMPARE(panel.imageText(), QStringLiteral("812 ms"));
    QVERIFY(panel.stopButton()->isEnabled());
    panel.stopButton()->click();
    QCOMPARE(stop.count(), 1);
    // Stop is asked for once: the run ends after the image being read.
    QVERIFY(!panel.stopButton()->isEnabled());
}

void TestReadingModule::controlsAndNoticeRouting()
{
    auto m = module();
    for (const char* name : {"BabreImagens", "Bverifica", "Bum", "b_processalote", "Bgravacartao", "Btodas",
                             "Bconcilia", "Blimpa", "B_TRASH", "Bfecha"})
        QVERIFY2(m->findChild<QPushButton*>(QLatin1String(name)), name);
    QVERIFY(m->review() && m->folderBrowser() && m->phonePanel());
    QVERIFY(!m->findChild<QPushButton*>(QStringLiteral("Bgravacartao"))->isEnabled());

    // Dialogs are the program's; notices go to the module's own line.
    QVERIFY(!m->openFolder(m_images->path(), QString()));
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::AvisoModal).size(), 1);
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::AvisoModal).first().text,
             QStringLiteral("escolha imagen"));

    writeWhitePage(QStringLiteral("branca.jpg"));
    QVERIFY(!m->openFolder(m_images->path(), QStringLiteral("branca.jpg")));
    QCOMPARE(m->notice()->text(), QStringLiteral("não ativa projeto..."));
    QCOMPARE(m->notice()->background(), QColor(255, 62, 62));
    QVERIFY(!m_notifier.hasAviso(QStringLiteral("não ativa projeto...")));
    // The list is shown even though no project is active.
    QCOMPARE(m->imageModel()->rowCount(), 1);

    QSignalSpy closed(m.get(), &ReadingModule::closed);
    m->findChild<QPushButton*>(QStringLiteral("Bfecha"))->click();
    QCOMPARE(closed.count(), 1);
}

// "processa" runs on the window's thread, serving its events between images: "I" pressed while the
// first image is read ends the run after it, and the buttons that start work wait until it ends.
void TestReadingModule::stopDuringTheBatch()
{
    test::ScratchDatabase db;
    if (!db.create())
        QSKIP("CORVELA_TEST_DB_SOCKET is not set (scripts/test starts the test server)");
    // The offline module's connections go first: the connected one takes the same names.
    m_data.reset();
    m_data = db.connectedModule(m_notifier);
    QVERIFY(m_data);
    const QString form = QStringLiteral("A6Q_R30");
    const QByteArray key = "chave dos modelos do teste";
    reading::ModuleStart start;
    start.rootFolder = m_root.path() + u'/';
    start.expectedType = QStringLiteral("Prova_A");
    start.rosterTable = QStringLiteral("Prova_cad");
    start.layout.projectName = QStringLiteral("Prova");
    start.layout.reference = QStringLiteral("Prova_1");
    start.layout.clientCode = QStringLiteral("77");
    start.layout.sheets = {{1, test::shippedForm(form).mx()}};
    start.digitCount = test::kSynthDigits;
    start.questionCount = test::shippedForm(form).mx();
    start.reportKey = key;
    QVERIFY(batch::BatchStore(*m_data, m_notifier).abreLote(start.layout, 1).ok());
    QVERIFY(db.run(roster::rosterTemplate(start.rosterTable)));
    QFile cache(m_root.filePath(form + QStringLiteral(".pdr")));
    QVERIFY(cache.open(QIODevice::WriteOnly));
    cache.write(templates::packTemplate(test::shippedTemplate(form), key));
    cache.close();

    constexpr int kImages = 3;
    QSqlQuery insert(QSqlDatabase::database(QStringLiteral("admin_scratch")));
    insert.prepare(QStringLiteral("INSERT INTO Prova_cad (nome, na) VALUES (?, ?)"));
    for (quint32 seed = 600, made = 0; made < kImages; ++seed) {
        if (test::heldOutSeed(seed))
            continue;
        auto sheet = test::synthesiseSheet({test::shippedForm(form), seed, test::SheetKind::Clean});
        QVERIFY2(sheet, qPrintable(sheet.error()));
        QFile file(m_images->filePath(QStringLiteral("folha%1.jpg").arg(made)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(test::degrade(sheet.value().image, test::Degradation::Scan300, seed));
        insert.addBindValue(QStringLiteral("Aluna%1").arg(made));
        insert.addBindValue(sheet.value().number);
        QVERIFY(insert.exec());
        ++made;
    }

    ReadingModule m(*m_data, *m_settings, m_notifier, start);
    QVERIFY(m.openFolder(m_images->path(), QStringLiteral("folha0.jpg")));
    QCOMPARE(m.imageModel()->rowCount(), kImages);
    auto* one = m.findChild<QPushButton*>(QStringLiteral("Bum"));
    auto* run = m.findChild<QPushButton*>(QStringLiteral("b_processalote"));
    bool startersEnabled = true;
    bool panelShown = false;
    QTimer::singleShot(0, &m, [&] {
        startersEnabled = one->isEnabled() || run->isEnabled();
        panelShown = !m.progressPanel()->isHidden();
        m.progressPanel()->stopButton()->click();
    });
    run->click();

    QVERIFY(m.running() == false);
    QVERIFY(!startersEnabled);
    QVERIFY(panelShown);
    QVERIFY(m.progressPanel()->isHidden());
    QVERIFY(one->isEnabled() && run->isEnabled());
    QCOMPARE(m.progressPanel()->counterText(), QStringLiteral("1/3"));
    const MemTable& list = m.session().list()->table();
    QStringList ja;
    for (int row = 0; row < list.rowCount(); ++row)
        ja << list.text(row, u"ja");
    QCOMPARE(ja, (QStringList{"s", "n", "n"}));
    // The grid shows the two images left and counts them.
    QCOMPARE(m.imageModel()->rowCount(), 2);
    QCOMPARE(m.findChild<QLabel*>(QStringLiteral("Lcontador"))->text(), QStringLiteral("2 imagens"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestReadingModule test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_readingmodule.moc"

/*
 * Drives a real MainWindow through its start, client code entry, verification against a test
 * database, file dialogs and maintenance words, checking what the operator would see. init gives
 * each test a fresh temporary folder, which becomes both CORVELA_ROOT and the working directory,
 * and opens Settings on the configuration file found through folders. Most tests wait for
 * started() with QTRY macros, because the start sequence finishes only after show() returns to the
 * event loop. Where the window or a helper blocks in a modal dialog, a timer armed beforehand
 * fires inside that dialog's own event loop, reads the dialog and closes it.
 */
#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/local/Provisioner.h"
#include "gui/main/ClientCodePanel.h"
#include "gui/main/ClientSwitcherPanel.h"
#include "gui/main/InputConventions.h"
#include "gui/main/MainWindow.h"
#include "gui/main/QtTranslations.h"
#include "gui/notify/WidgetNotifier.h"
#include "gui/project/ProjectScreen.h"
#include "gui/widgets/FileDialogs.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/TestInstallation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace corvela;

namespace {

// Reads the label of the notice strip, which holds the text of the notice shown last, so tests can
// compare it right after a click.
QString stripText(MainWindow& w)
{
    return w.notifier().strip().panel()->text();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void managedFrameGrowsWithTheWindow_data();
    void managedFrameGrowsWithTheWindow();
    void fileDialogsSpeakPortugueseInTheClientFolder();
    void refusesToWorkOutsideTheRootFolder();
    void asksForTheCodeWhenNoneIsStored();
    void codePanelAllowsThreeAttempts();
    void verifiesTheDemoClientAndOffersIniciar();
    void releaseLaterRunsAfterTheTick();
    void maintenanceWordsRevealControls();

private:
    // Replaced in each init, so the previous test's folder is destroyed and removed only when the
    // next test starts.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<Settings> m_settings;
};

void TestMainWindow::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    // The environment variable and the working directory must agree:
    // refusesToWorkOutsideTheRootFolder shows that a working directory other than the root is
    // refused.
    qputenv("CORVELA_ROOT", m_root->path().toUtf8());
    QDir::setCurrent(m_root->path());
    m_settings = std::make_unique<Settings>(folders::configurationFile());
}

void TestMainWindow::cleanup()
{
    // Moves out of the temporary folder so it is not the working directory when the next init
    // destroys the old QTemporaryDir.
    QDir::setCurrent(QDir::tempPath());
}

void TestMainWindow::managedFrameGrowsWithTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    // This row resizes to the size the window already has, so it checks the layout as opened; the
    // second row checks a real enlargement.
    QTest::newRow("as it opens") << QSize(MainWindow::Width, MainWindow::Height);
    QTest::newRow("grown by the operator") << QSize(1500, 980);
}

// A window the desktop's title bar moves, resizes and maximises: it opens at 1024 x 700, its
// screens fill it at any size, and the notices keep to a band where they hide no button.
void TestMainWindow::managedFrameGrowsWithTheWindow()
{
    QFETCH(QSize, size);
    MainWindow w(*m_settings);
    QCOMPARE(w.size(), QSize(MainWindow::Width, MainWindow::Height));
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(w.minimumSize().width() <= MainWindow::Width && w.minimumSize().height() <= MainWindow::Height);
    // Minimum no larger than the opening size and maximum beyond 4000 pixels mean the operator can
    // both shrink and grow the window.
    QVERIFY(w.maximumSize().width() > 4000 && w.maximumSize().height() > 4000);
    QCOMPARE(w.windowTitle(), QStringLiteral("Corvela - Tarnu Sistemas"));
    // The start writes the moment into the configuration at once.
    QVERIFY(
        !Settings(folders::configurationFile()).text(Settings::general(), QStringLiteral("data")).isEmpty());

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(w.started());
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
    // The start host takes the full width and leaves the strip's height free at the bottom; at
    // 1500 x 980 it must be 1500 x (980 - kHeight).
    QTRY_COMPARE(w.startHost()->size(), QSize(size.width(), size.height() - NoticeStrip::kHeight));
    auto* startPanel = w.findChild<QWidget*>(QStringLiteral("Pinicio"));
    QCOMPARE(startPanel->size(), w.startHost()->size());
    // The exit button follows the right edge.
    auto* exit = w.findChild<QPushButton*>(QStringLiteral("Bsair"));
    // The top right corner of the exit button must lie within 40 pixels of the right edge at
    // either size.
    QVERIFY(exit->mapTo(&w, exit->rect().topRight()).x() > size.width() - 40);

    w.notifier().aviso({Notice::Progress, QStringLiteral("carregando Grupos"), Notice::ShortRead});
    const NoticeStrip& strip = w.notifier().strip();
    QVERIFY(strip.isVisible());
    const QRect notice = strip.geometry();
    // QRect::bottomRight is one pixel inside, so the strip ends kMargin pixels from the right edge
    // and on the window's last row.
    QCOMPARE(notice.bottomRight(), QPoint(size.width() - NoticeStrip::kMargin - 1, size.height() - 1));
    // Every visible button outside the strip must stay clear of the notice band; the failure
    // message names the button that overlaps it.
    for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || strip.isAncestorOf(button))
            continue;
        const QRect placed(button->mapTo(&w, QPoint()), button->size());
        QVERIFY2(!placed.intersects(notice), qPrintable(button->objectName() + u' ' + button->text()));
    }
}

// Qt's own dialogs speak Portuguese, and a screen without a folder of its own opens the file
// dialog in the client's folder, not the program's.
void TestMainWindow::fileDialogsSpeakPortugueseInTheClientFolder()
{
    QVERIFY(loadQtTranslations(*qApp));
    const QString clientFolder = m_root->filePath(QStringLiteral("ClienteDEMO1"));
    QVERIFY(QDir().mkpath(clientFolder));
    setDialogFolder(clientFolder);

    QString shownFolder;
    QString lookIn;
    QStringList buttons;
    QTimer poll;
    // openFileName blocks in the modal file dialog, so this poll runs inside that dialog's loop;
    // rejecting the dialog makes openFileName return an empty string.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        shownFolder = dialog->directory().absolutePath();
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel")))
            lookIn = label->text();
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            buttons << button->text();
        dialog->reject();
    });
    poll.start(10);
    QCOMPARE(openFileName(nullptr, QStringLiteral("Abre planilha"), QStringLiteral("planilhas (*.xlsx)")),
             QString());
    QCOMPARE(shownFolder, QDir(clientFolder).absolutePath());
    QCOMPARE(lookIn, QStringLiteral("Procurar em:"));
    // Sorted so the comparison does not depend on the order in which the style lays out the
    // buttons.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("&Abrir"), QStringLiteral("Cancelar")}));

    // A folder that is gone is no place to open in.
    setDialogFolder(m_root->filePath(QStringLiteral("sumiu")));
    // A stored folder that does not exist falls back to rootFolder(), while dialogFolderOr uses
    // the fallback it is given instead.
    QCOMPARE(dialogFolder(), rootFolder());
    QCOMPARE(dialogFolderOr(clientFolder), clientFolder);
}

void TestMainWindow::refusesToWorkOutsideTheRootFolder()
{
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("elsewhere")));
    // The working directory is one level below the root, which the window must refuse.
    QDir::setCurrent(m_root->path() + QStringLiteral("/elsewhere"));
    MainWindow w(*m_settings);
    w.show();
    QString shown;
    QString caption;
    // Armed before inicio(), which blocks while the notifier's dialog is open; Escape closes the
    // dialog and lets inicio() return.
    QTimer::singleShot(50, [&] {
        shown = w.notifier().dialog().messageLabel()->text();
        caption = w.notifier().dialog().messageButton()->text().trimmed();
        QTest::keyClick(&w.notifier().dialog(), Qt::Key_Escape);
    });
    w.inicio();
    QCOMPARE(shown, QStringLiteral("sistema não opera fora da pasta raiz!"));
    // The dialog's button shows the expected root folder, so the operator sees where the program
    // must run.
    QCOMPARE(caption, rootFolder());
    QVERIFY(!w.started());
    QVERIFY(!w.conectarButton()->isVisible());
}

void TestMainWindow::asksForTheCodeWhenNoneIsStored()
{
    // A code is stored, yet the label stays empty and conectar asks for a code, so a stored value
    // like ABC counts as no code.
    m_settings->setText(Settings::general(), QStringLiteral("codigo"), QStringLiteral("ABC"));
    MainWindow w(*m_settings);
    w.show();
    QTRY_VERIFY(w.started());
    QVERIFY(w.codeLabel()->text().isEmpty());
    QTest::mouseClick(w.conectarButton(), Qt::LeftButton);
    QVERIFY(w.clientCodePanel()->isVisible());
    QVERIFY(!w.conectarButton()->isVisible());
    QCOMPARE(stripText(w), QStringLiteral("digite código de cliente"));
    // Escape gives up and brings "conectar" back.
    QTest::keyClick(w.clientCodePanel()->input(), Qt::Key_Escape);
    QVERIFY(!w.clientCodePanel()->isVisible());
    QVERIFY(w.conectarButton()->isVisible());
}

void TestMainWindow::codePanelAllowsThreeAttempts()
{
    MainWindow w(*m_settings);
    w.show();
    QTRY_VERIFY(w.started());
    QTest::mouseClick(w.conectarButton(), Qt::LeftButton);
    QLineEdit* input = w.clientCodePanel()->input();
    // Codes of four, six and one characters each give the same error notice and leave the panel
    // open for another attempt.
    for (const char* code : {"ABCD", "ABCDEF", "X"}) {
        input->setText(QString::fromLatin1(code));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(stripText(w), QStringLiteral("código erro..."));
    }
    input->setText(QStringLiteral("DEMO1"));
    QTest::keyClick(input, Qt::Key_Return);
    // DEMO1 gets a different notice from the error ones, and codigo in the file on disk stays
    // empty.
    QCOMPARE(stripText(w), QStringLiteral("Solicite código válido..."));
    QCOMPARE(Settings(folders::configurationFile()).text(Settings::general(), QStringLiteral("codigo")),
             QString());
}

void TestMainWindow::verifiesTheDemoClientAndOffersIniciar()
{
    test::DatabaseTestCase server(QStringLiteral("mw_"));
    // The prefix mw_ names this test's objects in the test server.
    CORVELA_START_DATABASE(server, Server);
    const LocalNames& names = server.names();
    // The key file must sit in the root folder before KeyStore::load; value() assumes the load
    // succeeded.
    QVERIFY(
        QFile::copy(test::sourcePath(QStringLiteral("data/keys.ini")), rootFolder() + KeyStore::fileName()));
    {
        const Status provisioned =
            Provisioner(server.root(), KeyStore::load(rootFolder() + KeyStore::fileName()).value(),
                        rootFolder(), names)
                .run();
        QVERIFY2(provisioned, qPrintable(provisioned.error()));
    }
    // These settings point the window at the test server's port and preset DEMO1 so the label
    // shows it at start.
    m_settings->setText(Settings::general(), QStringLiteral("servidor"), QStringLiteral("externo"));
    m_settings->setNumber(Settings::general(), QStringLiteral("portaLocal"), server.port());
    m_settings->setText(Settings::general(), QStringLiteral("codigo"), QStringLiteral("DEMO1"));
    {
        MainWindow w(*m_settings);
        w.show();
        QTRY_VERIFY(w.started());
        QCOMPARE(w.codeLabel()->text(), QStringLiteral("DEMO1"));
        QVERIFY(!w.iniciarButton()->isVisible());
        QTest::mouseClick(w.conectarButton(), Qt::LeftButton);
        QCOMPARE(stripText(w), QStringLiteral("Verificado ok"));
        QVERIFY(w.iniciarButton()->isVisible());
        QVERIFY(!w.conectarButton()->isVisible());
        // From here on the file dialogs open among the client's files.
        QCOMPARE(dialogFolder(), folders::client(QStringLiteral("DEMO1")));
        // The switcher lists the provisioned client and choosing it verifies it again.
        QVERIFY(w.clientsButton()->isVisible());
        QTest::mouseClick(w.clientsButton(), Qt::LeftButton);
        QVERIFY(w.clientSwitcher()->isVisible());
        QCOMPARE(w.clientSwitcher()->shownCode(), QStringLiteral("DEMO1"));
        QTest::mouseClick(w.clientSwitcher()->findChild<QPushButton*>(), Qt::LeftButton);
        QVERIFY(!w.clientSwitcher()->isVisible());
        QCOMPARE(stripText(w), QStringLiteral("Verificado ok"));
        QVERIFY(w.iniciarButton()->isVisible());

        // The spy is attached before the click so the single emission is counted.
        QSignalSpy started(&w, &MainWindow::iniciarRequested);
        QTest::mouseClick(w.iniciarButton(), Qt::LeftButton);
        QCOMPARE(started.size(), 1);
        QVERIFY(w.projectScreen() && w.projectScreen()->isVisible());
        QVERIFY(QDir(folders::client(QStringLiteral("DEMO1"))).exists());
    }
    QVERIFY(test::dropInstallation(server.root(), names));
}

void TestMainWindow::releaseLaterRunsAfterTheTick()
{
    MainWindow w(*m_settings);
    QPointer<QWidget> work = new QWidget(&w);
    bool reopened = false;
    // Right after the call the widget still exists and the callback has not run; both happen only
    // once the event loop turns, hence QTRY_VERIFY.
    w.releaseLater(work, [&] { reopened = true; });
    QVERIFY(work);
    QVERIFY(!reopened);
    QTRY_VERIFY(!work);
    QVERIFY(reopened);
}

void TestMainWindow::maintenanceWordsRevealControls()
{
    QVERIFY(
        QFile::copy(test::sourcePath(QStringLiteral("data/keys.ini")), rootFolder() + KeyStore::fileName()));
    const KeyStore keys = KeyStore::load(rootFolder() + KeyStore::fileName()).value();
    // Declared before the window, so it outlives the window that holds a pointer to it.
    InputConventions conventions;
    MainWindow w(*m_settings);
    w.setConventions(&conventions);
    w.show();
    QTRY_VERIFY(w.started());
    auto type = [&](const QString& word) {
        w.focusSink()->setText(word);
        QTest::keyClick(w.focusSink(), Qt::Key_Return);
    };
    type(QStringLiteral("qualquer coisa"));
    QVERIFY(!w.publishButton()->isVisible());
    QVERIFY(!conventions.deletionAllowed());
    // Maintenance words come from the copied key file through KeyStore, so the test never spells
    // them out.
    type(keys.maintenanceWord(QStringLiteral("publicar")));
    QVERIFY(w.publishButton()->isVisible());
    // An accepted word is cleared from the focus sink.
    QVERIFY(w.focusSink()->text().isEmpty());
    type(keys.maintenanceWord(QStringLiteral("apagar")));
    QVERIFY(conventions.deletionAllowed());
    // The same word typed twice switches deletion off again, so the word toggles it.
    type(keys.maintenanceWord(QStringLiteral("apagar")));
    QVERIFY(!conventions.deletionAllowed());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

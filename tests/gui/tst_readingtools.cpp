/*
 * Drives ToolsPanel and ChecksPanel through real mouse clicks on their named child controls, then
 * checks button captions, the settings struct each panel exposes, values written to an ini file,
 * notices captured by a RecordingNotifier, and emitted signals. init() gives each test run a fresh
 * temporary directory and Settings, and drops any panel left from the run before. tools() and
 * checksPanel() build their panel only on first use, so a test can write settings first and have
 * the new panel load them. Reading through a freshly opened Settings on the same path shows what
 * the panel stored on disk. Resetting a panel over reopened Settings stands for a restart.
 */
#include "core/config/Settings.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "gui/reading/tools/ChecksPanel.h"
#include "gui/reading/tools/ToolsPanel.h"
#include "gui/reading/tools/ValueButton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace corvela;

// Registers RerunBlock with the meta-type system so rerunBlocked_data can use it as a column type
// and rerunBlocked can QFETCH it.
Q_DECLARE_METATYPE(corvela::RerunBlock)

namespace {

// The panel value a control stands for, so that a step is seen in what the reader gets.
int panelValue(const reading::NormaliseSettings& s, const QString& name)
{
    // Maps each control's object name to the NormaliseSettings field it drives. A name missing
    // from the table reaches qFatal below and aborts the run, so a misspelt data row cannot
    // quietly compare against some default.
    const std::pair<const char*, int> values[] = {
        {"LmaxW", s.maxWidth},          {"BintPag", s.pageIntensity},
        {"BintMarca", s.markIntensity}, {"BcortaMargem", s.cornerMargin},
        {"Bborda", s.border},           {"Bbw", s.bwThreshold},
        {"Lvez", s.autoWhiteTimes},     {"BcortaE", s.cut.left},
        {"BcortaD", s.cut.right},       {"BcortaS", s.cut.top},
        {"BcortaI", s.cut.bottom},      {"Bgira", s.manualRotation},
        {"Bgamma", s.tone.gamma},       {"Bcontraste", s.tone.contrast},
        {"Bbrilho", s.tone.brightness}, {"Llow", s.tone.low},
        {"Lmid", s.tone.mid},           {"Lhigh", s.tone.high},
        {"LrangeLow", s.tone.rangeLow}, {"LrangeHigh", s.tone.rangeHigh},
    };
    // A linear scan that returns on the first key equal to the name.
    for (const auto& [key, value] : values)
        if (name == QLatin1String(key))
            return value;
    // qFatal does not return, so no value is needed after it.
    qFatal("no panel value for %s", qPrintable(name));
}

// '+' is a left click, '-' a right click.
void clickSteps(QWidget* button, const QString& steps)
{
    // Any character other than '+' counts as a right click, so "--" is two right clicks.
    for (QChar step : steps)
        QTest::mouseClick(button, step == u'+' ? Qt::LeftButton : Qt::RightButton);
}

// Builds a run of identical steps. For example, times(40, u'+') gives forty left clicks, enough to
// push a control past its top limit.
QString times(int count, QChar step)
{
    return QString(count, step);
}

} // namespace

// Qt Test runs each private slot as a test function, feeding a slot from its _data slot's rows
// when it has one.
class TestReadingTools : public QObject
{
    Q_OBJECT

private slots:
    // Called before every test run, so no panel, settings file or notice carries over from one run
    // to the next.
    void init();

    void valueSteps_data();
    void valueSteps();
    void persistedValues_data();
    void persistedValues();
    void sessionValuesNotKept();
    void loadsAndClampsSettingsFile();
    void blackWhiteSwitchEnablesThreshold();
    void rerunAfterBurst_data();
    void rerunAfterBurst();
    void rerunBlocked_data();
    void rerunBlocked();
    void cutRefusedWhileCutting();
    void borderAndCutMessages();

    void checkSwitches_data();
    void checkSwitches();
    void checksLoadFromSettings();
    void bookletNeedsRegion();
    void forcedLetter();

private:
    // Builds the tools panel on first call and returns the same one until it is reset.
    ToolsPanel& tools();
    ChecksPanel& checksPanel();
    // findChild searches the panel's whole widget tree by object name and type. A missing control
    // aborts the binary through qFatal instead of failing one row.
    template <typename T> T* child(QWidget& panel, const QString& name)
    {
        auto* widget = panel.findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    // Opens a second Settings object on the same ini path, so the check reads what reached the
    // file rather than the state held in m_settings.
    std::unique_ptr<Settings> reopenSettings() const { return std::make_unique<Settings>(m_iniPath); }

    // Owns the temporary directory that holds the ini file. Replacing it deletes the old directory
    // along with the file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_iniPath;
    // One recorder shared by both panels. init() clears it, so lastAviso() only sees notices from
    // the current run.
    RecordingNotifier m_notifier;
    std::unique_ptr<Settings> m_settings;
    // The panels are declared after m_settings and m_notifier. Members are destroyed in reverse
    // order, so the panels go before the objects they were built from.
    std::unique_ptr<ToolsPanel> m_tools;
    std::unique_ptr<ChecksPanel> m_checks;
};

void TestReadingTools::init()
{
    // The panels are dropped before the Settings they were built over is replaced.
    m_tools.reset();
    m_checks.reset();
    // Assigning a new directory destroys the previous QTemporaryDir, which removes the last run's
    // ini file.
    m_dir = std::make_unique<QTemporaryDir>();
    m_iniPath = m_dir->filePath(QStringLiteral("corvela.ini"));
    m_settings = std::make_unique<Settings>(m_iniPath);
    m_notifier.clear();
}

ToolsPanel& TestReadingTools::tools()
{
    // The panel is built on first use over whatever m_settings holds at that moment, then shown so
    // the simulated clicks act on a visible widget.
    if (!m_tools) {
        m_tools = std::make_unique<ToolsPanel>(*m_settings, m_notifier);
        m_tools->show();
    }
    return *m_tools;
}

ChecksPanel& TestReadingTools::checksPanel()
{
    // Built lazily, like tools(), so flags written beforehand are what the panel loads.
    if (!m_checks) {
        m_checks = std::make_unique<ChecksPanel>(*m_settings, m_notifier);
        m_checks->show();
    }
    return *m_checks;
}

// Each row gives a control, a click string, and the value and caption expected afterwards.
// Starting values follow from the rows. LmaxW starts at 700 and moves 50 per step within 250 to
// 2000: one '+' gives 750, "--" gives 600.
void TestReadingTools::valueSteps_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("caption");

    QTest::newRow("width up") << "LmaxW"
                              << "+" << 750 << "750 px";
    QTest::newRow("width down") << "LmaxW"
                                << "--" << 600 << "600 px";
    // From 700, reaching 2000 takes 26 clicks, so the rest of the 40 clicks must leave the value
    // at the top.
    QTest::newRow("width top") << "LmaxW" << times(40, u'+') << 2000 << "2000 px";
    QTest::newRow("width bottom") << "LmaxW" << times(40, u'-') << 250 << "250 px";
    // The page intensity starts at 50 and steps by 5 within 10 to 100.
    QTest::newRow("page up") << "BintPag"
                             << "+" << 55 << "55%";
    QTest::newRow("page top") << "BintPag" << times(20, u'+') << 100 << "100%";
    QTest::newRow("page bottom") << "BintPag" << times(20, u'-') << 10 << "10%";
    QTest::newRow("mark down") << "BintMarca"
                               << "-" << 25 << "25";
    QTest::newRow("mark top") << "BintMarca" << times(20, u'+') << 95 << "95";
    QTest::newRow("border up") << "Bborda"
                               << "+" << 2 << "2%";
    // The border starts at 1 and steps by 1: "---" reaches 0 after one click, and the other two
    // must stay at the floor.
    QTest::newRow("border off") << "Bborda"
                                << "---" << 0 << "0%";
    QTest::newRow("border top") << "Bborda" << times(15, u'+') << 10 << "10%";
    // The threshold starts at 120 and steps by 10 up to 200. Eight clicks reach 200, so a ninth
    // saturates. Twelve right clicks reach 0, the thirteenth gives -1 (automatic), and further
    // clicks stay at -1.
    QTest::newRow("threshold up") << "Bbw"
                                  << "+" << 130 << "130";
    QTest::newRow("threshold saturates") << "Bbw" << times(9, u'+') << 200 << "200";
    QTest::newRow("threshold to zero") << "Bbw" << times(12, u'-') << 0 << "0";
    QTest::newRow("threshold automatic") << "Bbw" << times(13, u'-') << -1 << "-1";
    QTest::newRow("threshold stays automatic") << "Bbw" << times(15, u'-') << -1 << "-1";
    // The repeat count starts at 1 and stays between 1 and 5.
    QTest::newRow("times up") << "Lvez"
                              << "++" << 3 << "3x";
    QTest::newRow("times top") << "Lvez" << times(9, u'+') << 5 << "5x";
    QTest::newRow("times bottom") << "Lvez"
                                  << "-" << 1 << "1x";
    // Rotation moves in 90° steps and wraps. Four '+' return to 0, one '-' goes 0→270, and three
    // '-' go 0→270→180→90.
    QTest::newRow("rotation up") << "Bgira"
                                 << "+" << 90 << "90°";
    QTest::newRow("rotation wraps up") << "Bgira"
                                       << "++++" << 0 << "0°";
    QTest::newRow("rotation wraps down") << "Bgira"
                                         << "-" << 270 << "270°";
    QTest::newRow("rotation half") << "Bgira"
                                   << "---" << 90 << "90°";
    // Each cut side starts at 0 and steps by 1 up to 100, so 105 clicks on the top cut saturate at
    // 100.
    QTest::newRow("cut left") << "BcortaE"
                              << "+" << 1 << "1%";
    QTest::newRow("cut bottom floor") << "BcortaI"
                                      << "-" << 0 << "0%";
    QTest::newRow("cut top top") << "BcortaS" << times(105, u'+') << 100 << "100%";
    QTest::newRow("gamma up") << "Bgamma"
                              << "+" << 10 << "10%";
    QTest::newRow("contrast floor") << "Bcontraste" << times(12, u'-') << -100 << "-100%";
    QTest::newRow("brightness top") << "Bbrilho" << times(12, u'+') << 100 << "100%";
    QTest::newRow("low top") << "Llow" << times(14, u'+') << 127 << "127";
    // The mid level starts at 127, its top, and steps by 10, so one '-' gives 117.
    QTest::newRow("mid kept at top") << "Lmid"
                                     << "+" << 127 << "127";
    QTest::newRow("mid down") << "Lmid"
                              << "-" << 117 << "117";
    QTest::newRow("high kept at top") << "Lhigh"
                                      << "+" << 255 << "255";
    QTest::newRow("range low up") << "LrangeLow"
                                  << "+" << 10 << "10";
    QTest::newRow("range high down") << "LrangeHigh"
                                     << "-" << 245 << "245";
}

void TestReadingTools::valueSteps()
{
    QFETCH(QString, name);
    QFETCH(QString, steps);
    QFETCH(int, value);
    QFETCH(QString, caption);

    // The black-and-white switch is turned on for every row. The threshold button is disabled
    // while it is off (see blackWhiteSwitchEnablesThreshold), and clicks on it would then do
    // nothing.
    child<QPushButton>(tools(), QStringLiteral("BligaBW"))->click();
    auto* button = child<ValueButton>(tools(), name);
    QVERIFY(button->isEnabled());
    clickSteps(button, steps);
    QCOMPARE(button->value(), value);
    QCOMPARE(button->text(), caption);
    // Checks that the step reached the settings the panel hands on, not only the button's own
    // value and caption.
    QCOMPARE(panelValue(tools().settings(), name), value);
}

// Each row gives the ini section and key where the clicked value is stored, and the caption
// expected once a new panel loads it.
void TestReadingTools::persistedValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("caption");

    const QString config = QStringLiteral("config");
    QTest::newRow("width") << "LmaxW"
                           << "-" << config << "maxW" << 650 << "650 px";
    QTest::newRow("page") << "BintPag"
                          << "++" << config << "intpag" << 60 << "60%";
    QTest::newRow("mark") << "BintMarca"
                          << "+" << config << "intmar" << 35 << "35";
    QTest::newRow("border") << "Bborda"
                            << "-" << config << "szborda" << 0 << "0%";
    // Thirteen right clicks from 120 reach automatic, so the file must hold -1 itself.
    QTest::newRow("threshold") << "Bbw" << times(13, u'-') << config << "bw" << -1 << "-1";
}

void TestReadingTools::persistedValues()
{
    QFETCH(QString, name);
    QFETCH(QString, steps);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(int, stored);
    QFETCH(QString, caption);

    child<QPushButton>(tools(), QStringLiteral("BligaBW"))->click();
    clickSteps(child<ValueButton>(tools(), name), steps);
    // A freshly opened Settings sees the value while the panel is still open, which shows that the
    // click itself writes the file.
    QCOMPARE(reopenSettings()->number(section, key), stored);

    // Replacing Settings and then the panel stands for a restart. The next tools() call builds a
    // new panel that reads only the file.
    m_settings = reopenSettings();
    m_tools.reset();
    QCOMPARE(child<ValueButton>(tools(), name)->text(), caption);
    QCOMPARE(panelValue(tools().settings(), name), stored);
}

// The three switches start on. Turning each off must write false to the file at once, so the off
// state outlasts a reload. Rotation, cut and tone changes are never written, so they return to
// their defaults.
void TestReadingTools::sessionValuesNotKept()
{
    struct Switch
    {
        const char* name;
        const char* section;
        const char* key;
    };
    // Each entry gives a control name and the section and key of its stored flag. The key differs
    // from the control name for two of the three.
    const Switch kept[] = {{"LedMaxW", "config", "LedMaxW"},
                           {"LedGiraAuto", "config", "giraauto"},
                           {"LEDdesintorta", "geral", "mododes"}};
    for (const Switch& s : kept) {
        auto* button = child<QPushButton>(tools(), QString::fromLatin1(s.name));
        QVERIFY2(button->isChecked(), s.name);
        button->click();
        QVERIFY2(!reopenSettings()->flag(QString::fromLatin1(s.section), QString::fromLatin1(s.key)), s.name);
    }
    // With LEDdesintorta off, its caption reads "escaner".
    QCOMPARE(child<QPushButton>(tools(), QStringLiteral("LEDdesintorta"))->text(), QStringLiteral("escaner"));
    // A copy taken now, so later clicks cannot change what is checked here.
    const reading::NormaliseSettings off = tools().settings();
    QVERIFY(!off.maxWidthOn);
    QVERIFY(!off.autoRotate);
    QVERIFY(!off.celular);

    // The operator's rotation, cut and tone last for the session only.
    clickSteps(child<ValueButton>(tools(), QStringLiteral("Bgira")), QStringLiteral("+"));
    clickSteps(child<ValueButton>(tools(), QStringLiteral("BcortaE")), QStringLiteral("++"));
    // Bcorta and LedAjuste switch the cut and the tone on. The steps before set a rotation and a
    // left cut to see whether they survive the reload.
    child<QPushButton>(tools(), QStringLiteral("Bcorta"))->click();
    child<QPushButton>(tools(), QStringLiteral("LedAjuste"))->click();
    QVERIFY(tools().settings().cut.on);
    QVERIFY(tools().settings().tone.on);

    // A reload over the same file. The three switches must stay off, while rotation, cut and tone
    // must be back at 0 and off.
    m_settings = reopenSettings();
    m_tools.reset();
    const reading::NormaliseSettings reloaded = tools().settings();
    QVERIFY(!reloaded.maxWidthOn);
    QVERIFY(!reloaded.autoRotate);
    QVERIFY(!reloaded.celular);
    QCOMPARE(child<QPushButton>(tools(), QStringLiteral("LEDdesintorta"))->text(), QStringLiteral("escaner"));
    QCOMPARE(reloaded.manualRotation, 0);
    QCOMPARE(reloaded.cut.left, 0);
    QVERIFY(!reloaded.cut.on);
    QVERIFY(!reloaded.tone.on);
    QCOMPARE(child<ValueButton>(tools(), QStringLiteral("Bgira"))->text(), QStringLiteral("0°"));
}

// The values are written before the panel is first built, so it must load them. intpag 3 is below
// the floor of 10 and bw 250 is above the top of 200, so both are clamped. maxW 900 and szborda 4
// are within range and show as stored.
void TestReadingTools::loadsAndClampsSettingsFile()
{
    const QString config = Settings::config();
    m_settings->setNumber(config, QStringLiteral("maxW"), 900);
    m_settings->setNumber(config, QStringLiteral("intpag"), 3);
    m_settings->setNumber(config, QStringLiteral("bw"), 250);
    m_settings->setNumber(config, QStringLiteral("cortamargem"), 7);
    m_settings->setNumber(config, QStringLiteral("szborda"), 4);

    QCOMPARE(child<ValueButton>(tools(), QStringLiteral("LmaxW"))->text(), QStringLiteral("900 px"));
    QCOMPARE(child<ValueButton>(tools(), QStringLiteral("BintPag"))->text(), QStringLiteral("10%"));
    QCOMPARE(child<ValueButton>(tools(), QStringLiteral("Bbw"))->text(), QStringLiteral("200"));
    QCOMPARE(child<ValueButton>(tools(), QStringLiteral("Bborda"))->text(), QStringLiteral("4%"));
    // The corner margin loads and reaches the settings even though its button is disabled, so its
    // value can only come from the file.
    auto* margin = child<ValueButton>(tools(), QStringLiteral("BcortaMargem"));
    QCOMPARE(margin->text(), QStringLiteral("7"));
    QVERIFY(!margin->isEnabled());
    QCOMPARE(tools().settings().cornerMargin, 7);
}

void TestReadingTools::blackWhiteSwitchEnablesThreshold()
{
    // Black-and-white is off by default, and with it the threshold control.
    auto* threshold = child<ValueButton>(tools(), QStringLiteral("Bbw"));
    auto* onOff = child<QPushButton>(tools(), QStringLiteral("BligaBW"));
    QVERIFY(!threshold->isEnabled());
    QVERIFY(!tools().settings().blackWhite);
    // A click on the disabled button is ignored, so the value stays at its default of 120.
    QTest::mouseClick(threshold, Qt::LeftButton);
    QCOMPARE(threshold->value(), 120);

    onOff->click();
    QVERIFY(threshold->isEnabled());
    QVERIFY(tools().settings().blackWhite);
    onOff->click();
    QVERIFY(!threshold->isEnabled());
    QVERIFY(!tools().settings().blackWhite);
}

// Each row is a burst of clicks made one after another, with the number of rerunRequested signals
// expected. Any burst of changes that affect the result yields one signal. Controls whose settings
// take effect only on load yield none.
void TestReadingTools::rerunAfterBurst_data()
{
    QTest::addColumn<QStringList>("burst");
    QTest::addColumn<int>("reruns");

    QTest::newRow("values") << QStringList{"LmaxW", "BintPag", "BintMarca", "Bborda", "LmaxW"} << 1;
    QTest::newRow("switches") << QStringList{"LedMaxW", "BligaBW", "Bcorta", "LedAjuste"} << 1;
    QTest::newRow("cut and tone") << QStringList{"BcortaE", "BcortaD", "Bgamma", "Llow", "LrangeLow"} << 1;
    QTest::newRow("threshold") << QStringList{"BligaBW", "Bbw", "Bbw"} << 1;
    QTest::newRow("load-only settings")
        << QStringList{"Bgira", "LedGiraAuto", "LEDdesintorta", "BautoWhite", "Lvez"} << 0;
}

void TestReadingTools::rerunAfterBurst()
{
    QFETCH(QStringList, burst);
    QFETCH(int, reruns);

    // The spy is attached before any click so that every emission is counted.
    QSignalSpy spy(&tools(), &ToolsPanel::rerunRequested);
    for (const QString& name : burst)
        QTest::mouseClick(child<QPushButton>(tools(), name), Qt::LeftButton);
    // QTRY_COMPARE keeps the event loop running until the count matches, which lets the delayed
    // rerun fire. A row expecting zero skips it, since it would pass at once.
    if (reruns > 0)
        QTRY_COMPARE(spy.count(), reruns);
    // Waiting three rerun delays more shows that no further signal turns up after the first one.
    QTest::qWait(3 * ToolsPanel::kRerunDelayMs);
    QCOMPARE(spy.count(), reruns);
}

void TestReadingTools::rerunBlocked_data()
{
    // Each row pairs a reason the panel is told it cannot rerun with the error notice it must
    // show.
    QTest::addColumn<RerunBlock>("block");
    QTest::addColumn<QString>("message");

    QTest::newRow("re-run under way") << RerunBlock::Rerunning << "LedLanca  ...";
    QTest::newRow("cut under way") << RerunBlock::Cutting << "ledespera";
    QTest::newRow("no image") << RerunBlock::NoImage << "Ledima    ...";
}

void TestReadingTools::rerunBlocked()
{
    QFETCH(RerunBlock, block);
    QFETCH(QString, message);

    // The query always reports the row's reason. The click on BintPag that would schedule a rerun
    // must instead produce only the error notice.
    tools().setBlockQuery([block] { return block; });
    QSignalSpy spy(&tools(), &ToolsPanel::rerunRequested);
    QTest::mouseClick(child<QPushButton>(tools(), QStringLiteral("BintPag")), Qt::LeftButton);
    // Polled, because the notice can arrive only after the event loop has run.
    QTRY_VERIFY(m_notifier.hasAviso(message));
    const RecordingNotifier::Entry last = m_notifier.lastAviso();
    QCOMPARE(last.text, message);
    QCOMPARE(last.notice, Notice::Error);
    QCOMPARE(last.span, Notice::Read);
    QCOMPARE(spy.count(), 0);
}

void TestReadingTools::cutRefusedWhileCutting()
{
    // Captured by reference, so setting block to None below changes what the panel sees without
    // installing a new query.
    RerunBlock block = RerunBlock::Cutting;
    tools().setBlockQuery([&block] { return block; });
    auto* left = child<ValueButton>(tools(), QStringLiteral("BcortaE"));
    // While a cut is under way, a cut step is refused. The value stays 0 and a Busy notice is
    // shown for a moment.
    QTest::mouseClick(left, Qt::LeftButton);
    QCOMPARE(left->value(), 0);
    QCOMPARE(tools().settings().cut.left, 0);
    const RecordingNotifier::Entry last = m_notifier.lastAviso();
    QCOMPARE(last.text, QStringLiteral("Calma, máquina está trabalhando...lenta né!"));
    QCOMPARE(last.notice, Notice::Busy);
    QCOMPARE(last.span, Notice::Moment);

    block = RerunBlock::None;
    // Once nothing blocks, the same click moves the left cut from 0 to 1.
    QTest::mouseClick(left, Qt::LeftButton);
    QCOMPARE(tools().settings().cut.left, 1);
}

void TestReadingTools::borderAndCutMessages()
{
    struct Expected
    {
        const char* control;
        Qt::MouseButton button;
        const char* text;
        Notice::Kind kind;
        Notice::Span span;
    };
    // The border starts at 1, so the clicks go 1→2→1→0. Reaching 0 uses the "Sem borda" text and a
    // Progress notice. The second Bcorta click turns the cut off, with a Done notice shown
    // briefly.
    const Expected steps[] = {
        {"Bborda", Qt::LeftButton, "Alterou borda 2%", Notice::Change, Notice::Read},
        {"Bborda", Qt::RightButton, "Alterou borda 1%", Notice::Change, Notice::Read},
        {"Bborda", Qt::RightButton, "Sem  borda 0%", Notice::Progress, Notice::Read},
        {"Bcorta", Qt::LeftButton, "Corta bordas ligado (use setas)", Notice::Change, Notice::Read},
        {"Bcorta", Qt::LeftButton, "Corta bordas desligado", Notice::Done, Notice::ShortRead},
    };
    for (const Expected& step : steps) {
        QTest::mouseClick(child<QPushButton>(tools(), QString::fromLatin1(step.control)), step.button);
        const RecordingNotifier::Entry last = m_notifier.lastAviso();
        QCOMPARE(last.text, QString::fromUtf8(step.text));
        QCOMPARE(last.notice, step.kind);
        QCOMPARE(last.span, step.span);
    }
    // At the floor a right click changes nothing and says nothing.
    m_notifier.clear();
    QTest::mouseClick(child<QPushButton>(tools(), QStringLiteral("Bborda")), Qt::RightButton);
    QVERIFY(m_notifier.entries().isEmpty());
}

// Each row gives a check switch, its ini key under the config section, and the texts shown when it
// is turned on and off.
void TestReadingTools::checkSwitches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("onMessage");
    QTest::addColumn<QString>("offMessage");

    QTest::newRow("roster") << "led_ck_cadastro"
                            << "ck_cadastro"
                            << "ligou  checagem cadastro"
                            << "desligou checagem cadastro";
    QTest::newRow("marks") << "led_ck_marcas"
                           << "ck_marcas"
                           << "ligou  checagem marcas"
                           << "desligou checagem marcas";
    QTest::newRow("repeated") << "led_ck_repetidos"
                              << "ck_repetidos"
                              << "ligou  checagem repetidos"
                              << "desligou checagem repetidos";
    QTest::newRow("booklet") << "led_ck_caderno"
                             << "ck_caderno"
                             << "ligou  checagem caderno"
                             << "desligou checagem caderno";
    QTest::newRow("type") << "led_ck_tipo"
                          << "ck_tipo"
                          << "ligou  checagem tipo de folha"
                          << "desligou checagem tipo de folha";
}

namespace {

// The switches off, as a word per check, so that a row shows which one moved.
QString offChecks(const reading::CheckSwitches& c)
{
    // The keys of the checks that are off, joined by spaces in a fixed order. The result is empty
    // when all are on.
    QStringList off;
    if (!c.roster)
        off << QStringLiteral("ck_cadastro");
    if (!c.marks)
        off << QStringLiteral("ck_marcas");
    if (!c.repeated)
        off << QStringLiteral("ck_repetidos");
    if (!c.booklet)
        off << QStringLiteral("ck_caderno");
    if (!c.type)
        off << QStringLiteral("ck_tipo");
    return off.join(u' ');
}

} // namespace

void TestReadingTools::checkSwitches()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(QString, onMessage);
    QFETCH(QString, offMessage);

    // The booklet switch is disabled until a booklet is available. It is enabled first so the
    // booklet row can toggle like the others.
    checksPanel().setBookletAvailable(true);
    // The spy is attached after setBookletAvailable, so only the two clicks below are counted.
    QSignalSpy spy(&checksPanel(), &ChecksPanel::checksChanged);
    QCOMPARE(offChecks(checksPanel().checks()), QString());
    auto* button = child<QPushButton>(checksPanel(), name);
    QVERIFY(button->isChecked());

    // Turning a check off writes false to the file at once, shows an Error notice and emits
    // checksChanged once.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(offChecks(checksPanel().checks()), key);
    QVERIFY(!reopenSettings()->flag(Settings::config(), key));
    RecordingNotifier::Entry last = m_notifier.lastAviso();
    QCOMPARE(last.text, offMessage);
    QCOMPARE(last.notice, Notice::Error);
    QCOMPARE(last.span, Notice::ShortRead);
    QCOMPARE(spy.count(), 1);

    // Turning it back on writes true and shows a Done notice. The signal count reaches 2.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(offChecks(checksPanel().checks()), QString());
    QVERIFY(reopenSettings()->flag(Settings::config(), key));
    last = m_notifier.lastAviso();
    QCOMPARE(last.text, onMessage);
    QCOMPARE(last.notice, Notice::Done);
    QCOMPARE(last.span, Notice::ShortRead);
    QCOMPARE(spy.count(), 2);
}

void TestReadingTools::checksLoadFromSettings()
{
    // The flags are written before the panel is first built, so it loads two checks as off. Checks
    // without a stored flag default to on.
    m_settings->setFlag(Settings::config(), QStringLiteral("ck_marcas"), false);
    m_settings->setFlag(Settings::config(), QStringLiteral("ck_tipo"), false);
    QCOMPARE(offChecks(checksPanel().checks()), QStringLiteral("ck_marcas ck_tipo"));
    QVERIFY(!child<QPushButton>(checksPanel(), QStringLiteral("led_ck_marcas"))->isChecked());
    QVERIFY(child<QPushButton>(checksPanel(), QStringLiteral("led_ck_cadastro"))->isChecked());
}

void TestReadingTools::bookletNeedsRegion()
{
    auto* booklet = child<QPushButton>(checksPanel(), QStringLiteral("led_ck_caderno"));
    QSignalSpy spy(&checksPanel(), &ChecksPanel::checksChanged);
    // With no booklet available the switch is disabled. The click is ignored, the check stays on
    // and no signal is sent.
    QVERIFY(!booklet->isEnabled());
    QTest::mouseClick(booklet, Qt::LeftButton);
    QVERIFY(checksPanel().checks().booklet);
    QCOMPARE(spy.count(), 0);

    // Availability alone controls whether the switch is enabled, both ways.
    checksPanel().setBookletAvailable(true);
    QVERIFY(booklet->isEnabled());
    checksPanel().setBookletAvailable(false);
    QVERIFY(!booklet->isEnabled());
}

void TestReadingTools::forcedLetter()
{
    // The letter is set before the spy is attached and appears in both notices.
    checksPanel().setLetter(u'B');
    QSignalSpy changed(&checksPanel(), &ChecksPanel::forcedLetterChanged);
    auto* letter = child<QPushButton>(checksPanel(), QStringLiteral("LedAddLetra"));
    QVERIFY(!checksPanel().forcedLetter());

    // Each click flips the forced letter. Turning it on shows a Done notice, and turning it off
    // shows a Progress notice.
    QTest::mouseClick(letter, Qt::LeftButton);
    QVERIFY(checksPanel().forcedLetter());
    RecordingNotifier::Entry last = m_notifier.lastAviso();
    QCOMPARE(last.text, QStringLiteral("Adiciona  letra ao _B"));
    QCOMPARE(last.notice, Notice::Done);

    QTest::mouseClick(letter, Qt::LeftButton);
    QVERIFY(!checksPanel().forcedLetter());
    last = m_notifier.lastAviso();
    QCOMPARE(last.text, QStringLiteral("Desligu adição de letra B"));
    QCOMPARE(last.notice, Notice::Progress);
    // forcedLetterChanged carries the new state as its first argument: true after the first click,
    // false after the second.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
}

// QTEST_MAIN supplies main() with the application object a widget test needs. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReadingTools)
#include "tst_readingtools.moc"

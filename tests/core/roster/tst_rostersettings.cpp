/*
 * Checks how a roster is chosen, remembered and tied to a per-roster digit count, all backed by an
 * ini-file Settings object and a RecordingNotifier that captures notices. init() gives every test,
 * and every data row, an empty settings file and a cleared notifier, so no row sees keys or
 * notices left by another. The choice tests go through escolheCadastros and rosterOfScreen and
 * then read the "ultimocad" key back. The digit tests go through configuredDigits and stepDigits
 * and read the "NUdigitos<n>" keys back.
 */
#include "core/config/Settings.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/roster/DigitCount.h"
#include "core/roster/RosterChoice.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::roster;

class TestRosterSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void choice_data();
    void choice();
    void pickFromScreenIsRemembered();
    void screenTakesProjectRoster();
    void digitKeys_data();
    void digitKeys();
    void digitControlClamps_data();
    void digitControlClamps();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    RecordingNotifier m_notifier;
};

// Runs before each test function and before each data row, so every row starts from a settings
// file that has never been written.
void TestRosterSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("Corvela.ini")));
    // The notifier is a plain member that is never recreated, so clearing it here keeps earlier
    // rows' notices out of hasAviso and lastAviso.
    m_notifier.clear();
}

void TestRosterSettings::choice_data()
{
    QTest::addColumn<QString>("remembered"); // "ultimocad" before the choice; empty: never written
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("enrolment");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");

    // "ini" means reuse the remembered roster if it is still acceptable, otherwise fall back to
    // "cadastro". "Velmaro" is acceptable only when enrolment is passed as true. A bad explicit
    // pick, including one that differs only in case, also falls back to "cadastro" and must raise
    // the error notice.
    QTest::newRow("ini without memory") << QString() << "ini" << false << "cadastro" << false;
    QTest::newRow("ini takes the last") << "cadastro3"
                                        << "ini" << false << "cadastro3" << false;
    QTest::newRow("ini with a stale name") << "cadastro9"
                                           << "ini" << false << "cadastro" << false;
    QTest::newRow("ini enrolment offered") << "Velmaro"
                                           << "ini" << true << "Velmaro" << false;
    QTest::newRow("ini enrolment gone") << "Velmaro"
                                        << "ini" << false << "cadastro" << false;
    QTest::newRow("valid pick") << QString() << "cadastro2" << false << "cadastro2" << false;
    QTest::newRow("invalid pick") << QString() << "cad_x; drop" << false << "cadastro" << true;
    QTest::newRow("case matters") << QString() << "Cadastro2" << false << "cadastro" << true;
}

void TestRosterSettings::choice()
{
    QFETCH(QString, remembered);
    QFETCH(QString, asked);
    QFETCH(bool, enrolment);
    QFETCH(QString, name);
    QFETCH(bool, refused);

    // Writing the key only when the value is non-empty keeps the "never written" rows apart from
    // an empty stored value.
    if (!remembered.isEmpty())
        m_settings->setText(Settings::general(), QStringLiteral("ultimocad"), remembered);
    const RosterChoice choice = escolheCadastros(asked, *m_settings, m_notifier, enrolment, false);
    QCOMPARE(choice.name, name);
    // The table name is always the prefix plus the chosen name, e.g. "cadastro3" gives
    // "cad_cadastro3".
    QCOMPARE(choice.table, QStringLiteral("cad_") + name);
    // Only "Velmaro" is tested in the offered names list, and it must appear exactly when
    // enrolment was requested.
    QCOMPARE(choice.names.contains(QStringLiteral("Velmaro")), enrolment);
    QCOMPARE(m_notifier.hasAviso(QStringLiteral("cadastro não válido... ")), refused);
    if (refused)
        QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
}

// With the last argument false, a pick is not stored and "ultimocad" still reads "cadastro". With
// true, the pick is stored, so a later "ini" choice returns "cadastro3".
void TestRosterSettings::pickFromScreenIsRemembered()
{
    (void)escolheCadastros(QStringLiteral("cadastro2"), *m_settings, m_notifier, false, false);
    QCOMPARE(m_settings->text(Settings::general(), QStringLiteral("ultimocad")), QStringLiteral("cadastro"));
    (void)escolheCadastros(QStringLiteral("cadastro3"), *m_settings, m_notifier, false, true);
    QCOMPARE(escolheCadastros(QStringLiteral("ini"), *m_settings, m_notifier, false, false).name,
             QStringLiteral("cadastro3"));
}

// rosterOfScreen uses the table the screen names and announces it, but leaves "ultimocad" alone.
// An empty table name falls back to the remembered roster.
void TestRosterSettings::screenTakesProjectRoster()
{
    m_settings->setText(Settings::general(), QStringLiteral("ultimocad"), QStringLiteral("cadastro3"));
    RosterChoice choice = rosterOfScreen(QStringLiteral("cad_cadastro2"), *m_settings, m_notifier, false);
    QCOMPARE(choice.table, QStringLiteral("cad_cadastro2"));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("cadastro associado cadastro2"));
    // The project's roster is not the operator's pick: the remembered one stays.
    QCOMPARE(m_settings->text(Settings::general(), QStringLiteral("ultimocad")), QStringLiteral("cadastro3"));
    QCOMPARE(rosterOfScreen(QString(), *m_settings, m_notifier, false).table,
             QStringLiteral("cad_cadastro3"));
}

void TestRosterSettings::digitKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    // The key number follows the table's suffix. A table with no number, including the enrolment
    // roster, uses key 1.
    QTest::newRow("first") << "cad_cadastro"
                           << "NUdigitos1";
    QTest::newRow("second") << "cad_cadastro2"
                            << "NUdigitos2";
    QTest::newRow("third") << "cad_cadastro3"
                           << "NUdigitos3";
    QTest::newRow("enrolment") << "cad_Velmaro"
                               << "NUdigitos1";
}

void TestRosterSettings::digitKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    // An unset key reads as 7 digits.
    QCOMPARE(configuredDigits(*m_settings, table), 7);
    m_settings->setNumber(Settings::config(), key, 5);
    QCOMPARE(configuredDigits(*m_settings, table), 5);
}

void TestRosterSettings::digitControlClamps_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("expected");
    // The count moves by the step but stays within 4 to 8. A value already outside that range is
    // pulled back in, so 10 plus 1 gives 8.
    QTest::newRow("up") << 7 << 1 << 8;
    QTest::newRow("down") << 7 << -1 << 6;
    QTest::newRow("above 8 stays") << 8 << 1 << 8;
    QTest::newRow("below 4 stays") << 4 << -1 << 4;
    QTest::newRow("out of range comes in") << 10 << 1 << 8;
}

void TestRosterSettings::digitControlClamps()
{
    QFETCH(int, current);
    QFETCH(int, step);
    QFETCH(int, expected);
    // The stepped value is also saved under the key for cad_cadastro2, which the next line reads
    // back.
    QCOMPARE(stepDigits(*m_settings, QStringLiteral("cad_cadastro2"), current, step), expected);
    QCOMPARE(m_settings->number(Settings::config(), QStringLiteral("NUdigitos2")), expected);
    QCOMPARE(digitsLabel(expected), QString::number(expected) + QStringLiteral(" digitos"));
}

QTEST_GUILESS_MAIN(TestRosterSettings)
#include "tst_rostersettings.moc"

/*
 * Integration tests of `ReadingSession` against a scratch database and a temporary folder of
 * synthesised scans. `initTestCase` synthesises six degraded sheets once. `init` writes them
 * afresh for every test, with a packed template cache and a settings file in a separate root
 * folder. `connect` rebuilds the batch table and roster, and tests that need them skip when no
 * server is reachable. `session` builds a `ModuleStart` for one shipped form, falling back to an
 * offline `DataModule` without a server. Tests drive opening, batch and single processing, saving,
 * discarding and review, then check database rows through `card`, renamed files, and the session's
 * list through `rowValue`.
 */
#include "core/batch/BatchStore.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/forms/FormGeometry.h"
#include "core/notify/RecordingNotifier.h"
#include "core/reading/session/ReadingSession.h"
#include "core/roster/RosterSchema.h"
#include "core/templates/TemplatePackage.h"
#include "support/DatabaseTestCase.h"
#include "support/SheetSynth.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::reading;
using namespace corvela::test;

namespace {

// The shipped form every sheet is drawn from and whose template the cache holds.
const QString kForm = QStringLiteral("A6Q_R30");
const QString kRosterTable = QStringLiteral("Prova_cad");
// Key used to pack the cached template and passed to the session as its report key, so the two
// must stay equal.
const QByteArray kKey = "chave dos modelos do teste";
const QString kSkip =
    QStringLiteral("CORVELA_TEST_DB_SOCKET is not set (scripts/test starts the test server)");

// The folder's images, in file order: four clean sheets of students the roster knows, one with a
// question marked twice, one of a student the roster lacks.
constexpr int kClean = 4;
// Indices into the six images: 0–3 are clean, 4 has a question marked twice, 5 is a student absent
// from the roster. `kDouble` equals `kClean` because the double sheet comes right after the clean
// ones.
constexpr int kDouble = 4;
constexpr int kStranger = 5;
constexpr int kSheets = 6;

QString fileName(int sheet)
{
    return QStringLiteral("folha%1.jpg").arg(sheet);
}

QString studentName(int sheet)
{
    return QStringLiteral("Aluna%1").arg(sheet);
}

// One sheet with `questions` questions. The tests query the batch rows from Prova_1_lote.
batch::BatchLayout layout(int questions)
{
    batch::BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    l.sheets = {{1, questions}};
    return l;
}

QImage blankPage()
{
    QImage page(600, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

// The batch columns that `card` reads back: `ngi`, `nfi`, `tipo` and the answers stored under
// Prova_A.
struct Card
{
    QString ngi;
    QString nfi;
    QString tipo;
    QString answers;
};

} // namespace

class TestReadingSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void openingRefusals_data();
    void openingRefusals();
    void batchSavesCleanSheetsAndHoldsTheRest();
    void heldSheetIsSavedAsEdited();
    void discardMovesTheImageIntoTheTrash();
    void reviewGoesOnWithTheNextHeldSheet();
    void essaySheetWaitsForTheProjectsEssay();
    void rosterCheckOffSavesTheStranger();
    void forcedLetterExtendsTheTypeRead();
    void stopLeavesTheRestUnprocessed_data();
    void stopLeavesTheRestUnprocessed();

private:
    std::unique_ptr<ReadingSession> session(bool essay = false);
    // A started session over the folder, opened with this sheet's image; null when that failed.
    std::unique_ptr<ReadingSession> openedOn(int sheet);
    bool connect();
    QString folder() const { return m_images->path() + u'/'; }
    std::optional<Card> card(const QString& na) const;
    QString rowValue(int sheet, const QString& field, const ReadingSession& s) const;

    // Encoded scans, their student numbers and expected answer strings, index for index with the
    // file names.
    QList<QByteArray> m_files;
    QStringList m_numbers;
    QStringList m_answers;
    int m_doubtful = -1; // a question of the double-marked sheet read with doubt

    DatabaseTestCase m_db;
    // These references are bound to `m_db`, which is declared before them and so constructed
    // first; moving `m_db` below them would bind to an unconstructed object.
    RecordingNotifier& m_notifier = m_db.notifier();
    // A reference to the pointer itself, so it sees the module once `tryStart` creates it in
    // `connect`.
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    // Made only when no server module exists, then reused by later tests.
    std::unique_ptr<data::DataModule> m_offline;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_images;
    std::unique_ptr<Settings> m_settings;
};

void TestReadingSession::initTestCase()
{
    const forms::ShippedForm& form = shippedForm(kForm);
    // Keeps numbers, answers and files aligned by appending to all three together.
    auto add = [this](const SynthSheet& sheet, quint32 seed) {
        m_numbers << sheet.number;
        m_answers << sheet.answers;
        m_files << degrade(sheet.image, Degradation::Scan300, seed);
    };
    // Clean sheets come from seeds 300 upward, skipping held-out seeds until four are made.
    quint32 seed = 300;
    while (m_files.size() < kClean) {
        if (!heldOutSeed(seed)) {
            auto sheet = synthesiseSheet({form, seed, SheetKind::Clean});
            QVERIFY2(sheet, qPrintable(sheet.error()));
            add(sheet.value(), seed);
        }
        ++seed;
    }
    for (seed = 400;; ++seed) {
        if (heldOutSeed(seed))
            continue;
        auto sheet = synthesiseSheet({form, seed, SheetKind::Mixed});
        QVERIFY2(sheet, qPrintable(sheet.error()));
        // Mixed sheets are tried from seed 400 until one has a doubly marked question. The first
        // such question becomes the one expected to be read with doubt.
        const int twice = int(sheet.value().fills.indexOf(Fill::Double));
        if (twice < 0)
            continue;
        m_doubtful = twice;
        add(sheet.value(), seed);
        break;
    }
    // Only advances `seed` to the first seed from 500 that is not held out.
    for (seed = 500; heldOutSeed(seed); ++seed) {
    }
    auto stranger = synthesiseSheet({form, seed, SheetKind::Clean});
    QVERIFY2(stranger, qPrintable(stranger.error()));
    add(stranger.value(), seed);
    QCOMPARE(m_files.size(), kSheets);
    // Numbers must be distinct, since rows, cards and renamed files are all found by number.
    QCOMPARE(QSet<QString>(m_numbers.begin(), m_numbers.end()).size(), kSheets);
}

// A fresh folder of the six images, a root folder holding the template's cache and settings, and
// an empty batch and roster.
void TestReadingSession::init()
{
    // Recorded notices are cleared so `hasAviso` sees only this test's. Replacing the temporary
    // directories deletes the previous test's folders.
    m_notifier.clear();
    m_root = std::make_unique<QTemporaryDir>();
    m_images = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_images->isValid());
    for (int i = 0; i < kSheets; ++i) {
        QFile file(folder() + fileName(i));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_files.at(i));
    }
    // The template cache is named after the form and lives in the root folder, which the session
    // receives as `rootFolder`.
    QFile cache(m_root->filePath(kForm + QStringLiteral(".pdr")));
    QVERIFY(cache.open(QIODevice::WriteOnly));
    cache.write(templates::packTemplate(shippedTemplate(kForm), kKey));
    m_settings = std::make_unique<Settings>(m_root->filePath(QStringLiteral("corvela.ini")));
}

bool TestReadingSession::connect()
{
    // Returns false only when no module exists and the server cannot be started; later calls reuse
    // the connection.
    if (!m_module && !m_db.tryStart(DatabaseTestCase::Stage::ScratchConnected))
        return false;
    // Each test starts from an empty batch and the roster of the five known students.
    if (!m_db.run(QStringLiteral("DROP TABLE IF EXISTS Prova_1_lote")) ||
        !m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kRosterTable) ||
        !m_db.run(roster::rosterTemplate(kRosterTable)))
        qFatal("the scratch tables were not made");
    // Opens an empty batch for the form's question count. Any setup failure aborts the whole run
    // rather than letting tests read stale tables.
    if (!batch::BatchStore(test::installationContext(*m_module, m_notifier))
             .abreLote(layout(shippedForm(kForm).mx()), 1)
             .ok())
        qFatal("the batch table was not made");
    QSqlQuery insert(m_db.root());
    insert.prepare(QStringLiteral("INSERT INTO ") + kRosterTable +
                   QStringLiteral(" (nome, na, ngi, fr, gr, sl) VALUES (?, ?, ?, 'Tard', '9', 'B')"));
    for (int i = 0; i < kSheets; ++i) {
        // The stranger is left out so its number cannot be found in the roster.
        if (i == kStranger)
            continue;
        insert.addBindValue(studentName(i));
        insert.addBindValue(m_numbers.at(i));
        insert.addBindValue(QStringLiteral("roster%1").arg(i));
        if (!insert.exec())
            qFatal("the roster was not filled");
    }
    return true;
}

std::unique_ptr<ReadingSession> TestReadingSession::session(bool essay)
{
    ModuleStart start;
    start.rootFolder = m_root->path() + u'/';
    // The session expects type "Prova_A" and sheet letter A, the values the forced-letter test
    // builds on.
    start.expectedType = QStringLiteral("Prova_A");
    start.rosterTable = kRosterTable;
    start.layout = layout(shippedForm(kForm).mx());
    start.letter = u'A';
    start.sheetIndex = 1;
    start.digitCount = kSynthDigits;
    start.questionCount = shippedForm(kForm).mx();
    start.reportKey = kKey;
    start.essay = essay;
    // Without a server connection, an offline module still lets `openFolder` run from the cached
    // template.
    if (!m_module && !m_offline) {
        // Opening a folder needs no server: the template comes from its cache.
        m_offline = std::make_unique<data::DataModule>(data::ConnectionSettings{}, m_notifier);
    }
    return std::make_unique<ReadingSession>(test::installationContext(m_module ? *m_module : *m_offline,
                                                                      m_notifier,
                                                                      {.settings = m_settings.get()}),
                                            start);
}

std::unique_ptr<ReadingSession> TestReadingSession::openedOn(int sheet)
{
    auto s = session();
    // Null if either `start` or `openFolder` fails, so callers check with `QVERIFY(s)`.
    if (!s->start().ok() || !s->openFolder(folder(), fileName(sheet)).ok())
        return nullptr;
    return s;
}

std::optional<Card> TestReadingSession::card(const QString& na) const
{
    QSqlQuery q(m_db.root());
    q.prepare(QStringLiteral("select ngi, nfi, tipo, Prova_A from Prova_1_lote where na=?"));
    q.addBindValue(na);
    // `nullopt` both on a query error and when no batch row has that number.
    if (!q.exec() || !q.next())
        return std::nullopt;
    return Card{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

QString TestReadingSession::rowValue(int sheet, const QString& field, const ReadingSession& s) const
{
    // Rows are found by the image's number, since saving renames their files.
    const MemTable& table = s.list()->table();
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString name = table.text(row, u"nome");
        // A row matches by its original file name or, after renaming, by a name containing the
        // sheet's number.
        if (name == fileName(sheet) || name.contains(m_numbers.at(sheet)))
            return table.text(row, field);
    }
    // A value no field holds, so a missing row fails the comparison visibly.
    return QStringLiteral("<sem linha>");
}

void TestReadingSession::openingRefusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // written to `file` first when not empty
    QTest::addColumn<QString>("modal");    // the dialog's text, or empty
    QTest::addColumn<QString>("notice");   // a red notice, or empty
    // With no file chosen, a single modal dialog asks for an image.
    QTest::newRow("no file chosen") << QString() << QByteArray() << "escolha imagen" << QString();
    // A missing file is reported in a modal naming the full path; `<folder>` is replaced with the
    // test folder before comparing.
    QTest::newRow("file gone") << "sumiu.jpg" << QByteArray() << "<folder>sumiu.jpg" << QString();
    // An image without a code raises no modal, only the missing-reference notice and the
    // project-not-activated notice.
    QTest::newRow("image without a code") << "branca.jpg" << encodeImage(blankPage()) << QString()
                                          << "Modelo de Referência não encontrado no QRcode.";
}

void TestReadingSession::openingRefusals()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, modal);
    QFETCH(QString, notice);
    // The folder is emptied first so the blank image is its only file.
    if (!bytes.isEmpty()) {
        QDir(folder()).removeRecursively();
        QVERIFY(QDir().mkpath(folder()));
        QFile out(folder() + file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // These sessions are never started: the refusal must come from `openFolder` alone, and the
    // session must stay inactive.
    auto s = session();
    QVERIFY(!s->openFolder(folder(), file).ok());
    QVERIFY(!s->active());
    const auto modals = m_notifier.entries(RecordingNotifier::Kind::AvisoModal);
    if (modal.isEmpty()) {
        QVERIFY(modals.isEmpty());
        QVERIFY(m_notifier.hasAviso(notice));
        QVERIFY(m_notifier.hasAviso(QStringLiteral("não ativa projeto...")));
    } else {
        QCOMPARE(modals.size(), 1);
        QCOMPARE(modals.first().text, QString(modal).replace(QStringLiteral("<folder>"), folder()));
    }
    // Nothing to read, nothing saved.
    QVERIFY(!s->processOne(0).ok());
    QVERIFY(!s->saveCard().ok());
}

void TestReadingSession::batchSavesCleanSheetsAndHoldsTheRest()
{
    CORVELA_REQUIRE_DATABASE(connect());
    {
        auto s = session();
        QVERIFY(s->start().ok());
        QVERIFY2(s->openFolder(folder(), fileName(0)).ok(), qPrintable(m_notifier.lastAviso().text));
        QVERIFY(s->active());
        QCOMPARE(s->templateRef(), kForm);
        QVERIFY(m_notifier.hasAviso(QStringLiteral("Padrão de imagem ") + kForm +
                                    QStringLiteral(" reconhecido")));
        // Opening a folder stores it in the settings as the images folder.
        QCOMPARE(m_settings->text(Settings::config(), QStringLiteral("imagens")), folder());

        // Never set, so the batch runs to the end.
        const std::atomic<bool> stop = false;
        QList<int> counts;
        int idles = 0;
        const BatchOutcome outcome = s->processBatch(
            stop, [&](const BatchProgress& p) { counts << p.count; }, [&] { ++idles; });
        QCOMPARE(outcome.saveErrors, QStringList());
        QCOMPARE(outcome.saved, kClean);
        QCOMPARE(outcome.held, 2);
        QCOMPARE(outcome.counter, QStringLiteral("6/6"));
        // Progress is expected every two images: after the 2nd, 4th and 6th.
        QCOMPARE(counts, (QList<int>{2, 4, 6}));
        // The idle callback runs twice per image, 12 times for six images.
        QCOMPARE(idles, 2 * kSheets);
        QVERIFY(m_notifier.hasAviso(QStringLiteral("processamento de lote terminou...ok")));

        for (int i = 0; i < kClean; ++i) {
            const auto saved = card(m_numbers.at(i));
            QVERIFY2(saved, qPrintable(m_numbers.at(i)));
            QCOMPARE(saved->answers, m_answers.at(i));
            // Every clean sheet is stored with this same `tipo` value.
            QCOMPARE(saved->tipo, QStringLiteral("A........."));
            // A card the module makes is stamped with its own nfi as ngi, not the roster's.
            QVERIFY(!saved->nfi.isEmpty());
            QCOMPARE(saved->ngi, saved->nfi);
            // A saved image is renamed to the student's name, an underscore and the number, e.g.
            // Aluna0_<number>.jpg, and the original name disappears.
            const QString renamed = studentName(i) + u'_' + m_numbers.at(i) + QStringLiteral(".jpg");
            QVERIFY2(QFile::exists(folder() + renamed), qPrintable(renamed));
            QVERIFY(!QFile::exists(folder() + fileName(i)));
            QCOMPARE(rowValue(i, QStringLiteral("ja"), *s), QStringLiteral("s"));
        }
        // Held sheets have no card, keep their original file, and are marked not done in the list.
        for (int held : {kDouble, kStranger}) {
            QVERIFY(!card(m_numbers.at(held)));
            QVERIFY(QFile::exists(folder() + fileName(held)));
            QCOMPARE(rowValue(held, QStringLiteral("ja"), *s), QStringLiteral("n"));
        }
        // The double-marked and unknown sheets carry different status codes. The stranger's
        // `numero` gets the _NaoLocaliza_ prefix.
        QCOMPARE(rowValue(kDouble, QStringLiteral("ok"), *s), QStringLiteral("E"));
        QCOMPARE(rowValue(kDouble, QStringLiteral("okc"), *s), QStringLiteral("k"));
        QCOMPARE(rowValue(kStranger, QStringLiteral("okc"), *s), QStringLiteral("C"));
        QCOMPARE(rowValue(kStranger, QStringLiteral("numero"), *s),
                 QStringLiteral("_NaoLocaliza_") + m_numbers.at(kStranger));
        // The first sheet held is left for review.
        QVERIFY(s->current());
        QCOMPARE(s->current()->number, m_numbers.at(kDouble));
        // By default the list shows only unprocessed rows: the two held ones.
        QCOMPARE(s->list()->visibleRows(), (QList<int>{kDouble, kStranger}));
    }
    // Opening the module and the folder again keeps what was saved.
    auto again = session();
    QVERIFY(again->start().ok());
    // Opened on the double sheet's file, since the clean files were renamed.
    QVERIFY(again->openFolder(folder(), fileName(kDouble)).ok());
    QCOMPARE(again->list()->table().rowCount(), kSheets);
    for (int i = 0; i < kSheets; ++i)
        QCOMPARE(rowValue(i, QStringLiteral("ja"), *again), QString(i < kClean ? QChar(u's') : QChar(u'n')));
    // Showing all rows reveals the six. The "todas" flag in the general settings still reads false
    // afterwards.
    again->setOnlyUnprocessed(false);
    QCOMPARE(again->list()->visibleRows().size(), kSheets);
    QVERIFY(!m_settings->flag(Settings::general(), QStringLiteral("todas")));
}

void TestReadingSession::heldSheetIsSavedAsEdited()
{
    CORVELA_REQUIRE_DATABASE(connect());
    auto s = openedOn(kDouble);
    QVERIFY(s);
    const int row = s->list()->rowOf(fileName(kDouble));
    // A held sheet returns ok with a false value: processed but not saved.
    auto saved = s->processOne(row);
    QVERIFY(saved.ok());
    QVERIFY(!saved.value());
    QVERIFY(m_notifier.hasAviso(QStringLiteral("erro...")));
    QVERIFY(!card(m_numbers.at(kDouble)));

    SheetReading* held = s->current();
    QVERIFY(held);
    QVERIFY(held->held);
    // The doubled question is read as '*'.
    QCOMPARE(held->marks.answers.at(m_doubtful), QChar(u'*'));
    // The operator settles every doubtful question: the doubled one with the letter it should be.
    QString answers = held->marks.answers;
    // Each '*' or '.' takes the expected letter, or 'B' where the expected answer itself is '*'.
    // The doubled question is then set to C.
    for (int q = 0; q < answers.size(); ++q)
        if (answers.at(q) == u'*' || answers.at(q) == u'.')
            answers[q] = m_answers.at(kDouble).at(q) == u'*' ? QChar(u'B') : m_answers.at(kDouble).at(q);
    answers[m_doubtful] = u'C';
    held->marks.answers = answers;

    // Saving returns the new file name and stores exactly the edited answers.
    auto renamed = s->saveCard();
    QVERIFY2(renamed.ok(), qPrintable(renamed.ok() ? QString() : renamed.error()));
    QCOMPARE(renamed.value(), studentName(kDouble) + u'_' + m_numbers.at(kDouble) + QStringLiteral(".jpg"));
    const auto kept = card(m_numbers.at(kDouble));
    QVERIFY(kept);
    QCOMPARE(kept->answers, answers);
    QCOMPARE(kept->ngi, kept->nfi);
    QCOMPARE(rowValue(kDouble, QStringLiteral("ja"), *s), QStringLiteral("s"));
    // Saving clears the current sheet, so the second `saveCard` fails and asks for an image to be
    // opened.
    QVERIFY(!s->current());
    // The card is gone from review: saving again has nothing to save.
    QVERIFY(!s->saveCard().ok());
    QVERIFY(m_notifier.hasAviso(QStringLiteral("abra e verifique alguma imagem")));
}

void TestReadingSession::discardMovesTheImageIntoTheTrash()
{
    CORVELA_REQUIRE_DATABASE(connect());
    auto s = openedOn(kStranger);
    QVERIFY(s);
    const int row = s->list()->rowOf(fileName(kStranger));
    auto processed = s->processOne(row);
    QVERIFY(processed.ok() && !processed.value());
    QVERIFY(s->current());

    // Discarding moves the image into a Prova_A_Trash subfolder and returns its relative path. It
    // also marks the row done without saving a card or making the placeholder-named file.
    auto discarded = s->discard(row);
    QVERIFY(discarded.ok());
    const QString name = QStringLiteral("Prova_A_Trash/") + fileName(kStranger);
    QCOMPARE(discarded.value(), name);
    QVERIFY(QFile::exists(folder() + name));
    QVERIFY(!QFile::exists(folder() + fileName(kStranger)));
    QVERIFY(!QFile::exists(folder() + QStringLiteral("_NaoLocaliza_") + m_numbers.at(kStranger) +
                           QStringLiteral(".jpg")));
    QCOMPARE(s->list()->table().text(row, u"ja"), QStringLiteral("s"));
    QVERIFY(!s->current());
    QVERIFY(!card(m_numbers.at(kStranger)));
}

// After the batch the review walks the held sheets: from the one after the current row, from the top
// again past the last, until none is left.
void TestReadingSession::reviewGoesOnWithTheNextHeldSheet()
{
    // Skips, with the reason, when the database cannot be reached.
    if (!connect())
        QSKIP(qPrintable(kSkip));
    auto s = openedOn(0);
    QVERIFY(s);
    const std::atomic<bool> stop = false;
    QCOMPARE(s->processBatch(stop).held, 2);
    // The batch leaves the first held row current.
    QCOMPARE(s->currentRow(), kDouble);

    // From the last held row the search wraps to the top and finds `kDouble`.
    s->setCurrentRow(kStranger);
    QVERIFY(s->reviewNextHeld());
    QCOMPARE(s->currentRow(), kDouble);
    QVERIFY(s->current());
    QCOMPARE(s->current()->number, m_numbers.at(kDouble));
    // Nothing is saved by going on.
    QVERIFY(!card(m_numbers.at(kDouble)));

    // Once `kDouble` is discarded, the search from it finds `kStranger`. After that sheet is
    // discarded none is left, and the current sheet is cleared.
    QVERIFY(s->discard(kDouble).ok());
    QVERIFY(s->reviewNextHeld());
    QCOMPARE(s->currentRow(), kStranger);
    QCOMPARE(s->current()->number, m_numbers.at(kStranger));
    QCOMPARE(s->current()->letters.okc, QStringLiteral("C"));

    QVERIFY(s->discard(kStranger).ok());
    QVERIFY(!s->reviewNextHeld());
    QVERIFY(!s->current());
}

// The project was made without an essay: an essay sheet read in this module is not saved.
void TestReadingSession::essaySheetWaitsForTheProjectsEssay()
{
    CORVELA_REQUIRE_DATABASE(connect());
    auto s = session(true);
    QVERIFY(s->start().ok());
    QVERIFY(s->openFolder(folder(), fileName(0)).ok());
    const int row = s->list()->rowOf(fileName(0));
    (void)s->processOne(row);
    if (s->current())
        QVERIFY(!s->saveCard().ok());
    // The refusal is told through a timed dialog with an "atenção" caption. The image keeps its
    // name and the row stays not done.
    const auto dialogs = m_notifier.entries(RecordingNotifier::Kind::MTempo);
    QVERIFY(!dialogs.isEmpty());
    QCOMPARE(dialogs.last().text, QStringLiteral("não ativou redação no projeto"));
    QCOMPARE(dialogs.last().caption, QStringLiteral("atenção"));
    QVERIFY(!card(m_numbers.at(0)));
    QVERIFY(QFile::exists(folder() + fileName(0)));
    QCOMPARE(s->list()->table().text(row, u"ja"), QStringLiteral("n"));
}

// With the roster check switched off a sheet whose number the roster lacks is not held: it is
// saved under the placeholder name, folded to plain letters.
void TestReadingSession::rosterCheckOffSavesTheStranger()
{
    CORVELA_REQUIRE_DATABASE(connect());
    auto s = openedOn(kStranger);
    QVERIFY(s);
    const int row = s->list()->rowOf(fileName(kStranger));
    // With the roster check on, the stranger is held first.
    auto held = s->processOne(row);
    QVERIFY(held.ok());
    QVERIFY(!held.value());

    CheckSwitches checks;
    checks.roster = false;
    s->setChecks(checks);
    // Processing the same row again with only the roster check off saves it under the
    // _NaoLocaliza_ name.
    auto saved = s->processOne(row);
    QVERIFY(saved.ok());
    QVERIFY(saved.value());
    QVERIFY(card(m_numbers.at(kStranger)));
    QVERIFY(QFile::exists(folder() + QStringLiteral("_NaoLocaliza_") + m_numbers.at(kStranger) +
                          QStringLiteral(".jpg")));
}

// "força folha" adds the sheet letter to the type the code carries: a code that already names the
// sheet then reads as another type and the sheet is held; switched off again, it saves.
void TestReadingSession::forcedLetterExtendsTheTypeRead()
{
    CORVELA_REQUIRE_DATABASE(connect());
    auto s = openedOn(0);
    QVERIFY(s);
    // The letter A is appended to the read type Prova_A, giving Prova_A_A, which differs from the
    // expected type. The sheet is held with "tipo" among its reasons.
    s->setForcedLetter(true);
    auto held = s->processOne(0);
    QVERIFY(held.ok());
    QVERIFY(!held.value());
    QCOMPARE(s->current()->qr.readType, QStringLiteral("Prova_A_A"));
    QVERIFY(s->current()->reasons.contains(QStringLiteral("tipo")));
    s->setForcedLetter(false);
    auto saved = s->processOne(0);
    QVERIFY(saved.ok());
    QVERIFY(saved.value());
}

void TestReadingSession::stopLeavesTheRestUnprocessed_data()
{
    // For 3, the fifth idle call sets `stop` and the outcome reports three images processed.
    QTest::addColumn<int>("images"); // the images read before stop is seen
    QTest::newRow("after the first") << 1;
    QTest::newRow("after the third") << 3;
}

void TestReadingSession::stopLeavesTheRestUnprocessed()
{
    QFETCH(int, images);
    CORVELA_REQUIRE_DATABASE(connect());
    auto s = openedOn(0);
    QVERIFY(s);
    std::atomic<bool> stop = false;
    int idles = 0;
    // The window's events are served before and after each image: "I" pressed while image n is
    // read is seen in the call after it.
    const BatchOutcome outcome = s->processBatch(stop, {}, [&] {
        if (++idles == 2 * images - 1)
            stop = true;
    });
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.processed, images);
    // The first images are all clean, so every processed one is saved.
    QCOMPARE(outcome.saved, images);
    for (int i = 0; i < kSheets; ++i) {
        QCOMPARE(rowValue(i, QStringLiteral("ja"), *s), QString(i < images ? QChar(u's') : QChar(u'n')));
        // Processed images were renamed, so only the unprocessed ones keep their original names.
        QCOMPARE(QFile::exists(folder() + fileName(i)), i >= images);
        QCOMPARE(card(m_numbers.at(i)).has_value(), i < images);
    }
    // A stopped run reads nothing more for review.
    QVERIFY(!s->current());
}

int main(int argc, char** argv)
{
    // The sheets are drawn with fonts, which need a platform even without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestReadingSession test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_readingsession.moc"

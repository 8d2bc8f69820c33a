/*
 * Drives TemplateOpener against a scratch database and a temporary root folder to show where a
 * template comes from and what opening it leaves behind. Templates are packed with a report key
 * and published to the padrao table through TemplateStore. The opener reads root/ref.pdr when it
 * exists; otherwise it downloads from the table and writes that file before unpacking. Tests cover
 * reopening, case-sensitive and path-like references, unreadable caches, damaged packages, older
 * headers, recomputed clocks, essay and booklet flags, and forced redownload. Notices are checked
 * through the recording notifier, and init resets the table, folder and notifier before every
 * test.
 */
#include "core/data/DataModule.h"
#include "core/forms/ShippedForms.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/reading/TemplateOpener.h"
#include "core/templates/TemplatePackage.h"
#include "core/templates/TemplateStore.h"
#include "support/DatabaseTestCase.h"
#include "support/SheetSynth.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::reading;
using corvela::test::shippedTemplate;
using templates::ReadingTemplate;

using corvela::test::readFile;
using corvela::test::writeFile;

namespace {

// The header as older templates have it: without the points and writing fields.
MemTable withoutOptionalFields(const MemTable& header)
{
    // These four header fields are dropped with their values; every other field copies row 0's
    // value into the single new row.
    const QStringList optional{"p", "np", "e", "ne"};
    QList<FieldDef> fields;
    for (const FieldDef& field : header.fields())
        if (!optional.contains(field.name))
            fields.append(field);
    MemTable older(fields);
    const int row = older.appendRow();
    for (const FieldDef& field : fields)
        older.setValue(row, field.name, header.value(0, field.name));
    return older;
}

} // namespace

class TestTemplateOpener : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void secondOpeningReadsNothing();
    void refDifferingInCaseIsNotFound();
    void refLeadingElsewhereIsRefused_data();
    void refLeadingElsewhereIsRefused();
    void cacheComesBeforeTheServer();
    void unreadableCache();
    void damagedPackage_data();
    void damagedPackage();
    void missingOptionalFieldsKeepPreviousValues();
    void ordinalsAndClock();
    void essayAndBooklet_data();
    void essayAndBooklet();
    void redownload();

private:
    // Packs with the same report key the opener reads with; a package under any other key is what
    // damagedPackage treats as damaged.
    QByteArray package(const ReadingTemplate& tpl) const { return templates::packTemplate(tpl, m_key); }
    QByteArray package(const QString& ref) const { return package(shippedTemplate(ref)); }
    // Stores massa under ref in the database table, which is where the opener downloads from.
    void publish(const QString& ref, const QByteArray& massa)
    {
        templates::TemplateStore store(test::installationContext(
            *m_module, m_notifier, {.reportKey = m_key, .rootFolder = m_root->path() + u'/'}));
        QVERIFY(store.savePadrao(ref, massa));
    }
    std::unique_ptr<TemplateOpener> opener()
    {
        return std::make_unique<TemplateOpener>(test::installationContext(
            *m_module, m_notifier, {.reportKey = m_key, .rootFolder = m_root->path() + u'/'}));
    }
    // The cache file the opener reads first and writes after a download.
    QString cachePath(const QString& ref) const
    {
        return m_root->path() + u'/' + ref + QStringLiteral(".pdr");
    }

    // m_db is declared first, so it exists before the references below are bound to its notifier
    // and module.
    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    QByteArray m_key;
    // Replaced in init, so each test starts with an empty folder and no cache files.
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestTemplateOpener::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);

    // The report key is fetched once, and every package and opener in the suite uses it.
    auto key = test::sourceBlobKey(QStringLiteral("report"));
    QVERIFY2(key, qPrintable(key.error()));
    m_key = key.value();
}

void TestTemplateOpener::init()
{
    // Recreating padrao for every test keeps templates published in one test out of the next.
    QVERIFY(m_db.createMainTables({QStringLiteral("padrao")}));
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_notifier.clear();
}

void TestTemplateOpener::secondOpeningReadsNothing()
{
    const QString ref = QStringLiteral("A4Q_R120");
    const QByteArray massa = package(ref);
    publish(ref, massa);
    auto o = opener();
    QVERIFY(!o->isOpen());
    // The first opening finds no cache, downloads the package and writes it byte for byte to the
    // cache file.
    QVERIFY(o->abremodelo(ref, false));
    QVERIFY(o->isOpen());
    QCOMPARE(o->openRef(), ref);
    QCOMPARE(readFile(cachePath(ref)), massa);
    const RecordingNotifier::Entry done = m_notifier.lastAviso();
    QCOMPARE(done.text, QStringLiteral("download  padrao"));
    QCOMPARE(done.notice, Notice::Progress);
    QCOMPARE(done.span, Notice::Flash);

    const ReadingTemplate expected = shippedTemplate(ref);
    QCOMPARE(o->grainSize(),
             QSize(expected.memPadrao.integer(0, u"graoW"), expected.memPadrao.integer(0, u"graoH")));
    QCOMPARE(o->imageSize(),
             QSize(expected.memPadrao.integer(0, u"Wima"), expected.memPadrao.integer(0, u"Hima")));
    QCOMPARE(o->readingTemplate().memModelo.rowCount(), expected.memModelo.rowCount());
    QCOMPARE(o->header().q, 120);

    // With both the table row and the cache gone, reopening the same ref can succeed only without
    // reading anything, because it is already open.
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM padrao")));
    QVERIFY(QFile::remove(cachePath(ref)));
    m_notifier.clear();
    QVERIFY(o->abremodelo(ref, false));
    QVERIFY(m_notifier.entries().isEmpty());
    QVERIFY(o->isOpen());

    // A template found nowhere fails without a word and leaves nothing open.
    QVERIFY(!o->abremodelo(QStringLiteral("A5Q_R60"), false));
    QVERIFY(m_notifier.entries().isEmpty());
    QVERIFY(!o->isOpen());
    QVERIFY(!QFile::exists(cachePath(QStringLiteral("A5Q_R60"))));
}

void TestTemplateOpener::refDifferingInCaseIsNotFound()
{
    // Published only under the lowercase name, so the uppercase ref must miss it.
    publish(QStringLiteral("a4q_r120"), package(QStringLiteral("A4Q_R120")));
    // An empty package is as good as none.
    publish(QStringLiteral("A5Q_R60"), QByteArray());
    auto o = opener();
    for (const QString& ref : {QStringLiteral("A4Q_R120"), QStringLiteral("A5Q_R60")}) {
        // A failed lookup may not leave a cache file behind.
        QVERIFY(!o->abremodelo(ref, false));
        QVERIFY(!QFile::exists(cachePath(ref)));
    }
    QVERIFY(m_notifier.entries().isEmpty());
    QVERIFY(o->abremodelo(QStringLiteral("a4q_r120"), false));
}

void TestTemplateOpener::refLeadingElsewhereIsRefused_data()
{
    QTest::addColumn<QString>("ref");
    // Each ref would resolve outside the cache folder if it were joined to it as a path.
    QTest::newRow("parent folder") << "../fora";
    QTest::newRow("sub folder") << "sub/A4";
    QTest::newRow("hidden file") << ".oculto";
    QTest::newRow("absolute") << "/tmp/fora";
}

// The reference is printed in the QR code: it names a template, never a place on the disk.
void TestTemplateOpener::refLeadingElsewhereIsRefused()
{
    QFETCH(QString, ref);
    publish(ref, package(QStringLiteral("A6Q_R30")));
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("sub")));
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("inner")));
    // The root here is inner/, so ../fora would land in the temporary folder above it. After the
    // refusal, no file may appear there, in inner, in sub or in /tmp.
    auto o = std::make_unique<TemplateOpener>(test::installationContext(
        *m_module, m_notifier,
        {.reportKey = m_key, .rootFolder = m_root->path() + QStringLiteral("/inner/")}));
    QVERIFY(!o->abremodelo(ref, false));
    QVERIFY(!o->isOpen());
    // redownload must refuse the same refs.
    QVERIFY(!o->redownload(ref));
    QCOMPARE(QDir(m_root->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(m_root->path() + QStringLiteral("/inner")).entryList(QDir::Files | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(m_root->path() + QStringLiteral("/sub")).entryList(QDir::Files | QDir::Hidden),
             QStringList());
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/fora.pdr")));
}

void TestTemplateOpener::cacheComesBeforeTheServer()
{
    const QString ref = QStringLiteral("F1");
    // The server holds the 120-question form and the cache the 30-question one under the same ref;
    // a q of 30 shows the cache was used and left as it was.
    publish(ref, package(QStringLiteral("A4Q_R120")));
    QVERIFY(writeFile(cachePath(ref), package(QStringLiteral("A6Q_R30"))));
    auto o = opener();
    QVERIFY(o->abremodelo(ref, false));
    QCOMPARE(o->header().q, 30);
    QCOMPARE(readFile(cachePath(ref)), package(QStringLiteral("A6Q_R30")));
}

void TestTemplateOpener::unreadableCache()
{
    const QString ref = QStringLiteral("A4Q_R120");
    publish(ref, package(ref));
    // A folder where the file should be exists but does not read.
    QVERIFY(QDir(m_root->path()).mkdir(ref + QStringLiteral(".pdr")));
    auto o = opener();
    // A cache entry that exists but cannot be read fails the opening outright, although the server
    // holds the template.
    QVERIFY(!o->abremodelo(ref, false));
    QVERIFY(!o->isOpen());
    const RecordingNotifier::Entry notice = m_notifier.lastAviso();
    QCOMPARE(notice.text, QStringLiteral("não localiza padrão ") + cachePath(ref));
    QCOMPARE(notice.notice, Notice::Error);
}

void TestTemplateOpener::damagedPackage_data()
{
    QTest::addColumn<QByteArray>("massa");
    // Neither pseudo-random bytes nor a package packed under the project key unpack with the
    // report key.
    QTest::newRow("noise") << test::pseudoRandomBytes(400, 9);
    const QByteArray otherKey = test::sourceBlobKey(QStringLiteral("project")).value();
    QTest::newRow("another key") << templates::packTemplate(shippedTemplate(QStringLiteral("A6Q_R30")),
                                                            otherKey);
}

void TestTemplateOpener::damagedPackage()
{
    QFETCH(QByteArray, massa);
    const QString good = QStringLiteral("A4Q_R120");
    publish(good, package(good));
    publish(QStringLiteral("RUIM"), massa);
    auto o = opener();
    QVERIFY(o->abremodelo(good, false));
    // Cleared so the single modal counted below can only come from the failed opening.
    m_notifier.clear();

    QVERIFY(!o->abremodelo(QStringLiteral("RUIM"), false));
    const QList<RecordingNotifier::Entry> modal = m_notifier.entries(RecordingNotifier::Kind::AvisoModal);
    QCOMPARE(modal.size(), 1);
    QCOMPARE(modal[0].text, QStringLiteral("pacote ref não abre"));
    // The failed opening clears the open mark, yet the previously loaded template's rows and
    // header stay in place.
    QVERIFY(!o->isOpen());
    QCOMPARE(o->readingTemplate().memModelo.rowCount(), shippedTemplate(good).memModelo.rowCount());
    QCOMPARE(o->header().q, 120);

    // No longer marked open, the previous template is read again when asked for.
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM padrao")));
    QVERIFY(QFile::remove(cachePath(good)));
    QVERIFY(!o->abremodelo(good, false));
}

void TestTemplateOpener::missingOptionalFieldsKeepPreviousValues()
{
    publish(QStringLiteral("RED1"), package(QStringLiteral("RED1")));
    ReadingTemplate older = shippedTemplate(QStringLiteral("A4Q_R120"));
    older.memPadrao = withoutOptionalFields(older.memPadrao);
    publish(QStringLiteral("ANTIGO"), package(older));

    auto o = opener();
    // RED1 is opened first so p, np, e and ne hold nonzero essay values; the older header lacks
    // those fields and must leave them unchanged.
    QVERIFY(o->abremodelo(QStringLiteral("RED1"), true));
    const TemplateHeader essay = o->header();
    QVERIFY(essay.p > 0 && essay.np > 0 && essay.e > 0 && essay.ne > 0);
    QVERIFY(o->abremodelo(QStringLiteral("ANTIGO"), true));
    const TemplateHeader h = o->header();
    QCOMPARE(h.q, 120);
    QCOMPARE(h.nq, 5);
    QCOMPARE(h.p, essay.p);
    QCOMPARE(h.np, essay.np);
    QCOMPARE(h.e, essay.e);
    QCOMPARE(h.ne, essay.ne);
}

void TestTemplateOpener::ordinalsAndClock()
{
    // Whatever clock a template stores, opening computes it from the key.
    ReadingTemplate tpl = shippedTemplate(QStringLiteral("A4Q_R120"));
    for (int row = 0; row < tpl.memModelo.rowCount(); ++row)
        tpl.memModelo.setValue(row, u"clock", 99);
    publish(QStringLiteral("A4Q_R120"), package(tpl));
    auto o = opener();
    QVERIFY(o->abremodelo(QStringLiteral("A4Q_R120"), false));
    const ReadingTemplate& open = o->readingTemplate();
    // Both rows expect clock 12: 3012 has ordinal 12 and 3112 ordinal 112, yet the clock computed
    // on opening is 12 for each.
    for (const auto& [ordem, ordinal] : {std::pair{3012, 12}, std::pair{3112, 112}}) {
        const int row = open.findRegion(ordem);
        QVERIFY(row >= 0);
        QCOMPARE(open.memModelo.text(row, u"tp"), templates::region::question);
        QCOMPARE(open.memModelo.integer(row, u"clock"), 12);
        QCOMPARE(templates::regionOrdinal(open.memModelo.integer(row, u"ordem")), ordinal);
    }
}

void TestTemplateOpener::essayAndBooklet_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<bool>("projectEssay");
    QTest::addColumn<bool>("essaySheet");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("booklet");

    // The flag is s only for an essay sheet opened with the project's essay option. An essay
    // opened without the option gets n and one modal warning, and an answer sheet gets n with no
    // warning even with the option on. Of these forms only A4Q_R100_C4 has a booklet region.
    QTest::newRow("essay without the option") << "RED1" << false << true << "n" << true << false;
    QTest::newRow("essay with the option") << "RED1" << true << true << "s" << false << false;
    QTest::newRow("answer sheet") << "A4Q_R120" << true << false << "n" << false << false;
    QTest::newRow("booklets") << "A4Q_R100_C4" << false << false << "n" << false << true;
}

void TestTemplateOpener::essayAndBooklet()
{
    QFETCH(QString, ref);
    QFETCH(bool, projectEssay);
    QFETCH(bool, essaySheet);
    QFETCH(QString, flag);
    QFETCH(bool, warned);
    QFETCH(bool, booklet);
    publish(ref, package(ref));
    auto o = opener();
    QVERIFY(o->abremodelo(ref, projectEssay));
    QCOMPARE(o->essaySheet(), essaySheet);
    QCOMPARE(o->essayFlag(), flag);
    QCOMPARE(o->hasBookletRegion(), booklet);
    const QList<RecordingNotifier::Entry> modal = m_notifier.entries(RecordingNotifier::Kind::AvisoModal);
    QCOMPARE(modal.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(modal[0].text, QStringLiteral("Não ativou redação no projeto..."));
        QCOMPARE(modal[0].caption, QStringLiteral("atenção"));
    }
}

void TestTemplateOpener::redownload()
{
    const QString ref = QStringLiteral("F1");
    const QByteArray server = package(QStringLiteral("A4Q_R120"));
    publish(ref, server);
    QVERIFY(writeFile(cachePath(ref), package(QStringLiteral("A6Q_R30"))));
    auto o = opener();
    // Redownload replaces the cache, here holding another form, with the server's bytes even
    // though a cache file already exists.
    QVERIFY(o->redownload(ref));
    QCOMPARE(readFile(cachePath(ref)), server);
    RecordingNotifier::Entry modal = m_notifier.entries(RecordingNotifier::Kind::AvisoModal).last();
    QCOMPARE(modal.text, QStringLiteral("donwload realizado"));
    QCOMPARE(modal.caption, QStringLiteral("aviso"));

    // Published as f2, so F2 finds nothing: the download fails and no cache file is written.
    publish(QStringLiteral("f2"), server);
    QVERIFY(!o->redownload(QStringLiteral("F2")));
    QVERIFY(!QFile::exists(cachePath(QStringLiteral("F2"))));
    modal = m_notifier.entries(RecordingNotifier::Kind::AvisoModal).last();
    QCOMPARE(modal.text, QStringLiteral("problema download"));
    QCOMPARE(modal.caption, QStringLiteral("aviso"));
}

QTEST_GUILESS_MAIN(TestTemplateOpener)
#include "tst_templateopener.moc"

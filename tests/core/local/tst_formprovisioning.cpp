/*
 * Runs provisionForms against a scratch database and checks what it stores. Each shipped form gets
 * a sheet row in relatoriosON and a reading template in padrao, the extra forms get their own
 * rows, and all are packed with the report key. init recreates the tables and the template cache
 * folder before every test, so each run starts from empty. The tests compare stored rows with
 * templates::generateForm and check that a repeat run writes nothing, that damaged or doubled rows
 * are repaired, and that a rewritten template removes its cached copy. They also check that the
 * template store lists what was written, and the last test goes through provisionFormsAs with its
 * own login.
 */
#include "core/codecs/PackedBlob.h"
#include "core/config/KeyStore.h"
#include "core/data/DataModule.h"
#include "core/forms/ShippedForms.h"
#include "core/local/FormProvisioning.h"
#include "core/notify/RecordingNotifier.h"
#include "core/templates/TemplateBuilder.h"
#include "core/templates/TemplatePackage.h"
#include "core/templates/TemplateStore.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace corvela;

namespace {

QStringList extraNames()
{
    // The names are in the order that the ORDER BY nome query of storesTheExtras is compared
    // against.
    return {QStringLiteral("Filipeta"), QStringLiteral("Lista Presença"),
            QStringLiteral("Lista Presença Foto")};
}

} // namespace

class TestFormProvisioning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void storesEverySheetWithItsReadingTemplate();
    void storesTheExtras();
    void secondRunWritesNothing();
    void spoiltAndDoubledRowsAreMadeGood();
    void rewrittenTemplateDropsTheReadersCopy();
    void printPanelFindsTheForms();
    void throughTheProgramsOwnAccount();

private:
    // The count is the number of rows written. The cache path is both provisioning's argument and
    // the store's root folder, so both see the same cached files.
    Result<int> provision() { return local::provisionForms(*m_module, *m_store, m_key, m_cache->path()); }
    int scalar(const QString& sql) const { return m_db.value(sql).toInt(); }
    QStringList stamps() const;

    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    // Both references bind to parts of m_db, which is declared first and so is built before them.
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::optional<KeyStore> m_keys;
    QByteArray m_key;
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<templates::TemplateStore> m_store;
};

void TestFormProvisioning::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);

    auto keys = KeyStore::load(test::sourcePath(QStringLiteral("data/keys.ini")));
    QVERIFY2(keys, qPrintable(keys.error()));
    m_keys = keys.value();
    // The same key packs the rows and opens them again in the checks below.
    m_key = m_keys->blobKey(QStringLiteral("report")).value();
}

void TestFormProvisioning::init()
{
    // Recreating the tables before each test gives every test an empty database.
    QVERIFY(m_db.createMainTables({QStringLiteral("relatoriosON"), QStringLiteral("padrao")}));
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    // A new store per test points at that test's fresh cache folder.
    m_store = std::make_unique<templates::TemplateStore>(test::installationContext(
        *m_module, m_notifier, {.reportKey = m_key, .rootFolder = m_cache->path() + u'/'}));
}

QStringList TestFormProvisioning::stamps() const
{
    QStringList out;
    QSqlQuery q(m_db.root());
    // Each row gives name=nfa, sorted across both tables, so any rewrite that changes a version
    // stamp changes this list.
    q.exec(QStringLiteral("SELECT CONCAT(nome, '=', nfa) FROM relatoriosON UNION ALL "
                          "SELECT CONCAT(ref, '=', nfa) FROM padrao ORDER BY 1"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TestFormProvisioning::storesEverySheetWithItsReadingTemplate()
{
    auto written = provision();
    QVERIFY2(written, qPrintable(written.error()));
    const auto& forms = forms::shippedForms();
    // Each shipped form writes two rows (sheet and template) and each extra form writes one.
    QCOMPARE(written.value(), 2 * forms.size() + extraNames().size());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM relatoriosON WHERE caso = 'folha'")), forms.size());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM padrao")), forms.size());

    QSqlQuery q(m_db.root());
    for (const forms::ShippedForm& form : forms) {
        q.prepare(QStringLiteral("SELECT cod, tp, ref, mx, b, t, pp, massa FROM relatoriosON "
                                 "WHERE caso = 'folha' AND nome = ?"));
        q.addBindValue(form.name);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("geral"));
        QCOMPARE(q.value(1).toString(), form.tp());
        QCOMPARE(q.value(2).toString(), form.ref);
        QCOMPARE(q.value(3).toInt(), form.mx());
        QCOMPARE(q.value(4).toString(), form.b());
        QCOMPARE(q.value(5).toString(), form.t());
        QCOMPARE(q.value(6).toString(), form.pp());
        const auto generated = templates::generateForm(form).value();
        // The stored blob, unpacked with the report key and the package entry name, must equal the
        // generated layout.
        auto layout = packed::unpack(q.value(7).toByteArray(), m_key, templates::kPackageEntry);
        QVERIFY2(layout, qPrintable(layout.error()));
        QCOMPARE(layout.value(), generated.layout);

        q.prepare(QStringLiteral("SELECT massa FROM padrao WHERE ref = ?"));
        q.addBindValue(form.ref);
        QVERIFY(q.exec() && q.next());
        auto tpl = templates::unpackTemplate(q.value(0).toByteArray(), m_key);
        QVERIFY2(tpl, qPrintable(tpl.error()));
        // The template is compared by the row count of memModelo and by the nomeima field of
        // memPadrao, which must hold the form's reference.
        QCOMPARE(tpl.value().memModelo.rowCount(), generated.readingTemplate.memModelo.rowCount());
        QCOMPARE(tpl.value().memPadrao.value(0, u"nomeima").toString(), form.ref);
    }
}

void TestFormProvisioning::storesTheExtras()
{
    QVERIFY(provision());
    QSqlQuery q(m_db.root());
    QVERIFY(q.exec(QStringLiteral("SELECT cod, nome FROM relatoriosON WHERE caso = 'extra' ORDER BY nome")));
    QStringList names;
    while (q.next()) {
        QCOMPARE(q.value(0).toString(), QStringLiteral("geral"));
        names << q.value(1).toString();
    }
    QCOMPARE(names, extraNames());
}

void TestFormProvisioning::secondRunWritesNothing()
{
    QVERIFY(provision());
    const QStringList first = stamps();
    auto again = provision();
    QVERIFY2(again, qPrintable(again.error()));
    QCOMPARE(again.value(), 0);
    // Same rows under the same version stamps: no client downloads a form again.
    QCOMPARE(stamps(), first);
}

// The reader trusts its copy of a template while the file is there; a copy of a geometry that
// provisioning replaced would put the new sheets' grains in the old places.
void TestFormProvisioning::rewrittenTemplateDropsTheReadersCopy()
{
    QVERIFY(provision());
    // Uses the first two shipped forms, so the list must hold at least two.
    const forms::ShippedForm& changed = forms::shippedForms().at(0);
    const forms::ShippedForm& kept = forms::shippedForms().at(1);
    const QDir cache(m_cache->path());
    for (const QString& ref : {changed.ref, kept.ref}) {
        // Files named after the reference with a .pdr suffix in the cache folder play the reader's
        // copies.
        QFile copy(cache.filePath(ref + QStringLiteral(".pdr")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QVERIFY(copy.write("old geometry") > 0);
    }
    // Only the changed form's template is spoiled, so a second run has exactly one row to rewrite.
    QVERIFY(m_db.run(QStringLiteral("UPDATE padrao SET massa = 'x' WHERE ref = '%1'").arg(changed.ref)));

    auto written = provision();
    QVERIFY2(written, qPrintable(written.error()));
    QCOMPARE(written.value(), 1);
    // The rewritten template loses its cached copy, while the untouched one keeps it.
    QVERIFY(!cache.exists(changed.ref + QStringLiteral(".pdr")));
    QVERIFY(cache.exists(kept.ref + QStringLiteral(".pdr")));
}

void TestFormProvisioning::spoiltAndDoubledRowsAreMadeGood()
{
    QVERIFY(provision());
    const forms::ShippedForm& spoilt = forms::shippedForms().at(0);
    const forms::ShippedForm& doubled = forms::shippedForms().at(1);
    // Four defects are made: a spoiled sheet blob, a deleted template, a doubled sheet row and a
    // changed mx on an extra form.
    QVERIFY(
        m_db.run(QStringLiteral("UPDATE relatoriosON SET massa = 'x' WHERE nome = '%1'").arg(spoilt.name)));
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM padrao WHERE ref = '%1'").arg(spoilt.ref)));
    QVERIFY(
        m_db.run(QStringLiteral("INSERT INTO relatoriosON (cod, caso, nome, tp, ref, mx, b, t, pp, massa) "
                                "SELECT cod, caso, nome, tp, ref, mx, b, t, pp, massa FROM relatoriosON "
                                "WHERE nome = '%1'")
                     .arg(doubled.name)));
    QVERIFY(m_db.run(
        QStringLiteral("UPDATE relatoriosON SET mx = 7 WHERE caso = 'extra' AND nome = 'Filipeta'")));

    auto written = provision();
    QVERIFY2(written, qPrintable(written.error()));
    // Provisioning reports four rows written for the four defects.
    QCOMPARE(written.value(), 4);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM relatoriosON")),
             forms::shippedForms().size() + extraNames().size());
    // A distinct count equal to the total means no (cod, caso, nome) key remains doubled.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(DISTINCT cod, caso, nome) FROM relatoriosON")),
             forms::shippedForms().size() + extraNames().size());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM padrao")), forms::shippedForms().size());
    // Once repaired, a further run has nothing left to write.
    QCOMPARE(provision().value(), 0);
}

void TestFormProvisioning::printPanelFindsTheForms()
{
    QVERIFY(provision());
    // Personalised round forms for 100 questions, as the print panel lists them.
    auto listed = m_store->listForms(QStringLiteral("C1"), 100, false, true);
    QVERIFY2(listed, qPrintable(listed.error()));
    QStringList names;
    for (const templates::FormListing& form : listed.value())
        names << form.nome;
    QStringList expected;
    for (const forms::ShippedForm& form : forms::shippedForms())
        if (form.mx() >= 100 && !form.geometry.blank && form.geometry.marks == forms::MarkShape::Round)
            expected << form.name;
    expected.sort();
    names.sort();
    QCOMPARE(names, expected);
    QVERIFY(!names.isEmpty());

    // The extra form fetched through the store must match the layout that extraForms ships.
    auto ticket =
        m_store->pegaRelaWeb(QStringLiteral("geral"), QStringLiteral("extra"), QStringLiteral("Filipeta"));
    QVERIFY2(ticket, qPrintable(ticket.error()));
    const auto extras = forms::extraForms();
    QVERIFY(extras);
    for (const forms::ExtraForm& extra : extras.value())
        if (extra.name == u"Filipeta")
            QCOMPARE(ticket.value(), extra.layout);
}

// Last: the module it opens takes over the main role's connection.
void TestFormProvisioning::throughTheProgramsOwnAccount()
{
    // The root account with an empty password succeeds, and an unknown account with a password
    // must be refused.
    auto written = local::provisionFormsAs(*m_keys, m_db.server(), m_db.name(), QStringLiteral("root"),
                                           QString(), m_cache->path());
    QVERIFY2(written, qPrintable(written.error()));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM relatoriosON")),
             forms::shippedForms().size() + extraNames().size());
    auto refused = local::provisionFormsAs(*m_keys, m_db.server(), m_db.name(), QStringLiteral("ninguem"),
                                           QStringLiteral("x"), m_cache->path());
    QVERIFY(!refused);
}

QTEST_GUILESS_MAIN(TestFormProvisioning)
#include "tst_formprovisioning.moc"

/*
 * Exercises SubjectCatalogue and SubjectArchive against the materia table of a scratch database.
 * init() drops the table, builds a fresh catalogue and archive, and opens the subject listing,
 * which recreates the table with its general subject and general sector rows. Every test therefore
 * starts from those two rows and an empty notifier. Tests write through grava, removeSubject and
 * removeSector, then read the table directly through dump() and rows() rather than through the
 * catalogue, so what is checked is what was stored. The archive tests back up, alter and restore
 * the table, and check that a failed restore leaves it as it was.
 */
#include "core/data/DataModule.h"
#include "core/data/TableFile.h"
#include "core/memtable/MemTableImage.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/subjects/SubjectArchive.h"
#include "core/subjects/SubjectCatalogue.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::subjects;
using Kind = SubjectForm::Kind;
using Mode = SubjectForm::Mode;

// Lets Kind serve as a QTest column type in the refusedForms and duplicateCodes tables.
Q_DECLARE_METATYPE(SubjectForm::Kind)

namespace {

// Grey, as the general subject is stored: 128,128,128 in the 0x00BBGGRR layout.
constexpr int kGrey = 8421504;

// Builds an insert form whose names derive from the code, so each dumped row shows which code
// produced it. ord is the key the row is stored under.
SubjectForm newSubject(const QString& code, const QString& ord, int cor = 255)
{
    SubjectForm form;
    form.ord = ord;
    form.codM = code;
    form.nomeCurto = code + QStringLiteral(" curto");
    form.nome = code + QStringLiteral(" completo");
    form.cor = cor;
    return form;
}

// A sector form keeps the parent's full name and colour from newSubject, with codM set to the
// parent, and takes its own code as its short name. The catalogue stores that code with a trailing
// underscore, as ALG becomes ALG_ in the dumps.
SubjectForm newSector(const QString& subject, const QString& code, const QString& ord)
{
    SubjectForm form = newSubject(subject, ord);
    form.kind = Kind::Sector;
    form.codS = code;
    form.nomeCurto = code;
    return form;
}

} // namespace

class TestSubjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void openCreatesGeneralRows();
    void openFailureIsShown();
    void fullTableHoldsEveryRow();
    void keySequence();
    void keysPastTheLastAreRefused();
    void refusedForms_data();
    void refusedForms();
    void duplicateCodes_data();
    void duplicateCodes();
    void generalIsProtected();
    void removingSubjectTakesItsSectors();
    void removingSectorLeavesTheRest();
    void colourRepaintsSectors();
    void editedSectorKeepsCode();
    void quotedNamesStoreAsTyped();
    void backupThenRestore();
    void failedRestoreKeepsTable_data();
    void failedRestoreKeepsTable();

private:
    // Every row as "c setor codM codS nomecurto cor nome", in key order.
    QStringList dump() const;
    int rows(const QString& where = QStringLiteral("1=1")) const;
    QString created(const SubjectForm& form);

    // m_db must stay declared first, because m_notifier and m_module bind to its members when the
    // object is built. m_module refers to the unique_ptr itself, so it sees the module that
    // initTestCase creates later.
    test::DatabaseTestCase m_db;
    // One temporary directory serves the whole run: each test's archive root is a subfolder named
    // after the test, and restore inputs are written straight into it.
    QTemporaryDir m_dir;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    // Both are replaced in every init(), so no catalogue or archive state carries over between
    // tests.
    std::unique_ptr<SubjectCatalogue> m_catalogue;
    std::unique_ptr<SubjectArchive> m_archive;
};

void TestSubjects::initTestCase()
{
    // The database starts once for the whole class; per-test isolation comes from init() dropping
    // the table.
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_dir.isValid());
}

void TestSubjects::init()
{
    // Dropping the table makes the listing opened below recreate it, so each test begins with just
    // the two general rows.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS materia")));
    // The int callback is ignored here.
    m_catalogue =
        std::make_unique<SubjectCatalogue>(test::installationContext(*m_module, m_notifier), [](int) {});
    m_archive = std::make_unique<SubjectArchive>(
        test::installationContext(*m_module, m_notifier),
        m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction())) + u'/');
    QVERIFY(m_catalogue->abreMateria(SubjectCatalogue::Listing::Subjects));
    // Clearing drops whatever the table creation reported, so each test sees only its own notices.
    m_notifier.clear();
}

QStringList TestSubjects::dump() const
{
    // Reads through the root connection, not the catalogue. Each line joins eight columns, vs
    // included, with '|'. Ordering by setor gives key order because the keys are equal-width digit
    // strings.
    QSqlQuery q(m_db.root());
    q.exec(
        QStringLiteral("SELECT c, setor, vs, codM, codS, nomecurto, cor, nome FROM materia ORDER BY setor"));
    QStringList lines;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < 8; ++i)
            values << q.value(i).toString();
        lines << values.join(u'|');
    }
    return lines;
}

int TestSubjects::rows(const QString& where) const
{
    // The clause is appended as raw SQL; the default 1=1 counts every row.
    return m_db.value(QStringLiteral("SELECT count(*) FROM materia WHERE ") + where).toInt();
}

QString TestSubjects::created(const SubjectForm& form)
{
    // Returns the stored row's key on success and the error text on failure, so a single QCOMPARE
    // covers both outcomes.
    auto row = m_catalogue->grava(form);
    return row ? row.value().setor : row.error();
}

void TestSubjects::openCreatesGeneralRows()
{
    // Subject rows carry ---- as codS, and vs is the key prefixed with s. The general subject sits
    // at 0000 and its sector at 0001.
    QCOMPARE(dump(), (QStringList{QStringLiteral("M|0000|s0000|GER|----|Geral|%1|Geral").arg(kGrey),
                                  QStringLiteral("S|0001|s0001|GER|GER_|Geral|%1|Geral").arg(kGrey)}));
    auto subjects = m_catalogue->abreMateria(SubjectCatalogue::Listing::Subjects);
    QVERIFY(subjects);
    // The Subjects listing holds only M rows and the Sectors listing leaves out the general
    // sector, hence one subject and no sectors.
    QCOMPARE(subjects.value().size(), 1);
    QVERIFY(subjects.value().first().isGeneral());
    auto sectors = m_catalogue->abreMateria(SubjectCatalogue::Listing::Sectors);
    QVERIFY(sectors);
    QVERIFY(sectors.value().isEmpty());
    // Opening again does not add the general rows a second time.
    auto full = m_catalogue->abreMateria(SubjectCatalogue::Listing::Full);
    QVERIFY(full);
    QCOMPARE(full.value().size(), 2);
}

void TestSubjects::openFailureIsShown()
{
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE materia")));
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE materia (x int)")));
    // A table of the wrong shape makes opening fail, and the Error is meant to stay up for a long
    // read.
    QVERIFY(!m_catalogue->abreMateria(SubjectCatalogue::Listing::Subjects));
    const auto notice = m_notifier.lastAviso();
    QCOMPARE(notice.text, QStringLiteral("não abre cadastro."));
    QCOMPARE(notice.notice, Notice::Error);
    QCOMPARE(notice.span, Notice::LongRead);
}

// The rule reconstruction looks sectors up by `cods` and their subjects by `codm` and `c`, in
// the full table opened (and created when missing) like the listings.
void TestSubjects::fullTableHoldsEveryRow()
{
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE materia")));
    // With the table dropped, fullTable recreates it with the two general rows, just as the
    // listings do.
    auto fresh = m_catalogue->fullTable();
    QVERIFY(fresh);
    QCOMPARE(fresh.value().rowCount(), 2);

    // FIS is written after MAT but lists first. Each new subject brings a first sector at its key
    // plus one, coded as the subject plus an underscore.
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("MAT"), QStringLiteral("2000"))));
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("FIS"), QStringLiteral("1000"))));
    QVERIFY(
        m_catalogue->grava(newSector(QStringLiteral("MAT"), QStringLiteral("ALG"), QStringLiteral("2002"))));
    auto full = m_catalogue->fullTable();
    QVERIFY(full);
    const MemTable& table = full.value();
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows << table.text(row, u"c") + u'|' + table.text(row, u"setor") + u'|' + table.text(row, u"codM") +
                    u'|' + table.text(row, u"codS");
    QCOMPARE(rows, (QStringList{QStringLiteral("M|0000|GER|----"), QStringLiteral("S|0001|GER|GER_"),
                                QStringLiteral("M|1000|FIS|----"), QStringLiteral("S|1001|FIS|FIS_"),
                                QStringLiteral("M|2000|MAT|----"), QStringLiteral("S|2001|MAT|MAT_"),
                                QStringLiteral("S|2002|MAT|ALG_")}));
    // The lower-case names, the spelling the rule reconstruction uses, resolve too.
    QVERIFY(table.fieldIndex(u"cods") >= 0);
    QVERIFY(table.fieldIndex(u"nomecurto") >= 0);

    QVERIFY(m_db.run(QStringLiteral("DROP TABLE materia")));
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE materia (x int)")));
    QVERIFY(!m_catalogue->fullTable());
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("não abre cadastro."));
}

void TestSubjects::keySequence()
{
    // The general subject holds 0000, so the first free subject key is 1000 and each later one
    // adds 100. A sector key follows the highest sector of its subject, so after the automatic
    // 1001 comes 1002, then 1003.
    QCOMPARE(m_catalogue->nextSubjectKey().value(), QStringLiteral("1000"));
    QCOMPARE(created(newSubject(QStringLiteral("MAT"), QStringLiteral("1000"))), QStringLiteral("1000"));
    QCOMPARE(m_catalogue->nextSubjectKey().value(), QStringLiteral("1100"));
    QCOMPARE(created(newSubject(QStringLiteral("FIS"), QStringLiteral("1100"))), QStringLiteral("1100"));
    QCOMPARE(m_catalogue->nextSectorKey(QStringLiteral("MAT")).value(), QStringLiteral("1002"));
    QCOMPARE(created(newSector(QStringLiteral("MAT"), QStringLiteral("ALG"), QStringLiteral("1002"))),
             QStringLiteral("1002"));
    QCOMPARE(m_catalogue->nextSectorKey(QStringLiteral("MAT")).value(), QStringLiteral("1003"));

    // mid(2) skips the two general rows.
    QCOMPARE(dump().mid(2),
             (QStringList{QStringLiteral("M|1000|s1000|MAT|----|MAT curto|255|MAT completo"),
                          QStringLiteral("S|1001|s1001|MAT|MAT_|MAT curto|255|MAT completo"),
                          QStringLiteral("S|1002|s1002|MAT|ALG_|ALG|255|MAT completo"),
                          QStringLiteral("M|1100|s1100|FIS|----|FIS curto|255|FIS completo"),
                          QStringLiteral("S|1101|s1101|FIS|FIS_|FIS curto|255|FIS completo")}));

    // A subject whose sectors are all gone starts again right after its own key.
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM materia WHERE c='S' AND codM='FIS'")));
    QCOMPARE(m_catalogue->nextSectorKey(QStringLiteral("FIS")).value(), QStringLiteral("1101"));
}

void TestSubjects::keysPastTheLastAreRefused()
{
    // The subject at 9900 and its sector at 9999 leave no four-digit key. The next subject would
    // be 10000, and 9999 has no sector key after it.
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO materia (c,setor,vs,codM,codS,nomecurto,cor,nome) VALUES "
                                    "('M','9900','s9900','ZZZ','----','z',0,'z'),"
                                    "('S','9999','s9999','ZZZ','ZZZ_','z',0,'z')")));
    QVERIFY(!m_catalogue->nextSubjectKey());
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
    QVERIFY(!m_catalogue->nextSectorKey(QStringLiteral("ZZZ")));
    // A key typed past the column's width never reaches the table.
    QVERIFY(!m_catalogue->grava(newSubject(QStringLiteral("NOV"), QStringLiteral("10000"))));
    // Four rows means the two general ones plus the two inserted above.
    QCOMPARE(rows(), 4);
}

void TestSubjects::refusedForms_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("message");

    // Codes must be exactly three characters from A–Z, a–z, 0–9 or underscore, and must not start
    // with a digit. Accented letters count as invalid characters, and a short name of blanks
    // counts as none.
    const QString digit = QStringLiteral("primeiro caractere não pode ser um número");
    const QString character = QStringLiteral("caracter não válido utilize [A..Z] ou [a..z] ou [0..9] ou '_'");
    const QString name = QStringLiteral("curto");
    QTest::newRow("subject starting with a digit") << Kind::Subject << "2MT" << name << digit;
    QTest::newRow("subject with a dash") << Kind::Subject << "M-T" << name << character;
    QTest::newRow("subject with a quote") << Kind::Subject << "M'T" << name << character;
    QTest::newRow("subject of two characters")
        << Kind::Subject << "MA" << name << QStringLiteral("código de matéria 3 caracteres");
    QTest::newRow("subject of four characters")
        << Kind::Subject << "MATE" << name << QStringLiteral("código de matéria 3 caracteres");
    QTest::newRow("subject with an accent") << Kind::Subject << "MÁT" << name << character;
    QTest::newRow("subject without short name") << Kind::Subject << "MAT"
                                                << "   " << QStringLiteral("Defina algum nome curto");
    QTest::newRow("sector starting with a digit") << Kind::Sector << "1AB" << name << digit;
    QTest::newRow("sector with a blank inside") << Kind::Sector << "A B" << name << character;
    // Blanks around a sector code are trimmed before the length check, so " AB " fails as two
    // characters, while a blank inside is an invalid character.
    QTest::newRow("sector of two characters")
        << Kind::Sector << " AB " << name << QStringLiteral("código de setor 3 caracteres");
    // Subject codes become columns of the result tables beside their own.
    QTest::newRow("subject named like the card stamp column")
        << Kind::Subject << "Ngi" << name
        << QStringLiteral("código Ngi coincide com a coluna ngi das tabelas de resultado");
    // The clash is found whatever the case, Ngi against ngi and d_7 against D_7, and the message
    // quotes both spellings.
    QTest::newRow("subject named like a question column")
        << Kind::Subject << "d_7" << name
        << QStringLiteral("código d_7 coincide com a coluna D_7 das tabelas de resultado");
}

void TestSubjects::refusedForms()
{
    QFETCH(Kind, kind);
    QFETCH(QString, code);
    QFETCH(QString, shortName);
    QFETCH(QString, message);
    // A MAT subject exists so that sector forms have a parent. Keys 1100 and 1002 are free, so
    // only the field under test can fail.
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("MAT"), QStringLiteral("1000"))));
    const QStringList before = dump();
    m_notifier.clear();

    SubjectForm form = kind == Kind::Subject ? newSubject(code, QStringLiteral("1100"))
                                             : newSector(QStringLiteral("MAT"), code, QStringLiteral("1002"));
    // Set after the helper, which always fills in a short name.
    form.nomeCurto = shortName;
    auto row = m_catalogue->grava(form);
    QVERIFY(!row);
    QCOMPARE(row.error(), message);
    // The same text comes back in the error and goes to the notifier as an Error for a short read,
    // and nothing is written.
    const auto notice = m_notifier.lastAviso();
    QCOMPARE(notice.text, message);
    QCOMPARE(notice.notice, Notice::Error);
    QCOMPARE(notice.span, Notice::ShortRead);
    QCOMPARE(dump(), before);
}

void TestSubjects::duplicateCodes_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    // Matching ignores case, but the message repeats the code as typed. GER belongs to the general
    // subject from the start, and a sector called FIS collides with FIS's automatic sector FIS_.
    QTest::newRow("subject code taken") << Kind::Subject << "MAT"
                                        << "código de matéria já existe! MAT";
    QTest::newRow("subject code taken in other case") << Kind::Subject << "mat"
                                                      << "código de matéria já existe! mat";
    QTest::newRow("general subject code") << Kind::Subject << "GER"
                                          << "código de matéria já existe! GER";
    QTest::newRow("sector code taken") << Kind::Sector << "ALG"
                                       << "código de setor já existe! ALG";
    QTest::newRow("sector named as a subject") << Kind::Sector << "FIS"
                                               << "código de setor já existe! FIS";
    // The first sector of a new subject would repeat a sector of another subject.
    QTest::newRow("subject named as a sector") << Kind::Subject << "ALG"
                                               << "código de setor já existe! ALG";
}

void TestSubjects::duplicateCodes()
{
    QFETCH(Kind, kind);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("MAT"), QStringLiteral("1000"))));
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("FIS"), QStringLiteral("1100"))));
    QVERIFY(
        m_catalogue->grava(newSector(QStringLiteral("MAT"), QStringLiteral("ALG"), QStringLiteral("1002"))));
    const QStringList before = dump();

    // Keys 1200 and 1003 are free, so only the code can cause the refusal.
    SubjectForm form = kind == Kind::Subject ? newSubject(code, QStringLiteral("1200"))
                                             : newSector(QStringLiteral("MAT"), code, QStringLiteral("1003"));
    auto row = m_catalogue->grava(form);
    QVERIFY(!row);
    QCOMPARE(row.error(), message);
    QCOMPARE(dump(), before);
}

void TestSubjects::generalIsProtected()
{
    const QStringList before = dump();
    // Right after init() the table holds exactly one M row and one S row, both general, so these
    // lookups find their ids.
    const int generalId = m_db.value(QStringLiteral("SELECT id FROM materia WHERE c='M'")).toInt();
    const int generalSectorId = m_db.value(QStringLiteral("SELECT id FROM materia WHERE c='S'")).toInt();

    // Each attempt on the general rows is refused: editing either row, adding a sector under GER,
    // asking for its next sector key, and removing it. The last refusal is reported as an Error,
    // and the table stays unchanged.
    SubjectForm edit = newSubject(QStringLiteral("GER"), QStringLiteral("0000"), 0);
    edit.mode = Mode::Edit;
    edit.id = generalId;
    QVERIFY(!m_catalogue->grava(edit));
    SubjectForm editSector = newSector(QStringLiteral("GER"), QStringLiteral("GER_"), QStringLiteral("0001"));
    editSector.mode = Mode::Edit;
    editSector.id = generalSectorId;
    QVERIFY(!m_catalogue->grava(editSector));
    QVERIFY(
        !m_catalogue->grava(newSector(QStringLiteral("GER"), QStringLiteral("XYZ"), QStringLiteral("0002"))));
    QVERIFY(!m_catalogue->nextSectorKey(QStringLiteral("GER")));
    QVERIFY(!m_catalogue->removeSubject(QStringLiteral("GER")));
    // removeSector takes the stored code, underscore included.
    QVERIFY(!m_catalogue->removeSector(QStringLiteral("GER_")));
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
    QCOMPARE(dump(), before);
}

void TestSubjects::removingSubjectTakesItsSectors()
{
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("MAT"), QStringLiteral("1000"))));
    QVERIFY(
        m_catalogue->grava(newSector(QStringLiteral("MAT"), QStringLiteral("ALG"), QStringLiteral("1002"))));
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("FIS"), QStringLiteral("1100"))));
    // MAT takes three rows with it: its own row, its automatic sector and ALG. FIS's two rows and
    // the general two remain.
    QVERIFY(m_catalogue->removeSubject(QStringLiteral("MAT")));
    QCOMPARE(rows(QStringLiteral("codM='MAT'")), 0);
    QCOMPARE(rows(QStringLiteral("codM='FIS'")), 2);
    QCOMPARE(rows(QStringLiteral("codM='GER'")), 2);
}

void TestSubjects::removingSectorLeavesTheRest()
{
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("MAT"), QStringLiteral("1000"))));
    QVERIFY(
        m_catalogue->grava(newSector(QStringLiteral("MAT"), QStringLiteral("ALG"), QStringLiteral("1002"))));
    // Only ALG_ goes, so MAT keeps its own row and its automatic sector. Removing ALG_ again fails
    // because it no longer exists.
    QVERIFY(m_catalogue->removeSector(QStringLiteral("ALG_")));
    QCOMPARE(rows(QStringLiteral("codS='ALG_'")), 0);
    QCOMPARE(rows(QStringLiteral("codM='MAT'")), 2);
    QVERIFY(!m_catalogue->removeSector(QStringLiteral("ALG_")));
}

void TestSubjects::colourRepaintsSectors()
{
    auto subject = m_catalogue->grava(newSubject(QStringLiteral("MAT"), QStringLiteral("1000"), 255));
    QVERIFY(subject);
    QVERIFY(
        m_catalogue->grava(newSector(QStringLiteral("MAT"), QStringLiteral("ALG"), QStringLiteral("1002"))));
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("FIS"), QStringLiteral("1100"), 255)));

    // Editing the subject's colour repaints all three MAT rows, sectors included, while FIS keeps
    // its colour. The new short name lands on the subject row.
    SubjectForm edit = newSubject(QStringLiteral("MAT"), QStringLiteral("1000"), 56576);
    edit.mode = Mode::Edit;
    edit.id = subject.value().id;
    edit.nomeCurto = QStringLiteral("Matemática");
    QVERIFY(m_catalogue->grava(edit));
    QCOMPARE(rows(QStringLiteral("codM='MAT' AND cor=56576")), 3);
    QCOMPARE(rows(QStringLiteral("codM='FIS' AND cor=255")), 2);
    QCOMPARE(
        m_db.value(QStringLiteral("SELECT nomecurto FROM materia WHERE c='M' AND codM='MAT'")).toString(),
        QStringLiteral("Matemática"));
}

void TestSubjects::editedSectorKeepsCode()
{
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("MAT"), QStringLiteral("1000"))));
    auto sector =
        m_catalogue->grava(newSector(QStringLiteral("MAT"), QStringLiteral("ALG"), QStringLiteral("1002")));
    QVERIFY(sector);
    // The edit offers both a new code and a new key, but the stored row takes only the new key and
    // name and keeps ALG_. concat checks all three columns in one value.
    SubjectForm edit = newSector(QStringLiteral("MAT"), QStringLiteral("GEO"), QStringLiteral("1005"));
    edit.mode = Mode::Edit;
    edit.id = sector.value().id;
    edit.nome = QStringLiteral("Álgebra");
    QVERIFY(m_catalogue->grava(edit));
    QCOMPARE(m_db.value(QStringLiteral("SELECT concat(setor,codS,nome) FROM materia WHERE id=%1")
                            .arg(sector.value().id))
                 .toString(),
             QStringLiteral("1005ALG_Álgebra"));
}

void TestSubjects::quotedNamesStoreAsTyped()
{
    SubjectForm form = newSubject(QStringLiteral("POR"), QStringLiteral("1000"));
    // Quotes, a semicolon and a comment marker are stored verbatim. The final count of four rows,
    // the general pair plus POR's, shows that nothing in the name ran as SQL.
    form.nomeCurto = QStringLiteral("Língua' \"x\"");
    form.nome = QStringLiteral("d'água; DELETE FROM materia; -- ção");
    QVERIFY(m_catalogue->grava(form));
    // sectorsOf returns POR's automatic sector, which copies the subject's names.
    auto sectors = m_catalogue->sectorsOf(QStringLiteral("POR"));
    QVERIFY(sectors);
    QCOMPARE(sectors.value().size(), 1);
    QCOMPARE(sectors.value().first().nomecurto, form.nomeCurto);
    QCOMPARE(sectors.value().first().nome, form.nome);
    QCOMPARE(rows(), 4);
}

void TestSubjects::backupThenRestore()
{
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("MAT"), QStringLiteral("1000"))));
    SubjectForm sector = newSector(QStringLiteral("MAT"), QStringLiteral("ALG"), QStringLiteral("1002"));
    // An apostrophe and accented letters in a name must survive the round trip.
    sector.nome = QStringLiteral("Álgebra d'ele");
    QVERIFY(m_catalogue->grava(sector));
    const QStringList saved = dump();

    // folder() creates the backup folder under the test's archive root, and proposedName builds
    // the file name from the given date.
    auto folder = m_archive->folder();
    QVERIFY(folder);
    QVERIFY(QDir(folder.value()).exists());
    const QString path = folder.value() + SubjectArchive::proposedName(QDate(2026, 3, 7));
    QVERIFY(path.endsWith(QStringLiteral("/materia/Materia_20260307.materia")));
    QVERIFY(m_archive->backup(path));

    // Removing MAT and reusing key 1000 for FIS makes every non-general row of the live table
    // differ from the backup.
    QVERIFY(m_catalogue->removeSubject(QStringLiteral("MAT")));
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("FIS"), QStringLiteral("1000"))));
    const QStringList replaced = dump();
    m_notifier.clear();

    // Restoring reports a wait notice that stays until it is replaced, then a Done notice shown
    // briefly, and nothing else.
    QVERIFY(m_archive->restore(path));
    QCOMPARE(dump(), saved);
    const auto avisos = m_notifier.entries(RecordingNotifier::Kind::Aviso);
    QCOMPARE(avisos.size(), 2);
    QCOMPARE(avisos.at(0).text, QStringLiteral("espere recuperação"));
    QCOMPARE(avisos.at(0).span, Notice::UntilReplaced);
    QCOMPARE(avisos.at(1).text, QStringLiteral("recuperação ok"));
    QCOMPARE(avisos.at(1).notice, Notice::Done);
    QCOMPARE(avisos.at(1).span, Notice::Glance);

    // The catalogue the restore replaced was kept beside the backups.
    const QStringList kept = QDir(folder.value()).entryList({QStringLiteral("temp_*.Bmateria")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    // Only the length of the kept name is fixed, matching a timestamped template. Restoring that
    // file brings back the table as it stood before the first restore.
    QCOMPARE(kept.first().size(), QStringLiteral("temp_yyyymmdd_123456789.Bmateria").size());
    QVERIFY(m_archive->restore(folder.value() + kept.first()));
    QCOMPARE(dump(), replaced);
}

void TestSubjects::failedRestoreKeepsTable_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("exists");

    // Each of the four rows fails at a different stage. The first has no file, the second has
    // bytes that are not a saved table, and the third is a saved table with other columns. The
    // fourth has materia's columns, but its second row cannot be stored.
    MemTable other({FieldDef{QStringLiteral("projr"), FieldType::Text, 20}});
    other.appendRow({QStringLiteral("Prova_1")});
    // Four characters is all the key column holds: the second row cannot be written.
    MemTable tooLong({FieldDef{QStringLiteral("c"), FieldType::Text, 1},
                      FieldDef{QStringLiteral("setor"), FieldType::Text, 10},
                      FieldDef{QStringLiteral("vs"), FieldType::Text, 5},
                      FieldDef{QStringLiteral("codM"), FieldType::Text, 3},
                      FieldDef{QStringLiteral("codS"), FieldType::Text, 4},
                      FieldDef{QStringLiteral("nomecurto"), FieldType::Text, 15},
                      FieldDef{QStringLiteral("cor"), FieldType::Integer, 0},
                      FieldDef{QStringLiteral("nome"), FieldType::Text, 40}});
    // This first row is valid, so the unchanged table after the restore shows that it does not
    // survive when the second row fails.
    tooLong.appendRow({QStringLiteral("M"), QStringLiteral("1000"), QStringLiteral("s1000"),
                       QStringLiteral("ABC"), QStringLiteral("----"), QStringLiteral("a"), 0,
                       QStringLiteral("a")});
    tooLong.appendRow({QStringLiteral("S"), QStringLiteral("1000001"), QStringLiteral("s1001"),
                       QStringLiteral("ABC"), QStringLiteral("ABC_"), QStringLiteral("a"), 0,
                       QStringLiteral("a")});

    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("not a saved table") << test::pseudoRandomBytes(300, 5) << true;
    QTest::newRow("another table") << memtable_image::write(other) << true;
    QTest::newRow("row that cannot be written") << memtable_image::write(tooLong) << true;
}

void TestSubjects::failedRestoreKeepsTable()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, exists);
    QVERIFY(m_catalogue->grava(newSubject(QStringLiteral("MAT"), QStringLiteral("1000"))));
    const QStringList before = dump();
    const QString path = m_dir.filePath(QStringLiteral("chosen.materia"));
    // All rows share this path and m_dir lives for the whole run, so the file is removed first to
    // keep the missing-file row truly missing.
    QFile::remove(path);
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The QFile closes at the end of this block, which flushes the contents before restore
        // reads them.
        file.write(contents);
    }
    m_notifier.clear();
    QVERIFY(!m_archive->restore(path));
    QCOMPARE(dump(), before);
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
    // Besides the unchanged table, the only notice is an Error, and the success notice never
    // appears.
    QVERIFY(!m_notifier.hasAviso(QStringLiteral("recuperação ok")));
}

QTEST_GUILESS_MAIN(TestSubjects)
#include "tst_subjects.moc"

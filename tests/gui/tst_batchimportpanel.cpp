/*
 * Tests that drive a BatchImportPanel: it loads text or Kelum answer files into a preview, colours
 * new and existing cards, writes them into a batch table in a scratch database, and keeps its
 * separator and field settings. init recreates the table from layout() holding one card, 1000001,
 * gives the panel a fresh ini file in a temporary directory and targets it at kTarget. cleanup
 * fails any case that left an unscripted question. Results are read back one column at a time,
 * ordered by na.
 */
#include "core/batch/BatchLayout.h"
#include "core/batch/BatchSchema.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/data/TableFile.h"
#include "core/memtable/MemTable.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "gui/batch/BatchImportPanel.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;

namespace {

const QString kTable = QStringLiteral("Prova_1_lote");
// Targets the Prova_A column of kTable; its numbers match the first sheet entry {1, 5} in
// layout().
const batch::ImportTarget kTarget{kTable, QStringLiteral("Prova_A"), 1, 5};

// The table built from this layout has the Prova_A and Prova_B columns that init's INSERT and the
// checks use.
batch::BatchLayout layout()
{
    batch::BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    l.sheets = {{1, 5}, {2, 3}};
    return l;
}

} // namespace

class TestBatchImportPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void importsText_data();
    void importsText();
    void firstLineOfTheWrongShape();
    void emptyFile();
    void kelumFile();
    void settingsAreKept();

private:
    // Fails the whole run with qFatal instead of returning null, so callers can dereference the
    // result directly.
    template <typename T> T* child(const QString& name) const
    {
        T* found = m_panel->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QString text(const QString& label) const { return child<QLabel>(label)->text(); }
    QString writeFile(const QString& name, const QByteArray& content) const;
    QStringList column(const QString& name) const;
    void enter(const QString& field, const QString& value);

    QTemporaryDir m_dir;
    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<BatchImportPanel> m_panel;
};

void TestBatchImportPanel::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_dir.isValid());
}

void TestBatchImportPanel::init()
{
    // Dropping and recreating the table makes every case start with exactly the one card inserted
    // below.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    QVERIFY(m_db.run(batch::createStatement(kTable, layout())));
    QVERIFY(
        m_db.run(QStringLiteral("INSERT INTO ") + kTable +
                 QStringLiteral(" (na, ngi, Prova_A, Prova_B) VALUES ('1000001', 'keep', 'EEEEE', 'CCC')")));
    // The ini file is removed before Settings opens it, so each case starts from the panel's
    // defaults.
    QFile::remove(m_dir.filePath(QStringLiteral("corvela.ini")));
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("corvela.ini")));
    m_panel = std::make_unique<BatchImportPanel>(*m_module, *m_settings, m_notifier);
    m_panel->setTarget(kTarget, 77);
    // Cleared after setup so notices raised while building and targeting the panel do not count in
    // the checks.
    m_notifier.clear();
}

void TestBatchImportPanel::cleanup()
{
    m_panel.reset();
    // Resetting the panel first means questions asked during its destruction are counted too.
    QCOMPARE(m_notifier.unexpectedQuestions(), 0);
}

QString TestBatchImportPanel::writeFile(const QString& name, const QByteArray& content) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A failed open or a short write stops the run instead of testing against a partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QStringList TestBatchImportPanel::column(const QString& name) const
{
    // Ordering by na lets the results be compared as lists in card-number order.
    QSqlQuery q(m_db.root());
    q.exec(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM ") + kTable +
           QStringLiteral(" ORDER BY na"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TestBatchImportPanel::enter(const QString& field, const QString& value)
{
    auto* edit = child<QLineEdit>(field);
    edit->setText(value);
    // Return commits the edit; settingsAreKept shows that this is when the value is saved.
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestBatchImportPanel::importsText_data()
{
    QTest::addColumn<bool>("fieldsSwitch");
    QTest::newRow("field list na,a") << false;
    QTest::newRow("fields switch") << true;
}

void TestBatchImportPanel::importsText()
{
    QFETCH(bool, fieldsSwitch);
    enter(QStringLiteral("separador"), QStringLiteral(";"));
    // The fields are given either by the switch or by the explicit list "na,a"; both rows expect
    // the same import.
    if (fieldsSwitch)
        child<QCheckBox>(QStringLiteral("modoCampos"))->setChecked(true);
    else
        enter(QStringLiteral("campos"), QStringLiteral("na,a"));
    const QString path =
        writeFile(QStringLiteral("respostas.txt"), "1000003;EDCBA\r\n1000001;AB\r\n1000002;ABCDE\r\n");

    const Status loaded = m_panel->loadFile(QStringLiteral("txt"), path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    QCOMPARE(text(QStringLiteral("total")), QStringLiteral("total 3"));
    QCOMPARE(text(QStringLiteral("novos")), QStringLiteral("novos 2"));
    QCOMPARE(text(QStringLiteral("atual")), QStringLiteral("atual 1"));
    const auto* grid = child<QTableWidget>(QStringLiteral("previa"));
    QCOMPARE(grid->rowCount(), 3);
    for (int row = 0; row < grid->rowCount(); ++row) {
        const bool update = grid->item(row, 0)->text() == QStringLiteral("1000001");
        // Rows that update an existing card are orange (255, 128, 0); new cards are green (0, 128,
        // 0).
        const QColor expected = update ? QColor(255, 128, 0) : QColor(0, 128, 0);
        for (int c = 0; c < grid->columnCount(); ++c)
            QCOMPARE(grid->item(row, c)->foreground().color(), expected);
    }

    QSignalSpy imported(m_panel.get(), &BatchImportPanel::imported);
    const Status written = m_panel->importar();
    QVERIFY2(written.ok(), qPrintable(written.error()));
    QCOMPARE(imported.count(), 1);
    QCOMPARE(column(QStringLiteral("na")), (QStringList{"1000001", "1000002", "1000003"}));
    // "AB" is padded to five characters; Prova_B keeps "CCC" on the existing card and stays empty
    // on the new ones.
    QCOMPARE(column(QStringLiteral("Prova_A")), (QStringList{"AB   ", "ABCDE", "EDCBA"}));
    QCOMPARE(column(QStringLiteral("Prova_B")), (QStringList{"CCC", "", ""}));
    // The card already in the batch keeps its ngi; the new ones get number + generated suffix.
    const QStringList ngis = column(QStringLiteral("ngi"));
    QCOMPARE(ngis.at(0), QStringLiteral("keep"));
    QVERIFY(ngis.at(1).startsWith(QStringLiteral("1000002")));
    QVERIFY(ngis.at(2).startsWith(QStringLiteral("1000003")));
    // One stamp for every card of the import.
    const QStringList stamps = column(QStringLiteral("nfi"));
    // A 10-character stamp shared by both cards written in this import.
    QCOMPARE(stamps.at(1).size(), 10);
    QCOMPARE(stamps.at(2), stamps.at(1));
    QVERIFY(m_notifier.hasAviso(QStringLiteral("espere...")));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("acabou"));
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Done);
    // What went in is no longer a preview to write again.
    QCOMPARE(grid->rowCount(), 0);
    // A second import has nothing to write: it fails, adds no card and emits no second signal.
    QVERIFY(!m_panel->importar().ok());
    QCOMPARE(column(QStringLiteral("na")).size(), 3);
    QCOMPARE(imported.count(), 1);
}

void TestBatchImportPanel::firstLineOfTheWrongShape()
{
    enter(QStringLiteral("separador"), QStringLiteral(";"));
    enter(QStringLiteral("campos"), QStringLiteral("na,a"));
    // The first line has three fields while "na,a" names two, so the load fails and nothing
    // reaches the preview or the table.
    const QString path = writeFile(QStringLiteral("errado.txt"), "1000002;AB;C\n1000003;CD\n");

    QVERIFY(!m_panel->loadFile(QStringLiteral("txt"), path).ok());
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("não bate numero de separadores"));
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
    QCOMPARE(m_notifier.lastAviso().span, Notice::Read);
    QCOMPARE(child<QTableWidget>(QStringLiteral("previa"))->rowCount(), 0);
    QCOMPARE(text(QStringLiteral("total")), QStringLiteral("total 0"));
    QVERIFY(!m_panel->importar().ok());
    QCOMPARE(column(QStringLiteral("na")), QStringList{"1000001"});
}

void TestBatchImportPanel::emptyFile()
{
    // A file holding only a line break counts as empty and raises one modal aviso naming the file.
    const QString path = writeFile(QStringLiteral("vazio.txt"), "\r\n");
    QVERIFY(!m_panel->loadFile(QStringLiteral("txt"), path).ok());
    const auto dialogs = m_notifier.entries(RecordingNotifier::Kind::AvisoModal);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first().text, QStringLiteral("arquivo vazio vazio.txt"));
    QCOMPARE(dialogs.first().caption, QStringLiteral("atenção"));
}

void TestBatchImportPanel::kelumFile()
{
    // A Kelum file is a saved MemTable; the null fr on 1000004 is written as "----", while 1000001
    // is updated with "0003".
    MemTable file({{QStringLiteral("na"), FieldType::Text, 10},
                   {QStringLiteral("a"), FieldType::Text, 120},
                   {QStringLiteral("fr"), FieldType::Text, 4}});
    file.appendRow({QStringLiteral("1000004"), QStringLiteral("BBBBB"), QVariant()});
    file.appendRow({QStringLiteral("1000001"), QStringLiteral("AAAAA"), QStringLiteral("0003")});
    const QString path = m_dir.filePath(QStringLiteral("leitora.Kelum"));
    QVERIFY(data::saveTableFile(file, path).ok());

    QVERIFY(m_panel->loadFile(QStringLiteral("Kelum"), path).ok());
    QCOMPARE(text(QStringLiteral("novos")), QStringLiteral("novos 1"));
    QCOMPARE(text(QStringLiteral("atual")), QStringLiteral("atual 1"));
    QVERIFY(m_panel->importar().ok());
    QCOMPARE(column(QStringLiteral("Prova_A")), (QStringList{"AAAAA", "BBBBB"}));
    QCOMPARE(column(QStringLiteral("fr")), (QStringList{"0003", "----"}));
}

void TestBatchImportPanel::settingsAreKept()
{
    // Each committed edit is saved at once and confirmed with an aviso; an empty field list comes
    // back as "na,ngi,fr,gr,sl,tipo,a".
    enter(QStringLiteral("separador"), QStringLiteral("|"));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("salvou semparador"));
    enter(QStringLiteral("campos"), QString());
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("salvou fields"));
    QCOMPARE(child<QLineEdit>(QStringLiteral("campos"))->text(), QStringLiteral("na,ngi,fr,gr,sl,tipo,a"));
    m_notifier.clear();
    // Toggling the switch saves too and posts the same aviso as the separator.
    child<QCheckBox>(QStringLiteral("modoCampos"))->setChecked(true);
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("salvou semparador"));

    // Reading a second Settings from the same path shows the values reached the file under
    // comaimp, fieldsimp and fmodoimp.
    const Settings reread(m_settings->path());
    QCOMPARE(reread.text(Settings::general(), QStringLiteral("comaimp")), QStringLiteral("|"));
    QCOMPARE(reread.text(Settings::general(), QStringLiteral("fieldsimp")),
             QStringLiteral("na,ngi,fr,gr,sl,tipo,a"));
    QVERIFY(reread.flag(Settings::general(), QStringLiteral("fmodoimp")));
    // A new panel on the same settings starts with the saved separator and switch.
    BatchImportPanel again(*m_module, *m_settings, m_notifier);
    QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("separador"))->text(), QStringLiteral("|"));
    QVERIFY(again.findChild<QCheckBox*>(QStringLiteral("modoCampos"))->isChecked());
}

QTEST_MAIN(TestBatchImportPanel)
#include "tst_batchimportpanel.moc"

/*
 * Tests drive the roster import tab and the roster verify panel against a scratch cad_cadastro
 * table, then compare the table's rows and the notices raised. init recreates the table and a
 * fresh settings file before each test and builds a new import tab. The tab's file chooser and
 * column chooser are swapped for lambdas that return m_chosen and m_columns and count their calls,
 * so no dialog opens. Each test seeds rows with fillRoster, which also points both panels at the
 * table, and checks writes with dump. The RecordingNotifier records notices, gives scripted
 * answers to questions, and cleanup fails on any question left without an answer.
 */
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/memtable/MemTable.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/roster/RosterSchema.h"
#include "core/spreadsheet/XlsxWriter.h"
#include "gui/roster/ColumnMapDialog.h"
#include "gui/roster/ImportListPanel.h"
#include "gui/roster/ImportNumbersPanel.h"
#include "gui/roster/ImportPreviewGrid.h"
#include "gui/roster/ImportTab.h"
#include "gui/roster/VerifyPanel.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <memory>

using namespace corvela;

namespace {

const QString kTable = QStringLiteral("cad_cadastro");
// The expected dumps show ngi built as "X12" followed by the seven-digit na, for example
// "X120000003" for na 0000003.
const roster::RosterTarget kTarget{kTable, 7, QStringLiteral("X12")};

// All four headers are roster column names, so opening this sheet never calls the column chooser.
const QStringList kHeader{QStringLiteral("na"), QStringLiteral("nome"), QStringLiteral("cpf"),
                          QStringLiteral("fr")};
// One row of each verdict against the two students of the roster, and two numbers too long for
// seven digits so the digit-error label lights.
const QList<QStringList> kSheetRows{
    {QStringLiteral("0000003"), QStringLiteral("Carla Dias"), {}, QStringLiteral("0002")},
    {QStringLiteral("0000001"), QStringLiteral("Ana Maria"), {}, QStringLiteral("0009")},
    {QStringLiteral("0000005"), QStringLiteral("Bruno Costa"), {}, {}},
    {QStringLiteral("123456789"), QStringLiteral("Gil Neto"), {}, {}},
    {QStringLiteral("12345"), QStringLiteral("Hugo O'Hara"), {}, {}},
    {QStringLiteral("987654321"), QStringLiteral("Ivo Paz"), {}, {}},
};

} // namespace

class TestRosterImportUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void previewThenConfirm_data();
    void previewThenConfirm();
    void stopLeavesRosterAsItWas();
    void switchesFollowSettings();
    void refusedKeyAsksForNoFile();
    void operatorMapsUnknownHeaders();
    void mappingDialogStartsFromWhatWasFound();
    void verdictLabelsFilterTheGrid();
    void pastedList();
    void guests_data();
    void guests();
    void nextNumberIsCopied();

    void checksWriteColouredLines_data();
    void checksWriteColouredLines();
    void repairNgi();
    void nameTools_data();
    void nameTools();

private:
    void fillRoster(const QStringList& rows);
    QStringList dump() const;
    QString writeSheet(const QString& kind) const;
    void openSheet(const QString& path);
    QString verdicts() const;
    QList<QPair<QString, QColor>> boxLines() const;

    // m_notifier and m_module refer to objects owned by m_db, so they are valid only while m_db
    // lives.
    test::DatabaseTestCase m_db;
    QTemporaryDir m_dir;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ImportTab> m_tab;
    std::unique_ptr<VerifyPanel> m_verify;
    // Path the file chooser lambda returns; m_chooserCalls shows whether the tab asked for a file
    // at all.
    QString m_chosen;
    int m_chooserCalls = 0;
    // The operator's answer in the column mapping, and what the mapping was asked.
    std::optional<roster::ChosenColumns> m_columns;
    int m_columnCalls = 0;
    QString m_columnProblem;
};

void TestRosterImportUi::initTestCase()
{
    // One scratch database with a connection serves every test; init only rebuilds the roster
    // table inside it.
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_dir.isValid());
}

void TestRosterImportUi::init()
{
    // The table is dropped and rebuilt from the roster template each time, plus a cpf column the
    // template does not add.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    QVERIFY(m_db.run(roster::rosterTemplate(kTable)));
    QVERIFY(m_db.run(QStringLiteral("ALTER TABLE ") + kTable + QStringLiteral(" ADD cpf varchar(15)")));
    // Deleting the ini file makes each test start from default switches, since some tests save
    // switch changes into it.
    QFile::remove(m_dir.filePath(QStringLiteral("corvela.ini")));
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("corvela.ini")));
    m_tab = std::make_unique<ImportTab>(*m_module, *m_settings, m_notifier);
    m_chosen.clear();
    m_chooserCalls = 0;
    // The tab calls this lambda instead of opening a file dialog, and gets back whatever path the
    // test put in m_chosen.
    m_tab->setFileChooser([this] {
        ++m_chooserCalls;
        return m_chosen;
    });
    m_columns.reset();
    m_columnCalls = 0;
    m_columnProblem.clear();
    // The lambda keeps the problem text the tab reports and returns m_columns; when that is empty,
    // nothing is read.
    m_tab->setColumnChooser([this](const QStringList&, const QList<roster::RosterColumn>&,
                                   const roster::ColumnMap&, const QString& problem) {
        ++m_columnCalls;
        m_columnProblem = problem;
        return m_columns;
    });
    m_verify = std::make_unique<VerifyPanel>(*m_module, *m_settings, m_notifier);
    // Notices raised while the panels were built are cleared so tests see only their own.
    m_notifier.clear();
}

void TestRosterImportUi::cleanup()
{
    // Both panels are destroyed before the notifier is checked for questions that got no scripted
    // answer.
    m_tab.reset();
    m_verify.reset();
    QCOMPARE(m_notifier.unexpectedQuestions(), 0);
}

void TestRosterImportUi::fillRoster(const QStringList& rows)
{
    // Each row is an SQL value tuple in the column order na, nome, ngi, cpf, fr, gr, sl, and all
    // are joined into one INSERT.
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO ") + kTable +
                     QStringLiteral(" (na, nome, ngi, cpf, fr, gr, sl) VALUES ") + rows.join(u',')));
    // Both panels get the target after the insert, so the number range they show reflects the rows
    // just written.
    m_tab->setTarget(kTarget);
    m_verify->setTarget(kTarget);
}

QStringList TestRosterImportUi::dump() const
{
    // Rows are sorted by na then nome, and NULL prints as "-", so whole-table comparisons give the
    // same lines each time.
    QSqlQuery q(m_db.root());
    q.exec(QStringLiteral("SELECT na, nome, ngi, cpf, fr, gr, sl FROM ") + kTable +
           QStringLiteral(" ORDER BY na, nome"));
    QStringList lines;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < 7; ++i)
            values << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        lines << values.join(u'|');
    }
    return lines;
}

QString TestRosterImportUi::writeSheet(const QString& kind) const
{
    // "xlsx" writes the sheet through a MemTable of text fields; any other kind writes a semicolon
    // list with CRLF line ends. A failed write returns an empty path, which openSheet rejects.
    const QString path = m_dir.filePath(QStringLiteral("alunos.") + kind);
    if (kind == u"xlsx") {
        QList<FieldDef> fields;
        for (const QString& name : kHeader)
            fields << FieldDef{name, FieldType::Text, 60};
        MemTable table(fields);
        for (const QStringList& row : kSheetRows) {
            const int r = table.appendRow();
            // Rows written as {} in kSheetRows reach the sheet as empty strings.
            for (int c = 0; c < row.size(); ++c)
                table.setValue(r, c, row.at(c));
        }
        if (!spreadsheet::writeXlsx(table, path))
            return {};
        return path;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QStringList lines{kHeader.join(u';')};
    for (const QStringList& row : kSheetRows)
        lines << row.join(u';');
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return path;
}

void TestRosterImportUi::openSheet(const QString& path)
{
    QVERIFY(!path.isEmpty());
    // Clicking open makes the tab call the chooser lambda, which returns this path.
    m_chosen = path;
    m_tab->openButton()->click();
}

// The verdict letters of the grid, top to bottom.
QString TestRosterImportUi::verdicts() const
{
    QString letters;
    const ImportPreviewGrid* grid = m_tab->previewGrid();
    for (int r = 0; r < grid->rowCount(); ++r)
        letters += grid->item(r, ImportPreviewGrid::VerdictColumn)->text();
    return letters;
}

QList<QPair<QString, QColor>> TestRosterImportUi::boxLines() const
{
    QList<QPair<QString, QColor>> lines;
    // An empty QTextDocument still has one empty block, so it is checked first to give an empty
    // list. Each line's colour is taken from its first fragment.
    const QTextDocument* document = m_verify->messageBox()->document();
    if (document->isEmpty())
        return lines;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        lines << qMakePair(block.text(), block.begin().fragment().charFormat().foreground().color());
    return lines;
}

// Ana Silva has a cpf and Bruno Costa has none; the import rows are matched against these two.
const QStringList kTwoStudents{
    QStringLiteral("('0000001', 'ANA SILVA', 'X120000001', '52998224725', '0001', '100', 'A')"),
    QStringLiteral("('0000002', 'BRUNO COSTA', 'X120000002', NULL, '0001', '100', 'A')")};

void TestRosterImportUi::previewThenConfirm_data()
{
    QTest::addColumn<QString>("kind");
    // The same preview and confirm run once on a CSV file and once on an xlsx file.
    QTest::newRow("csv") << "csv";
    QTest::newRow("xlsx") << "xlsx";
}

void TestRosterImportUi::previewThenConfirm()
{
    QFETCH(QString, kind);
    fillRoster(kTwoStudents);
    const QStringList before = dump();
    QSignalSpy imported(m_tab.get(), &ImportTab::imported);
    openSheet(writeSheet(kind));

    QCOMPARE(m_chooserCalls, 1);
    // Carla (0000003) is new (n) and Ana Maria (0000001) updates an existing number (a). Bruno
    // Costa (0000005) repeats an existing name (r), and the 9-digit numbers are errors (s). 12345
    // is new (n) once padded, giving 2 new, 1 update, 1 repeated and 2 errors.
    QCOMPARE(verdicts(), QStringLiteral("narsns"));
    // Listed the key first, then in the roster's own column order.
    QCOMPARE(m_tab->recognisedLabel()->text(), QStringLiteral("na col:0  nome col:1  fr col:3  cpf col:2"));
    QCOMPARE(m_tab->newLabel()->text(), QStringLiteral("novos 2"));
    QCOMPARE(m_tab->updateLabel()->text(), QStringLiteral("atualiza 1"));
    QCOMPARE(m_tab->repeatedLabel()->text(), QStringLiteral("repetições 1"));
    QCOMPARE(m_tab->errorLabel()->text(), QStringLiteral("erros 2"));
    QVERIFY(!m_tab->digitErrorLabel()->isHidden());
    QCOMPARE(m_tab->digitErrorLabel()->text(), QStringLiteral("erro tam dig Na "));

    const ImportPreviewGrid* grid = m_tab->previewGrid();
    // The short number is padded; the repeated name and the long numbers are marked on their cells.
    QCOMPARE(grid->item(4, grid->fieldColumn(QStringLiteral("na")))->text(), QStringLiteral("0012345"));
    const QColor nameOfRepeated =
        grid->item(2, grid->fieldColumn(QStringLiteral("nome")))->foreground().color();
    const QColor nameOfNew = grid->item(0, grid->fieldColumn(QStringLiteral("nome")))->foreground().color();
    const QColor numberOfWrong = grid->item(3, grid->fieldColumn(QStringLiteral("na")))->foreground().color();
    QVERIFY(nameOfRepeated != nameOfNew);
    QVERIFY(numberOfWrong != nameOfNew && numberOfWrong != nameOfRepeated);
    QVERIFY(grid->item(1, 0)->foreground().color() != nameOfNew);
    QVERIFY(!grid->item(3, grid->reasonsColumn())->text().isEmpty());
    // The preview alone writes nothing to the table and emits nothing.
    QCOMPARE(dump(), before);
    QCOMPARE(imported.count(), 0);

    QVERIFY(m_tab->confirmButton()->isEnabled());
    m_tab->confirmButton()->click();
    // Ana Maria takes over 0000001 with fr 0009 and keeps its ngi and cpf, while the repeated name
    // and both long numbers are left out. New rows get ngi from na, with gr "000" and sl "0";
    // Carla's fr comes from her cell, and Hugo, who had none, gets "0000". The apostrophe in
    // Hugo's name is stored as "´".
    QCOMPARE(dump(), (QStringList{
                         QStringLiteral("0000001|Ana Maria|X120000001|52998224725|0009|100|A"),
                         QStringLiteral("0000002|BRUNO COSTA|X120000002|-|0001|100|A"),
                         QStringLiteral("0000003|Carla Dias|X120000003|-|0002|000|0"),
                         QStringLiteral("0012345|Hugo O´Hara|X120012345|-|0000|000|0"),
                     }));
    QCOMPARE(imported.count(), 1);
    // The three rows left out (one repeated, two errors) give the count in this notice.
    QVERIFY(m_notifier.hasAviso(QStringLiteral("há 3remanecentes com problema")));
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::AvisoModal).last().text,
             QStringLiteral("... IMPORTAÇÃO CONCLUIDA ..."));
    QVERIFY(!m_tab->confirmButton()->isEnabled());
    QCOMPARE(m_tab->previewGrid()->rowCount(), 0);
    // After the import the highest na is 0012345, so the next number offered is 0012346.
    QCOMPARE(m_tab->numbersPanel()->nextNumberLabel()->text(), QStringLiteral("na=0012346"));
}

void TestRosterImportUi::stopLeavesRosterAsItWas()
{
    fillRoster(kTwoStudents);
    const QStringList before = dump();
    openSheet(writeSheet(QStringLiteral("xlsx")));
    QSignalSpy imported(m_tab.get(), &ImportTab::imported);
    // "parar" is pressed as soon as the write lets the window answer.
    QTimer::singleShot(0, m_tab->stopButton(), &QPushButton::click);
    m_tab->confirmButton()->click();
    // After stopping, the table is as before. The preview and its verdicts stay, and confirm is
    // enabled again for a retry.
    QCOMPARE(dump(), before);
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("operação interrompida"));
    QCOMPARE(imported.count(), 0);
    QVERIFY(m_tab->confirmButton()->isEnabled());
    QCOMPARE(verdicts(), QStringLiteral("narsns"));
    QVERIFY(m_tab->stopButton()->isHidden());
    QVERIFY(m_tab->openButton()->isEnabled());
}

void TestRosterImportUi::switchesFollowSettings()
{
    fillRoster(kTwoStudents);
    openSheet(writeSheet(QStringLiteral("csv")));
    QCOMPARE(verdicts(), QStringLiteral("narsns"));

    // Turning off the name check saves confNOME as false and clears the preview. Reopening the
    // same file then gives "nansns": Bruno Costa 0000005 is no longer a repeated name, just a new
    // number.
    m_tab->checkNameSwitch()->setChecked(false);
    QVERIFY(!m_settings->flag(Settings::config(), QStringLiteral("confNOME")));
    QCOMPARE(m_tab->previewGrid()->rowCount(), 0);
    QVERIFY(!m_tab->confirmButton()->isEnabled());
    m_tab->openButton()->click();
    QCOMPARE(verdicts(), QStringLiteral("nansns"));

    // A second tab built on the same settings file reads the switches back.
    ImportTab again(*m_module, *m_settings, m_notifier);
    QVERIFY(!again.checkNameSwitch()->isChecked());
    QVERIFY(again.checkCpfSwitch()->isChecked());
    QVERIFY(!again.takeNgiSwitch()->isEnabled());
}

void TestRosterImportUi::refusedKeyAsksForNoFile()
{
    fillRoster(kTwoStudents);
    m_chosen = writeSheet(QStringLiteral("csv"));
    // The key button switches the key to ngi and saves it as "Chave" in the settings.
    m_tab->keyButton()->click();
    QCOMPARE(m_tab->keyButton()->text(), QStringLiteral("chave: ngi"));
    QCOMPARE(m_settings->text(Settings::config(), QStringLiteral("Chave")), QStringLiteral("ngi"));

    // With key ngi and the cpf-to-ngi switch on, open reports an error before the file chooser is
    // called.
    m_tab->openButton()->click();
    QCOMPARE(m_chooserCalls, 0);
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("não pode atualizar ngi->cpf com chave ngi"));
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);

    // With the key "ngi" the sheet, which has no such column, is refused before any change.
    m_tab->cpfToNgiSwitch()->setChecked(false);
    m_tab->openButton()->click();
    QCOMPARE(m_chooserCalls, 1);
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("coluna ngi não localizada"));
    QCOMPARE(m_tab->previewGrid()->rowCount(), 0);
    QVERIFY(!m_tab->confirmButton()->isEnabled());
}

// A school's sheet whose number column has a header nobody expects: the operator maps it and the
// sheet is read; a sheet whose headers are all known asks nothing.
void TestRosterImportUi::operatorMapsUnknownHeaders()
{
    fillRoster(kTwoStudents);
    const QString path = m_dir.filePath(QStringLiteral("escola.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // None of these headers is a roster column name, so the tab has no column for na and asks the
    // column chooser.
    file.write(QStringLiteral("Cód. Estudante;Aluno(a);Turma\r\n0000003;Carla Dias;9º A\r\n"
                              "0000004;Davi Souza;9º B\r\n")
                   .toUtf8());
    file.close();

    openSheet(path);
    // m_columns is empty, so the chooser answers nothing and no rows reach the preview.
    QCOMPARE(m_columnCalls, 1);
    QCOMPARE(m_columnProblem, QStringLiteral("coluna na não localizada"));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("coluna na não localizada"));
    QCOMPARE(m_tab->previewGrid()->rowCount(), 0);

    // Mapping na to column 0 lets the second open read both rows. The chooser is called again,
    // since the headers are still unknown.
    m_columns = roster::ChosenColumns{{QStringLiteral("na"), 0}};
    m_tab->openButton()->click();
    QCOMPARE(m_columnCalls, 2);
    QCOMPARE(m_tab->previewGrid()->rowCount(), 2);
    QVERIFY(m_tab->recognisedLabel()->text().contains(QStringLiteral("na col:0")));
    QVERIFY(m_tab->recognisedLabel()->text().contains(QStringLiteral("nome col:1")));
    QVERIFY(m_tab->confirmButton()->isEnabled());

    // A sheet whose headers are all known does not call the column chooser.
    openSheet(writeSheet(QStringLiteral("csv")));
    QCOMPARE(m_columnCalls, 2);
}

void TestRosterImportUi::mappingDialogStartsFromWhatWasFound()
{
    const QStringList header{QStringLiteral("Código"), QStringLiteral("Nome do Aluno"),
                             QStringLiteral("Série")};
    const QList<roster::RosterColumn> roster{{QStringLiteral("a"), 1, true},
                                             {QStringLiteral("nome"), 50, true},
                                             {QStringLiteral("na"), 10, true},
                                             {QStringLiteral("gr"), 3, true}};
    // Before the dialog opens, matchColumns finds nome in column 1 and gr in column 2 and leaves
    // na unfound.
    const roster::ColumnMap found = roster::matchColumns(header, roster, roster::ImportKey::Na);
    ColumnMapDialog dialog(header, roster, found, QStringLiteral("coluna na não localizada"));
    // The roster column "a" gets no chooser and is left out of the chosen map.
    QVERIFY(!dialog.chooser(QStringLiteral("a")));
    QCOMPARE(dialog.chooser(QStringLiteral("nome"))->currentData().toInt(), 1);
    QCOMPARE(dialog.chooser(QStringLiteral("gr"))->currentData().toInt(), 2);
    // An unfound column's chooser starts on the entry whose data is -1.
    QCOMPARE(dialog.chooser(QStringLiteral("na"))->currentData().toInt(), -1);
    QComboBox* number = dialog.chooser(QStringLiteral("na"));
    number->setCurrentIndex(number->findData(0));
    // Entries show the sheet column letter and its header, so column 0 reads "A: Código".
    QCOMPARE(number->currentText(), QStringLiteral("A: Código"));
    const roster::ChosenColumns chosen = dialog.chosen();
    QCOMPARE(chosen.value(QStringLiteral("na")), 0);
    QCOMPARE(chosen.value(QStringLiteral("nome")), 1);
    QVERIFY(!chosen.contains(QStringLiteral("a")));
}

void TestRosterImportUi::verdictLabelsFilterTheGrid()
{
    fillRoster(kTwoStudents);
    // A verdict label clicked before any sheet is open only warns.
    m_tab->newLabel()->click();
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("Abra planilha primeiro"));

    openSheet(writeSheet(QStringLiteral("csv")));
    // Column 0 of the preview holds the verdict letter, so this gives the verdicts of the visible
    // rows only.
    const auto shown = [this] {
        QString letters;
        for (int r = 0; r < m_tab->previewGrid()->rowCount(); ++r)
            if (!m_tab->previewGrid()->isRowHidden(r))
                letters += m_tab->previewGrid()->item(r, 0)->text();
        return letters;
    };
    // Each label shows only its own verdict: the new label gives the two "n" rows, and the
    // digit-error label gives the two "s" rows.
    m_tab->newLabel()->click();
    QCOMPARE(shown(), QStringLiteral("nn"));
    m_tab->digitErrorLabel()->click();
    QCOMPARE(shown(), QStringLiteral("ss"));
    m_tab->showAllButton()->click();
    QCOMPARE(shown(), QStringLiteral("narsns"));
}

void TestRosterImportUi::pastedList()
{
    fillRoster(kTwoStudents);
    ImportListPanel* list = m_tab->listPanel();
    QVERIFY(!list->importButton()->isEnabled());
    // Each line holds a name and, after a semicolon, a number or cpf. The blank line is dropped,
    // leaving two lines, and "Ana Silva" matches an existing name.
    list->listBox()->setPlainText(QStringLiteral("Ana Silva;1\n\nNovo Aluno;111.444.777-35\n"));
    list->checkButton()->click();
    QCOMPARE(list->statusLabel()->text(), QStringLiteral("1 novos cadastros   1 repetidos"));
    QVERIFY(list->importButton()->isEnabled());
    QCOMPARE(list->listBox()->document()->blockCount(), 2);

    // SL must be one character, so "XY" is refused and the table keeps its two rows.
    list->slEdit()->setText(QStringLiteral("XY"));
    list->importButton()->click();
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("defina valor SL 1 chr"));
    QCOMPARE(dump().size(), 2);

    list->slEdit()->setText(QStringLiteral("B"));
    QSignalSpy imported(m_tab.get(), &ImportTab::imported);
    list->importButton()->click();
    // The new row takes the next na, 0000003, and an upper-case name. The cpf is stripped to
    // digits and also used as ngi, with fr 9999, gr 999 and the typed SL. Only the repeated line
    // stays in the box, now in upper case.
    QCOMPARE(dump().last(), QStringLiteral("0000003|NOVO ALUNO|11144477735|11144477735|9999|999|B"));
    QCOMPARE(list->listBox()->toPlainText(), QStringLiteral("ANA SILVA;1"));
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::AvisoModal).last().text,
             QStringLiteral("importou 1 novos cadastros"));
    QCOMPARE(imported.count(), 1);
    QVERIFY(!list->importButton()->isEnabled());
}

void TestRosterImportUi::guests_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("told");
    // Columns are the typed guest count, the scripted answers, the expected question, the rows
    // added and the last modal text.
    QTest::newRow("one, yes") << "1" << QList<bool>{true} << "Adicionar 1 cadastro ?" << 1
                              << "adicionado 1 cadastros";
    QTest::newRow("five, no") << "5" << QList<bool>{false} << "Adicionar 5 cadastros ?" << 0 << QString();
    // Over 1000 or a non-number is refused with a message, and no question is asked.
    QTest::newRow("over the limit") << "1001" << QList<bool>{} << QString() << 0 << "Máximo 1000";
    QTest::newRow("not a number") << "dez" << QList<bool>{} << QString() << 0
                                  << "Escolha valor válido acima de 2";
}

void TestRosterImportUi::guests()
{
    QFETCH(QString, count);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, question);
    QFETCH(int, added);
    QFETCH(QString, told);
    fillRoster(kTwoStudents);
    m_notifier.scriptAnswers(answers);
    ImportNumbersPanel* numbers = m_tab->numbersPanel();
    // The count is typed into the combo as text, so invalid input such as "dez" reaches the panel.
    numbers->guestCountBox()->setCurrentText(count);
    numbers->guestsButton()->click();

    const auto questions = m_notifier.entries(RecordingNotifier::Kind::Pergunta);
    QCOMPARE(questions.isEmpty() ? QString() : questions.first().text, question);
    QCOMPARE(dump().size(), 2 + added);
    const auto dialogs = m_notifier.entries(RecordingNotifier::Kind::AvisoModal);
    QCOMPARE(dialogs.isEmpty() ? QString() : dialogs.last().text, told);
    if (added == 1)
        QCOMPARE(dump().last(), QStringLiteral("0000003|3000000 Convidado|X120000003|-|9000|999|X"));
}

void TestRosterImportUi::nextNumberIsCopied()
{
    fillRoster(kTwoStudents);
    ImportNumbersPanel* numbers = m_tab->numbersPanel();
    // The range label shows the lowest and highest na in the table.
    QCOMPARE(numbers->rangeLabel()->text(), QStringLiteral("mim:0000001    max:0000002"));
    // Clicking the next-number label copies that number to the clipboard, and the ngi label copies
    // the matching ngi.
    numbers->nextNumberLabel()->click();
    QCOMPARE(numbers->nextNumberLabel()->text(), QStringLiteral("na=0000003"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0000003"));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("copiou na 0000003 clipboard "));
    numbers->ngiLabel()->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("X120000003"));
}

void TestRosterImportUi::checksWriteColouredLines_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Notice::Kind>("kind");
    QTest::addColumn<bool>("rowsShown");
    // Columns are the button key, the lines expected in the message box, the notice kind that sets
    // their colour, and whether rowsFound is emitted.
    QTest::newRow("repeated number") << "naRepeated"
                                     << QStringList{"Atenção, existe na 1 repetidos", "0000001"}
                                     << Notice::Error << false;
    QTest::newRow("bad cpf digits") << "cpfDigits"
                                    << QStringList{"CPF com dígito verificador errado: 1",
                                                   "na=0000002   cpf=12345678900"}
                                    << Notice::ActionNeeded << false;
    QTest::newRow("every ngi present") << "ngi" << QStringList{"ngi ok "} << Notice::Done << false;
    QTest::newRow("missing cpf") << "cpf"
                                 << QStringList{"problemas com CPF: 1 em 4 / 4",
                                                "Edite a tabela para arrumar CPF"}
                                 << Notice::ActionNeeded << true;
}

void TestRosterImportUi::checksWriteColouredLines()
{
    QFETCH(QString, button);
    QFETCH(QStringList, lines);
    QFETCH(Notice::Kind, kind);
    QFETCH(bool, rowsShown);
    // 0000001 appears twice, and Bruno's cpf fails the check digits. Caio has no cpf, giving "1 em
    // 4", and every row has an ngi, so the ngi check reports ok.
    fillRoster({QStringLiteral("('0000001', 'ANA SILVA', 'X120000001', '52998224725', '0001', '100', 'A')"),
                QStringLiteral("('0000001', 'ANA SOUZA', 'X120000009', '11144477735', '0001', '100', 'A')"),
                QStringLiteral("('0000002', 'BRUNO COSTA', 'X120000002', '12345678900', '0001', '100', 'A')"),
                QStringLiteral("('0000003', 'CAIO LIMA', 'X120000003', NULL, '0001', '100', 'A')")});
    // This count text is what the missing-cpf line ends with.
    m_verify->setCountLabel(QStringLiteral("4 / 4"));
    QSignalSpy found(m_verify.get(), &VerifyPanel::rowsFound);

    const QHash<QString, QPushButton*> buttons{{QStringLiteral("naRepeated"), m_verify->naRepeatedButton()},
                                               {QStringLiteral("cpfDigits"), m_verify->cpfDigitsButton()},
                                               {QStringLiteral("ngi"), m_verify->ngiButton()},
                                               {QStringLiteral("cpf"), m_verify->cpfButton()}};
    buttons.value(button)->click();

    const auto written = boxLines();
    QCOMPARE(written.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(written.at(i).first, lines.at(i));
        // Every line of one check shares the colour VerifyPanel::lineColour gives for that notice
        // kind.
        QCOMPARE(written.at(i).second, VerifyPanel::lineColour(kind));
    }
    // Only the cpf check emits rowsFound with the rows it found.
    QCOMPARE(found.count(), rowsShown ? 1 : 0);
    m_verify->clearButton()->click();
    QVERIFY(boxLines().isEmpty());
}

void TestRosterImportUi::repairNgi()
{
    // Ana has no ngi and Bruno has only "X", so two ngis need repair. Caio's is already complete.
    fillRoster({QStringLiteral("('0000001', 'ANA SILVA', NULL, '52998224725', '0001', '100', 'A')"),
                QStringLiteral("('0000002', 'BRUNO COSTA', 'X', NULL, '0001', '100', 'A')"),
                QStringLiteral("('0000003', 'CAIO LIMA', 'X120000003', NULL, '0001', '100', 'A')")});
    // Repair stays disabled until the ngi check has been run.
    QVERIFY(!m_verify->repairNgiButton()->isEnabled());
    m_verify->ngiButton()->click();
    QVERIFY(m_verify->repairNgiButton()->isEnabled());
    QSignalSpy changed(m_verify.get(), &VerifyPanel::rosterChanged);
    m_verify->repairNgiButton()->click();
    // Ana's ngi is rebuilt from her cpf with a leading 0, and Bruno's from the "X12" prefix plus
    // his na.
    QCOMPARE(dump(), (QStringList{QStringLiteral("0000001|ANA SILVA|052998224725|52998224725|0001|100|A"),
                                  QStringLiteral("0000002|BRUNO COSTA|X120000002|-|0001|100|A"),
                                  QStringLiteral("0000003|CAIO LIMA|X120000003|-|0001|100|A")}));
    const auto written = boxLines();
    QVERIFY(written.contains(qMakePair(QStringLiteral("ESPERE... ESPERE... arrumando 2 ngis"),
                                       VerifyPanel::lineColour(Notice::ActionNeeded))));
    QCOMPARE(written.last(),
             qMakePair(QStringLiteral("ngi recuperado "), VerifyPanel::lineColour(Notice::Done)));
    QCOMPARE(changed.count(), 1);
}

void TestRosterImportUi::nameTools_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("name");
    // Capitalize turns "maria DAS dores da silva" into "Maria DAS Dores da Silva". Declining the
    // question leaves the name as stored.
    QTest::newRow("capitalize") << "capitalize" << true << "Capitalize nome?"
                                << "Maria DAS Dores da Silva";
    QTest::newRow("capitalize declined") << "capitalize" << false << "Capitalize nome?"
                                         << "maria DAS dores da silva";
    QTest::newRow("upper case") << "upper" << true << "nome maiusculas?"
                                << "MARIA DAS DORES DA SILVA";
}

void TestRosterImportUi::nameTools()
{
    QFETCH(QString, button);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(QString, name);
    fillRoster(
        {QStringLiteral("('0000001', 'maria DAS dores da silva', 'X120000001', NULL, '0001', '100', 'A')")});
    // One scripted answer covers the single question. "pronto" is raised only when the answer is
    // yes.
    m_notifier.scriptAnswers({answer});
    (button == u"upper" ? m_verify->upperCaseButton() : m_verify->capitalizeButton())->click();
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Pergunta).first().text, question);
    QCOMPARE(m_db.value(QStringLiteral("SELECT nome FROM ") + kTable).toString(), name);
    QCOMPARE(m_notifier.hasAviso(QStringLiteral("pronto")), answer);
}

QTEST_MAIN(TestRosterImportUi)
#include "tst_rosterimportui.moc"

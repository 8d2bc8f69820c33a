/*
 * Drives PrintPanel against a scratch database. init stores packed sheet forms in a TemplateStore,
 * builds a three-sheet project of 20, 30 and 45 questions, and fills a five-student MemTable
 * roster. The tests then pick forms and press buttons found by object name or by text. Each print
 * is checked through lastPrepared(), whose draw commands the helpers read back as texts and
 * images. Refusals and questions are checked through the RecordingNotifier's entries. Tests that
 * need another sheet call setaFolha before openProject, because the panel's labels and listing
 * follow the sheet that is current when selecionaFolhaImprime runs.
 */
#include "core/codecs/PackedBlob.h"
#include "core/config/RootFolder.h"
#include "core/data/DataModule.h"
#include "core/memtable/MemTable.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/SheetSet.h"
#include "core/templates/TemplatePackage.h"
#include "core/templates/TemplateStore.h"
#include "gui/printing/PrintPanel.h"
#include "gui/printing/ReportPreview.h"
#include "gui/project/SheetCursor.h"
#include "support/DatabaseTestCase.h"
#include "support/SmallProject.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::templates;

namespace {

// This key goes to the SheetSet's context. The forms are packed with the report key read in
// initTestCase instead.
const QByteArray projectKey = QByteArrayLiteral("chave dos projetos");
const QString projectName = QStringLiteral("Simulado");
const QString client = QStringLiteral("C1");

// One sheet to a page: the student's number, then what the panel answers for the sheet.
const QByteArray sheetLayout = R"({"name": "folha", "bands": [
    {"type": "masterData", "source": "XCADA", "height": 200, "objects": [
        {"type": "text", "rect": [0, 0, 80, 8], "text": "[XCADA.na]"},
        {"type": "text", "rect": [0, 10, 180, 8], "text": "[TIPO]|[A]|[MAX]|[XDBq.label#1]|[CV]"},
        {"type": "picture", "name": "imaQR", "rect": [0, 20, 30, 30]},
        {"type": "picture", "name": "logo", "rect": [100, 20, 30, 30]}]}]})";

// One line per student.
const QByteArray listLayout = R"({"name": "lista", "bands": [
    {"type": "masterData", "source": "XCADA", "height": 6, "objects": [
        {"type": "text", "rect": [0, 0, 180, 5], "text": "[XCADA.na] [NO] [TIPO] [A]"}]}]})";

// One stored form. tp ending in B marks a blank form, and "A4 retangular" is the only row with an
// empty t. pp is the number of sheets per page, and an empty layout is stored as no massa at all.
struct Form
{
    QString cod;
    QString nome;
    QString tp;
    // mx is the form's question capacity. The listing drops forms whose capacity is below the
    // current sheet's count.
    int mx;
    QString t;
    QString pp;
    QByteArray layout;
};

// Texts come in draw order, so index 0 is the student's number and index 1 is sheetLayout's joined
// line. For sheet 1 that line reads Simulado|A|20|1|: project, sheet letter, question count, first
// question number, then an empty head message.
QStringList pageTexts(const report::PreparedReport& prepared, int page)
{
    QStringList texts;
    for (const report::DrawCommand& command : prepared.page(page).commands)
        if (command.kind == report::DrawCommand::Kind::Text)
            texts.append(command.text);
    return texts;
}

// The colour of the "logo" picture, the image right of the QR code.
QColor logoColour(const report::PreparedReport& prepared, int page)
{
    // sheetLayout puts the QR code at x 0 and the logo at x 100. The first image past 100 is read
    // at its corner pixel, which suffices because the images the tests supply are filled with one
    // colour.
    for (const report::DrawCommand& command : prepared.page(page).commands)
        if (command.kind == report::DrawCommand::Kind::Image && command.rect.left() > 100)
            return command.image.pixelColor(0, 0);
    return {};
}

QImage filled(Qt::GlobalColor colour)
{
    // A single-colour image, so any pixel read from it gives that colour back.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QStringList allTexts(const report::PreparedReport& prepared)
{
    QStringList texts;
    // Pages are walked in order, for documents whose lines run across several pages.
    for (int page = 0; page < prepared.pageCount(); ++page)
        texts += pageTexts(prepared, page);
    return texts;
}

} // namespace

class TestPrintPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formsListedByCapacityAndSwitches_data();
    void formsListedByCapacityAndSwitches();
    void formChoiceSetsPaperAndButtons_data();
    void formChoiceSetsPaperAndButtons();
    void withoutProjectTheFormCapacityCounts();
    void sequentialNumberingContinuesFromEarlierSheets();
    void printsSheets_data();
    void printsSheets();
    void largePrintAsksFirst();
    void photoTakesTheLogosPlace_data();
    void photoTakesTheLogosPlace();
    void previewPagesAndPdf();
    void refusals_data();
    void refusals();
    void headMessageFileRoundTrip();
    void typingMarcaRevealsTestMarks();
    void nameTicketsAndLists_data();
    void nameTicketsAndLists();

private:
    void saveForm(const Form& form);
    void saveExtra(const QString& name, const QByteArray& layout);
    void openProject();
    void chooseForm(const QString& name);
    QPushButton* button(const QString& text) const;
    QStringList listedForms() const;
    template <typename T> T* child(const QString& name) const { return m_panel->findChild<T*>(name); }

    QTemporaryDir m_dir;
    test::DatabaseTestCase m_db;
    // These references bind to members of m_db, which is declared earlier and therefore
    // constructed first. Declaring them above m_db would bind them to an object not yet built.
    RecordingNotifier& m_notifier = m_db.notifier();
    QByteArray m_key;
    // Counts the cases, so each one builds its project under a fresh reference: ref1, ref2, and so
    // on.
    int m_id = 0;
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    // Each case gets its own temporary folder as the store's root folder.
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<TemplateStore> m_store;
    std::unique_ptr<project::SheetSet> m_sheets;
    std::unique_ptr<SheetCursor> m_cursor;
    std::unique_ptr<PrintPanel> m_panel;
    // The panel reads the roster through the lambda given to setRoster, so rows added or removed
    // afterwards, as in largePrintAsksFirst, are seen at print time.
    MemTable m_roster;
};

void TestPrintPanel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Head messages live in the program's folder.
    qputenv("CORVELA_ROOT", (m_dir.path() + u'/').toUtf8());
    if (!test::DatabaseTestCase::available())
        return;
    CORVELA_START_DATABASE(m_db, Scratch);
    QVERIFY(m_db.createCatalogue());
    // The same key packs the forms in saveForm and is passed to the store as reportKey.
    auto key = test::sourceBlobKey(QStringLiteral("report"));
    QVERIFY2(key, qPrintable(key.error()));
    m_key = key.value();
}

// Every case: the forms below in the store, a three-sheet project of 20, 30 and 45 questions open
// on its first sheet, and a roster of five students.
void TestPrintPanel::init()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    m_notifier.clear();
    QVERIFY(m_db.connectModule());
    // Incremented after connecting, so the first case uses ref1.
    ++m_id;

    QVERIFY(m_db.createMainTables({QStringLiteral("relatoriosON")}));
    m_cache = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<TemplateStore>(test::installationContext(
        *m_module, m_notifier, {.reportKey = m_key, .rootFolder = m_cache->path() + u'/'}));
    QVERIFY(m_store->ensureTable());
    // Client C9's form is never listed for client C1, and "A4 pequena 10" is below every sheet's
    // count. "Quebrada" and "Sem massa" are listed but refused when printed.
    const Form forms[] = {
        {"geral", "A4 redonda 40", "A4Q", 40, "R", "1", sheetLayout},
        {"geral", "A5 redonda 100", "A5Q", 100, "R", "1", sheetLayout},
        {"geral", "A4 pequena 10", "A4Q", 10, "R", "1", sheetLayout},
        {"C9", "A4 de outro cliente", "A4Q", 100, "R", "1", sheetLayout},
        {"C1", "A4 do cliente", "A4Q", 100, "R", "1", sheetLayout},
        {"geral", "A4 retangular", "A4Q", 100, "", "1", sheetLayout},
        {"geral", "Branca A4", "A4B", 60, "R", "1", sheetLayout},
        {"geral", "Branca A6 quatro", "A6B", 30, "R", "4", sheetLayout},
        {"geral", "Quebrada", "A4Q", 100, "R", "1", "isto não é um layout"},
        {"geral", "Sem massa", "A4Q", 100, "R", "1", {}},
    };
    for (const Form& form : forms)
        saveForm(form);

    // points(95) is the sum of the three sheets' questions: 20 + 30 + 45.
    const Status built = test::SmallProject(projectName, m_id)
                             .reference(QStringLiteral("ref%1").arg(m_id))
                             .sheets(3)
                             .points(95)
                             .build(m_db);
    QVERIFY2(built, qPrintable(built.error()));
    m_sheets = std::make_unique<project::SheetSet>(
        test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    QVERIFY(m_sheets->abreFolhas(projectName, QStringLiteral("ref%1").arg(m_id)));
    // The key lengths set the question counts, as the "30 questões" label for sheet 2 shows.
    m_sheets->setKey(1, QString(20, u'A'));
    m_sheets->setKey(2, QString(30, u'B'));
    m_sheets->setKey(3, QString(45, u'C'));
    QVERIFY(m_sheets->gravaFolhas());
    m_sheets->setaFolha(1);
    m_cursor = std::make_unique<SheetCursor>();

    // The numbers 0001 to 0005 follow row order while the names do not, so tests can tell roster
    // order from name order: the name tickets come out as Ana, Bia, Caio, Dora, Eva.
    m_roster = MemTable(
        {{QStringLiteral("na"), FieldType::Text, 10}, {QStringLiteral("nome"), FieldType::Text, 60}});
    const QStringList names{"Eva", "Caio", "Ana", "Dora", "Bia"};
    for (int i = 0; i < names.size(); ++i)
        m_roster.appendRow({QStringLiteral("000%1").arg(i + 1), names.at(i)});

    m_panel = std::make_unique<PrintPanel>(*m_module, m_notifier, *m_store, *m_cursor);
    m_panel->setClientCode(client);
    m_panel->setRoster([this] { return &m_roster; }, 4, false);
}

void TestPrintPanel::cleanup()
{
    // The panel goes first, ahead of the cursor and store it was constructed with.
    m_panel.reset();
    m_cursor.reset();
    m_sheets.reset();
    m_store.reset();
    m_db.disconnectModule();
}

void TestPrintPanel::saveForm(const Form& form)
{
    TemplateRow row;
    row.cod = form.cod;
    row.caso = QStringLiteral("folha");
    row.nome = form.nome;
    row.tp = form.tp;
    row.ref = QStringLiteral("ref ") + form.nome;
    row.mx = form.mx;
    // b is "B" exactly when tp ends in B, so A4B and A6B are the blank forms.
    row.b = form.tp.endsWith(u'B') ? QStringLiteral("B") : QString();
    row.t = form.t;
    row.pp = form.pp;
    // "Sem massa" stores an empty massa and is refused with "não existe Formulário". "Quebrada"
    // packs text that is not a layout and is refused with "Problema para abrir formulário".
    row.massa = form.layout.isEmpty() ? QByteArray() : packed::pack(form.layout, m_key, kPackageEntry);
    auto saved = m_store->saveTemplate(row);
    QVERIFY2(saved, qPrintable(saved.error()));
}

void TestPrintPanel::saveExtra(const QString& name, const QByteArray& layout)
{
    TemplateRow row;
    row.cod = QStringLiteral("geral");
    // Extras use caso "extra" and the same key. nameTicketsAndLists stores Filipeta and Lista
    // Presença this way.
    row.caso = QStringLiteral("extra");
    row.nome = name;
    row.massa = packed::pack(layout, m_key, kPackageEntry);
    auto saved = m_store->saveTemplate(row);
    QVERIFY2(saved, qPrintable(saved.error()));
}

void TestPrintPanel::openProject()
{
    project::ProjectContext project;
    // Only proj is set. The sheet itself reaches the panel through the cursor on the next line.
    project.proj = projectName;
    m_panel->setProject(project);
    m_cursor->setSheets(m_sheets.get());
    m_panel->selecionaFolhaImprime();
}

void TestPrintPanel::chooseForm(const QString& name)
{
    auto* combo = child<QComboBox>(QStringLiteral("formulario"));
    const int index = combo->findText(name);
    // On failure, the message lists everything the combo holds.
    QVERIFY2(index >= 0, qPrintable(name + QStringLiteral(" is not listed: ") + listedForms().join(u',')));
    combo->setCurrentIndex(index);
    QCOMPARE(combo->currentText(), name);
}

QPushButton* TestPrintPanel::button(const QString& text) const
{
    // Texts match exactly and case matters: "Personalizado" switches to blank forms, while
    // "personalizado" prints. Returns null when nothing matches.
    for (QPushButton* candidate : m_panel->findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

QStringList TestPrintPanel::listedForms() const
{
    auto* combo = child<QComboBox>(QStringLiteral("formulario"));
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names.append(combo->itemText(i));
    return names;
}

void TestPrintPanel::formsListedByCapacityAndSwitches_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("rectangular");
    QTest::addColumn<QStringList>("forms");
    // Listed forms have a capacity of at least the sheet's questions and client code geral or C1,
    // in the name order these rows show. Sheet 3's 45 questions drop the 40-capacity form.
    QTest::newRow("20 questions, personalised, round")
        << 1 << false << false
        << QStringList{"A4 do cliente", "A4 redonda 40", "A5 redonda 100", "Quebrada", "Sem massa"};
    QTest::newRow("45 questions leave out the 40")
        << 3 << false << false << QStringList{"A4 do cliente", "A5 redonda 100", "Quebrada", "Sem massa"};
    QTest::newRow("rectangular marks") << 1 << false << true << QStringList{"A4 retangular"};
    QTest::newRow("blank") << 1 << true << false << QStringList{"Branca A4", "Branca A6 quatro"};
    // Blank mode lists only forms whose tp ends in B. The A6 form holds 30, so 45 questions leave
    // it out.
    QTest::newRow("blank, 45 questions") << 3 << true << false << QStringList{"Branca A4"};
    QTest::newRow("blank, rectangular: none") << 1 << true << true << QStringList{};
}

void TestPrintPanel::formsListedByCapacityAndSwitches()
{
    QFETCH(int, sheet);
    QFETCH(bool, blank);
    QFETCH(bool, rectangular);
    QFETCH(QStringList, forms);
    m_sheets->setaFolha(sheet);
    openProject();
    if (blank)
        button(QStringLiteral("Personalizado"))->click();
    if (rectangular)
        button(QStringLiteral("Redondo"))->click();
    QCOMPARE(listedForms(), forms);
    // The loading notice is expected in every row, empty listing included.
    QVERIFY(m_notifier.hasAviso(QStringLiteral("Carregando modelos. Espere.")));
    if (forms.isEmpty()) {
        // With nothing to list, the panel asks for a form and shows "?" as the paper.
        QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("escolha formulário"));
        QCOMPARE(child<QLabel>(QStringLiteral("papel"))->text(), QStringLiteral("?"));
    } else {
        QCOMPARE(child<QComboBox>(QStringLiteral("formulario"))->currentText(), forms.first());
    }
}

void TestPrintPanel::formChoiceSetsPaperAndButtons_data()
{
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("perPage");
    QTest::addColumn<bool>("personalised");
    QTest::newRow("A4 personalised") << false << "A4 redonda 40"
                                     << "A4"
                                     << "" << true;
    QTest::newRow("A5 personalised") << false << "A5 redonda 100"
                                     << "A5"
                                     << "" << true;
    QTest::newRow("A4 blank") << true << "Branca A4"
                              << "A4"
                              << "" << false;
    // pp 4 shows as "4 por pág". The single-sheet forms leave the label empty.
    QTest::newRow("A6 blank, four to a page") << true << "Branca A6 quatro"
                                              << "A6"
                                              << "4 por pág" << false;
}

void TestPrintPanel::formChoiceSetsPaperAndButtons()
{
    QFETCH(bool, blank);
    QFETCH(QString, form);
    QFETCH(QString, paper);
    QFETCH(QString, perPage);
    QFETCH(bool, personalised);
    openProject();
    if (blank)
        button(QStringLiteral("Personalizado"))->click();
    chooseForm(form);
    QCOMPARE(child<QLabel>(QStringLiteral("papel"))->text(), paper);
    QCOMPARE(child<QLabel>(QStringLiteral("porPagina"))->text(), perPage);
    // Personalised forms enable personalizado and teste. Blank forms enable nº branco and branco
    // inteiro instead.
    QCOMPARE(button(QStringLiteral("personalizado"))->isEnabled(), personalised);
    QCOMPARE(button(QStringLiteral("teste"))->isEnabled(), personalised);
    QCOMPARE(button(QStringLiteral("nº branco"))->isEnabled(), !personalised);
    QCOMPARE(button(QStringLiteral("branco inteiro"))->isEnabled(), !personalised);
}

void TestPrintPanel::withoutProjectTheFormCapacityCounts()
{
    m_panel->setProject(std::nullopt);
    m_panel->selecionaFolhaImprime();
    QCOMPARE(child<QLabel>(QStringLiteral("projeto"))->text(), QStringLiteral("branco"));
    // Every capacity is listed, the small form too.
    QVERIFY(listedForms().contains(QStringLiteral("A4 pequena 10")));
    chooseForm(QStringLiteral("A5 redonda 100"));
    // Without a project there is no sheet count, so the label shows the chosen form's capacity of
    // 100.
    QCOMPARE(child<QLabel>(QStringLiteral("questoes"))->text(), QStringLiteral("100 máx página"));
    QVERIFY(!child<QPushButton>(QStringLiteral("sequencial"))->isEnabled());

    button(QStringLiteral("personalizado"))->click();
    const report::PreparedReport* prepared = m_panel->lastPrepared();
    QVERIFY(prepared);
    // Five pages, one for each roster student.
    QCOMPARE(prepared->pageCount(), 5);
    // No project: no name, no letter, the form's capacity of questions numbered from 1.
    QCOMPARE(pageTexts(*prepared, 0).at(1), QStringLiteral("||100|1|"));
}

void TestPrintPanel::sequentialNumberingContinuesFromEarlierSheets()
{
    m_sheets->setaFolha(2);
    openProject();
    QCOMPARE(child<QLabel>(QStringLiteral("projeto"))->text(), projectName);
    QCOMPARE(child<QLabel>(QStringLiteral("folha"))->text(), m_sheets->currentName());
    QCOMPARE(child<QLabel>(QStringLiteral("questoes"))->text(), QStringLiteral("30 questões"));
    auto* sequential = child<QPushButton>(QStringLiteral("sequencial"));
    QCOMPARE(sequential->text(), QStringLiteral("1..30"));
    // Sheet 2 follows sheet 1's 20 questions, so the switch numbers its 30 questions as 21..50.
    sequential->click();
    QCOMPARE(sequential->text(), QStringLiteral("21..50"));

    chooseForm(QStringLiteral("A4 do cliente"));
    button(QStringLiteral("personalizado"))->click();
    QVERIFY(m_panel->lastPrepared());
    // Reads as project Simulado, letter B, 30 questions, first number 21, and no head message.
    QCOMPARE(pageTexts(*m_panel->lastPrepared(), 0).at(1), QStringLiteral("Simulado|B|30|21|"));

    // The next sheet follows the cursor and keeps the switch.
    m_cursor->step(1);
    // Sheet 3 follows 20 + 30 questions, so its 45 questions run 51..95.
    QCOMPARE(sequential->text(), QStringLiteral("51..95"));
}

void TestPrintPanel::printsSheets_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("sheetValues");
    QTest::addColumn<bool>("twoUp");
    const QStringList roster{"0001", "0002", "0003", "0004", "0005"};
    const QString sheetA = QStringLiteral("Simulado|A|20|1|");
    QTest::newRow("personalizado") << "A4 redonda 40"
                                   << "personalizado"
                                   << "1" << roster << sheetA << false;
    QTest::newRow("teste: three") << "A4 redonda 40"
                                  << "teste"
                                  << "1" << roster.mid(0, 3) << sheetA << false;
    // Five A5 sheets two to a page: the cut halves stacked give the roster order back.
    QTest::newRow("A5 page order") << "A5 redonda 100"
                                   << "personalizado"
                                   << "1" << QStringList{"0001", "0004", "0002", "0005", "0003"} << sheetA
                                   << true;
    // "ordem A5" is checked, yet an A4 form prints one sheet per page in roster order.
    QTest::newRow("A4 ignores the page order") << "A4 redonda 40"
                                               << "personalizado"
                                               << "1" << roster << sheetA << true;
    // Five copies give five pages numbered 1 to 5, still carrying sheet A's values.
    QTest::newRow("nº branco: the copies") << "Branca A4"
                                           << "nº branco"
                                           << "5" << QStringList{"1", "2", "3", "4", "5"} << sheetA << false;
    QTest::newRow("branco inteiro: the form's capacity, no sheet")
        << "Branca A4"
        << "branco inteiro"
        << "10" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"} << QStringLiteral("||60|1|")
        << false;
}

void TestPrintPanel::printsSheets()
{
    QFETCH(QString, form);
    QFETCH(QString, kind);
    QFETCH(QString, copies);
    QFETCH(QStringList, numbers);
    QFETCH(QString, sheetValues);
    QFETCH(bool, twoUp);
    openProject();
    // The box has no object name, so it is found by its text.
    for (QCheckBox* box : m_panel->findChildren<QCheckBox*>())
        if (box->text() == u"ordem A5")
            box->setChecked(twoUp);
    // Blank forms are only listed after the Personalizado switch.
    if (form.startsWith(u"Branca"))
        button(QStringLiteral("Personalizado"))->click();
    chooseForm(form);
    child<QComboBox>(QStringLiteral("copias"))->setCurrentText(copies);
    button(kind)->click();
    const report::PreparedReport* prepared = m_panel->lastPrepared();
    QVERIFY(prepared);
    QCOMPARE(prepared->pageCount(), int(numbers.size()));
    for (int page = 0; page < prepared->pageCount(); ++page) {
        const QStringList texts = pageTexts(*prepared, page);
        QCOMPARE(texts.at(0), numbers.at(page));
        QCOMPARE(texts.at(1), sheetValues);
    }
    bool hasQr = false;
    // The first page must carry at least one non-null image.
    for (const report::DrawCommand& command : prepared->page(0).commands)
        hasQr = hasQr || (command.kind == report::DrawCommand::Kind::Image && !command.image.isNull());
    QVERIFY(hasQr);
}

void TestPrintPanel::largePrintAsksFirst()
{
    // Appends rows 6 to 201, so the roster holds 201 students.
    for (int i = m_roster.rowCount(); i < 201; ++i)
        m_roster.appendRow({QString::number(i + 1), QStringLiteral("Aluno")});
    openProject();
    chooseForm(QStringLiteral("A4 redonda 40"));
    // The single scripted answer declines the question the panel asks before a print this large.
    m_notifier.scriptAnswers({false});
    button(QStringLiteral("personalizado"))->click();
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Pergunta).size(), qsizetype(1));
    QVERIFY(!m_panel->lastPrepared());
}

void TestPrintPanel::photoTakesTheLogosPlace_data()
{
    QTest::addColumn<bool>("enrolment");
    QTest::addColumn<bool>("photoOn");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<QColor>>("colours");
    const QColor logo(Qt::blue);
    const QColor photo(Qt::red);
    // Only the second student has a photo.
    QTest::newRow("foto on") << true << true << "personalizado" << QList<QColor>{logo, photo, logo};
    QTest::newRow("foto off") << true << false << "personalizado" << QList<QColor>{logo, logo, logo};
    QTest::newRow("roster without photos")
        << false << true << "personalizado" << QList<QColor>{logo, logo, logo};
    QTest::newRow("blank sheets have no student") << true << true << "nº branco" << QList<QColor>{logo, logo};
}

void TestPrintPanel::photoTakesTheLogosPlace()
{
    QFETCH(bool, enrolment);
    QFETCH(bool, photoOn);
    QFETCH(QString, kind);
    QFETCH(QList<QColor>, colours);
    // Removing row 4 before row 3 keeps index 3 on the fourth student, leaving 0001 to 0003.
    m_roster.removeRow(4);
    m_roster.removeRow(3);
    m_panel->setRoster([this] { return &m_roster; }, 4, enrolment);
    m_panel->setLogo(filled(Qt::blue));
    m_panel->setPhotos([](const MemTable& students, int row) {
        return students.text(row, u"na") == u"0002" ? filled(Qt::red) : QImage();
    });
    for (QCheckBox* box : m_panel->findChildren<QCheckBox*>())
        if (box->text() == u"foto")
            box->setChecked(photoOn);
    openProject();
    // One blank copy prints one page, so only the first expected colour is compared.
    if (kind == u"nº branco") {
        button(QStringLiteral("Personalizado"))->click();
        child<QComboBox>(QStringLiteral("copias"))->setCurrentText(QStringLiteral("1"));
    }
    button(kind)->click();
    const report::PreparedReport* prepared = m_panel->lastPrepared();
    QVERIFY(prepared);
    QList<QColor> printed;
    for (int page = 0; page < prepared->pageCount(); ++page)
        printed.append(logoColour(*prepared, page));
    QCOMPARE(printed, kind == u"nº branco" ? colours.mid(0, 1) : colours);
}

void TestPrintPanel::previewPagesAndPdf()
{
    openProject();
    button(QStringLiteral("personalizado"))->click();
    auto previews = m_panel->findChildren<ReportPreview*>();
    QCOMPARE(previews.size(), qsizetype(1));
    ReportPreview* preview = previews.first();
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->windowTitle(), QStringLiteral("Folha de respostas"));
    QCOMPARE(preview->prepared().pageCount(), 5);

    auto* pageLabel = [preview] {
        for (QLabel* label : preview->findChildren<QLabel*>())
            if (label->text().contains(u" / "))
                return label;
        return static_cast<QLabel*>(nullptr);
    }();
    QVERIFY(pageLabel);
    QCOMPARE(pageLabel->text(), QStringLiteral("1 / 5"));
    for (QPushButton* next : preview->findChildren<QPushButton*>())
        if (next->text() == u">")
            next->click();
    QCOMPARE(pageLabel->text(), QStringLiteral("2 / 5"));
    // showPage counts from zero: 4 is the fifth page. Asking for 5 is past the end and leaves the
    // current page at 4.
    preview->showPage(4);
    QCOMPARE(pageLabel->text(), QStringLiteral("5 / 5"));
    preview->showPage(5);
    QCOMPARE(preview->currentPage(), 4);

    // The shown page is the prepared one, drawn at the zoom.
    auto* view = [preview] {
        for (QLabel* label : preview->findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                return label;
        return static_cast<QLabel*>(nullptr);
    }();
    QVERIFY(view);
    const int width = view->pixmap().width();
    preview->setZoom(2.0);
    // A 1 px tolerance allows for rounding the scaled width.
    QVERIFY(qAbs(view->pixmap().width() - 2 * width) <= 1);

    const QString pdf = m_dir.filePath(QStringLiteral("folhas.pdf"));
    preview->salvaPdf(pdf);
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith("%PDF"));

    // A second print replaces the preview.
    button(QStringLiteral("teste"))->click();
    // Deferred deletes are flushed so a preview removed through deleteLater no longer counts among
    // the panel's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    previews = m_panel->findChildren<ReportPreview*>();
    QCOMPARE(previews.size(), qsizetype(1));
    // teste prints three sheets, the same count as the "teste: three" row.
    QCOMPARE(previews.first()->prepared().pageCount(), 3);
}

void TestPrintPanel::refusals_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("enrolment");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no form") << ""
                             << "personalizado" << false << "Escolha Modelo...";
    QTest::newRow("empty layout") << "Sem massa"
                                  << "personalizado" << false << "não existe Formulário";
    QTest::newRow("damaged layout") << "Quebrada"
                                    << "personalizado" << false << "Problema para abrir formulário";
    QTest::newRow("no name ticket") << ""
                                    << "filipeta" << false << "Filipeta não encontrada.";
    QTest::newRow("no list") << ""
                             << "lista presença" << false << "Filipeta não encontrada.";
    QTest::newRow("photo list of another roster")
        << ""
        << "lista foto" << false << "Lista apenas para Velmaro com Foto.";
    QTest::newRow("photo list of blank sheets")
        << "Branco"
        << "lista foto" << true << "apenas para imprime com cadastro.";
}

void TestPrintPanel::refusals()
{
    QFETCH(QString, form);
    QFETCH(QString, press);
    QFETCH(bool, enrolment);
    QFETCH(QString, notice);
    m_panel->setRoster([this] { return &m_roster; }, 4, enrolment);
    openProject();
    // "Branco" switches to blank mode and leaves the form to the panel's own choice. Its row sets
    // enrolment, so the refusal comes from the blank sheets, not the roster.
    if (form == u"Branco") {
        button(QStringLiteral("Personalizado"))->click();
    } else if (form.isEmpty()) {
        // Rectangular blank forms: there are none, so nothing is chosen.
        button(QStringLiteral("Personalizado"))->click();
        button(QStringLiteral("Redondo"))->click();
    } else {
        chooseForm(form);
    }
    // Cleared so that lastAviso is the refusal itself, not a notice from opening the project.
    m_notifier.clear();
    if (press == u"personalizado")
        m_panel->imprime(forms::PrintKind::Personalised);
    else if (press == u"filipeta")
        m_panel->filipeta(true);
    else
        m_panel->lista(press == u"lista foto");
    QCOMPARE(m_notifier.lastAviso().text, notice);
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
    QVERIFY(!m_panel->lastPrepared());
}

void TestPrintPanel::headMessageFileRoundTrip()
{
    openProject();
    const QString firstSheet = m_sheets->currentName();
    auto* head = child<QPlainTextEdit>(QStringLiteral("cabecalho"));
    QVERIFY(head->toPlainText().isEmpty());
    head->setPlainText(QStringLiteral("Aluno :nome, nº :na, sala :sala"));
    button(QStringLiteral("grava"))->click();
    // The file is named after the current sheet and sits in the folder CORVELA_ROOT points to.
    QFile saved(rootFolder() + firstSheet + QStringLiteral(".txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), QStringLiteral("Aluno :nome, nº :na, sala :sala"));

    // Another sheet has no message of its own; coming back reads the file again.
    m_cursor->step(1);
    QVERIFY(head->toPlainText().isEmpty());
    m_cursor->step(-1);
    QCOMPARE(head->toPlainText(), QStringLiteral("Aluno :nome, nº :na, sala :sala"));

    chooseForm(QStringLiteral("A4 redonda 40"));
    button(QStringLiteral("personalizado"))->click();
    QVERIFY(m_panel->lastPrepared());
    // Page 2 is the third student, 0003 Ana. :nome and :na are filled from roster fields, while
    // :sala has no field and stays as typed.
    QCOMPARE(pageTexts(*m_panel->lastPrepared(), 2).at(1),
             QStringLiteral("Simulado|A|20|1|Aluno Ana, nº 0003, sala :sala"));
}

void TestPrintPanel::typingMarcaRevealsTestMarks()
{
    // Shown first, since a child can only report visible once its window is shown.
    m_panel->show();
    openProject();
    auto* marks = child<QCheckBox>(QStringLiteral("marcasTeste"));
    QVERIFY(!marks->isVisible());
    auto* secret = child<QLineEdit>(QStringLiteral("oculto"));
    // "marc" is not enough; the fifth letter completes "marca".
    QTest::keyClicks(secret, QStringLiteral("marc"));
    QVERIFY(!marks->isVisible());
    QTest::keyClicks(secret, QStringLiteral("a"));
    QVERIFY(marks->isVisible());
}

void TestPrintPanel::nameTicketsAndLists_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("filipeta com cadastro")
        << "filipeta" << false
        << QStringList{"0003 Ana %sheet ", "0005 Bia %sheet ", "0002 Caio %sheet ", "0004 Dora %sheet ",
                       "0001 Eva %sheet "};
    // Fifty blank tickets, each with an empty number and name.
    QTest::newRow("filipeta em branco") << "filipeta" << true << QStringList(50, QStringLiteral("  %sheet "));
    QTest::newRow("lista presença of the roster")
        << "lista" << false
        << QStringList{"0001 . Simulado A", "0002 . Simulado A", "0003 . Simulado A", "0004 . Simulado A",
                       "0005 . Simulado A"};
    QTest::newRow("lista presença of blank sheets")
        << "lista" << true << QStringList(1, QStringLiteral("1 . Simulado A"));
}

void TestPrintPanel::nameTicketsAndLists()
{
    QFETCH(QString, document);
    QFETCH(bool, blank);
    QFETCH(QStringList, lines);
    // Both documents are printed from the same one-line-per-student layout.
    saveExtra(QStringLiteral("Filipeta"), listLayout);
    saveExtra(QStringLiteral("Lista Presença"), listLayout);
    openProject();
    // The sheet's name is only known once the project is open, so the expected lines are completed
    // here.
    lines.replaceInStrings(QStringLiteral("%sheet"), m_sheets->currentName());
    if (document == u"filipeta") {
        m_panel->filipeta(!blank);
    } else {
        if (blank)
            button(QStringLiteral("Personalizado"))->click();
        m_panel->lista(false);
    }
    QVERIFY(m_panel->lastPrepared());
    QCOMPARE(allTexts(*m_panel->lastPrepared()), lines);
}

QTEST_MAIN(TestPrintPanel)
#include "tst_printpanel.moc"

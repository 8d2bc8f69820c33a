/*
 * Builds the panel from which the operator prints answer sheets, name tickets and attendance
 * lists. A cursor change runs selecionaFolhaImprime, which refreshes the labels, reads the header
 * message and reloads the form list through carregaPapeis. Selecting a form in the combo
 * (comboPapelSelect) stores it in m_form and enables the print buttons matching its type. Each
 * print action fetches a layout from the template store, builds its data sources and callbacks,
 * and passes them to prepareAndShow. That method runs the preparation under a stoppable progress
 * dialog and opens a preview. The setters only store values, which are read at the next refresh or
 * print.
 */
#include "gui/printing/PrintPanel.h"

#include "core/config/RootFolder.h"
#include "core/data/DataModule.h"
#include "core/forms/FormGeometry.h"
#include "core/memtable/MemTable.h"
#include "core/notify/Notifier.h"
#include "core/printing/CompanionPrint.h"
#include "core/printing/PrintRows.h"
#include "core/printing/SheetPrint.h"
#include "core/project/SheetSet.h"
#include "core/report/LayoutJson.h"
#include "core/report/ReportPreparer.h"
#include "gui/printing/ReportPreview.h"
#include "gui/project/SheetCursor.h"
#include "gui/project/SheetStepButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace corvela {

namespace {

const QString kSheetReport = QStringLiteral("Folha de respostas");
const QString kNoForm = QStringLiteral("Escolha Modelo...");
const QString kMissingForm = QStringLiteral("não existe Formulário");
const QString kBadForm = QStringLiteral("Problema para abrir formulário");
const QString kMissingCompanion = QStringLiteral("Filipeta não encontrada.");
// Typed into the hidden field, it reveals the switch that prints random marks for testing the reader.
const QString kSecretWord = QStringLiteral("marca");
// Progress shows only for preparations long enough to be worth stopping.
constexpr int kProgressAfterMs = 500;

// True when formType equals one of exactly three type names. An empty type matches none, which is
// how enablePrintButtons({}) disables all four sheet buttons.
bool isOneOf(const QString& formType, const char* const (&types)[3])
{
    for (const char* type : types)
        if (formType == QLatin1String(type))
            return true;
    return false;
}

// Makes a checkable button that starts checked and shows its on caption while checked and its off
// caption otherwise. The lambda that swaps the caption has the button itself as context, so the
// connection goes away with the button.
QPushButton* switchButton(const QString& on, const QString& off, QWidget* parent)
{
    auto* button = new QPushButton(on, parent);
    button->setCheckable(true);
    // Checked before the connection exists, so no toggled signal fires here; the caption given at
    // construction is already the on caption.
    button->setChecked(true);
    QObject::connect(button, &QPushButton::toggled, button,
                     [button, on, off](bool checked) { button->setText(checked ? on : off); });
    return button;
}

} // namespace

// The child widgets are created in the initialiser list. The constructor body only names them,
// wires their signals and lays them out.
PrintPanel::PrintPanel(data::DataModule& module, Notifier& notifier, templates::TemplateStore& store,
                       SheetCursor& cursor, QWidget* parent)
    : QWidget(parent), m_module(module), m_notifier(notifier), m_store(store), m_cursor(cursor),
      m_projectLabel(new QLabel(this)), m_letter(new SheetStepButton(cursor, this)),
      m_sheetLabel(new QLabel(this)), m_questionsLabel(new QLabel(this)),
      m_personalisedSwitch(switchButton(QStringLiteral("Personalizado"), QStringLiteral("Branco"), this)),
      m_roundSwitch(switchButton(QStringLiteral("Redondo"), QStringLiteral("Retângulo"), this)),
      m_formCombo(new QComboBox(this)), m_paperLabel(new QLabel(QStringLiteral("?"), this)),
      m_perPageLabel(new QLabel(this)), m_sequential(new QPushButton(QStringLiteral("1-100"), this)),
      m_copies(new QComboBox(this)), m_headMessage(new QPlainTextEdit(this)),
      m_saveHead(new QPushButton(QStringLiteral("grava"), this)),
      m_pageOrder(new QCheckBox(QStringLiteral("ordem A5"), this)),
      m_photoSwitch(new QCheckBox(QStringLiteral("foto"), this)),
      m_testMarks(new QCheckBox(QStringLiteral("marcas de teste"), this)), m_secret(new QLineEdit(this)),
      m_printPersonalised(new QPushButton(QStringLiteral("personalizado"), this)),
      m_printTest(new QPushButton(QStringLiteral("teste"), this)),
      m_printBlankNumber(new QPushButton(QStringLiteral("nº branco"), this)),
      m_printWhollyBlank(new QPushButton(QStringLiteral("branco inteiro"), this)),
      m_filipeta(new QPushButton(QStringLiteral("filipeta"), this)),
      m_list(new QPushButton(QStringLiteral("lista presença"), this)),
      m_photoList(new QPushButton(QStringLiteral("lista foto"), this))
{
    setWindowTitle(QStringLiteral("Impressão Formulários"));
    // Names the screens' tests find the controls by.
    m_projectLabel->setObjectName(QStringLiteral("projeto"));
    m_sheetLabel->setObjectName(QStringLiteral("folha"));
    m_questionsLabel->setObjectName(QStringLiteral("questoes"));
    m_formCombo->setObjectName(QStringLiteral("formulario"));
    m_paperLabel->setObjectName(QStringLiteral("papel"));
    m_perPageLabel->setObjectName(QStringLiteral("porPagina"));
    m_sequential->setObjectName(QStringLiteral("sequencial"));
    m_copies->setObjectName(QStringLiteral("copias"));
    m_headMessage->setObjectName(QStringLiteral("cabecalho"));
    m_testMarks->setObjectName(QStringLiteral("marcasTeste"));
    m_secret->setObjectName(QStringLiteral("oculto"));
    m_sequential->setCheckable(true);
    // copies() reads the chosen entry's text back as a number, so each entry here has to be a
    // plain integer.
    m_copies->addItems({QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                        QStringLiteral("50"), QStringLiteral("100")});
    m_headMessage->setPlaceholderText(QStringLiteral("mensagem do cabeçalho (:nome, :na ...)"));
    m_headMessage->setMaximumHeight(80);
    // foto appears only when setRoster reports an enrolment roster. marcas de teste appears only
    // once the secret word has been typed.
    m_photoSwitch->hide();
    m_testMarks->hide();
    // The hidden field: a bare box the operator has to know about.
    m_secret->setFrame(false);
    m_secret->setFixedWidth(24);
    // NoEcho hides what is typed, yet textChanged still delivers the text to secretTyped.
    m_secret->setEchoMode(QLineEdit::NoEcho);

    // The filipeta button opens this menu instead of printing. Its two entries print the name
    // ticket with or without the roster.
    auto* ticketMenu = new QMenu(m_filipeta);
    ticketMenu->addAction(QStringLiteral("Imprime com Cadastro."), this, [this] { filipeta(true); });
    ticketMenu->addAction(QStringLiteral("Imprime em branco."), this, [this] { filipeta(false); });
    m_filipeta->setMenu(ticketMenu);

    // Each change of the sheet cursor rebuilds the panel's state through selecionaFolhaImprime.
    connect(&m_cursor, &SheetCursor::changed, this, &PrintPanel::selecionaFolhaImprime);
    // Either switch changes which forms the store lists, so the combo is reloaded.
    connect(m_personalisedSwitch, &QPushButton::toggled, this, &PrintPanel::carregaPapeis);
    connect(m_roundSwitch, &QPushButton::toggled, this, &PrintPanel::carregaPapeis);
    connect(m_formCombo, &QComboBox::currentIndexChanged, this, &PrintPanel::comboPapelSelect);
    connect(m_sequential, &QPushButton::toggled, this, &PrintPanel::ledSequencialClick);
    connect(m_saveHead, &QPushButton::clicked, this, &PrintPanel::saveHeadMessage);
    connect(m_secret, &QLineEdit::textChanged, this, &PrintPanel::secretTyped);
    connect(m_printPersonalised, &QPushButton::clicked, this,
            [this] { imprime(forms::PrintKind::Personalised); });
    connect(m_printTest, &QPushButton::clicked, this, [this] { imprime(forms::PrintKind::Test); });
    connect(m_printBlankNumber, &QPushButton::clicked, this,
            [this] { imprime(forms::PrintKind::BlankNumber); });
    connect(m_printWhollyBlank, &QPushButton::clicked, this,
            [this] { imprime(forms::PrintKind::WhollyBlank); });
    connect(m_list, &QPushButton::clicked, this, [this] { lista(false); });
    connect(m_photoList, &QPushButton::clicked, this, [this] { lista(true); });

    auto* sheet = new QHBoxLayout;
    sheet->addWidget(m_projectLabel, 1);
    sheet->addWidget(m_letter);
    sheet->addWidget(m_sheetLabel, 1);
    sheet->addWidget(m_questionsLabel);

    auto* form = new QGridLayout;
    form->addWidget(m_personalisedSwitch, 0, 0);
    form->addWidget(m_roundSwitch, 0, 1);
    form->addWidget(m_formCombo, 1, 0, 1, 2);
    form->addWidget(m_paperLabel, 1, 2);
    form->addWidget(m_perPageLabel, 1, 3);
    form->addWidget(m_sequential, 2, 0);
    form->addWidget(new QLabel(QStringLiteral("cópias"), this), 2, 1, Qt::AlignRight);
    form->addWidget(m_copies, 2, 2);

    auto* head = new QHBoxLayout;
    head->addWidget(m_headMessage, 1);
    head->addWidget(m_saveHead, 0, Qt::AlignTop);

    auto* switches = new QHBoxLayout;
    switches->addWidget(m_pageOrder);
    switches->addWidget(m_photoSwitch);
    switches->addWidget(m_testMarks);
    switches->addStretch();
    switches->addWidget(m_secret);

    auto* sheets = new QHBoxLayout;
    for (QPushButton* button : {m_printPersonalised, m_printTest, m_printBlankNumber, m_printWhollyBlank})
        sheets->addWidget(button);
    auto* companions = new QHBoxLayout;
    for (QPushButton* button : {m_filipeta, m_list, m_photoList})
        companions->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sheet);
    layout->addLayout(form);
    layout->addLayout(head);
    layout->addLayout(switches);
    layout->addLayout(sheets);
    layout->addLayout(companions);
    layout->addStretch();

    // All four sheet buttons start disabled until a form of a matching type is chosen.
    enablePrintButtons({});
}

void PrintPanel::setProject(const std::optional<project::ProjectContext>& project)
{
    // Stored only; the labels and the form list change at the next cursor change.
    m_project = project;
}

void PrintPanel::setRoster(std::function<const MemTable*()> rows, int digitCount, bool enrolment)
{
    // The function is called again at each print, so the roster can change between prints without
    // another setRoster.
    m_rows = std::move(rows);
    m_digitCount = digitCount;
    m_enrolment = enrolment;
    m_photoSwitch->setVisible(enrolment);
    // A foto switch that gets hidden is also unchecked, so it cannot stay on while unseen.
    if (!enrolment)
        m_photoSwitch->setChecked(false);
}

void PrintPanel::setClientCode(const QString& code)
{
    m_clientCode = code;
}

void PrintPanel::setLogo(const QImage& logo)
{
    m_logo = logo;
}

void PrintPanel::setPhotos(std::function<QImage(const MemTable&, int)> photo)
{
    m_photo = std::move(photo);
}

bool PrintPanel::hasProject() const
{
    // A project counts only when one is set and the cursor has an open sheet set. Captions,
    // numbering, the header file and the request fields all depend on this.
    return m_project.has_value() && m_cursor.sheets() && m_cursor.sheets()->isOpen();
}

int PrintPanel::copies() const
{
    // Gives one of 1, 5, 10, 20, 50 or 100, the numbers the combo was filled with.
    return m_copies->currentText().toInt();
}

const MemTable* PrintPanel::rosterRows() const
{
    // Null when no roster source was set; that null is what the print code then receives.
    return m_rows ? m_rows() : nullptr;
}

void PrintPanel::selecionaFolhaImprime()
{
    // When verificaConexao returns false, nothing on the panel changes.
    if (!m_module.verificaConexao(QStringLiteral("Dados")))
        return;
    enablePrintButtons({});
    if (hasProject()) {
        const project::SheetSet& sheets = *m_cursor.sheets();
        m_projectLabel->setText(m_project->proj);
        m_projectLabel->setStyleSheet(QStringLiteral("color: green"));
        const QString name = sheets.currentName();
        m_sheetLabel->setText(name.isEmpty() ? QStringLiteral("erro") : name);
        // A sheet without a name shows erro and counts no questions.
        m_sheetQuestions = name.isEmpty() ? 0 : sheets.currentQuestionCount();
    } else {
        m_projectLabel->setText(QStringLiteral("branco"));
        m_projectLabel->setStyleSheet(QStringLiteral("color: white"));
        m_sheetLabel->clear();
        m_sheetQuestions = 0;
    }
    // The question count starts equal to the sheet's count. Without a project, comboPapelSelect
    // later replaces it with the form's maximum.
    m_questionCount = m_sheetQuestions;
    m_sequential->setEnabled(hasProject());
    // Without a project the button is both disabled and unchecked, so a project opened later
    // starts with sequential numbering off.
    if (!hasProject())
        m_sequential->setChecked(false);
    updateQuestionCaption();

    QFile head(headMessagePath());
    // A missing or unreadable file gives an empty header message.
    m_headMessage->setPlainText(head.open(QIODevice::ReadOnly) ? QString::fromUtf8(head.readAll())
                                                               : QString());

    // carregaPapeis can change m_questionCount through comboPapelSelect, so the numbering caption
    // is computed after it.
    carregaPapeis();
    ledSequencialClick();
}

void PrintPanel::carregaPapeis()
{
    // Shown before the store is queried. Once the store answers, it is replaced by a Flash notice
    // or by the store's error.
    m_notifier.aviso(
        {Notice::Progress, QStringLiteral("Carregando modelos. Espere."), Notice::UntilReplaced});
    // The personalised switch is passed negated and the round switch as it is. m_sheetQuestions is
    // 0 when there is no project.
    auto forms = m_store.listForms(m_clientCode, m_sheetQuestions, !m_personalisedSwitch->isChecked(),
                                   m_roundSwitch->isChecked());
    // On failure the list is empty, so the combo ends up empty and comboPapelSelect reports that
    // no form is chosen.
    m_forms = forms ? forms.value() : QList<templates::FormListing>();
    if (!forms)
        m_notifier.aviso({Notice::Error, forms.error(), Notice::ShortRead});
    else
        m_notifier.aviso({Notice::Progress, QStringLiteral("Carregando modelos. Espere."), Notice::Flash});
    {
        // Signals are blocked during the refill so that clear and each addItem do not run
        // comboPapelSelect one by one; it runs once afterwards.
        const QSignalBlocker quiet(m_formCombo);
        m_formCombo->clear();
        for (const templates::FormListing& form : m_forms)
            m_formCombo->addItem(form.nome);
    }
    comboPapelSelect();
}

void PrintPanel::comboPapelSelect()
{
    // The previous form is dropped first, so any early return below leaves no form selected and
    // all print buttons off.
    m_form.reset();
    m_paperLabel->setText(QStringLiteral("?"));
    m_perPageLabel->clear();
    enablePrintButtons({});
    const QString name = m_formCombo->currentText();
    if (name.isEmpty()) {
        m_notifier.aviso({Notice::Error, QStringLiteral("escolha formulário"), Notice::Glance});
        return;
    }
    auto info = m_store.formInfo(name);
    // The store can fail, in which case its error text is shown, or answer with no form, in which
    // case the fixed missing-form text is shown.
    if (!info || !info.value()) {
        m_notifier.aviso({Notice::Error, info ? kMissingForm : info.error(), Notice::Glance});
        return;
    }
    templates::FormInfo form = *info.value();
    // The reference printed in the QR is the one the list showed.
    form.ref = QStringLiteral("n");
    for (const templates::FormListing& listed : m_forms)
        if (listed.nome == name)
            form.ref = listed.ref;
    m_form = form;

    // Without a project the question count becomes the form's maximum, so the question caption and
    // the numbering are refreshed here.
    if (!hasProject()) {
        m_questionCount = form.mx;
        updateQuestionCaption();
        ledSequencialClick();
    }
    // pp is compared as text; only the value 4 shows a per-page caption.
    if (form.pp == u"4")
        m_perPageLabel->setText(QStringLiteral("4 por pág"));
    m_paperLabel->setText(forms::paperCaption(forms::paperOfFormType(form.tp)));
    // For example, type A5Q enables personalizado and teste, while A5B enables the two blank
    // buttons.
    enablePrintButtons(form.tp);
}

void PrintPanel::ledSequencialClick()
{
    // Collects the question counts of sheets 1 to sheetCount and the zero-based index of the
    // current sheet. Without a project, the list stays empty and the index stays 0.
    QList<int> counts;
    int index = 0;
    if (hasProject()) {
        const project::SheetSet& sheets = *m_cursor.sheets();
        for (int sheet = 1; sheet <= sheets.sheetCount(); ++sheet)
            counts.append(sheets.questionCount(sheet));
        index = sheets.currentSheet() - 1;
    }
    // The sequential flag takes effect only with a project, even if the button was left checked.
    m_firstQuestion = printing::firstQuestion(counts, index, hasProject() && m_sequential->isChecked());
    m_sequential->setText(printing::numberingCaption(m_firstQuestion, m_questionCount));
}

void PrintPanel::updateQuestionCaption()
{
    // For example "30 questões" with a project, or "100 máx página" without one.
    m_questionsLabel->setText(QString::number(m_questionCount) +
                              (hasProject() ? QStringLiteral(" questões") : QStringLiteral(" máx página")));
}

void PrintPanel::enablePrintButtons(const QString& formType)
{
    const bool personalised = isOneOf(formType, {"A4Q", "A5Q", "A6Q"});
    const bool blank = isOneOf(formType, {"A4B", "A5B", "A6B"});
    m_printPersonalised->setEnabled(personalised);
    m_printTest->setEnabled(personalised);
    m_printBlankNumber->setEnabled(blank);
    m_printWhollyBlank->setEnabled(blank);
}

QString PrintPanel::headMessagePath() const
{
    // Sheets printed without a project share one message.
    const QString sheet = hasProject() ? m_cursor.sheets()->currentName() : QString();
    // For a sheet named P1 the path is rootFolder() followed by P1.txt. Without a project, or for
    // an unnamed sheet, it is rootFolder() followed by branco.txt.
    return rootFolder() + (sheet.isEmpty() ? QStringLiteral("branco") : sheet) + QStringLiteral(".txt");
}

void PrintPanel::saveHeadMessage()
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old message as it was.
    QSaveFile file(headMessagePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(m_headMessage->toPlainText().toUtf8()) < 0 ||
        !file.commit())
        m_notifier.aviso(
            {Notice::Error, QStringLiteral("não grava ") + headMessagePath(), Notice::ShortRead});
}

void PrintPanel::secretTyped(const QString& text)
{
    // The word is found anywhere in the text, ignoring case, so stray keys before it, as in
    // xmarca, still count.
    if (!text.contains(kSecretWord, Qt::CaseInsensitive))
        return;
    m_testMarks->show();
    // Clearing runs secretTyped again with empty text, which stops at the first check.
    m_secret->clear();
}

// Fetches a layout's JSON from the store and parses it. Each failure shows its own error and
// yields nullopt, so callers only check for a value.
std::optional<report::ReportLayout> PrintPanel::fetchLayout(const QString& owner, const QString& family,
                                                            const QString& name, const QString& missing,
                                                            Notice::Span missingSpan)
{
    auto json = m_store.pegaRelaWeb(owner, family, name);
    if (!json) {
        // A missing layout shows the caller's own text, for the span the caller chose.
        m_notifier.aviso({Notice::Error, missing, missingSpan});
        return std::nullopt;
    }
    auto layout = report::parseLayout(json.value());
    if (!layout) {
        m_notifier.aviso({Notice::Error, kBadForm, Notice::Glance});
        return std::nullopt;
    }
    return layout.value();
}

void PrintPanel::imprime(forms::PrintKind kind)
{
    if (!m_form) {
        // With no form chosen, no layout is fetched.
        m_notifier.aviso({Notice::Error, kNoForm, Notice::ShortRead});
        return;
    }
    auto layout = fetchLayout(m_form->cod, m_form->caso, m_form->nome, kMissingForm, Notice::Glance);
    if (!layout)
        return;

    printing::SheetPrintRequest request;
    request.kind = kind;
    request.form = *m_form;
    // Without a project, the project fields keep the request's defaults.
    if (hasProject()) {
        request.projectName = m_project->proj;
        request.sheetName = m_cursor.sheets()->currentName();
        request.letter = m_cursor.sheets()->currentLetter();
        request.title = m_project->description.trimmed();
        request.booklets = m_project->booklets;
    }
    request.school = m_school;
    request.questionCount = m_questionCount;
    request.firstQuestion = m_firstQuestion;
    request.students = rosterRows();
    request.copies = copies();
    request.digitCount = m_digitCount;
    request.headMessage = m_headMessage->toPlainText();
    // Test marks count only once the secret word has revealed the box and it is checked.
    request.testMarks = m_testMarks->isVisibleTo(this) && m_testMarks->isChecked();
    request.twoUpOrder = m_pageOrder->isChecked();
    auto prepared = printing::SheetPrint::prepare(request, m_notifier);
    if (!prepared) {
        // An empty error is the operator's "no" to a large print.
        if (!prepared.error().isEmpty())
            m_notifier.aviso({Notice::Error, prepared.error(), Notice::ShortRead});
        return;
    }
    // print refers into prepared, which lives until this method returns. The callbacks below
    // capture it by reference, so they are used only during the prepareAndShow call at the end.
    printing::SheetPrint& print = prepared.value();
    print.setLogo(m_logo);
    report::ReportCallbacks callbacks = print.callbacks();
    // With "foto", the enrolment photo takes the logo's place; a student without one keeps the logo.
    if (m_enrolment && m_photoSwitch->isChecked() && m_photo && !forms::isBlankKind(kind)) {
        // The current student row is shared through a shared pointer, so rowChanged and picture
        // both see the same value.
        auto student = std::make_shared<int>(0);
        // Only row changes of the student source, compared case-insensitively, move the current
        // student. A row change on any other source leaves it as it was.
        callbacks.rowChanged = [&print, student](const QString& source, int row) {
            if (source.compare(printing::SheetPrint::studentSource(), Qt::CaseInsensitive) != 0)
                return;
            *student = row;
            print.setStudent(row);
        };
        callbacks.picture = [this, &print, student](const QString& objectName) {
            // The row is checked against the student count before m_photo is called. A null photo
            // falls back to the picture print would give anyway.
            if (objectName == u"logo" && *student < print.students().rowCount()) {
                const QImage photo = m_photo(print.students(), *student);
                if (!photo.isNull())
                    return photo;
            }
            return print.picture(objectName);
        };
    }
    // The layout takes the sheet report's name, the same title given to the progress dialog and
    // the preview.
    layout->name = kSheetReport;
    prepareAndShow(*layout, print.sources(), callbacks, kSheetReport);
}

void PrintPanel::filipeta(bool withRoster)
{
    const printing::CompanionTemplate source = printing::CompanionPrint::nameTicketTemplate();
    auto layout = fetchLayout(source.owner, source.family, source.name, kMissingCompanion, Notice::ShortRead);
    if (!layout)
        return;
    // Without a project, the ticket gets an empty sheet name.
    const QString sheetName = hasProject() ? m_cursor.sheets()->currentName() : QString();
    printing::CompanionPrint print =
        printing::CompanionPrint::nameTicket(rosterRows(), withRoster, sheetName);
    prepareAndShow(*layout, print.sources(), print.callbacks(), source.name);
}

void PrintPanel::lista(bool withPhoto)
{
    const bool personalised = m_personalisedSwitch->isChecked();
    // Photo lists need an enrolment roster and personalised printing. Each refusal shows its own
    // message before any layout is fetched.
    if (withPhoto && !m_enrolment) {
        m_notifier.aviso(
            {Notice::Error, QStringLiteral("Lista apenas para Velmaro com Foto."), Notice::ShortRead});
        return;
    }
    if (withPhoto && !personalised) {
        m_notifier.aviso(
            {Notice::Error, QStringLiteral("apenas para imprime com cadastro."), Notice::ShortRead});
        return;
    }
    const printing::CompanionTemplate source = printing::CompanionPrint::attendanceTemplate(withPhoto);
    auto layout = fetchLayout(source.owner, source.family, source.name, kMissingCompanion, Notice::ShortRead);
    if (!layout)
        return;
    // The project name needs only m_project, while the letter also needs an open sheet set. A
    // project without open sheets therefore passes its name and a null letter.
    const QString project = m_project ? m_project->proj : QString();
    const QChar letter = hasProject() ? m_cursor.sheets()->currentLetter() : QChar();
    printing::CompanionPrint print =
        printing::CompanionPrint::attendance(rosterRows(), personalised, copies(), project, letter);
    // The photo function is given to the list only for the photo variant and only when setPhotos
    // supplied one.
    if (withPhoto && m_photo)
        print.setPhotos(m_photo);
    prepareAndShow(*layout, print.sources(), print.callbacks(), source.name);
}

void PrintPanel::prepareAndShow(const report::ReportLayout& layout, const report::DataSources& sources,
                                report::ReportCallbacks callbacks, const QString& title)
{
    // A local flag read by prepareReport through a pointer; the progress dialog's parar button
    // sets it.
    std::atomic<bool> stop = false;
    QProgressDialog progress(QStringLiteral("preparando ") + title, QStringLiteral("parar"), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    // The range of 0 to 0 shows a busy bar. With auto reset and auto close off, the dialog stays
    // open until it is hidden below.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.hide();
    connect(&progress, &QProgressDialog::canceled, this, [&stop] { stop = true; });
    QElapsedTimer clock;
    clock.start();
    // Called after each page. Nothing shows during the first 500 ms; after that, each page updates
    // the label and serves events so that parar can be clicked.
    callbacks.pageDone = [&progress, &clock](int pages) {
        if (clock.elapsed() < kProgressAfterMs)
            return;
        progress.setLabelText(QStringLiteral("página ") + QString::number(pages));
        progress.show();
        QCoreApplication::processEvents();
    };
    auto prepared = report::prepareReport(layout, sources, callbacks, &stop);
    progress.hide();
    if (!prepared) {
        // A stopped run reports impressão interrompida, whatever error text prepareReport
        // returned.
        m_notifier.aviso({Notice::Error, stop ? QStringLiteral("impressão interrompida") : prepared.error(),
                          Notice::ShortRead});
        return;
    }
    m_lastPrepared = prepared.value();
    // The previous preview, if it is still there, is closed before the new one opens with this
    // result.
    if (m_preview)
        m_preview->close();
    m_preview = new ReportPreview(prepared.value(), title, m_notifier, this);
    m_preview->show();
}

} // namespace corvela

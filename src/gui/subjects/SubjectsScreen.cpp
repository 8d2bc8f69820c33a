/*
 * Lists subject rows from the catalogue in the left grid and, for whichever subject is selected,
 * that subject's sector rows in the right grid. A selection change repaints the sector title,
 * switches the edit buttons and reloads the sectors. The new and edit buttons fill the side panel
 * from a row and open it with only the right code field writable. grava sends the panel's values
 * to the catalogue as a form and, when it succeeds, reloads and reselects the saved row. The
 * cached lists m_subjects and m_sectors must stay row-for-row with the grids, because the
 * selection is read back by grid row index.
 */
#include "gui/subjects/SubjectsScreen.h"

#include "core/common/WinColour.h"
#include "core/config/KeyStore.h"
#include "core/notify/Notifier.h"
#include "core/subjects/SubjectArchive.h"
#include "core/subjects/SubjectCodes.h"
#include "gui/widgets/ColourChooser.h"

#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvela {

namespace {

using subjects::SubjectRow;

// Text colour to pair with a stored row colour: a stored 0 gets silver text, and every other value
// gets black.
QColor textColour(int stored)
{
    return stored == 0 ? win_colour::toColor(win_colour::Silver) : QColor(Qt::black);
}

// Builds a read-only grid with single whole-row selection. Its five columns are in the same order
// fillGrid writes the row fields.
QTableWidget* makeGrid(QWidget* parent)
{
    auto* grid = new QTableWidget(0, 5, parent);
    grid->setHorizontalHeaderLabels({QStringLiteral("setor"), QStringLiteral("codM"), QStringLiteral("codS"),
                                     QStringLiteral("nomecurto"), QStringLiteral("nome")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return grid;
}

// Every row in its own colour, so a grid reads like the report columns it will become.
void fillGrid(QTableWidget* grid, const QList<SubjectRow>& rows)
{
    // clearContents drops the old items before the row count changes. Each cell then gets a new
    // item that the grid owns.
    grid->clearContents();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const SubjectRow& row = rows.at(r);
        const QStringList values{row.setor, row.codM, row.codS, row.nomecurto, row.nome};
        for (int column = 0; column < values.size(); ++column) {
            auto* item = new QTableWidgetItem(values.at(column));
            item->setBackground(win_colour::toColor(row.cor));
            item->setForeground(textColour(row.cor));
            grid->setItem(r, column, item);
        }
    }
}

// Returns the first row the predicate accepts. On a miss it falls back to row 0, so a reload with
// an empty or vanished code still selects the first row. Only an empty list gives -1, and callers
// select nothing then.
int rowOf(const QList<SubjectRow>& rows, const std::function<bool(const SubjectRow&)>& wanted)
{
    for (int r = 0; r < rows.size(); ++r)
        if (wanted(rows.at(r)))
            return r;
    return rows.isEmpty() ? -1 : 0;
}

// Save proposes folder followed directly by name, and Open starts in folder. Both show only
// .materia files and give an empty string when cancelled.
QString defaultChooser(QWidget* parent, SubjectsScreen::FileAction action, const QString& folder,
                       const QString& name)
{
    const QString filter = QStringLiteral("materia (*.materia)");
    if (action == SubjectsScreen::FileAction::Save)
        return QFileDialog::getSaveFileName(parent, QStringLiteral("backup"), folder + name, filter);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("recupera"), folder, filter);
}

} // namespace

// Members initialise in header declaration order. The panel's child widgets take m_panel as
// parent, so m_panel must stay declared before them.
SubjectsScreen::SubjectsScreen(subjects::SubjectCatalogue& catalogue, subjects::SubjectArchive& archive,
                               Notifier& notifier, CodeWords words, QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue), m_archive(archive), m_notifier(notifier),
      m_subjectGrid(makeGrid(this)), m_sectorGrid(makeGrid(this)), m_sectorTitle(new QLabel(this)),
      m_newSubject(new QPushButton(QStringLiteral("  Novo"), this)),
      m_editSubject(new QPushButton(QStringLiteral("  Edita"), this)),
      m_newSector(new QPushButton(QStringLiteral("  Novo"), this)),
      m_editSector(new QPushButton(QStringLiteral("  Edita"), this)),
      m_removeSubject(new QPushButton(QStringLiteral("remove matéria"), this)),
      m_removeSector(new QPushButton(QStringLiteral("remove setor"), this)),
      m_backup(new QPushButton(QStringLiteral("backup"), this)),
      m_restore(new QPushButton(QStringLiteral("recupera"), this)),
      m_close(new QPushButton(QStringLiteral("Fecha"), this)), m_codeBox(new QLineEdit(this)),
      m_panel(new QFrame(this)), m_panelTitle(new QLabel(m_panel)), m_ord(new QLineEdit(m_panel)),
      m_codM(new QLineEdit(m_panel)), m_codS(new QLineEdit(m_panel)), m_shortName(new QLineEdit(m_panel)),
      m_name(new QLineEdit(m_panel)), m_sample(new QLabel(m_panel)), m_chooser(new ColourChooser(m_panel)),
      m_grava(new QPushButton(QStringLiteral("Grava"), m_panel))
{
    setObjectName(QStringLiteral("Materias"));
    setAutoFillBackground(true);
    // The default shows Qt dialogs; setFileChooser can replace it.
    m_chooseFile = [this](FileAction action, const QString& folder, const QString& name) {
        return defaultChooser(this, action, folder, name);
    };

    m_sectorTitle->setAutoFillBackground(true);
    // Removal starts locked. Only the remover word enables these buttons, and nothing in this file
    // disables them again, not even fecha.
    m_removeSubject->setEnabled(false);
    m_removeSector->setEnabled(false);
    // Masks the maintenance words as they are typed.
    m_codeBox->setEchoMode(QLineEdit::Password);
    // ord only shows the row's setor value put there by fillPanel.
    m_ord->setReadOnly(true);
    m_codM->setMaxLength(subjects::CodeLength);
    m_codS->setMaxLength(subjects::CodeLength);
    m_shortName->setMaxLength(subjects::ShortNameLength);
    m_name->setMaxLength(subjects::NameLength);
    m_sample->setFixedSize(40, 20);
    m_sample->setAutoFillBackground(true);

    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFocusPolicy(Qt::ClickFocus);
    auto* panelLayout = new QGridLayout(m_panel);
    panelLayout->addWidget(m_panelTitle, 0, 0, 1, 2);
    const QList<std::pair<QString, QWidget*>> fields{{QStringLiteral("ord:"), m_ord},
                                                     {QStringLiteral("Cod Materia"), m_codM},
                                                     {QStringLiteral("Cod Setor"), m_codS},
                                                     {QStringLiteral("Nome Curto"), m_shortName},
                                                     {QStringLiteral("descrição"), m_name}};
    for (int i = 0; i < fields.size(); ++i) {
        panelLayout->addWidget(new QLabel(fields.at(i).first, m_panel), i + 1, 0);
        panelLayout->addWidget(fields.at(i).second, i + 1, 1);
    }
    // Sample and chooser take row 6, after the five field rows 1 to 5.
    panelLayout->addWidget(m_sample, 6, 0);
    panelLayout->addWidget(m_chooser, 6, 1);
    auto* charactersHint = new QLabel(
        QStringLiteral(
            "utilize apenas letras maiusculas [A..Z]  ou minusculas [a..z]  ou digitos [0..9] para "
            "códigos de matérias ou setor.  Pode usar o underline '_'"),
        m_panel);
    charactersHint->setWordWrap(true);
    panelLayout->addWidget(charactersHint, 7, 0, 1, 2);
    panelLayout->addWidget(new QLabel(QStringLiteral("o primeiro caracter não pode ser um número"), m_panel),
                           8, 0, 1, 2);
    panelLayout->addWidget(m_grava, 9, 1);
    // Hidden until one of the new or edit buttons opens it.
    m_panel->hide();

    auto* subjectButtons = new QHBoxLayout;
    for (QWidget* button : {m_newSubject, m_editSubject, m_removeSubject})
        subjectButtons->addWidget(button);
    auto* sectorButtons = new QHBoxLayout;
    for (QWidget* button : {m_newSector, m_editSector, m_removeSector})
        sectorButtons->addWidget(button);
    auto* bottom = new QHBoxLayout;
    // The casts give the braced list a single element type, which the mixed pointer types could
    // not deduce.
    for (QWidget* widget : {static_cast<QWidget*>(m_codeBox), static_cast<QWidget*>(m_backup),
                            static_cast<QWidget*>(m_restore), static_cast<QWidget*>(m_close)})
        bottom->addWidget(widget);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Matérias"), this), 0, 0);
    layout->addWidget(m_sectorTitle, 0, 1);
    layout->addWidget(m_subjectGrid, 1, 0);
    layout->addWidget(m_sectorGrid, 1, 1);
    layout->addLayout(subjectButtons, 2, 0);
    layout->addLayout(sectorButtons, 2, 1);
    // The panel spans grid rows 1 and 2 in the third column, beside both grids.
    layout->addWidget(m_panel, 1, 2, 2, 1);
    layout->addLayout(bottom, 3, 0, 1, 3);
    layout->setRowStretch(1, 1);

    connect(m_subjectGrid, &QTableWidget::itemSelectionChanged, this, &SubjectsScreen::subjectSelected);
    connect(m_newSubject, &QPushButton::clicked, this, &SubjectsScreen::novaMateria);
    connect(m_editSubject, &QPushButton::clicked, this, &SubjectsScreen::editaMateria);
    connect(m_newSector, &QPushButton::clicked, this, &SubjectsScreen::novoSetor);
    connect(m_editSector, &QPushButton::clicked, this, &SubjectsScreen::editaSetor);
    connect(m_removeSubject, &QPushButton::clicked, this, &SubjectsScreen::removeMateria);
    connect(m_removeSector, &QPushButton::clicked, this, &SubjectsScreen::removeSetor);
    connect(m_grava, &QPushButton::clicked, this, &SubjectsScreen::grava);
    connect(m_codeBox, &QLineEdit::returnPressed, this, &SubjectsScreen::codeEntered);
    connect(m_backup, &QPushButton::clicked, this, &SubjectsScreen::backupMaterias);
    connect(m_restore, &QPushButton::clicked, this, &SubjectsScreen::restoreMateria);
    connect(m_close, &QPushButton::clicked, this, &SubjectsScreen::fecha);
    connect(m_chooser, &ColourChooser::colourChosen, this, &SubjectsScreen::setColour);
    // Application-wide focus changes are watched so that leaving the open panel can be cued.
    connect(qApp, &QApplication::focusChanged, this, &SubjectsScreen::focusMoved);

    // subjectSelected runs with empty grids here, which disables the edit buttons and blanks the
    // sector title.
    setCodeWords(std::move(words));
    subjectSelected();
}

SubjectsScreen::CodeWords SubjectsScreen::codeWords(const KeyStore& keys)
{
    return {keys.maintenanceWord(QStringLiteral("materiaRemover")),
            keys.maintenanceWord(QStringLiteral("materiaCores")),
            keys.maintenanceWord(QStringLiteral("materiaTudo"))};
}

void SubjectsScreen::setCodeWords(CodeWords words)
{
    m_words = std::move(words);
    // The box shows only if at least one word is set. codeEntered returns on empty text, so an
    // empty word can never match.
    m_codeBox->setVisible(!m_words.remover.isEmpty() || !m_words.colours.isEmpty() ||
                          !m_words.everything.isEmpty());
}

// Every opening resets the listing to subjects only, which undoes a full listing from an earlier
// session. It also reloads with no code, so row 0 gets selected.
void SubjectsScreen::abre()
{
    m_listing = subjects::SubjectCatalogue::Listing::Subjects;
    m_panel->hide();
    m_chooser->show();
    m_kind = Kind::Subject;
    showSubjects({});
    show();
}

// Dropping the cached rows means the next abre rebuilds everything from the catalogue.
void SubjectsScreen::fecha()
{
    hide();
    m_subjects.clear();
    m_sectors.clear();
    fillGrid(m_subjectGrid, m_subjects);
    fillGrid(m_sectorGrid, m_sectors);
    emit closed();
}

void SubjectsScreen::showSubjects(const QString& codM)
{
    // A failed catalogue read shows an empty grid instead of keeping the old rows.
    auto rows = m_catalogue.abreMateria(m_listing);
    m_subjects = rows ? rows.value() : QList<SubjectRow>();
    fillGrid(m_subjectGrid, m_subjects);
    // Only rows that are subjects can match codM. Otherwise rowOf falls back to row 0.
    const int row = rowOf(m_subjects, [&](const SubjectRow& r) { return r.isSubject() && r.codM == codM; });
    if (row >= 0)
        m_subjectGrid->selectRow(row);
    // Called directly so the sector side still follows when no selection change is emitted, as
    // with an empty list where nothing is selected.
    subjectSelected();
}

std::optional<SubjectRow> SubjectsScreen::selectedSubject() const
{
    // currentRow is checked against the cached list, so a stale or missing selection gives nullopt
    // instead of an out-of-range read.
    const int row = m_subjectGrid->currentRow();
    if (row < 0 || row >= m_subjects.size())
        return std::nullopt;
    return m_subjects.at(row);
}

std::optional<SubjectRow> SubjectsScreen::selectedSector() const
{
    const int row = m_sectorGrid->currentRow();
    if (row < 0 || row >= m_sectors.size())
        return std::nullopt;
    return m_sectors.at(row);
}

void SubjectsScreen::subjectSelected()
{
    const std::optional<SubjectRow> subject = selectedSubject();
    // The general subject, or no subject at all, disables subject editing and both sector buttons.
    // The new subject button is never touched here.
    const bool editable = subject && !subject->isGeneral();
    m_editSubject->setEnabled(editable);
    m_newSector->setEnabled(editable);
    m_editSector->setEnabled(editable);
    QPalette title = m_sectorTitle->palette();
    // With no subject the title falls back to White, and textColour then gives black text unless
    // White is stored as 0.
    title.setColor(QPalette::Window, win_colour::toColor(subject ? subject->cor : win_colour::White));
    title.setColor(QPalette::WindowText, textColour(subject ? subject->cor : win_colour::White));
    m_sectorTitle->setPalette(title);
    m_sectorTitle->setText(subject ? subject->nomecurto : QString());
    // The selected subject changed, so its sectors reload and the first one is selected.
    showSectors({});
}

void SubjectsScreen::showSectors(const QString& codS)
{
    const std::optional<SubjectRow> subject = selectedSubject();
    m_sectors.clear();
    if (subject) {
        // Sectors are looked up by the selected subject's codM. A failed read leaves the grid
        // empty.
        auto rows = m_catalogue.sectorsOf(subject->codM);
        if (rows)
            m_sectors = rows.value();
    }
    fillGrid(m_sectorGrid, m_sectors);
    const int row = rowOf(m_sectors, [&](const SubjectRow& r) { return r.codS == codS; });
    if (row >= 0)
        m_sectorGrid->selectRow(row);
}

void SubjectsScreen::openPanel(Kind kind, Mode mode, const QString& title, bool chooser)
{
    m_kind = kind;
    m_mode = mode;
    m_panelTitle->setText(title);
    // codM is writable only for a new subject, and codS only for a new sector. Editing never
    // changes a code.
    m_codM->setReadOnly(!(kind == Kind::Subject && mode == Mode::New));
    m_codS->setReadOnly(!(kind == Kind::Sector && mode == Mode::New));
    m_chooser->setVisible(chooser);
    m_panel->show();
    (m_codM->isReadOnly() ? (m_codS->isReadOnly() ? m_shortName : m_codS) : m_codM)->setFocus();
}

void SubjectsScreen::fillPanel(const SubjectRow& row)
{
    // The id is kept for grava. A new row carries id 0.
    m_editedId = row.id;
    m_ord->setText(row.setor);
    m_codM->setText(row.codM);
    m_codS->setText(row.codS);
    m_shortName->setText(row.nomecurto);
    m_name->setText(row.nome);
    // Goes through setColour so that m_colour, the chooser's starting colour and the sample stay
    // in step.
    setColour(row.cor);
}

void SubjectsScreen::setColour(int stored)
{
    m_colour = stored;
    // setColour on the chooser does not emit, so this slot cannot call itself again.
    m_chooser->setColour(stored);
    QPalette sample = m_sample->palette();
    sample.setColor(QPalette::Window, win_colour::toColor(stored));
    m_sample->setPalette(sample);
}

void SubjectsScreen::novaMateria()
{
    auto key = m_catalogue.nextSubjectKey();
    // If the catalogue gives no key, nothing opens.
    if (!key)
        return;
    fillPanel(SubjectRow{0, QStringLiteral("M"), key.value(), {}, {}, {}, {}, 0, {}});
    openPanel(Kind::Subject, Mode::New, QStringLiteral("Cadastra Nova Matéria"), true);
}

void SubjectsScreen::editaMateria()
{
    const std::optional<SubjectRow> subject = selectedSubject();
    // Edits only a real subject row that is not the general one.
    if (!subject || subject->isGeneral() || !subject->isSubject())
        return;
    fillPanel(*subject);
    openPanel(Kind::Subject, Mode::Edit, QStringLiteral("Edita Matéria"), true);
}

void SubjectsScreen::novoSetor()
{
    const std::optional<SubjectRow> subject = selectedSubject();
    if (!subject || subject->isGeneral())
        return;
    auto key = m_catalogue.nextSectorKey(subject->codM);
    if (!key)
        return;
    // A new sector is seeded with its subject's codM and colour. The chooser stays hidden for
    // sectors unless the colours word is entered after the panel opens.
    fillPanel(SubjectRow{0, QStringLiteral("S"), key.value(), {}, subject->codM, {}, {}, subject->cor, {}});
    openPanel(Kind::Sector, Mode::New, QStringLiteral("Cadastra Novo Setor de ") + subject->nomecurto, false);
}

void SubjectsScreen::editaSetor()
{
    const std::optional<SubjectRow> subject = selectedSubject();
    const std::optional<SubjectRow> sector = selectedSector();
    if (!subject || subject->isGeneral() || !sector)
        return;
    fillPanel(*sector);
    openPanel(Kind::Sector, Mode::Edit, QStringLiteral("Edita Setor"), false);
}

void SubjectsScreen::grava()
{
    subjects::SubjectForm form;
    form.kind = m_kind;
    form.mode = m_mode;
    form.id = m_editedId;
    form.ord = m_ord->text();
    form.codM = m_codM->text();
    form.codS = m_codS->text();
    form.nomeCurto = m_shortName->text();
    form.nome = m_name->text();
    form.cor = m_colour;
    // The catalogue checks and writes the form. On failure the panel stays open with what was
    // typed.
    auto row = m_catalogue.grava(form);
    if (!row)
        return;
    const std::optional<SubjectRow> subject = selectedSubject();
    // A saved subject is reselected by its own codM. A saved sector keeps the current subject
    // selected.
    showSubjects(row.value().isSubject() ? row.value().codM : (subject ? subject->codM : QString()));
    if (!row.value().isSubject())
        showSectors(row.value().codS);
    m_panel->hide();
}

void SubjectsScreen::removeMateria()
{
    const std::optional<SubjectRow> subject = selectedSubject();
    if (!subject || subject->isGeneral())
        return;
    // The list reloads only when removal succeeds, and the first row is selected then.
    if (m_catalogue.removeSubject(subject->codM))
        showSubjects({});
}

void SubjectsScreen::removeSetor()
{
    const std::optional<SubjectRow> subject = selectedSubject();
    const std::optional<SubjectRow> sector = selectedSector();
    if (!subject || subject->isGeneral() || !sector)
        return;
    // The sector is removed by its codS alone. The sector grid reloads on success.
    if (m_catalogue.removeSector(sector->codS))
        showSectors({});
}

void SubjectsScreen::codeEntered()
{
    const QString text = m_codeBox->text();
    // Cleared whatever was typed, so a wrong word leaves no trace in the box.
    m_codeBox->clear();
    if (text.isEmpty())
        return;
    // Words are compared in order remover, colours, everything. If two words are equal, only the
    // first one's action runs.
    if (text == m_words.remover) {
        m_removeSubject->setEnabled(true);
        m_removeSector->setEnabled(true);
    } else if (text == m_words.colours) {
        m_chooser->show();
    } else if (text == m_words.everything) {
        // The full listing lasts until abre resets it. The current subject stays selected if it is
        // still listed.
        m_listing = subjects::SubjectCatalogue::Listing::Full;
        const std::optional<SubjectRow> subject = selectedSubject();
        showSubjects(subject ? subject->codM : QString());
    }
}

void SubjectsScreen::backupMaterias()
{
    auto folder = m_archive.folder();
    // With no archive folder nothing is offered.
    if (!folder)
        return;
    const QString path = m_chooseFile(FileAction::Save, folder.value(),
                                      subjects::SubjectArchive::proposedName(QDate::currentDate()));
    if (!path.isEmpty())
        (void)m_archive.backup(path);
}

void SubjectsScreen::restoreMateria()
{
    // Both questions must be answered yes. Because of short-circuiting, the second is asked only
    // after a first yes.
    if (!m_notifier.pergunta(QStringLiteral("Recuperar Materia?\nQuer continuar?")) ||
        !m_notifier.pergunta(QStringLiteral("Apagará seu Materia Atual. Continuar?")))
        return;
    auto folder = m_archive.folder();
    if (!folder)
        return;
    const QString path = m_chooseFile(FileAction::Open, folder.value(), {});
    if (path.isEmpty())
        return;
    (void)m_archive.restore(path);
    // The subjects reload after any restore attempt, whatever it returned.
    showSubjects({});
}

void SubjectsScreen::focusMoved(QWidget* old, QWidget* now)
{
    // A cue that the panel still holds an unsaved form when the operator clicks elsewhere.
    const bool left = old && m_panel->isVisible() && m_panel->isAncestorOf(old);
    // A cue sounds only when focus moves from inside the visible panel to a widget outside it or
    // to none. Moves within the panel stay quiet.
    if (left && !(now && m_panel->isAncestorOf(now)))
        m_notifier.cue(Notice::Reminder);
}

} // namespace corvela

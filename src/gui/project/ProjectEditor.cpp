/*
 * A framed form laid over the catalogue screen for creating or editing one project. openNew and
 * openEdit fill it from a ProjectForm built by the project layer, and record the mode and the
 * projr being edited. grava reads the fields back into a ProjectForm and hands it to the
 * catalogue's novo or edita. On success it hides the form and emits created or edited; on refusal
 * the form stays open. The group field is cut to ten characters as it is typed.
 */
#include "gui/project/ProjectEditor.h"

#include "core/notify/Notifier.h"
#include "core/project/Catalogue.h"
#include "core/project/ProjectNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvela {

namespace {

// Upper limit on the group's length, enforced only by cutGroup.
constexpr int MaxGroup = 10;
// The chooser offers two more than a project may have, and the save refuses them.
constexpr int OfferedSheets = 12;

} // namespace

ProjectEditor::ProjectEditor(project::Catalogue& catalogue, Notifier& notifier, QWidget* parent)
    : QFrame(parent), m_catalogue(catalogue), m_notifier(notifier), m_title(new QLabel(this)),
      m_name(new QLineEdit(this)), m_description(new QLineEdit(this)), m_group(new QLineEdit(this)),
      m_roster(new QComboBox(this)), m_sheets(new QComboBox(this)), m_observations(new QLineEdit(this)),
      m_year(new QLineEdit(this)), m_sectorisation(new QComboBox(this)),
      m_essay(new QCheckBox(QStringLiteral("redação"), this)),
      m_save(new QPushButton(QStringLiteral("Grava"), this))
{
    setObjectName(QStringLiteral("Peditor"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);

    m_name->setMaxLength(project::MaxProjectName);
    // Editable so that a roster name outside the three offered can be typed, within MaxRosterName
    // characters.
    m_roster->setEditable(true);
    m_roster->addItems(
        {QStringLiteral("cadastro"), QStringLiteral("cadastro2"), QStringLiteral("cadastro3")});
    m_roster->lineEdit()->setMaxLength(project::MaxRosterName);
    for (int n = 1; n <= OfferedSheets; ++n)
        m_sheets->addItem(QString::number(n));
    m_sectorisation->addItems(
        {QStringLiteral("manual"), QStringLiteral("automática"), QStringLiteral("básica")});
    auto* note =
        new QLabel(QStringLiteral("nome: letras, dígitos e _, sem começar por dígito, até %1 caracteres")
                       .arg(project::MaxProjectName),
                   this);
    note->setWordWrap(true);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("×"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("nome"), m_name);
    fields->addRow(QString(), note);
    fields->addRow(QStringLiteral("descrição"), m_description);
    fields->addRow(QStringLiteral("grupo"), m_group);
    fields->addRow(QStringLiteral("cadastro"), m_roster);
    fields->addRow(QStringLiteral("folhas"), m_sheets);
    fields->addRow(QStringLiteral("obs"), m_observations);
    fields->addRow(QStringLiteral("ano"), m_year);
    fields->addRow(QStringLiteral("setorização"), m_sectorisation);
    fields->addRow(QString(), m_essay);
    auto* top = new QHBoxLayout;
    top->addWidget(m_title, 1);
    top->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(fields);
    column->addWidget(m_save);

    // textEdited fires only on typing, not when fill sets the text, so a loaded group is not cut.
    connect(m_group, &QLineEdit::textEdited, this, &ProjectEditor::cutGroup);
    connect(m_save, &QPushButton::clicked, this, &ProjectEditor::grava);
    // Closing only hides the form; the fields keep their values until the next fill.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void ProjectEditor::openNew()
{
    // Cleared so that a new form carries no projr from an earlier edit.
    m_projr.clear();
    fill(project::newProjectForm(QDate::currentDate().year()), project::FormMode::New);
}

void ProjectEditor::openEdit(const project::CatalogueRow& row)
{
    m_projr = row.projr;
    fill(project::editProjectForm(row), project::FormMode::Edit);
}

void ProjectEditor::fill(const project::ProjectForm& form, project::FormMode mode)
{
    m_mode = mode;
    const bool isNew = mode == project::FormMode::New;
    m_title->setText(isNew ? QStringLiteral("NOVO PROJETO") : QStringLiteral("EDITA PROJETO"));
    m_name->setText(form.name);
    // The name can be typed only for a new project.
    m_name->setReadOnly(!isNew);
    m_description->setText(form.description);
    m_group->setText(form.group);
    // The editable roster chooser takes any text. The sheets and sectorisation choosers select
    // only an existing item, so an unlisted value keeps the previous choice.
    m_roster->setCurrentText(form.roster);
    m_sheets->setCurrentText(form.sheets);
    m_observations->setText(form.observations);
    m_year->setText(form.year);
    m_sectorisation->setCurrentText(form.sectorisation);
    m_essay->setChecked(form.essay);
    // Laid over the middle of the catalogue screen, outside its layout.
    adjustSize();
    if (const QWidget* screen = parentWidget())
        move((screen->width() - width()) / 2, (screen->height() - height()) / 2);
    QFrame::show();
    raise();
    (isNew ? m_name : m_description)->setFocus();
}

project::ProjectForm ProjectEditor::form() const
{
    project::ProjectForm form;
    form.name = m_name->text();
    form.description = m_description->text();
    form.group = m_group->text();
    form.roster = m_roster->currentText();
    form.sheets = m_sheets->currentText();
    form.observations = m_observations->text();
    form.year = m_year->text();
    form.sectorisation = m_sectorisation->currentText();
    form.essay = m_essay->isChecked();
    return form;
}

void ProjectEditor::cutGroup(const QString& text)
{
    if (text.size() <= MaxGroup)
        return;
    // Pasting 12 characters keeps the first 10 and shows the warning.
    m_group->setText(text.left(MaxGroup));
    m_notifier.aviso({Notice::Error, QStringLiteral("máximo 10 caracteres"), Notice::ShortRead});
}

void ProjectEditor::grava()
{
    const project::ProjectForm typed = form();
    QString refusal;
    if (m_mode == project::FormMode::New) {
        // The catalogue returns either the new row or the text of its refusal.
        auto row = m_catalogue.novo(typed);
        if (row) {
            hide();
            emit created(row.value());
            return;
        }
        refusal = row.error();
    } else {
        auto roster = m_catalogue.edita(m_projr, typed);
        if (roster) {
            hide();
            // edited carries the projr and the roster table returned by the catalogue, which the
            // screen passes on.
            emit edited(m_projr, roster.value());
            return;
        }
        refusal = roster.error();
    }
    // The catalogue has shown the refusal; a year of the wrong length sends the operator back to it.
    if (refusal == u"ano ?")
        m_year->setFocus();
}

} // namespace corvela

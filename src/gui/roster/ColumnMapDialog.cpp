/*
 * Builds one combo box for each roster column the operator may map, preselected from the import's
 * own match. Each box lists "(nenhuma)" and the sheet's header cells lettered A to Z. After exec,
 * chosen reads the selections back through two parallel lists that share one index per offered
 * column.
 */
#include "gui/roster/ColumnMapDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvela {

namespace {

// Columns the import fills itself are not offered.
const QStringList kInternal{QStringLiteral("a"), QStringLiteral("m"), QStringLiteral("orpg")};

QString caption(const QString& field)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("na"), QStringLiteral("número do aluno (na)")},
        {QStringLiteral("nome"), QStringLiteral("nome do aluno")},
        {QStringLiteral("fr"), QStringLiteral("unidade (fr)")},
        {QStringLiteral("gr"), QStringLiteral("série (gr)")},
        {QStringLiteral("sl"), QStringLiteral("letra da turma (sl)")},
        {QStringLiteral("ngi"), QStringLiteral("identificação geral (ngi)")}};
    // Fields without a caption are shown under their own name.
    return captions.value(field, field);
}

} // namespace

ColumnMapDialog::ColumnMapDialog(const QStringList& header, const QList<roster::RosterColumn>& roster,
                                 const roster::ColumnMap& found, const QString& problem, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("colunas da planilha"));
    auto* form = new QFormLayout;
    for (const roster::RosterColumn& column : roster) {
        if (kInternal.contains(column.name))
            continue;
        auto* box = new QComboBox(this);
        box->setObjectName(column.name);
        // The item data carries the sheet column index, -1 for none, and chosen returns that data
        // as is.
        box->addItem(QStringLiteral("(nenhuma)"), -1);
        // At most 26 sheet columns are offered, one per letter; e.g. header cell 2 " Nome " is
        // shown as "C: Nome".
        for (int i = 0; i < header.size() && i < 26; ++i)
            box->addItem(QString(QChar(u'A' + i)) + QStringLiteral(": ") + header.at(i).trimmed(), i);
        // A field the import did not match is reported as -1 and lands on "(nenhuma)".
        box->setCurrentIndex(box->findData(found.sheetColumn(column.name)));
        form->addRow(caption(column.name), box);
        // Both are appended together, so index i of m_roster and index i of m_choosers refer to
        // the same field.
        m_roster << column;
        m_choosers << box;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        problem + QStringLiteral("\nEscolha a coluna da planilha de cada campo do cadastro:"), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

roster::ChosenColumns ColumnMapDialog::chosen() const
{
    roster::ChosenColumns choices;
    for (int i = 0; i < m_roster.size(); ++i)
        choices.insert(m_roster.at(i).name, m_choosers.at(i)->currentData().toInt());
    return choices;
}

QComboBox* ColumnMapDialog::chooser(const QString& field) const
{
    for (int i = 0; i < m_roster.size(); ++i)
        if (m_roster.at(i).name == field)
            return m_choosers.at(i);
    // Columns skipped as internal, and unknown names, have no chooser.
    return nullptr;
}

} // namespace corvela

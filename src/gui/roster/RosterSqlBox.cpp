/*
 * Lays out the technician's two one-line entries in a form and turns Enter in either one into a
 * signal carrying that entry's current text; no SQL is run here.
 */
#include "gui/roster/RosterSqlBox.h"

#include <QFormLayout>
#include <QLineEdit>

namespace corvela {

RosterSqlBox::RosterSqlBox(QWidget* parent)
    : QGroupBox(QStringLiteral("Comandos Sql para Cadastro"), parent), m_query(new QLineEdit(this)),
      m_command(new QLineEdit(this))
{
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("sql:"), m_query);
    form->addRow(QStringLiteral("cmd:"), m_command);
    // The text is emitted exactly as typed, even when it is empty.
    connect(m_query, &QLineEdit::returnPressed, this, [this] { emit queryEntered(m_query->text()); });
    connect(m_command, &QLineEdit::returnPressed, this, [this] { emit commandEntered(m_command->text()); });
}

} // namespace corvela

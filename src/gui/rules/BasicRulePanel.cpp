/*
 * Shows a project's stored rule sheet as read-only text. abre loads the sheet by reference through
 * RuleStore, turns its rules into lines with basicSummary and only then shows the panel. fecha
 * hides the panel and emits closed.
 */
#include "gui/rules/BasicRulePanel.h"

#include "core/rules/BasicRule.h"
#include "core/rules/RuleStore.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvela {

BasicRulePanel::BasicRulePanel(rules::RuleStore& rules, QWidget* parent)
    : QWidget(parent), m_rules(rules), m_summary(new QPlainTextEdit(this)),
      m_close(new QPushButton(QStringLiteral("Fecha"), this))
{
    setObjectName(QStringLiteral("SetorizacaoBasica"));
    setAutoFillBackground(true);
    m_summary->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary, 1);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    connect(m_close, &QPushButton::clicked, this, &BasicRulePanel::fecha);
}

bool BasicRulePanel::abre(const QString& reference)
{
    const auto stored = m_rules.abreRegra(reference);
    // A failed load returns before the text is touched, so any earlier summary stays.
    if (!stored)
        return false;
    m_summary->setPlainText(rules::basicSummary(stored->rules).join(u'\n'));
    show();
    return true;
}

void BasicRulePanel::fecha()
{
    hide();
    emit closed();
}

} // namespace corvela

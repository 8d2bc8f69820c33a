/*
 * Builds the roster's filter panel as one grid: the load and clear buttons on top, then one
 * labelled combo per field of roster::comboFields(), then a word-wrapped caption. m_fields and
 * m_combos are filled in the same order, so a field's index in m_fields is also its combo's index,
 * which combo() and choices() rely on. Refilling a combo through setValues is silent; choiceMade
 * comes only from the operator activating an item.
 */
#include "gui/roster/RosterComboPanel.h"

#include "core/roster/RosterCombos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace corvela {

RosterComboPanel::RosterComboPanel(QWidget* parent)
    : QWidget(parent), m_fields(roster::comboFields()),
      m_load(new QPushButton(QStringLiteral("combos"), this)),
      m_clear(new QPushButton(QStringLiteral("cls"), this)), m_caption(new QLabel(this))
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_load, 0, 0);
    grid->addWidget(m_clear, 0, 1);
    // Row 0 holds the buttons, so field i goes on row i + 1; the caption takes the row after the
    // last field, and the row after that absorbs spare height.
    for (int i = 0; i < m_fields.size(); ++i) {
        auto* combo = new QComboBox(this);
        combo->setMinimumContentsLength(8);
        grid->addWidget(new QLabel(m_fields.at(i) + u':', this), i + 1, 0);
        grid->addWidget(combo, i + 1, 1);
        connect(combo, &QComboBox::activated, this, &RosterComboPanel::choiceMade);
        m_combos << combo;
    }
    m_caption->setWordWrap(true);
    grid->addWidget(m_caption, int(m_fields.size()) + 1, 0, 1, 2);
    grid->setRowStretch(int(m_fields.size()) + 2, 1);

    connect(m_load, &QPushButton::clicked, this, &RosterComboPanel::loadRequested);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        for (QComboBox* combo : m_combos)
            combo->clear();
        m_caption->clear();
    });
}

QComboBox* RosterComboPanel::combo(const QString& field) const
{
    const qsizetype at = m_fields.indexOf(field);
    // A field outside comboFields() yields nullptr, so setValues on it does nothing.
    return at < 0 ? nullptr : m_combos.at(at);
}

void RosterComboPanel::setValues(const QString& field, const QStringList& values)
{
    QComboBox* box = combo(field);
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(values);
}

QList<roster::FieldValue> RosterComboPanel::choices() const
{
    QList<roster::FieldValue> chosen;
    for (int i = 0; i < m_fields.size(); ++i)
        chosen.append({m_fields.at(i), m_combos.at(i)->currentText()});
    return chosen;
}

void RosterComboPanel::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

} // namespace corvela

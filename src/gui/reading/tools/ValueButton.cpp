/*
 * Implements a push button holding a clamped integer that a left click steps up and a right click
 * steps down. Each change passes through the optional guard and the replaceable stepper before
 * valueEdited is emitted.
 */
#include "gui/reading/tools/ValueButton.h"

#include <QMouseEvent>

#include <algorithm>

namespace corvela {

ValueButton::ValueButton(const QString& name, int minimum, int maximum, int step, const QString& unit,
                         QWidget* parent)
    : QPushButton(parent), m_unit(unit), m_stepper([minimum, maximum, step](int value, int direction) {
          // Example: minimum 0, maximum 10 and step 3 at value 9 give 12, which is clamped to 10.
          return std::clamp(value + direction * step, minimum, maximum);
      })
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tr("clique: +, botão direito: -"));
    connect(this, &QPushButton::clicked, this, [this] { stepBy(1); });
    setValue(minimum);
}

void ValueButton::setValue(int value)
{
    m_value = value;
    setText(QString::number(value) + m_unit);
}

void ValueButton::stepBy(int direction)
{
    if (m_guard && !m_guard())
        return;
    const int next = m_stepper(m_value, direction);
    // At either end of the range the stepper returns the same value, so the caption stays and no
    // signal is sent.
    if (next == m_value)
        return;
    setValue(next);
    emit valueEdited(next);
}

// QPushButton answers only the left button; the right one steps down.
void ValueButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void ValueButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        // Steps only when the right button is released over the enabled button, as a left click
        // would.
        if (isEnabled() && rect().contains(event->position().toPoint()))
            stepBy(-1);
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

} // namespace corvela

/*
 * Sends each left press to the step callback as +1 and each right press as -1; other buttons do
 * nothing, and the base press handling never runs.
 */
#include "gui/widgets/StepButton.h"

#include <QMouseEvent>

namespace corvela {

StepButton::StepButton(QWidget* parent, std::function<void(int)> onStep)
    : QPushButton(parent), m_onStep(std::move(onStep))
{
    // A right press is a step down, so it must not also open a menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void StepButton::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    if (event->button() == Qt::LeftButton)
        m_onStep(+1);
    else if (event->button() == Qt::RightButton)
        m_onStep(-1);
}

} // namespace corvela

#pragma once

#include <QPushButton>

#include <functional>

namespace corvela {

// A value control stepped by the mouse: a left click steps up (+1), a right click down (-1).
class StepButton : public QPushButton
{
    Q_OBJECT

public:
    StepButton(QWidget* parent, std::function<void(int)> onStep);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void(int)> m_onStep;
};

} // namespace corvela

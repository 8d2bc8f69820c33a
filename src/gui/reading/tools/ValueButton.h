#pragma once

#include <QPushButton>

#include <functional>

namespace corvela {

// A number the operator steps with the mouse: a left click raises it by one step, a right click
// lowers it. The caption is the value followed by its unit.
class ValueButton : public QPushButton
{
    Q_OBJECT

public:
    // Gives the value after one step up (+1) or down (-1); the default adds the step and keeps the
    // value within the range.
    using Stepper = std::function<int(int value, int direction)>;

    ValueButton(const QString& name, int minimum, int maximum, int step, const QString& unit,
                QWidget* parent = nullptr);

    int value() const { return m_value; }
    // Sets the value without telling anyone: used when loading.
    void setValue(int value);
    void setStepper(Stepper stepper) { m_stepper = std::move(stepper); }
    // Asked before each step; a false answer leaves the value as it is.
    void setGuard(std::function<bool()> guard) { m_guard = std::move(guard); }
    void stepBy(int direction);

signals:
    void valueEdited(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_value = 0;
    QString m_unit;
    Stepper m_stepper;
    std::function<bool()> m_guard;
};

} // namespace corvela

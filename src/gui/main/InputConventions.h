#pragma once

#include <QObject>

namespace corvela {

// Window-wide habits of the system, installed once on the application:
// - the mouse wheel becomes Up and Down arrow presses, so grids move row by row;
// - a press on the background of a window, or of a widget marked with the property "dragsWindow",
//   drags the window;
// - Delete (also with Ctrl) is swallowed in widgets marked "protectDelete" unless deletion has been
//   switched on by maintenance.
class InputConventions : public QObject
{
    Q_OBJECT

public:
    explicit InputConventions(QObject* parent = nullptr);

    void setDeletionAllowed(bool allowed) { m_deletionAllowed = allowed; }
    bool deletionAllowed() const { return m_deletionAllowed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_deletionAllowed = false;
};

} // namespace corvela

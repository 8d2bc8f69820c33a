/*
 * An application-wide event filter rewrites three kinds of input. A vertical wheel turn is
 * consumed and replaced by an Up or Down key press and release, sent to the focus widget. A left
 * press on the bare background of a window, or of a widget with "dragsWindow", starts a system
 * move of that widget's top-level window. Delete key presses and shortcut overrides are consumed
 * in widgets with "protectDelete" while m_deletionAllowed is false. Every other event passes
 * through untouched.
 */
#include "gui/main/InputConventions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace corvela {

InputConventions::InputConventions(QObject* parent) : QObject(parent) {}

bool InputConventions::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int dy = wheel->angleDelta().y();
        // A purely horizontal wheel turn has a zero y delta and is passed on unchanged.
        if (dy == 0)
            return false;
        // The keys go where the keyboard would send them; the watched object is used only when
        // nothing has focus.
        QObject* target = QApplication::focusWidget();
        if (!target)
            target = watched;
        // Example: one notch up gives y = +120, which becomes one Key_Up press and release. Any
        // positive delta, however large, still makes a single press.
        const int key = dy > 0 ? Qt::Key_Up : Qt::Key_Down;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!widget || mouse->button() != Qt::LeftButton)
            return false;
        if (!(widget->isWindow() || widget->property("dragsWindow").toBool()))
            return false;
        // Only a press on the background itself: a child under the cursor takes its own click.
        if (widget->childAt(mouse->position().toPoint()))
            return false;
        // If the platform refuses a system move, startSystemMove returns false and the press is
        // delivered normally.
        if (QWindow* handle = widget->window()->windowHandle())
            return handle->startSystemMove();
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Modifiers are not checked, so Ctrl+Delete is caught too. Only the property on the
        // watched object itself counts, not one set on its parents.
        if (key->key() != Qt::Key_Delete || m_deletionAllowed)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->property("protectDelete").toBool();
    }
    default:
        return false;
    }
}

} // namespace corvela

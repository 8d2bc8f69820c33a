/*
 * Moves an existing panel into a frameless QDialog sized to the panel and centred on the main
 * window, and later takes it back. The modal path keeps a single dialog. It remembers the panel's
 * former parent so the panel can be returned there, and it dims the main window while the dialog
 * is open. The non-modal path keeps one dialog per integer slot. When a control is withdrawn, it
 * is parked on a hidden holder widget. The QPointer members turn null if a dialog is deleted by
 * other means.
 */
#include "gui/main/FloatingPanels.h"

#include <QDialog>

namespace corvela {

namespace {

QWidget* floatingHost(QWidget* main, QWidget* content, bool modal)
{
    auto* window = new QDialog(main, Qt::FramelessWindowHint | Qt::Dialog);
    // Closing deletes the dialog, so both hide paths reparent the panel before calling close;
    // otherwise the panel would be deleted with its dialog.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(modal);
    content->setParent(window);
    content->move(0, 0);
    // With this property, InputConventions turns a press on the panel's background into a drag of
    // the dialog.
    content->setProperty("dragsWindow", true);
    content->show();
    // The dialog takes the panel's size at this moment and cannot be resized afterwards.
    window->setFixedSize(content->size());
    window->move(main->geometry().center() - QPoint(content->width() / 2, content->height() / 2));
    window->show();
    return window;
}

} // namespace

FloatingPanels::FloatingPanels(QWidget* mainWindow) : m_main(mainWindow), m_holder(new QWidget(mainWindow))
{
    m_holder->hide();
}

void FloatingPanels::lancaGer(bool show, QWidget* panel)
{
    if (show) {
        // A second modal request while one is open is ignored, and the first panel stays floating.
        if (m_modal)
            return;
        m_modalHome = panel->parentWidget();
        m_modalPanel = panel;
        // 180/255 is about 0.71 opacity; the hide path restores 1.0.
        m_main->setWindowOpacity(180.0 / 255.0);
        m_modal = floatingHost(m_main, panel, true);
        return;
    }
    if (m_modalPanel) {
        m_modalPanel->setProperty("dragsWindow", false);
        // A panel that had no parent goes back under the main window instead.
        m_modalPanel->setParent(m_modalHome ? m_modalHome : m_main);
        m_modalPanel->hide();
    }
    if (m_modal)
        m_modal->close();
    m_modal = nullptr;
    m_modalPanel = nullptr;
    m_main->setWindowOpacity(1.0);
}

void FloatingPanels::lancaLivre(bool show, int slot, QWidget* control)
{
    if (show) {
        // value() returns a null QPointer for an unused slot or a deleted dialog, so such a slot
        // can be filled again.
        if (m_slots.value(slot))
            return;
        m_slots.insert(slot, floatingHost(m_main, control, false));
        return;
    }
    // The control is parked even when the slot has no dialog, so hiding always ends with it under
    // the hidden holder.
    control->setProperty("dragsWindow", false);
    control->setParent(m_holder);
    if (QWidget* window = m_slots.take(slot))
        window->close();
}

} // namespace corvela

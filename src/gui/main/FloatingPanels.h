#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace corvela {

// Panels of the main window shown as windows of their own: one modal at a time over a dimmed main
// window, or non-modal ones in numbered slots.
class FloatingPanels
{
public:
    explicit FloatingPanels(QWidget* mainWindow);

    // Modal: the main window dims to 180/255 and the panel floats in a borderless window of its size.
    void lancaGer(bool show, QWidget* panel);
    // Non-modal: one floating window per slot; hiding parks the control on a hidden holder.
    void lancaLivre(bool show, int slot, QWidget* control);

    QWidget* floatingWindow(int slot) const { return m_slots.value(slot); }

private:
    QWidget* m_main;
    QWidget* m_holder;
    QPointer<QWidget> m_modal;
    QPointer<QWidget> m_modalPanel;
    QWidget* m_modalHome = nullptr;
    QHash<int, QPointer<QWidget>> m_slots;
};

} // namespace corvela

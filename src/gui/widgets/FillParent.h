#pragma once

#include <QMargins>

class QWidget;

namespace corvela {

// Keeps `widget` over its parent's whole area, less `margins`, whatever resizes the parent: the
// screens hosted in the main window grow and shrink with it.
void fillParent(QWidget* widget, QMargins margins = {});

} // namespace corvela

/*
 * Lays out the palette's stored colours as swatch buttons, ten to a line, with the "cor" button
 * beside them. A swatch click or a confirmed pick records the stored colour and emits
 * colourChosen. The picker is a replaceable function that defaults to the system colour dialog.
 */
#include "gui/widgets/ColourChooser.h"

#include "core/common/WinColour.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

namespace corvela {

namespace {

constexpr int SwatchesPerLine = 10;

std::optional<QColor> systemPicker(const QColor& initial)
{
    const QColor colour = QColorDialog::getColor(initial);
    // The dialog returns an invalid colour on cancel, and this maps it to nothing.
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

} // namespace

ColourChooser::ColourChooser(QWidget* parent)
    : QWidget(parent), m_other(new QPushButton(QStringLiteral("cor"), this)), m_picker(systemPicker)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const QList<int> colours = win_colour::palette();
    for (int i = 0; i < colours.size(); ++i) {
        const int stored = colours.at(i);
        auto* swatch = new QToolButton(this);
        swatch->setFixedSize(18, 18);
        swatch->setAutoRaise(false);
        swatch->setToolTip(win_colour::toColor(stored).name());
        swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid gray; }")
                                  .arg(win_colour::toColor(stored).name()));
        connect(swatch, &QToolButton::clicked, this, [this, stored] { choose(stored); });
        // Swatch i goes to row i / 10 and column i % 10, so swatch 13 lands at row 1, column 3.
        layout->addWidget(swatch, i / SwatchesPerLine, i % SwatchesPerLine);
        m_swatches.append(swatch);
    }
    // "cor" sits in column 10, right of the swatches, spanning rows 0 and 1.
    layout->addWidget(m_other, 0, SwatchesPerLine, 2, 1);
    connect(m_other, &QPushButton::clicked, this, &ColourChooser::pickOther);
}

void ColourChooser::choose(int stored)
{
    m_colour = stored;
    emit colourChosen(stored);
}

void ColourChooser::pickOther()
{
    const std::optional<QColor> colour = m_picker(win_colour::toColor(m_colour));
    // The picked QColor is turned back into the stored integer before it is recorded and emitted.
    if (colour)
        choose(win_colour::fromColor(*colour));
}

} // namespace corvela

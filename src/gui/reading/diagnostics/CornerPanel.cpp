/*
 * Builds a panel of four fixed-size labels that show cuts of an image around a sheet's corner
 * points. It also holds a "canto" switch, which starts checked, and five buttons whose clicks are
 * only passed on as the panel's own signals. showCorners cuts one kViewSide square per corner with
 * cornerViewRect, keeps each cut in m_images so view() returns the pixels shown, and puts it in
 * the matching label. showWarpCorners does the same, but only while the switch is checked.
 */
#include "gui/reading/diagnostics/CornerPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvela {

// The square is centred on the point, then its top-left is clamped so the square stays inside the
// image. With a 1000-pixel-wide image and x = 20, left = clamp(-55, 0, 850) = 0; with x = 990,
// left = clamp(915, 0, 850) = 850. When the image is narrower than the square, the upper bound is
// 0 and the intersection trims the square to the image, so the cut can be smaller than kViewSide.
QRect cornerViewRect(QSize image, QPoint centre)
{
    const int side = CornerPanel::kViewSide;
    const int left = std::clamp(centre.x() - side / 2, 0, std::max(0, image.width() - side));
    const int top = std::clamp(centre.y() - side / 2, 0, std::max(0, image.height() - side));
    return QRect(left, top, side, side).intersected(QRect(QPoint(0, 0), image));
}

CornerPanel::CornerPanel(QWidget* parent)
    : QWidget(parent), m_canto(new QCheckBox(QStringLiteral("canto"), this))
{
    setObjectName(QStringLiteral("Pcantos"));
    m_canto->setObjectName(QStringLiteral("Scanto"));
    m_canto->setChecked(true);

    // Object names follow the View index, so Icanto3 is BottomRight and Icanto4 is BottomLeft.
    const char* names[] = {"Icanto1", "Icanto2", "Icanto3", "Icanto4"};
    auto* views = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(names[i]));
        label->setFixedSize(kViewSide, kViewSide);
        label->setFrameShape(QFrame::Box);
        m_views[i] = label;
    }
    // Views are placed by screen position, not by index: BottomRight (index 2) goes to row 1,
    // column 1, and BottomLeft (index 3) goes to row 1, column 0.
    views->addWidget(m_views[TopLeft], 0, 0);
    views->addWidget(m_views[TopRight], 0, 1);
    views->addWidget(m_views[BottomLeft], 1, 0);
    views->addWidget(m_views[BottomRight], 1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_canto);
    // Each button is parented to the panel and its click is forwarded straight to the given
    // signal; the panel does no work on a click.
    const auto button = [this, buttons](const QString& caption, const QString& name,
                                        void (CornerPanel::*signal)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, signal);
    };
    button(QStringLiteral("ver cantos original"), QStringLiteral("BcantosOriginal"),
           &CornerPanel::verCantosOriginal);
    button(QStringLiteral("desintorta"), QStringLiteral("Bdesintorta"), &CornerPanel::desintorta);
    button(QStringLiteral("cortaDesintorta"), QStringLiteral("BcortaDesintorta"),
           &CornerPanel::cortaDesintorta);
    button(QStringLiteral("RetanguloBordas"), QStringLiteral("BretanguloBordas"),
           &CornerPanel::retanguloBordas);
    button(QStringLiteral("ver Cartao"), QStringLiteral("BverCartao"), &CornerPanel::verCartao);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(views);
    layout->addLayout(buttons);
}

void CornerPanel::showCorners(const QImage& normalisedOrOriginal, const reading::Corners& corners)
{
    // The points follow the View order, so view(BottomRight) is the cut around b2 and
    // view(BottomLeft) is the cut around b1.
    const std::array<QPoint, 4> points{corners.t1, corners.t2, corners.b2, corners.b1};
    for (int i = 0; i < 4; ++i) {
        m_images[i] = normalisedOrOriginal.copy(cornerViewRect(normalisedOrOriginal.size(), points[i]));
        m_views[i]->setPixmap(QPixmap::fromImage(m_images[i]));
    }
}

void CornerPanel::showWarpCorners(const QImage& normalised, const reading::Corners& corners)
{
    if (cantoOn())
        showCorners(normalised, corners);
}

bool CornerPanel::cantoOn() const
{
    return m_canto->isChecked();
}

void CornerPanel::setCantoOn(bool on)
{
    m_canto->setChecked(on);
}

} // namespace corvela

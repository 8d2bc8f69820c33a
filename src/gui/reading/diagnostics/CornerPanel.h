#pragma once

#include "core/reading/normalise/CornerSearch.h"

#include <QImage>
#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;

namespace corvela {

// Four close views of the sheet's corner marks, to see why a sheet came out skewed, and the buttons
// that redo each step of the normalisation; the reading module carries out what they ask.
class CornerPanel : public QWidget
{
    Q_OBJECT

public:
    // The views in the order they are shown.
    enum View
    {
        TopLeft,
        TopRight,
        BottomRight,
        BottomLeft
    };
    static constexpr int kViewSide = 150;

    explicit CornerPanel(QWidget* parent = nullptr);

    // Shows the parts of the image around each corner point, each kViewSide square and kept
    // inside the image.
    void showCorners(const QImage& normalisedOrOriginal, const reading::Corners& corners);
    // The same after a warp, but only while the "canto" switch is on.
    void showWarpCorners(const QImage& normalised, const reading::Corners& corners);

    bool cantoOn() const;
    void setCantoOn(bool on);
    QImage view(View which) const { return m_images.at(which); }

signals:
    void verCantosOriginal();
    void desintorta();
    void cortaDesintorta();
    void retanguloBordas();
    void verCartao();

private:
    QCheckBox* m_canto;
    std::array<QLabel*, 4> m_views{};
    std::array<QImage, 4> m_images;
};

// The kViewSide square centred on a point, moved inside the image where the point lies near an edge.
QRect cornerViewRect(QSize image, QPoint centre);

} // namespace corvela

#pragma once

#include <QLabel>

namespace corvela {

// The enlarged view of the current error region; a double click closes it.
class ZoomView : public QLabel
{
    Q_OBJECT

public:
    explicit ZoomView(QWidget* parent = nullptr);

    // Shows the cut of the sheet around the region, at 80 % of its size.
    void showCut(const QImage& cut);

signals:
    void closed();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

} // namespace corvela

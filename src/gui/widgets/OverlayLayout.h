#pragma once

#include <QLayout>
#include <QList>

namespace corvela {

// Widgets laid one over another in the same area, the one in front chosen by showing and raising
// it: a screen fills the area and follows it as the window grows; a panel added with
// Qt::AlignCenter keeps the size it was given and stays centred. Unlike a stacked layout, adding,
// removing or deleting a widget never shows, hides or raises another.
class OverlayLayout : public QLayout
{
public:
    explicit OverlayLayout(QWidget* parent = nullptr);
    ~OverlayLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;

private:
    QList<QLayoutItem*> m_items;
};

} // namespace corvela

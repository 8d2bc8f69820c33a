#include "widgets/FillParent.h"

#include <QEvent>
#include <QWidget>

namespace corvela {

namespace {

// Owned by the widget it fits, so it goes with it; it watches the parent's resizes.
class ParentFiller : public QObject
{
public:
    ParentFiller(QWidget* widget, QMargins margins) : QObject(widget), m_widget(widget), m_margins(margins)
    {
        m_widget->parentWidget()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget->parentWidget() && event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    void fit() { m_widget->setGeometry(m_widget->parentWidget()->rect().marginsRemoved(m_margins)); }

    QWidget* m_widget;
    QMargins m_margins;
};

} // namespace

void fillParent(QWidget* widget, QMargins margins)
{
    new ParentFiller(widget, margins);
}

} // namespace corvela

#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace corvela {

// The dark translucent cover laid over the main window while long work runs. Its input box holds
// the focus so that keys typed meanwhile land there and not in the screen underneath.
class WaitCover : public QWidget
{
    Q_OBJECT

public:
    explicit WaitCover(QWidget* mainWindow);

    void tampa(bool visible);

    QLineEdit* input() const { return m_input; }
    QToolButton* closeGlyph() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_mainWindow;
    QLabel* m_text;
    QToolButton* m_close;
    QLineEdit* m_input;
};

} // namespace corvela

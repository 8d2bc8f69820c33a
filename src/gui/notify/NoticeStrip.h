#pragma once

#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace corvela {

// The coloured one-line strip that floats over the bottom of the main window. It never takes the
// focus, so the operator keeps typing where he was while the core reports progress.
class NoticeStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 523;
    static constexpr int kHeight = 35;

    explicit NoticeStrip(QWidget* mainWindow);

    // Replaces text and colours; durationMs 0 (or less) keeps the strip until replaced or closed.
    void aviso(const QString& message, const QString& colour, int durationMs);

    QLabel* panel() const { return m_panel; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void placeAgainstMainWindow();
    void dismiss();

    QPointer<QWidget> m_mainWindow;
    QLabel* m_panel;
    QToolButton* m_close;
    QTimer m_hideTimer;
    bool m_placed = false;
    // Where the press caught the strip, for platforms that cannot move the window themselves.
    std::optional<QPoint> m_dragOffset;
};

} // namespace corvela

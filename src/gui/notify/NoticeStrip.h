#pragma once

#include "core/notify/Notice.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace corvela {

class WorkEndWatch;

// The coloured one-line strip of the main window's bottom right corner. It lies in a band of its
// own under the screens, so it never hides a control, and it never takes the focus, so the
// operator keeps typing where he was while the core reports progress.
class NoticeStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 523;
    static constexpr int kHeight = 35;
    // Room kept between the strip and the main window's right edge.
    static constexpr int kMargin = 10;

    explicit NoticeStrip(QWidget* mainWindow);

    // Replaces text and colours. A timed notice goes with its time; one kept until replaced stays,
    // if an error, until replaced or closed, and otherwise until the work that showed it ends.
    void aviso(const Notice& notice);

    QLabel* panel() const { return m_panel; }
    QToolButton* closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeAgainstMainWindow();
    void dismiss();

    QPointer<QWidget> m_mainWindow;
    QLabel* m_panel;
    QToolButton* m_close;
    QTimer m_hideTimer;
    WorkEndWatch* m_workEnd;
};

} // namespace corvela

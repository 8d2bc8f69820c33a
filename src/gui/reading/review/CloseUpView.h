#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace corvela {

class StepButton;
namespace reading {
struct CloseUp;
}

// The close-up of the current question: the cut of the sheet with the guide line and the grain
// outlines, the button that accepts the question as read, the re-read, and the operator's
// adjustments (offsets, guide line, reference and keep switches).
class CloseUpView : public QWidget
{
    Q_OBJECT

public:
    explicit CloseUpView(QWidget* parent = nullptr);

    // Shows a close-up; the accept button follows its error row (`caption` empty hides it).
    void showCloseUp(const reading::CloseUp& closeUp, const QString& caption);
    void closeCloseUp();

    int dx() const { return m_dx; }
    int dy() const { return m_dy; }
    int guide() const { return m_guide; }
    bool reference() const;
    void setReference(bool on);
    bool keep() const;
    // "cls": both offsets back to 0.
    void clearOffsets();

    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* rereadButton() const { return m_reread; }
    QLabel* picture() const { return m_picture; }

signals:
    void acceptRequested();
    void rereadRequested();
    // An offset, the guide line or the reference switch changed: the close-up is drawn again.
    void adjusted();
    void referenceToggled(bool on);

private:
    void showOffsets();

    QLabel* m_picture;
    QPushButton* m_accept;
    QPushButton* m_reread;
    StepButton* m_up;
    StepButton* m_side;
    StepButton* m_guideButton;
    QPushButton* m_cls;
    QCheckBox* m_keep;
    QPushButton* m_reference;
    int m_dx = 0;
    int m_dy = 0;
    int m_guide = 0;
};

} // namespace corvela

#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>

class QLabel;
class QPushButton;
class QToolButton;

namespace corvela {

// The one message dialog of the program: a modal message, a modal yes/no question, or a message
// that closes itself. Borderless and centred on the main window; its size follows the text.
class MessageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MessageDialog(QWidget* mainWindow);

    // Waits until the operator clicks the button or the close button, or presses any key.
    void avisoModal(const QString& message, const QString& caption);
    // Waits for the answer: "Sim" or the key S is yes; "Não", the close button or any other key is no.
    bool pergunta(const QString& question);
    // Returns at once; the dialog hides after durationMs or on the operator's click or key.
    void mTempo(const QString& message, const QString& caption, int durationMs);

    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    QPushButton* messageButton() const { return m_single; }
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void prepare(const QString& title, const QString& message, bool question);
    int messageWidth() const;
    int placeMessage(int left, int width);
    void placeSingleButton(const QString& caption, int buttonWidth, int dialogWidth, int top);
    void finishLayout(int width, int buttonTop);
    void finish(bool yes);

    QPointer<QWidget> m_mainWindow;
    QWidget* m_titleBar;
    QLabel* m_title;
    QToolButton* m_close;
    QLabel* m_message;
    QPushButton* m_single;
    QPushButton* m_yes;
    QPushButton* m_no;
    QTimer m_timer;
};

} // namespace corvela

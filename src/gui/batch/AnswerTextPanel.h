#pragma once

#include <QWidget>

class QLineEdit;

namespace corvela {

// A small floating panel with the answer text of the entry grid, where the operator can type a
// whole answer string at once and hand it back to the grid.
class AnswerTextPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AnswerTextPanel(QWidget* parent);

    void setText(const QString& text);
    QString text() const;

signals:
    // F2 or the "ñ" button: load the typed text into the grid.
    void seta(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_text;
};

} // namespace corvela

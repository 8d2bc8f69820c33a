#pragma once

#include <QFrame>
#include <QStringList>

class QPlainTextEdit;

namespace corvela {

// A few lines for the operator to copy from, closed by a double click anywhere on it.
class NotePanel : public QFrame
{
    Q_OBJECT

public:
    NotePanel(const QString& heading, QWidget* parent = nullptr);

    void showLines(const QStringList& lines);
    QPlainTextEdit* text() const { return m_text; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_text;
};

} // namespace corvela

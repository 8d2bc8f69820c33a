#pragma once

#include <QFrame>

class QLineEdit;

namespace corvela {

// "gera intervalo": the operator types "a-b" for the current row. Enter hands the text over,
// Page Up and Page Down step between rows, Escape closes.
class IntervalBox : public QFrame
{
    Q_OBJECT

public:
    explicit IntervalBox(QWidget* parent = nullptr);

    // Shows the box ready for typing.
    void open();
    QLineEdit* edit() const { return m_edit; }

signals:
    void entered(const QString& text);
    // -1 for the row above, +1 for the row below.
    void stepped(int rows);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
};

} // namespace corvela

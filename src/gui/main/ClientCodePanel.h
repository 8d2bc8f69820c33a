#pragma once

#include "core/startup/ClientCodeEntry.h"

#include <QFrame>

class QLineEdit;

namespace corvela {

class Notifier;

// The small panel that asks for the client code: Enter or its arrow submits, Escape or the close
// glyph gives up.
class ClientCodePanel : public QFrame
{
    Q_OBJECT

public:
    ClientCodePanel(Notifier& notifier, QWidget* parent);

    void open();
    QLineEdit* input() const { return m_input; }

signals:
    void accepted(const QString& code);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void submit();
    void close();

    Notifier& m_notifier;
    ClientCodeEntry m_entry;
    QLineEdit* m_input;
};

} // namespace corvela

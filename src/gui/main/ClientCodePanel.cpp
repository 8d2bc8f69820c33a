/*
 * A framed panel asks for a client code of at most 10 characters and stays hidden until open is
 * called. open clears the line edit, calls the ClientCodeEntry's open, shows and raises the panel,
 * and focuses the field. submit trims the text and passes it to the entry together with the
 * notifier. Only an Accepted outcome hides the panel and emits accepted. The close glyph and
 * Escape both hide the panel and emit closed.
 */
#include "gui/main/ClientCodePanel.h"

#include "core/notify/Notifier.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace corvela {

ClientCodePanel::ClientCodePanel(Notifier& notifier, QWidget* parent)
    : QFrame(parent), m_notifier(notifier), m_input(new QLineEdit(this))
{
    setObjectName(QStringLiteral("PcodCliente"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("código do cliente:"), this);
    // Typing stops at 10 characters; the entry never sees a longer code.
    m_input->setMaxLength(10);
    m_input->setObjectName(QStringLiteral("EcodCliente"));
    auto* arrow = new QToolButton(this);
    arrow->setText(QStringLiteral("→"));
    arrow->setObjectName(QStringLiteral("BcodOk"));
    auto* glyph = new QToolButton(this);
    glyph->setText(QStringLiteral("×"));
    glyph->setObjectName(QStringLiteral("BcodFecha"));
    layout->addWidget(label);
    layout->addWidget(m_input);
    layout->addWidget(arrow);
    layout->addWidget(glyph);
    connect(m_input, &QLineEdit::returnPressed, this, &ClientCodePanel::submit);
    connect(arrow, &QToolButton::clicked, this, &ClientCodePanel::submit);
    connect(glyph, &QToolButton::clicked, this, &ClientCodePanel::close);
    hide();
}

void ClientCodePanel::open()
{
    m_entry.open();
    m_input->clear();
    show();
    raise();
    m_input->setFocus();
}

void ClientCodePanel::submit()
{
    const QString code = m_input->text().trimmed();
    // Refused and Exhausted are handled alike here: the panel stays open and the text is selected,
    // so the next keystrokes replace it.
    switch (m_entry.submit(code, m_notifier)) {
    case ClientCodeEntry::Outcome::Accepted:
        hide();
        // The emitted code is the trimmed text that the entry accepted, not the raw field content.
        emit accepted(code);
        break;
    case ClientCodeEntry::Outcome::Refused:
    case ClientCodeEntry::Outcome::Exhausted:
        m_input->selectAll();
        m_input->setFocus();
        break;
    }
}

void ClientCodePanel::close()
{
    hide();
    emit closed();
}

void ClientCodePanel::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken before the base class sees it and behaves exactly like the close glyph.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace corvela

/*
 * A tool window holding one line edit whose text the owner sets and reads; the button, like F2,
 * emits `seta` with the current text, while Escape closes the window.
 */
#include "gui/batch/AnswerTextPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace corvela {

// Qt::Tool makes it a floating tool window of the parent rather than a child widget inside it.
AnswerTextPanel::AnswerTextPanel(QWidget* parent) : QWidget(parent, Qt::Tool), m_text(new QLineEdit(this))
{
    setObjectName(QStringLiteral("painelTextoRespostas"));
    setWindowTitle(QStringLiteral("respostas"));
    m_text->setObjectName(QStringLiteral("textoRespostas"));
    // Wide enough for sixty of the widest common letter, so a long answer string stays visible.
    m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(QString(60, u'M')));
    auto* load = new QPushButton(QStringLiteral("ñ"), this);
    load->setObjectName(QStringLiteral("setaTexto"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(load);
    connect(load, &QPushButton::clicked, this, [this] { emit seta(m_text->text()); });
}

void AnswerTextPanel::setText(const QString& text)
{
    m_text->setText(text);
}

QString AnswerTextPanel::text() const
{
    return m_text->text();
}

// The text field leaves F2 and Escape to its panel.
void AnswerTextPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        emit seta(m_text->text());
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace corvela

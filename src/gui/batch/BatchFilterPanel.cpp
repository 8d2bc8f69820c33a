/*
 * A framed panel, hidden until `abre`, whose line edit emits `applied` with its text on Enter.
 * Opening, the close button and Escape in the field each emit `cleared`, so the listener drops any
 * filter in force whenever the panel opens or closes.
 */
#include "gui/batch/BatchFilterPanel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvela {

BatchFilterPanel::BatchFilterPanel(QWidget* parent) : QFrame(parent), m_field(new QLineEdit(this))
{
    setObjectName(QStringLiteral("filterPanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("FILTRO  DE LOTE"), this);
    auto* close = new QPushButton(QStringLiteral("x"), this);
    close->setObjectName(QStringLiteral("filterClose"));
    close->setFixedWidth(28);
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(close);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("ex:  FR='1000'  and  GR='12'"), this));
    layout->addWidget(new QLabel(QStringLiteral("ex:  NA>='1000'  and  NA<='1200'"), this));
    m_field->setObjectName(QStringLiteral("filterText"));
    layout->addWidget(m_field);
    // The panel watches the field's keys so Escape reaches `fecha` before the line edit handles
    // it.
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { emit applied(m_field->text()); });
    connect(close, &QPushButton::clicked, this, &BatchFilterPanel::fecha);
    hide();
}

void BatchFilterPanel::abre()
{
    m_field->clear();
    // Emitted before showing, so the batch is unfiltered while the new condition is typed.
    emit cleared();
    show();
    raise();
    m_field->setFocus();
}

void BatchFilterPanel::fecha()
{
    hide();
    emit cleared();
}

bool BatchFilterPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        fecha();
        // Returning true consumes the key, so the field never sees this Escape.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace corvela

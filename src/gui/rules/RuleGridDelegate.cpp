#include "gui/rules/RuleGridDelegate.h"

#include "core/rules/LevelInput.h"
#include "gui/rules/RuleGridModel.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace corvela {

RuleGridDelegate::RuleGridDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view)
{
    m_view->installEventFilter(this);
}

QWidget* RuleGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // A level is one key, taken straight from the view; there is nothing to open.
    if (index.column() == RuleGridModel::Level)
        return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && index.column() == RuleGridModel::Code) {
        connect(line, &QLineEdit::textEdited, line, [line](const QString& text) {
            const int cursor = line->cursorPosition();
            line->setText(rules::typedCode(text));
            line->setCursorPosition(cursor);
        });
    }
    return editor;
}

void RuleGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected))
        return;
    if (index.column() == RuleGridModel::Swatch) {
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        return;
    }
    option->palette.setColor(QPalette::Highlight, selectedBackground());
    option->palette.setColor(QPalette::HighlightedText, Qt::white);
}

// Item views drop backspace before a delegate sees it, so the level keys are taken from the view
// itself: a level is one key and needs no editor. Enter stays the view's.
bool RuleGridDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Everything else watched is an editor, which the base class looks after.
    if (watched != m_view)
        return QStyledItemDelegate::eventFilter(watched, event);
    if (event->type() != QEvent::KeyPress)
        return false;
    const QModelIndex current = m_view->currentIndex();
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!current.isValid() || current.column() != RuleGridModel::Level || !plain || enter)
        return false;
    if (key->key() == Qt::Key_Backspace) {
        m_view->model()->setData(current, QString());
        return true;
    }
    if (key->text().isEmpty() || !key->text().at(0).isPrint())
        return false;
    m_view->model()->setData(current, key->text());
    return true;
}

} // namespace corvela

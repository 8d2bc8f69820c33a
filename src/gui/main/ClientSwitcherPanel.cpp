/*
 * A framed panel lists clients as "code  name" rows and stays hidden until open fills it. Each row
 * keeps its code and name in item data roles UserRole and UserRole + 1. Changing the current row
 * copies them into two labels above the list. choose reads the code from the label, so the button,
 * a double click and a click on either label all act on the same selection. Choosing hides the
 * panel, clears the list and emits chosen. The close glyph does the same but emits closed.
 */
#include "gui/main/ClientSwitcherPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace corvela {

namespace {

// A label that reports clicks, so the shown code or name can be chosen directly.
class ChoiceLabel : public QLabel
{
public:
    ChoiceLabel(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent), m_onClick(std::move(onClick))
    {
    }

protected:
    // A press of any mouse button fires the callback, and the press is not passed on to QLabel.
    void mousePressEvent(QMouseEvent*) override { m_onClick(); }

private:
    std::function<void()> m_onClick;
};

} // namespace

ClientSwitcherPanel::ClientSwitcherPanel(QWidget* parent)
    : QFrame(parent), m_list(new QListWidget(this)), m_code(new ChoiceLabel(this, [this] { choose(); })),
      m_name(new ChoiceLabel(this, [this] { choose(); })),
      m_choose(new QPushButton(QStringLiteral("escolher"), this))
{
    setObjectName(QStringLiteral("Pclientes"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_code, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(close, 0, 2);
    grid->addWidget(m_list, 1, 0, 1, 3);
    grid->addWidget(m_choose, 2, 0, 1, 3);
    // currentRowChanged also fires with -1 when the list is cleared; showRow then blanks both
    // labels.
    connect(m_list, &QListWidget::currentRowChanged, this, &ClientSwitcherPanel::showRow);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ClientSwitcherPanel::choose);
    connect(m_choose, &QPushButton::clicked, this, &ClientSwitcherPanel::choose);
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        m_list->clear();
        emit closed();
    });
    hide();
}

void ClientSwitcherPanel::open(const QList<ClientEntry>& clients, const QString& current)
{
    m_list->clear();
    m_code->clear();
    m_name->clear();
    // An empty list starts at -1, so no row is current and the labels stay empty. Otherwise the
    // first row is the default, replaced by the row whose code equals current. With duplicate
    // codes, the last match wins.
    int start = clients.isEmpty() ? -1 : 0;
    for (int i = 0; i < clients.size(); ++i) {
        auto* item =
            new QListWidgetItem(clients.at(i).code + QStringLiteral("  ") + clients.at(i).name, m_list);
        // Code and name are stored apart from the display text, so the labels never have to split
        // "code  name".
        item->setData(Qt::UserRole, clients.at(i).code);
        item->setData(Qt::UserRole + 1, clients.at(i).name);
        if (clients.at(i).code == current)
            start = i;
    }
    // Right after clear the current row is -1, so this change emits currentRowChanged, and showRow
    // fills the labels.
    m_list->setCurrentRow(start);
    show();
    raise();
}

void ClientSwitcherPanel::showRow(int row)
{
    const QListWidgetItem* item = m_list->item(row);
    // item() returns null for an out-of-range row, including -1, which leaves both labels empty.
    m_code->setText(item ? item->data(Qt::UserRole).toString() : QString());
    m_name->setText(item ? item->data(Qt::UserRole + 1).toString() : QString());
}

QString ClientSwitcherPanel::shownCode() const
{
    return m_code->text();
}

void ClientSwitcherPanel::choose()
{
    const QString code = shownCode();
    // An empty code means no row was ever current; the panel stays open and nothing is emitted.
    if (code.isEmpty())
        return;
    hide();
    // The code was read before clearing, because clearing blanks the labels through showRow(-1).
    m_list->clear();
    emit chosen(code);
}

} // namespace corvela

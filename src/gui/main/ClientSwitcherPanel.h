#pragma once

#include "core/startup/StartSequence.h"

#include <QFrame>

class QLabel;
class QListWidget;
class QPushButton;

namespace corvela {

// The list of the main database's active clients, laid over the start screen. The operator picks
// one by its button, a double click on a row, or a click on the code or name shown above the list.
class ClientSwitcherPanel : public QFrame
{
    Q_OBJECT

public:
    explicit ClientSwitcherPanel(QWidget* parent);

    // Fills the list and places the cursor on `current` (else on the first row).
    void open(const QList<ClientEntry>& clients, const QString& current);
    QListWidget* list() const { return m_list; }
    QString shownCode() const;

signals:
    void chosen(const QString& code);
    void closed();

private:
    void showRow(int row);
    void choose();

    QListWidget* m_list;
    QLabel* m_code;
    QLabel* m_name;
    QPushButton* m_choose;
};

} // namespace corvela

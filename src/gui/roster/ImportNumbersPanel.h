#pragma once

#include "core/roster/import/RosterTarget.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace corvela {

class Notifier;
namespace data {
class DataModule;
}

// The next student number ("gera prox na") with its `ngi` and the numbers in use, and the batch of
// generic guests numbered from it.
class ImportNumbersPanel : public QWidget
{
    Q_OBJECT

public:
    ImportNumbersPanel(data::DataModule& module, Notifier& notifier, QWidget* parent = nullptr);

    void setTarget(const roster::RosterTarget& target);
    // Guests are refused while the roster view is filtered.
    void setRosterFiltered(bool filtered) { m_filtered = filtered; }
    // Shows the next number and the range again, without copying anything.
    void refresh();

    QPushButton* nextNumberLabel() const { return m_next; }
    QPushButton* ngiLabel() const { return m_ngi; }
    QLabel* rangeLabel() const { return m_range; }
    QComboBox* guestCountBox() const { return m_count; }
    QPushButton* guestsButton() const { return m_guests; }

signals:
    void imported();

private:
    // The next number shown on the labels; empty when it cannot be made.
    QString showNext();
    void copyNumber();
    void copyNgi();
    void addGuests();

    data::DataModule& m_module;
    Notifier& m_notifier;
    roster::RosterTarget m_target;
    bool m_filtered = false;
    QString m_nextNgi;

    QPushButton* m_next;
    QPushButton* m_ngi;
    QLabel* m_range;
    QComboBox* m_count;
    QPushButton* m_guests;
};

} // namespace corvela

#pragma once

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace corvela {

class Notifier;
namespace data {
class DataModule;
}

// "UNIDADES": the units and agreements a student's `fr` refers to.
class UnitsPanel : public QWidget
{
    Q_OBJECT

public:
    UnitsPanel(data::DataModule& module, Notifier& notifier, QWidget* parent);

    // Reads the units again; false when they could not be read (the grid keeps what it had).
    bool mostra();

    QTableWidget* grid() const { return m_grid; }
    QPushButton* refreshButton() const { return m_refresh; }

private:
    data::DataModule& m_module;
    Notifier& m_notifier;
    QTableWidget* m_grid;
    QPushButton* m_refresh;
};

} // namespace corvela

#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace corvela {

namespace project {
class SheetSet;
}

// The booklets of the current sheet: the "ativa cadernos" switch, the booklet table typed over in
// place (`t1`, the base question, stays fixed) and its actions. Covered while booklets are off.
class BookletGrid : public QWidget
{
    Q_OBJECT

public:
    BookletGrid(project::SheetSet& sheets, QWidget* parent);

    // Shows the sheet set's booklet table again, after the current sheet changed.
    void reload();

    QCheckBox* bookletSwitch() const { return m_switch; }
    QTableWidget* table() const { return m_table; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* saveButton() const { return m_save; }

private:
    void toggle(bool on);
    void store(QTableWidgetItem* item);
    void afterAction(bool changed);
    void save();

    project::SheetSet& m_sheets;
    bool m_filling = false;
    QCheckBox* m_switch;
    QTableWidget* m_table;
    QPushButton* m_copy;
    QPushButton* m_refresh;
    QPushButton* m_save;
};

} // namespace corvela

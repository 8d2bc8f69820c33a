#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace corvela {

// One button per sheet of the project, lettered from "A"; the current sheet's button stays down.
class SheetLetterButtons : public QWidget
{
    Q_OBJECT

public:
    explicit SheetLetterButtons(QWidget* parent);

    void setSheetCount(int count);
    int sheetCount() const;
    // Shows sheet `sheet` (1-based) as current without emitting.
    void setCurrent(int sheet);
    QAbstractButton* button(int sheet) const;

signals:
    // The operator picked sheet `sheet` (1-based).
    void chosen(int sheet);

private:
    QButtonGroup* m_group;
};

} // namespace corvela

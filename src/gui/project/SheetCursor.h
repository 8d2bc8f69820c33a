#pragma once

#include <QObject>

namespace corvela {

namespace project {
class SheetSet;
}

// The current sheet of the open project, shared by every screen that shows one: each letter
// button and sheet list moves it through here, so all of them follow the same sheet.
class SheetCursor : public QObject
{
    Q_OBJECT

public:
    explicit SheetCursor(QObject* parent = nullptr);

    // The open project's sheets; null while no project is open.
    void setSheets(project::SheetSet* sheets);
    project::SheetSet* sheets() const { return m_sheets; }

    // Left click of a letter button: +1; right click: -1 (wrapping as the sheet table says).
    void step(int delta);
    void choose(int sheet);

signals:
    // The current sheet or the whole sheet set changed.
    void changed();

private:
    project::SheetSet* m_sheets = nullptr;
};

} // namespace corvela

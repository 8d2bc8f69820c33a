#pragma once

#include "core/project/KeyGrid.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvela {

class BookletGrid;
class KeyGridWidget;
class Notifier;
class SheetCursor;
class SheetLetterButtons;

namespace project {
class SheetSet;
}

// "Gabaritos": the answer keys of the open project's sheets, edited in the grid or as a line of
// text. Edits go into the sheet set at once and reach the database with "Grava".
class AnswerKeyScreen : public QWidget
{
    Q_OBJECT

public:
    // `cursor` holds the open project's sheet set (never null here); the screen shows and moves
    // its current sheet, so the other screens' letter buttons follow.
    AnswerKeyScreen(SheetCursor& cursor, Notifier& notifier, QWidget* parent);

    // Closing with unsaved keys asks whether to save them first.
    void fecha();
    bool hasUnsavedKeys() const { return m_unsaved || m_grid.isEdited(); }

    const project::KeyGrid& keyGrid() const { return m_grid; }
    SheetLetterButtons* letterButtons() const { return m_letters; }
    KeyGridWidget* grid() const { return m_gridWidget; }
    QLineEdit* keyBox() const { return m_keyBox; }
    QLabel* questionLabel() const { return m_question; }
    QLabel* countLabel() const { return m_count; }
    QLabel* sheetLabel() const { return m_sheetName; }
    QPushButton* gravaButton() const { return m_grava; }
    BookletGrid* booklets() const { return m_booklets; }

signals:
    void closed();

private:
    void showSheet(int sheet);
    void follow();
    void keyEdited();
    void applyText();
    void grava();
    void refresh();

    SheetCursor& m_cursor;
    project::SheetSet& m_sheets;
    Notifier& m_notifier;
    project::KeyGrid m_grid;
    // Edits of sheets left since the last save: the grid forgets them when it shows another sheet.
    bool m_unsaved = false;

    SheetLetterButtons* m_letters;
    QLabel* m_sheetName;
    KeyGridWidget* m_gridWidget;
    QLabel* m_question;
    QLineEdit* m_keyBox;
    QLabel* m_count;
    QPushButton* m_grava;
    BookletGrid* m_booklets;
};

} // namespace corvela

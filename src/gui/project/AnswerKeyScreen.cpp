/*
 * Edits the answer keys of the sheets in the cursor's sheet set. The sheet choice goes one way:
 * the letter buttons call showSheet, which only moves the SheetCursor, and the cursor's changed
 * signal brings follow, which loads the current sheet's key into m_grid and refreshes the labels
 * and booklets, so a move made on another screen updates this one too. Edits in the grid widget or
 * the text box go into the sheet set at once through keyEdited; grava writes the set to the
 * database.
 */
#include "gui/project/AnswerKeyScreen.h"

#include "core/notify/Notifier.h"
#include "core/project/SheetSet.h"
#include "gui/project/BookletGrid.h"
#include "gui/project/KeyGridWidget.h"
#include "gui/project/SheetCursor.h"
#include "gui/project/SheetLetterButtons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace corvela {

// m_grid is declared before m_gridWidget, so it is already built when the widget takes a reference
// to it.
AnswerKeyScreen::AnswerKeyScreen(SheetCursor& cursor, Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_cursor(cursor), m_sheets(*cursor.sheets()), m_notifier(notifier),
      m_letters(new SheetLetterButtons(this)), m_sheetName(new QLabel(this)),
      m_gridWidget(new KeyGridWidget(m_grid, this)), m_question(new QLabel(this)),
      m_keyBox(new QLineEdit(this)), m_count(new QLabel(this)),
      m_grava(new QPushButton(QStringLiteral("Grava"), this)), m_booklets(new BookletGrid(m_sheets, this))
{
    setObjectName(QStringLiteral("Gabaritos"));
    setAutoFillBackground(true);
    m_keyBox->setObjectName(QStringLiteral("Egaba"));
    // The text box holds at most one character per cell of the key grid.
    m_keyBox->setMaxLength(project::KeyGrid::Cells);
    auto* close = new QPushButton(QStringLiteral("Fecha"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_letters, 0, 0, 1, 3);
    layout->addWidget(m_sheetName, 1, 0);
    layout->addWidget(m_question, 1, 1);
    layout->addWidget(m_count, 1, 2);
    layout->addWidget(m_gridWidget, 2, 0, 1, 3);
    layout->addWidget(m_keyBox, 3, 0, 1, 3);
    layout->addWidget(m_grava, 4, 1);
    layout->addWidget(close, 4, 2);
    layout->addWidget(m_booklets, 0, 3, 5, 1);
    layout->setRowStretch(2, 1);

    connect(m_letters, &SheetLetterButtons::chosen, this, &AnswerKeyScreen::showSheet);
    connect(&m_cursor, &SheetCursor::changed, this, &AnswerKeyScreen::follow);
    connect(m_gridWidget, &KeyGridWidget::keyEdited, this, &AnswerKeyScreen::keyEdited);
    connect(m_gridWidget, &KeyGridWidget::cursorMoved, this, &AnswerKeyScreen::refresh);
    connect(m_keyBox, &QLineEdit::returnPressed, this, &AnswerKeyScreen::applyText);
    connect(m_grava, &QPushButton::clicked, this, &AnswerKeyScreen::grava);
    connect(close, &QPushButton::clicked, this, &AnswerKeyScreen::fecha);

    m_letters->setSheetCount(m_sheets.sheetCount());
    // Sheets count from 1; a current sheet of 0 or less opens the first.
    showSheet(std::max(1, m_sheets.currentSheet()));
}

void AnswerKeyScreen::showSheet(int sheet)
{
    m_cursor.choose(sheet);
}

void AnswerKeyScreen::follow()
{
    // This has to come before setKey, which replaces the edited state of the sheet being left;
    // because hasUnsavedKeys includes m_unsaved, once true it stays true until grava succeeds.
    m_unsaved = hasUnsavedKeys();
    m_grid.setKey(m_sheets.key(m_sheets.currentSheet()));
    m_letters->setCurrent(m_sheets.currentSheet());
    m_sheetName->setText(m_sheets.currentName());
    m_booklets->reload();
    m_gridWidget->update();
    refresh();
}

void AnswerKeyScreen::keyEdited()
{
    m_sheets.setKey(m_sheets.currentSheet(), m_grid.key());
    refresh();
}

void AnswerKeyScreen::applyText()
{
    // Pressing Return loads the typed text into the grid and then stores it like an edit made in
    // the grid.
    m_grid.setText(m_keyBox->text());
    m_gridWidget->update();
    keyEdited();
}

void AnswerKeyScreen::grava()
{
    // A failed save keeps both unsaved flags, so "Grava" stays enabled.
    if (!m_sheets.grava())
        return;
    m_grid.markSaved();
    m_unsaved = false;
    refresh();
}

void AnswerKeyScreen::fecha()
{
    // Answering no still closes; the edits stay in the sheet set in memory, unwritten.
    if (hasUnsavedKeys() && m_notifier.pergunta(QStringLiteral("salvar Gabaritos?")))
        grava();
    hide();
    emit closed();
}

void AnswerKeyScreen::refresh()
{
    m_question->setText(QStringLiteral("questão ") + QString::number(m_grid.cursor()));
    m_count->setText(QStringLiteral("qta ") + QString::number(m_grid.questionCount()));
    m_keyBox->setText(m_grid.text());
    m_grava->setEnabled(hasUnsavedKeys());
}

} // namespace corvela

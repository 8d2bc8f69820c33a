#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace corvela::project {

// A sheet's booklet table: one row per question of the base version (t1) with, for booklets 2 to 5,
// the question's position (tN) and its correct letter (gN) in that booklet. A row with a position
// of 0 or less (or no letter) scores its question wrong ("n") in that booklet.
inline constexpr int FirstBooklet = 2;
inline constexpr int LastBooklet = 5;

MemTable bookletLayout();
QString positionField(int booklet); // "t2".."t5"
QString letterField(int booklet);   // "g2".."g5"

// The booklet table kept in a sheet's `caderno`: a plain table image, not packed. An empty blob
// gives an empty table; a blob that is not a table image is refused.
Result<MemTable> readBooklet(const QByteArray& blob);
QByteArray writeBooklet(const MemTable& booklet);

// One row per question 1..qta in question order: rows of other questions (and repeats) go,
// missing questions are appended, and columns are matched by name.
MemTable normalisedBooklet(const MemTable& booklet, int qta);

// "t1->t*": every booklet equals the base version; the letters come from the base key.
void copyBaseToBooklets(MemTable& booklet, const QString& baseKey);
// "Repassa Gabaritos": each booklet letter is taken again from the base key at the row's position.
void refreshBookletLetters(MemTable& booklet, const QString& baseKey);
// Characters typed into the booklet grid that count as an edit.
bool isBookletEdit(QChar typed);

// One booklet of a sheet read once, so a whole batch is converted without going back to the table:
// per base question with a row, where the booklet puts it, the letter right there and the base
// key's letter.
struct BookletConversion
{
    struct Question
    {
        static constexpr int NoPosition = -1;
        int base = 0;     // 0-based position in base order
        int position = 0; // 0-based position in the booklet, NoPosition when the row gives none
        bool hasLetter = false;
        char wanted = ' ';
        char baseLetter = ' ';
    };
    bool valid = false;
    std::vector<Question> questions;

    // The answers in base order, `length` long (see convertBookletAnswers).
    QByteArray apply(QByteArrayView answers, int length) const;
};
BookletConversion bookletConversion(const MemTable& booklet, int number, const QString& baseKey);

// A student's answers in booklet order turned into base order: a right answer carries the base
// key's letter, a wrong, blank or unread one "n", a question without a booklet row "x". Booklets 0 and
// 1 (and anything that is not a booklet number) are the base version and are returned unchanged.
QString convertBookletAnswers(const QString& answers, const QString& bookletNumber, const MemTable& booklet,
                              const QString& baseKey, int length);

} // namespace corvela::project

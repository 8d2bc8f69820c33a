#pragma once

#include "core/batch/CardWriter.h"

#include <QChar>
#include <QString>

#include <array>
#include <optional>

namespace corvela::batch {

// A roster row as the entry panel needs it.
struct EntryStudent
{
    QString na, ngi, nome, fr, gr, sl;
};

// A card of the open batch view as the entry panel needs it.
struct EntryCard
{
    QString na, nfi, ngi, fr, gr, sl, cad;
};

// What a key typed into the entry grid means: refused, or the answer it stores (a blank for "no answer").
struct KeyOutcome
{
    bool accepted = false;
    QChar stored;
};

// The state behind the manual answer entry panel: 120 answer slots laid out as 12 rows of 10,
// the cursor, the answer text, the student on screen and the card status. No widgets here, so
// the typing rules can be checked on their own.
class ManualEntry
{
public:
    static constexpr int Columns = 10;
    static constexpr int Rows = 12;
    static constexpr int Slots = Columns * Rows;

    static constexpr QChar New = u'N';
    static constexpr QChar Rewrite = u'R';
    static constexpr QChar Saved = u'S';

    static KeyOutcome keyRule(QChar key);
    // Question of the cell in row 1..12 and column 1..10, and back.
    static int question(int row, int column) { return Columns * (row - 1) + column; }
    static int rowOf(int question) { return (question - 1) / Columns + 1; }
    static int columnOf(int question) { return (question - 1) % Columns + 1; }
    // The booklet digit a card's booklet map holds for sheet position 1..10.
    static QChar bookletOf(const QString& bookletMap, int sheet);

    // Counts below 3 or above 120 are taken as 120.
    void setQuestionCount(int count);
    int questionCount() const { return m_count; }

    int cursor() const { return m_cursor; }
    // Once the last question of the sheet is typed the cursor stands past the count: time to save.
    bool pastCount() const { return m_cursor > m_count; }
    // Only questions within the count can take the cursor.
    bool moveTo(int question);
    // Applies the key rule at the cursor. An accepted key is stored and moves the cursor on;
    // a refused one empties the question under the cursor.
    KeyOutcome type(QChar key);

    // The slot of question 1..120: empty, a blank or the stored character.
    QChar answer(int question) const;
    const QString& answerText() const { return m_text; }

    QChar status() const { return m_status; }
    void setStatus(QChar status) { m_status = status; }

    const EntryStudent& student() const { return m_student; }
    // The student for a typed number: from the roster when it has the number, else from the
    // batch's card of that number, else unknown.
    void takeNumber(const QString& na, const std::optional<EntryStudent>& roster,
                    const std::optional<EntryCard>& card);
    // The student of a selected card, known only when the roster has its number.
    void confere(const QString& na, const std::optional<EntryStudent>& roster);
    void takeStudent(const EntryStudent& student) { m_student = student; }

    // Fills the slots from stored answers or from a typed answer text; false when there are
    // none, which only clears the answer text.
    bool carrega(const QString& answers);
    // Empties the slots, the answer text and the student.
    void limpa();
    // Every answer a blank.
    void limpaCell();

    // The sheet at `sheet` (1..10) of the card numbered `na`, as manual entry saves it.
    CardEntry cardEntry(const QString& na, int sheet, QChar booklet) const;

private:
    void write(int question, QChar value);

    std::array<QChar, Slots> m_slots{};
    QString m_text;
    int m_count = Slots;
    int m_cursor = 1;
    QChar m_status = Saved;
    EntryStudent m_student;
};

} // namespace corvela::batch

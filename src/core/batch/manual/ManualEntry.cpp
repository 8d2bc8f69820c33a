/*
 * Holds the typing state of the manual entry panel: a fixed array of answer slots, an answer text
 * padded to the question count, the cursor and the student on screen. type runs each key through
 * keyRule and write, which keeps slots and text in step. carrega, limpa and limpaCell reset them,
 * and cardEntry reads the slots back into a sheet to save.
 */
#include "core/batch/manual/ManualEntry.h"

#include "core/batch/CardMaps.h"

namespace corvela::batch {

namespace {

// A student the roster does not know: the dashes tell the operator the fields are missing.
EntryStudent unknownStudent(const QString& na)
{
    return {na, {}, {}, QStringLiteral("----"), QStringLiteral("---"), QStringLiteral("-")};
}

} // namespace

KeyOutcome ManualEntry::keyRule(QChar key)
{
    if (key >= u'1' && key <= u'5')
        return {true, QChar(u'A' + (key.unicode() - u'1'))};
    if ((key >= u'A' && key <= u'E') || (key >= u'a' && key <= u'e'))
        return {true, key.toUpper()};
    // These keys mean no answer and are stored as a blank.
    if (key == u'0' || key == u' ' || key == u',' || key == u'.')
        return {true, u' '};
    return {};
}

QChar ManualEntry::bookletOf(const QString& bookletMap, int sheet)
{
    // The map is padded with '0' to MapLength and the sheet is clamped, so a short map or sheet 0
    // still gives a digit. For example, map "21" with sheet 5 gives '0'.
    return bookletMap.leftJustified(MapLength, u'0').at(qBound(1, sheet, MapLength) - 1);
}

void ManualEntry::setQuestionCount(int count)
{
    m_count = count < 3 || count > Slots ? Slots : count;
    m_cursor = 1;
}

bool ManualEntry::moveTo(int question)
{
    if (question < 1 || question > m_count)
        return false;
    m_cursor = question;
    return true;
}

void ManualEntry::write(int question, QChar value)
{
    m_slots[question - 1] = value;
    m_text = m_text.leftJustified(m_count, u' ');
    // A refused key stores a null slot, which the text shows as a blank.
    m_text[question - 1] = value.isNull() ? QChar(u' ') : value;
}

KeyOutcome ManualEntry::type(QChar key)
{
    const KeyOutcome outcome = keyRule(key);
    // Past the count nothing is written, but the key's outcome is still returned.
    if (pastCount())
        return outcome;
    write(m_cursor, outcome.stored);
    // After the last cell the cursor goes back to the first: the grid has no end for the keys.
    if (outcome.accepted)
        m_cursor = m_cursor % Slots + 1;
    // With 20 questions, an accepted key at question 20 leaves the cursor at 21. pastCount then
    // holds, and later keys are not stored until the cursor moves.
    return outcome;
}

QChar ManualEntry::answer(int question) const
{
    return question >= 1 && question <= Slots ? m_slots[question - 1] : QChar();
}

void ManualEntry::takeNumber(const QString& na, const std::optional<EntryStudent>& roster,
                             const std::optional<EntryCard>& card)
{
    if (roster) {
        m_student = *roster;
        m_student.na = na;
    } else if (card) {
        m_student = {na, card->ngi, {}, card->fr, card->gr, card->sl};
    } else {
        m_student = unknownStudent(na);
    }
}

void ManualEntry::confere(const QString& na, const std::optional<EntryStudent>& roster)
{
    // Without a roster row the student is unknown, with an empty number.
    m_student = roster ? *roster : unknownStudent({});
    if (roster)
        m_student.na = na;
}

bool ManualEntry::carrega(const QString& answers)
{
    if (answers.isEmpty()) {
        m_text.clear();
        return false;
    }
    for (int i = 0; i < Slots; ++i)
        m_slots[i] = i < answers.size() ? answers.at(i) : QChar(u' ');
    // Older cards mark an unanswered question with "-"; the text shows it as the blank it means.
    m_text = answers.leftJustified(m_count, u' ').replace(u'-', u' ');
    m_cursor = 1;
    return true;
}

void ManualEntry::limpa()
{
    m_slots.fill(QChar());
    m_text.clear();
    m_student = {{}, {}, {}, QStringLiteral("****"), QStringLiteral("***"), QStringLiteral("*")};
    m_cursor = 1;
}

void ManualEntry::limpaCell()
{
    m_slots.fill(u' ');
    // Unlike limpa, this makes the slots blanks rather than null, and it keeps the student.
    m_text = QString(m_count, u' ');
    m_cursor = 1;
}

CardEntry ManualEntry::cardEntry(const QString& na, int sheet, QChar booklet) const
{
    QString answers;
    for (int q = 1; q <= m_count; ++q)
        answers += m_slots[q - 1].isNull() ? QChar(u' ') : m_slots[q - 1];
    CardEntry entry;
    entry.na = na;
    entry.ngi = m_student.ngi;
    entry.fr = m_student.fr;
    entry.gr = m_student.gr;
    entry.sl = m_student.sl;
    entry.sheet = sheet;
    entry.booklet = booklet;
    entry.questionCount = m_count;
    entry.answers = answers;
    entry.manual = true;
    return entry;
}

} // namespace corvela::batch

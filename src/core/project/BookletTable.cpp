/*
 * Keeps a sheet's booklet table and uses it to turn answers read in a booklet's order into the
 * base version's order. The layout has t1 for the base question and a position and letter column
 * for each booklet from FirstBooklet to LastBooklet. normalisedBooklet puts any stored table into
 * that shape, one row per question in question order. The later steps rely on that row order.
 * copyBaseToBooklets and refreshBookletLetters fill the booklet columns from the base key.
 * bookletConversion reads one booklet's columns once, and the resulting conversion's apply
 * converts each student's answers.
 */
#include "core/project/BookletTable.h"

#include "core/memtable/MemTableImage.h"
#include "core/project/SheetTable.h"

#include <QSet>

namespace corvela::project {

QString positionField(int booklet)
{
    return u't' + QString::number(booklet);
}

QString letterField(int booklet)
{
    return u'g' + QString::number(booklet);
}

MemTable bookletLayout()
{
    // Booklet 1 has only its t1 column, which numbers the base question; the loop adds the t and g
    // pair for each of booklets 2 to 5.
    QList<FieldDef> fields{{QStringLiteral("t1"), FieldType::Integer}};
    for (int booklet = FirstBooklet; booklet <= LastBooklet; ++booklet) {
        fields.append({positionField(booklet), FieldType::Integer});
        fields.append({letterField(booklet), FieldType::Text, 1});
    }
    return MemTable(fields);
}

Result<MemTable> readBooklet(const QByteArray& blob)
{
    // An empty blob gives the bare layout with no rows.
    if (blob.isEmpty())
        return bookletLayout();
    return memtable_image::read(blob);
}

QByteArray writeBooklet(const MemTable& booklet)
{
    return memtable_image::write(booklet);
}

MemTable normalisedBooklet(const MemTable& booklet, int qta)
{
    MemTable result = bookletLayout();
    QList<int> source;
    // source[i] is the input's index of the result's i-th column, or -1 when the input lacks that
    // column, so the match works whatever the stored column order.
    for (const FieldDef& field : result.fields())
        source.append(booklet.fieldIndex(field.name));
    const int baseField = source.at(0);
    // Without a t1 column no input row can be placed, and every row then comes from the filler
    // loop below with only t1 set.
    if (baseField >= 0) {
        QSet<int> seen;
        for (int row = 0; row < booklet.rowCount(); ++row) {
            const int question = booklet.value(row, baseField).toInt();
            // Questions outside 1..qta and repeats are dropped, and the first row seen for a
            // question wins. With qta 3 and t1 values 2, 2, 5, 1, the first row for 2 and the row
            // for 1 are kept.
            if (question < 1 || question > qta || seen.contains(question))
                continue;
            seen.insert(question);
            const int target = result.appendRow();
            for (int field = 0; field < result.fieldCount(); ++field)
                if (source.at(field) >= 0)
                    result.setValue(target, field, booklet.value(row, source.at(field)));
        }
    }
    // Each question still missing gets a row holding only its number. In the example above,
    // question 3 is added here.
    for (int question = 1; question <= qta; ++question)
        if (result.find(0, question) < 0)
            result.appendRow({question});
    // Rows stand in question order, so row i is question i for the conversion and the copies.
    result.sortRows({{0}});
    return result;
}

namespace {

QChar baseLetter(const QString& paddedBase, int position)
{
    // A position outside the key gives 'n', the same letter the key is padded with.
    return position >= 1 && position <= paddedBase.size() ? paddedBase.at(position - 1) : QChar(u'n');
}

} // namespace

void copyBaseToBooklets(MemTable& booklet, const QString& baseKey)
{
    const QString base = paddedKey(storedKey(baseKey), u'n');
    for (int row = 0; row < booklet.rowCount(); ++row)
        for (int number = FirstBooklet; number <= LastBooklet; ++number) {
            // Row i gets position i+1 in every booklet, so each booklet repeats the base order.
            // This holds only for rows in question order, as normalisedBooklet leaves them.
            booklet.setValue(row, positionField(number), row + 1);
            booklet.setValue(row, letterField(number), QString(baseLetter(base, row + 1)));
        }
}

void refreshBookletLetters(MemTable& booklet, const QString& baseKey)
{
    const QString base = paddedKey(storedKey(baseKey), u'n');
    for (int row = 0; row < booklet.rowCount(); ++row)
        for (int number = FirstBooklet; number <= LastBooklet; ++number) {
            // Rows whose position is 0 or less keep the letter they had.
            const int position = booklet.integer(row, positionField(number));
            if (position > 0)
                booklet.setValue(row, letterField(number), QString(baseLetter(base, position)));
        }
}

bool isBookletEdit(QChar typed)
{
    return typed.isDigit() || (typed >= u'A' && typed <= u'E') || typed == u'+' || typed == u'*' ||
           typed == u' ';
}

BookletConversion bookletConversion(const MemTable& booklet, int number, const QString& baseKey)
{
    BookletConversion conversion;
    const int baseField = booklet.fieldIndex(u"t1");
    const int positionAt = booklet.fieldIndex(positionField(number));
    const int letterAt = booklet.fieldIndex(letterField(number));
    // When any of the three columns is missing, valid stays false and apply gives all 'x'.
    if (baseField < 0 || positionAt < 0 || letterAt < 0)
        return conversion;
    conversion.valid = true;
    for (int row = 0; row < booklet.rowCount(); ++row) {
        const int question = booklet.value(row, baseField).toInt();
        // Rows without a positive question number are skipped, so no question is filled from them.
        if (question < 1)
            continue;
        // A row without a position or a letter still scores its question, always wrong: no mark
        // stands at position 0 and an empty letter matches nothing. A blank letter typed into the
        // grid matches a blank answer, as a blank key letter does everywhere in the correction.
        const int position = booklet.value(row, positionAt).toInt();
        const QString letter = booklet.value(row, letterAt).toString();
        BookletConversion::Question q;
        q.base = question - 1;
        q.position = position > 0 ? position - 1 : BookletConversion::Question::NoPosition;
        q.hasLetter = !letter.isEmpty();
        // Only the letter's first character counts. A base question past the end of the key gets a
        // space as its base letter.
        q.wanted = letter.isEmpty() ? ' ' : letter.at(0).toLatin1();
        q.baseLetter = question <= baseKey.size() ? baseKey.at(question - 1).toLatin1() : ' ';
        conversion.questions.push_back(q);
    }
    return conversion;
}

QByteArray BookletConversion::apply(QByteArrayView answers, int length) const
{
    // Every question starts as 'x', so a question without a usable booklet row stays 'x'. A
    // negative length gives an empty result.
    QByteArray converted(std::max(length, 0), 'x');
    if (!valid)
        return converted;
    for (const Question& q : questions) {
        // Questions past length are ignored, so the result is always exactly length long.
        if (q.base >= converted.size())
            continue;
        // A position past the answers is a sheet not read there: no mark, so never right.
        const bool marked = q.position >= 0 && q.position < answers.size();
        const bool right = marked && q.hasLetter && answers.at(q.position) == q.wanted;
        // For example, base question 3 at booklet position 7 with letter 'B' sets converted[2] to
        // the key's third letter when the seventh answer is 'B', and to 'n' otherwise.
        converted[q.base] = right ? q.baseLetter : 'n';
    }
    return converted;
}

QString convertBookletAnswers(const QString& answers, const QString& bookletNumber, const MemTable& booklet,
                              const QString& baseKey, int length)
{
    bool isNumber = false;
    const int number = bookletNumber.trimmed().toInt(&isNumber);
    // Text that is not a number, or a number outside 2..5, returns the answers unchanged; this
    // covers "0", "1" and a blank booklet field.
    if (!isNumber || number < FirstBooklet || number > LastBooklet)
        return answers;
    // The conversion is built again on every call; converting a whole batch can build it once with
    // bookletConversion and call apply for each student.
    return QString::fromLatin1(bookletConversion(booklet, number, baseKey).apply(answers.toLatin1(), length));
}

} // namespace corvela::project

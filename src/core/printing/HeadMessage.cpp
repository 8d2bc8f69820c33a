/*
 * Replaces each ":field" placeholder in a head message with that field's value in one roster row,
 * and leaves all other text as typed.
 */
#include "core/printing/HeadMessage.h"

#include "core/memtable/MemTable.h"

namespace corvela::printing {

QString buildCV(const QString& message, const MemTable& students, int row)
{
    // A row outside the table or a message without any colon comes back unchanged, before any
    // sorting is done.
    if (row < 0 || row >= students.rowCount() || !message.contains(u':'))
        return message;
    // Longer names first, so ":nome" is not taken for ":no" followed by "me".
    QList<int> fields;
    for (int field = 0; field < students.fieldCount(); ++field)
        fields.append(field);
    std::sort(fields.begin(), fields.end(), [&students](int a, int b) {
        return students.fields().at(a).name.size() > students.fields().at(b).name.size();
    });
    QString result;
    result.reserve(message.size());
    for (qsizetype i = 0; i < message.size();) {
        if (message.at(i) != u':') {
            result.append(message.at(i++));
            continue;
        }
        bool replaced = false;
        for (int field : fields) {
            // Only the field name is lowered, not the message, so ":NOME" typed in upper case
            // matches no field and stays as typed.
            const QString name = students.fields().at(field).name.toLower();
            if (message.mid(i + 1, name.size()) == name) {
                result.append(students.value(row, field).toString());
                i += 1 + name.size();
                replaced = true;
                break;
            }
        }
        // A colon that starts no known field name is copied as is, and scanning goes on from the
        // next character.
        if (!replaced)
            result.append(message.at(i++));
    }
    return result;
}

} // namespace corvela::printing

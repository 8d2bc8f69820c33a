/*
 * Rewrites student names for display: proper capitalisation with short connecting words left
 * alone, and a letter-for-letter substitution for demonstration rosters.
 */
#include "core/roster/verify/NameCase.h"

#include <QStringList>

namespace corvela::roster {

QString converteMaiuscula(const QString& name)
{
    // SkipEmptyParts drops leading, trailing and repeated blanks, and the join puts back single
    // spaces.
    QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    for (QString& word : words) {
        const QString upper = word.toUpper();
        // "maria DAS silva de souza" becomes "Maria DAS Silva de Souza"; "de" is too short and
        // "DAS" is exempt, so both keep their case.
        if (word.size() > 2 && upper != u"DAS" && upper != u"DOS")
            word = upper.left(1) + word.mid(1).toLower();
    }
    return words.join(u' ');
}

QString anonymisedName(const QString& name)
{
    static const QString substitution = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        // Canonical decomposition separates the accent from the base letter, so "É" yields the
        // base "E".
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        const QChar base = decomposed.isEmpty() ? c : decomposed.at(0);
        const char16_t lower = base.toLower().unicode();
        // Non-letters and letters whose base is outside a to z, such as "ß", are kept unchanged.
        if (!c.isLetter() || lower < u'a' || lower > u'z') {
            out += c;
            continue;
        }
        // The base letter's position in the alphabet selects the replacement, and upper case is
        // restored when the base was upper case.
        const QChar replaced = substitution.at(lower - u'a');
        out += base.isUpper() ? replaced.toUpper() : replaced;
    }
    return out;
}

} // namespace corvela::roster

/*
 * Checks typed subject and sector codes and works out four-digit order keys. The next-key
 * functions take the largest key already in use from the caller and turn it into the next one,
 * returning a failure instead of a key past 9999.
 */
#include "core/subjects/SubjectCodes.h"

#include <algorithm>

namespace corvela::subjects {

namespace {

constexpr int FirstSubjectKey = 1000;
constexpr int SubjectKeyStep = 100;
constexpr int LargestKey = 9999;

bool isCodeCharacter(QChar ch)
{
    // Plain ASCII ranges, so accented letters are refused even though QChar::isLetter would accept
    // them.
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') ||
           ch == u'_';
}

} // namespace

QString codeRefusal(const QString& code)
{
    for (const QChar ch : code)
        if (!isCodeCharacter(ch))
            return QStringLiteral("caracter não válido utilize [A..Z] ou [a..z] ou [0..9] ou '_'");
    // Characters are checked first, so a code with both faults gets the character message. An
    // empty code passes both checks; the form refuses it by length.
    if (!code.isEmpty() && code.front().isDigit())
        return QStringLiteral("primeiro caractere não pode ser um número");
    return {};
}

bool isKey(const QString& key)
{
    return key.size() == 4 &&
           std::all_of(key.cbegin(), key.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

QString keyText(int key)
{
    return QStringLiteral("%1").arg(key, 4, 10, QLatin1Char('0'));
}

Result<QString> nextSubjectKey(int largestSubjectKey)
{
    // A largest key of zero or less means there are no subjects yet. Example: largest 1300 gives
    // 1400; none gives 1000; 9900 gives 10000, which is refused.
    const int key = largestSubjectKey > 0 ? largestSubjectKey + SubjectKeyStep : FirstSubjectKey;
    if (key > LargestKey)
        return Result<QString>::failure(QStringLiteral("não há chave livre para nova matéria (máximo 9999)"));
    return keyText(key);
}

Result<QString> nextSectorKey(int subjectKey, std::optional<int> largestSectorKey)
{
    // Without sectors the count starts from the subject's own key. Example: subject 1200 with no
    // sectors gives 1201; largest sector 1205 gives 1206.
    const int key = largestSectorKey.value_or(subjectKey) + 1;
    if (key > LargestKey)
        return Result<QString>::failure(QStringLiteral("não há chave livre para novo setor (máximo 9999)"));
    return keyText(key);
}

QString firstSectorKey(const QString& subjectKey)
{
    // Expects a four-character key: "1200" gives "1201".
    return subjectKey.left(3) + u'1';
}

} // namespace corvela::subjects

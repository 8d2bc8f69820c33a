#pragma once

#include "core/common/Result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvela::batch {

// One line of an answer file, as it will go into the batch.
struct ImportRow
{
    QString na;
    QString ngi;
    QString fr;
    QString gr;
    QString sl;
    QString tipo;
    QString tc;
    QString a;
    // "i" a new card, "a" an update of the card with the same na.
    QString x;
};

struct TextImportSettings
{
    QString separator = QStringLiteral(",");
    QString fields = QStringLiteral("na,ngi,fr,gr,sl,tipo,a");
    // Files that carry only the number and the answers.
    bool numberAndAnswers = false;

    QStringList fieldNames() const;
};

struct ParsedText
{
    QList<ImportRow> rows;
    // Lines whose value count does not match the field list, or holding a value its batch column
    // cannot store (a control character, longer than the column).
    int skipped = 0;
};

// The first line decides whether the file fits the field list at all; later lines that do not fit
// are skipped one by one.
// fileName only goes into the message about an empty file.
Result<ParsedText> parseImportText(const QString& text, const TextImportSettings& settings,
                                   const QString& fileName = {});
Result<ParsedText> readImportText(const QString& path, const TextImportSettings& settings);

// `value` in base 25 ("0".."9", "A".."O"), at least `width` digits.
QString base25(qint64 value, int width);
// The generated part of an ngi: the client code in 4 digits, then the last 5 of the 6 digits of
// the millisecond of the day.
QString ngiSuffix(int clientCode, qint64 msOfDay);

struct Classified
{
    int inserts = 0;
    int updates = 0;
};

// Marks every row new or an update against the batch's cards (na -> ngi), fills missing ngis and
// the unit, grade and class placeholders. msOfDay is the clock; each generated suffix takes a later
// millisecond than the one before, so two rows never share one.
Classified classifyRows(QList<ImportRow>& rows, const QHash<QString, QString>& cards, int clientCode,
                        qint64 msOfDay);

} // namespace corvela::batch

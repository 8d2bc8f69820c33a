#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

namespace corvela::correction {

inline const QString AllocateSubjectsNotice = QStringLiteral("Realize alocação de Matérias");
inline const QString NoResultsNotice = QStringLiteral("Não existem resultados");

// One row of the division table: the whole exam ("Ar"), a unit ("Fr"), a grade ("Gr") or a class
// ("Sl").
struct DistributionCase
{
    QString cs;
    QString divisoes;
    QString fr;
    QString gr;
    QString sl;
};

// The code list: one line per rule code.
namespace code_field {
inline constexpr QStringView name = u"MAT";
inline constexpr QStringView code = u"COD";
inline constexpr QStringView mean = u"MEDIA";
inline constexpr QStringView deviation = u"DESP";
inline constexpr QStringView largest = u"MAX"; // the largest frequency of every code
inline constexpr QStringView colour = u"COR";
inline constexpr QStringView frequencies = u"MASSA"; // the frequency list, as a table image
} // namespace code_field

// A code's frequency list: how many students have each whole value, by value.
namespace frequency_field {
inline constexpr QStringView value = u"NOTA";
inline constexpr QStringView count = u"QTA";
} // namespace frequency_field

// A code's value list: every student's value, smallest first.
namespace value_field {
inline constexpr QStringView value = u"VALOR";
inline constexpr QStringView code = u"FR";
} // namespace value_field

MemTable codeListLayout();
MemTable frequencyListLayout();
MemTable valueListLayout();

struct Distribution
{
    QString caption; // the case's divisoes, "   Qta=" and the number of students
    MemTable codes;
    QList<MemTable> values; // one value list per code line
};

// How the students of one case spread over the values of every rule code, read from the saved
// student table "<projr>_resu" of `results`. Fails with AllocateSubjectsNotice when the rule sheet
// has one row or none, and with NoResultsNotice when the case has no student.
Result<Distribution> computeDistribution(const QSqlDatabase& results, const QString& projr,
                                         const MemTable& rules, const DistributionCase& theCase);

} // namespace corvela::correction

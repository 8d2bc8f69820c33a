#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace corvela::subjects {

inline constexpr const char* SubjectTable = "materia";
// The general subject every catalogue starts with; it is never edited, removed or extended.
inline constexpr const char* GeneralCode = "GER";
// `codS` of a subject row.
inline constexpr const char* SubjectRowSector = "----";

// One row of the catalogue: a subject ("M") or one of its sectors ("S").
struct SubjectRow
{
    int id = 0;
    QString c;
    QString setor;
    QString vs;
    QString codM;
    QString codS;
    QString nomecurto;
    int cor = 0;
    QString nome;

    bool isSubject() const { return c == u"M"; }
    bool isGeneral() const { return codM == QLatin1String(GeneralCode); }
};

// The columns a row is written with (all but `id`), and the insert that binds them in that order.
QStringList writtenColumns();
QString insertStatement();
QVariantList rowValues(const SubjectRow& row);
QList<SubjectRow> subjectRows(QSqlQuery& query);

} // namespace corvela::subjects

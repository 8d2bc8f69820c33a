#pragma once

#include <QString>
#include <QStringList>

namespace corvela::roster {

// The installation's rosters: "cadastro", "cadastro2", "cadastro3", and "Velmaro" filled from the
// enrolment system. Each lives in the data database as "cad_" + name.
inline const QString DefaultRoster = QStringLiteral("cadastro");
inline const QString EnrolmentRoster = QStringLiteral("Velmaro");
QStringList rosterNames(bool withEnrolment);
QString rosterTable(const QString& rosterName);
// The roster name of a table named by rosterTable.
QString rosterNameOf(const QString& table);

namespace roster_field {
inline constexpr QStringView active = u"a"; // "d" = deactivated
inline constexpr QStringView name = u"nome";
inline constexpr QStringView number = u"na"; // the student number, the main key
inline constexpr QStringView schoolNumber = u"numero";
inline constexpr QStringView ngi = u"ngi";
inline constexpr QStringView unit = u"fr";
inline constexpr QStringView grade = u"gr";
inline constexpr QStringView classLetter = u"sl";
inline constexpr QStringView className = u"turma";
inline constexpr QStringView course = u"curso";
inline constexpr QStringView folder = u"pasta";
inline constexpr QStringView remark = u"obs";
inline constexpr QStringView mark = u"m"; // "X" marked, "r" locked against marking
inline constexpr QStringView printOrder = u"orpg";
inline constexpr QStringView cpf = u"cpf";
} // namespace roster_field

// CREATE TABLE text of a new roster (the template's fourteen columns; `cpf` is added on open).
// `table` must already be a validated table name.
QString rosterTemplate(const QString& table);

// Columns older roster tables may lack, added on open in this order: name and SQL definition.
struct MissingColumn
{
    QString name;
    QString definition;
};
QList<MissingColumn> columnsAddedOnOpen();

} // namespace corvela::roster

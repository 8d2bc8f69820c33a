#pragma once

#include "core/memtable/MemTable.h"
#include "core/notify/Notice.h"
#include "core/rules/LevelInput.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace corvela::correction {

// The division-table row of the case asked for.
struct CaseChoice
{
    QString cs; // "Ar", "Fr", "Gr" or "Sl"
    QString fr;
    QString gr;
    QString sl;
    qint64 qta = 0;
    QString caso;
};

// "Área ", "Fr:U1", "GRUPO  Fr:U1 Gr:1" or "SALA   Fr:U1 Gr:1 Sl:A", then "   ta=" and the
// number of students.
QString caseLabel(const CaseChoice& choice);

// What the coordinator report of a case prints from: the case's row of the group report table
// (`cs`, `caso`, `materias`, `questoes`, `ok`) and its two lists unpacked.
struct CaseReading
{
    QString label;
    MemTable report;
    MemTable subjects;
    MemTable questions;
};

// A case reading, or the notice that refuses it.
struct CaseOutcome
{
    std::optional<CaseReading> reading;
    Notice refusal; // set when there is no reading
};

inline const QString NoReportFound = QStringLiteral("Não localiza relatório:");
inline const QString NoReport = QStringLiteral("Não existe relatório");

// Looks the case up in the saved group report table `<projr>_rela` open on `db`.
CaseOutcome readCase(const QSqlDatabase& db, const QString& projr, const CaseChoice& choice);

} // namespace corvela::correction

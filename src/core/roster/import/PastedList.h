#pragma once

#include "core/common/Result.h"
#include "core/roster/import/RosterTarget.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

// The values every student of a pasted list receives ("campos complementares").
struct ListFields
{
    QString fr = QStringLiteral("9999");
    QString gr = QStringLiteral("999");
    QString sl = QStringLiteral("X");
    QString curso;
};

// The defaults, the course being "convite: " + the day as yy-mm-dd.
ListFields defaultListFields(const QDate& today);
Status checkListFields(const ListFields& fields);

// One "nome;cpf" line, folded to ASCII and in upper case.
struct ListLine
{
    QString text;
    bool repeated = false; // the name is already in the roster, or earlier in the list

    QString name() const;
    // The digits after ";", empty without them.
    QString cpf() const;
    bool imported() const { return !repeated && text.size() > 2; }
};

struct ListCheck
{
    QList<ListLine> lines;

    int newCount() const;
    int repeatedCount() const;
    // n + " novos cadastros" and n + " repetidos", or "não há atualizações" when nothing is new.
    QStringList status() const;
    // The lines still in the list once the new ones went in.
    QStringList leftAfterImport() const;
};

// Reads the pasted text against the roster's names; refused when empty or over 1000 lines.
Result<ListCheck> checkList(data::DataModule& module, const QString& table, const QString& pasted);

// Adds the new lines as students numbered from the next student number, in one transaction; the
// count added. With cpfToNgi an 11-digit CPF is also the student's `ngi`.
Result<int> importList(data::DataModule& module, const RosterTarget& target, const ListCheck& list,
                       const ListFields& fields, bool cpfToNgi);

} // namespace corvela::roster

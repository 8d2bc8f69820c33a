#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

namespace corvela::rules {

// ".regra" files hold the rule sheet as a saved table (a memory table image). Loading (and importing
// below) refuses a sheet whose codes clash with result columns.
Status saveRuleFile(const MemTable& rules, const QString& path);
Result<MemTable> loadRuleFile(const QString& path);

// The client's rule folder under its backup folder, with a trailing separator; made when missing.
Result<QString> ruleFolder(const QString& clientCode);
// reference + "_" + yyyymmdd + ".regra".
QString proposedRuleFileName(const QString& reference, const QDate& day);

// A rule exported by the Kelum system: a compressed, unenciphered container with the entries
// "gaba" (the answer keys as text) and "regra" (the rule sheet as a memory table image).
struct KelumRule
{
    QStringList keys; // the first two lines of "gaba", "#" shown as "+" and "=" as a blank
    MemTable rules;
};

Result<KelumRule> readKelum(QByteArrayView file);
Result<KelumRule> importKelum(const QString& path);

} // namespace corvela::rules

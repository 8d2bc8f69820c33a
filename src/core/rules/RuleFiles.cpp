/*
 * Reads and writes rule sheets. Saving hands the table to the generic table-file writer, while
 * loading and the Kelum import both pass the stored table through conformRules and then
 * ruleSheetClash, so any sheet they return has the current rule columns and no code that clashes
 * with a result column. The client's rule folder and a dated file name are also built here.
 */
#include "core/rules/RuleFiles.h"

#include "core/codecs/PackedBlob.h"
#include "core/common/DateText.h"
#include "core/config/Folders.h"
#include "core/data/TableFile.h"
#include "core/memtable/MemTableImage.h"
#include "core/rules/ResultColumnClash.h"
#include "core/rules/RuleSheet.h"

#include <QDir>
#include <QFile>

namespace corvela::rules {

Status saveRuleFile(const MemTable& rules, const QString& path)
{
    return data::saveTableFile(rules, path);
}

Result<MemTable> loadRuleFile(const QString& path)
{
    auto table = data::loadTableFile(path);
    // A read failure is returned unchanged, before any conforming.
    if (!table)
        return table;
    // Conforming comes first, so the clash check reads the code column of the current layout
    // whatever layout the file stored.
    MemTable rules = conformRules(table.value());
    if (const QString clash = ruleSheetClash(rules); !clash.isEmpty())
        return Result<MemTable>::failure(clash);
    return rules;
}

Result<QString> ruleFolder(const QString& clientCode)
{
    const QString folder = folders::backup(clientCode) + QStringLiteral("regra/");
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // fails.
    if (!QDir().mkpath(folder))
        return Result<QString>::failure(QStringLiteral("não cria ") + folder);
    return folder;
}

QString proposedRuleFileName(const QString& reference, const QDate& day)
{
    return reference + u'_' + pegaData(QStringLiteral("amd"), day) + QStringLiteral(".regra");
}

Result<KelumRule> readKelum(QByteArrayView file)
{
    // Both entries are unpacked from the same bytes with an empty key; a missing or unreadable
    // entry fails the whole import with that entry's error.
    auto keys = packed::unpack(file, {}, QByteArrayLiteral("gaba"));
    if (!keys)
        return Result<KelumRule>::failure(keys.error());
    auto image = packed::unpack(file, {}, QByteArrayLiteral("regra"));
    if (!image)
        return Result<KelumRule>::failure(image.error());
    auto table = memtable_image::read(image.value());
    if (!table)
        return Result<KelumRule>::failure(table.error());

    KelumRule rule;
    // The keys text is read as Latin-1 and at most its first two lines are kept; a one-line text
    // gives one key. The carriage returns left by CRLF line ends are stripped.
    const QStringList lines = QString::fromLatin1(keys.value()).split(u'\n');
    for (qsizetype i = 0; i < std::min<qsizetype>(2, lines.size()); ++i) {
        QString line = lines.at(i);
        line.remove(u'\r');
        rule.keys.append(line.replace(u'#', u'+').replace(u'=', u' '));
    }
    rule.rules = conformRules(table.value());
    // The same clash check as loadRuleFile, so an imported sheet is refused on the same terms.
    if (const QString clash = ruleSheetClash(rule.rules); !clash.isEmpty())
        return Result<KelumRule>::failure(clash);
    return rule;
}

Result<KelumRule> importKelum(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened fails before any unpacking.
    if (!file.open(QIODevice::ReadOnly))
        return Result<KelumRule>::failure(QStringLiteral("não abre ") + path);
    return readKelum(file.readAll());
}

} // namespace corvela::rules

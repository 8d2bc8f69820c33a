/*
 * Indexes a roster table with one query. load selects nome, na, ngi and cpf and records each
 * non-empty key value. For each field it also builds a multi-hash from every non-empty value to
 * the key of the row holding it. heldByOther then answers by lookup alone, with names stored and
 * probed through nameKey so accents and case are ignored.
 */
#include "core/roster/import/RosterHolders.h"

#include "core/codecs/AsciiFold.h"
#include "core/data/DataModule.h"

#include <QSqlQuery>

namespace corvela::roster {

namespace {

// The order matches the select column order, so index i is both the query column and the field
// name.
const QStringList& indexedFields()
{
    static const QStringList fields{QStringLiteral("nome"), QStringLiteral("na"), QStringLiteral("ngi"),
                                    QStringLiteral("cpf")};
    return fields;
}

} // namespace

QString RosterHolders::nameKey(const QString& name)
{
    return foldToAscii(name).toUpper();
}

Result<RosterHolders> RosterHolders::load(data::DataModule& module, const QString& table,
                                          const QString& keyField)
{
    // keyField must be one of the four indexed fields for keyColumn to point at a selected column.
    const int keyColumn = indexedFields().indexOf(keyField);
    auto query = module.exec(data::Role::Data, QStringLiteral("select nome, na, ngi, cpf from ") + table);
    if (!query)
        return Result<RosterHolders>::failure(query.error());
    RosterHolders index;
    QSqlQuery& rows = query.value();
    while (rows.next()) {
        // A row whose key is empty is still indexed, with an empty key as the holder.
        const QString key = rows.value(keyColumn).toString().trimmed();
        if (!key.isEmpty())
            index.m_keys.insert(key);
        for (int i = 0; i < indexedFields().size(); ++i) {
            const QString raw = rows.value(i).toString();
            const QString value = i == 0 ? nameKey(raw) : raw.trimmed();
            if (!value.isEmpty())
                index.m_holders[indexedFields().at(i)].insert(value, key);
        }
    }
    return index;
}

bool RosterHolders::heldByOther(const QString& field, const QString& value, const QString& key) const
{
    const auto holders = m_holders.constFind(field);
    if (holders == m_holders.cend())
        return false;
    const QString probe = field == u"nome" ? nameKey(value) : value;
    // Walks every holder of the value; a single holder with a different key is enough. If rows
    // with keys 10 and 11 share a CPF, probing with key 10 returns true, while a value held only
    // by key 10 returns false.
    for (auto it = holders->constFind(probe); it != holders->cend() && it.key() == probe; ++it)
        if (it.value() != key)
            return true;
    return false;
}

} // namespace corvela::roster

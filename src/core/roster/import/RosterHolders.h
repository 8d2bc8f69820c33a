#pragma once

#include "core/common/Result.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QString>

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

// The roster's names, numbers and CPFs read once, so classifying thousands of rows costs no query per
// row. Each value remembers the key of the students that hold it.
class RosterHolders
{
public:
    static Result<RosterHolders> load(data::DataModule& module, const QString& table,
                                      const QString& keyField);

    bool hasKey(const QString& key) const { return m_keys.contains(key); }
    // Whether a student other than the one with this key holds the value of the field ("nome", "na",
    // "ngi" or "cpf"); names compare folded and in upper case.
    bool heldByOther(const QString& field, const QString& value, const QString& key) const;

    static QString nameKey(const QString& name);

private:
    QSet<QString> m_keys;
    QHash<QString, QMultiHash<QString, QString>> m_holders;
};

} // namespace corvela::roster

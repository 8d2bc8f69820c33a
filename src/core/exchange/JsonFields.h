#pragma once

#include "core/common/FieldText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <initializer_list>
#include <optional>

namespace corvela::exchange {

// Reads the fields of a JSON document and keeps the first fault with the path of the field at
// fault ("sheets[1].key: ..."); reads after a fault give empty values and change nothing.
class JsonFields
{
public:
    static QString at(const QString& path, const QString& key);
    static QString at(const QString& path, qsizetype index);

    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    // Keeps the fault unless an earlier one is kept already; always false.
    bool fail(const QString& path, const QString& message);

    // Refuses a key the object may not have, so a misspelt key does not go unnoticed.
    void keys(const QJsonObject& object, const QString& path, std::initializer_list<const char*> allowed);
    QJsonObject object(const QJsonValue& value, const QString& path);
    // A missing list is an empty one.
    QJsonArray array(const QJsonObject& object, const QString& path, const char* key);
    bool has(const QJsonObject& object, const char* key) const;

    // Text of at most maxLength characters made fit to store by fieldText(); the fallback when the
    // key is missing.
    QString text(const QJsonObject& object, const QString& path, const char* key, int maxLength,
                 const QString& fallback = {}, FieldShape shape = FieldShape::Line);
    QString required(const QJsonObject& object, const QString& path, const char* key, int maxLength,
                     FieldShape shape = FieldShape::Line);
    bool flag(const QJsonObject& object, const QString& path, const char* key);
    // A whole number in [minimum, maximum]; nothing when the key is missing.
    std::optional<int> integer(const QJsonObject& object, const QString& path, const char* key, int minimum,
                               int maximum);

private:
    QString m_error;
};

} // namespace corvela::exchange

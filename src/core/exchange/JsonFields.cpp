/*
 * Reads typed fields out of JSON objects and keeps the first fault as "path: message". Callers
 * build paths with the two at() overloads, read values through the typed readers, and test
 * failed() between steps. fail() records only the first message, so later faults are dropped.
 */
#include "core/exchange/JsonFields.h"

#include <cmath>

namespace corvela::exchange {

QString JsonFields::at(const QString& path, const QString& key)
{
    // An empty path gives the key alone: at("", "name") is "name", while at("sheets[1]", "key") is
    // "sheets[1].key".
    return path.isEmpty() ? key : path + u'.' + key;
}

QString JsonFields::at(const QString& path, qsizetype index)
{
    // at("sheets", 1) is "sheets[1]"; the index is written as given, counting from 0.
    return path + u'[' + QString::number(index) + u']';
}

bool JsonFields::fail(const QString& path, const QString& message)
{
    // Only the first fault is kept; a later one, even at another path, is dropped.
    if (m_error.isEmpty())
        m_error = path.isEmpty() ? message : path + QStringLiteral(": ") + message;
    return false;
}

void JsonFields::keys(const QJsonObject& object, const QString& path,
                      std::initializer_list<const char*> allowed)
{
    // Stops at the first key not in allowed and fails at that key's own path. An empty allowed
    // list refuses any key.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* key : allowed)
            known = known || it.key() == QLatin1String(key);
        if (!known) {
            fail(at(path, it.key()), QStringLiteral("chave desconhecida"));
            return;
        }
    }
}

QJsonObject JsonFields::object(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) {
        fail(path, QStringLiteral("esperado um objeto"));
        // A non-object gives an empty object, so the caller's later reads find every key missing.
        return {};
    }
    return value.toObject();
}

QJsonArray JsonFields::array(const QJsonObject& object, const QString& path, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key is not a fault, but a present key that is not a list is.
    if (value.isUndefined())
        return {};
    if (!value.isArray()) {
        fail(at(path, QLatin1String(key)), QStringLiteral("esperada uma lista"));
        return {};
    }
    return value.toArray();
}

bool JsonFields::has(const QJsonObject& object, const char* key) const
{
    // Tests presence only: a key that holds null or a value of the wrong type still counts.
    return object.contains(QLatin1String(key));
}

QString JsonFields::text(const QJsonObject& object, const QString& path, const char* key, int maxLength,
                         const QString& fallback, FieldShape shape)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    if (!value.isString()) {
        fail(at(path, QLatin1String(key)), QStringLiteral("esperado um texto"));
        return fallback;
    }
    // fieldText applies the length limit and the shape; its refusal message becomes the fault at
    // the key's path.
    Result<QString> text = fieldText(value.toString(), maxLength, shape);
    if (!text) {
        fail(at(path, QLatin1String(key)), text.error());
        return fallback;
    }
    return std::move(text).value();
}

QString JsonFields::required(const QJsonObject& object, const QString& path, const char* key, int maxLength,
                             FieldShape shape)
{
    const QString value = text(object, path, key, maxLength, {}, shape);
    // A missing key, an empty text and a text of spaces all fail. The text is returned untrimmed.
    if (value.trimmed().isEmpty())
        fail(at(path, QLatin1String(key)), QStringLiteral("obrigatório"));
    return value;
}

bool JsonFields::flag(const QJsonObject& object, const QString& path, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return false;
    if (!value.isBool())
        return fail(at(path, QLatin1String(key)), QStringLiteral("esperado true ou false"));
    return value.toBool();
}

std::optional<int> JsonFields::integer(const QJsonObject& object, const QString& path, const char* key,
                                       int minimum, int maximum)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return std::nullopt;
    // NaN as the default keeps a non-number out of every range, and isDouble refuses it first
    // anyway. The range test runs before the cast to int, so the cast cannot overflow. 2.5 fails
    // the whole-number test, while 3.0 is taken as 3.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || number != std::floor(number) || number < minimum || number > maximum) {
        fail(at(path, QLatin1String(key)),
             QStringLiteral("esperado um número inteiro de %1 a %2").arg(minimum).arg(maximum));
        return std::nullopt;
    }
    return int(number);
}

} // namespace corvela::exchange

/*
 * Splits deciphered parameter text into lines and re-enciphers chosen line ranges with the held
 * cipher, one piece per database. The blob variants first unpack a packed blob into UTF-8 text and
 * then take the same path. main and server share one two-piece layout through pair(). bole has its
 * own layout, with a clear-text site address and an optional enrolment piece. Any unpack or
 * encipher failure is passed up unchanged.
 */
#include "core/data/ParameterBlocks.h"

#include "core/codecs/PackedBlob.h"

namespace corvela::data {

namespace {

constexpr qsizetype kEmptyBoleBlob = 30;

Result<QString> unpackText(QByteArrayView blob, QByteArrayView blobKey)
{
    auto bytes = packed::unpack(blob, blobKey, QByteArrayLiteral("m"), packed::BlobKind::Settings);
    if (!bytes)
        return Result<QString>::failure(bytes.error());
    return QString::fromUtf8(bytes.value());
}

} // namespace

Result<QString> ParameterBlocks::piece(const QStringList& lines, int first, int last) const
{
    return m_cipher.encipher(joinLines(lines.mid(first - 1, last - first + 1)));
}

Result<std::pair<QString, QString>> ParameterBlocks::pair(const QString& text) const
{
    using Pair = std::pair<QString, QString>;
    const QStringList lines = blockLines(text);
    auto first = piece(lines, 1, 4);
    if (!first)
        return Result<Pair>::failure(first.error());
    if (lines.size() <= 7)
        return Pair{first.value(), {}};
    auto second = piece(lines, 6, 9);
    if (!second)
        return Result<Pair>::failure(second.error());
    return Pair{first.value(), second.value()};
}

Result<MainParts> ParameterBlocks::main(const QString& text) const
{
    auto parts = pair(text);
    if (!parts)
        return Result<MainParts>::failure(parts.error());
    return MainParts{parts.value().first, parts.value().second};
}

Result<ServerParts> ParameterBlocks::server(const QString& text) const
{
    auto parts = pair(text);
    if (!parts)
        return Result<ServerParts>::failure(parts.error());
    return ServerParts{parts.value().first, parts.value().second};
}

Result<BoleParts> ParameterBlocks::bole(const QString& text) const
{
    const QStringList lines = blockLines(text);
    BoleParts parts;
    if (lines.size() >= 4) {
        auto web = piece(lines, 1, 4);
        if (!web)
            return Result<BoleParts>::failure(web.error());
        parts.web = web.value();
    }
    if (lines.size() >= 5)
        parts.siteAddress = lines.at(4).trimmed();
    if (lines.size() > 10 && lines.at(7).size() > 5) {
        auto enrolment = piece(lines, 8, 12);
        if (!enrolment)
            return Result<BoleParts>::failure(enrolment.error());
        parts.enrolment = enrolment.value();
        if (lines.size() >= 12)
            parts.enrolmentChoices = enrolmentChoices(lines.at(11));
    }
    return parts;
}

Result<MainParts> ParameterBlocks::mainBlob(QByteArrayView blob, QByteArrayView blobKey) const
{
    auto text = unpackText(blob, blobKey);
    if (!text)
        return Result<MainParts>::failure(text.error());
    return main(text.value());
}

Result<ServerParts> ParameterBlocks::serverBlob(QByteArrayView blob, QByteArrayView blobKey) const
{
    auto text = unpackText(blob, blobKey);
    if (!text)
        return Result<ServerParts>::failure(text.error());
    return server(text.value());
}

Result<BoleParts> ParameterBlocks::boleBlob(QByteArrayView blob, QByteArrayView blobKey) const
{
    if (blob.size() <= kEmptyBoleBlob)
        return BoleParts{};
    auto text = unpackText(blob, blobKey);
    if (!text)
        return Result<BoleParts>::failure(text.error());
    return bole(text.value());
}

QStringList ParameterBlocks::enrolmentChoices(const QString& line)
{
    QStringList choices;
    // Items are trimmed and blank ones dropped, so "a, ,b" gives a and b.
    for (const QString& item : line.split(u','))
        if (!item.trimmed().isEmpty())
            choices.append(item.trimmed());
    return choices;
}

} // namespace corvela::data

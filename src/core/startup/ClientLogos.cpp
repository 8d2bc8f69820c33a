/*
 * Loads a client's page and report logos, which the logo table keys by two stamps. load reads the
 * client's row, falling back to the "ini" row, checks both stamps, and builds each file name from
 * folder, client code and stamp. Each logo then comes from cachedOrFetched, which reads the cached
 * file or else queries the blob and saves it. A changed stamp gives a new file name that is not
 * yet cached, so the logo is fetched again.
 */
#include "core/startup/ClientLogos.h"

#include "core/data/DataModule.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace corvela {

namespace {

// Stamps come from the database and become part of a file name: only the stamp alphabet may pass.
bool isStamp(const QString& text)
{
    // One to twelve hex digits, anchored at both ends, so no separator or dot can reach the file
    // name.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{1,12}$"));
    return pattern.match(text).hasMatch();
}

Result<QByteArray> cachedOrFetched(data::DataModule& module, const QString& rowCode, const QString& file,
                                   const QString& column)
{
    // A cached file is used whatever it holds, even when it is empty.
    QFile cached(file);
    if (cached.open(QIODevice::ReadOnly))
        return cached.readAll();
    // The column name is pasted into the SQL; it only ever receives the two literal names passed
    // by load.
    auto q = module.exec(data::Role::Main,
                         QStringLiteral("select ") + column + QStringLiteral(" from logo where cod = ?"),
                         {rowCode});
    if (!q)
        return Result<QByteArray>::failure(q.error());
    // A missing row gives empty bytes, which are cached like any others.
    const QByteArray bytes = q.value().next() ? q.value().value(0).toByteArray() : QByteArray();
    QSaveFile out(file);
    // A failed save is ignored and the fetched bytes are still returned; QSaveFile replaces the
    // file only on commit.
    if (out.open(QIODevice::WriteOnly)) {
        out.write(bytes);
        out.commit();
    }
    return bytes;
}

} // namespace

Result<ClientLogos> ClientLogos::load(data::DataModule& module, const QString& clientCode,
                                      const QString& rootFolder)
{
    using R = Result<ClientLogos>;
    // rowCode may change to "ini" below, while the file names keep using clientCode.
    QString rowCode = clientCode;
    auto q =
        module.exec(data::Role::Main, QStringLiteral("select nfap, nfar from logo where cod = ?"), {rowCode});
    if (!q)
        return R::failure(q.error());
    if (!q.value().next()) {
        rowCode = QStringLiteral("ini");
        q = module.exec(data::Role::Main, QStringLiteral("select nfap, nfar from logo where cod = ?"),
                        {rowCode});
        if (!q)
            return R::failure(q.error());
        // With neither row present the result is an empty ClientLogos, not an error.
        if (!q.value().next())
            return ClientLogos{};
    }
    const QString pageStamp = q.value().value(0).toString();
    const QString reportStamp = q.value().value(1).toString();
    if (!isStamp(pageStamp) || !isStamp(reportStamp))
        return R::failure(QStringLiteral("carimbo de logo inválido"));

    ClientLogos logos;
    // rootFolder is joined without a separator, so it must end with one: "/dados/", "12345" and
    // "1a2b" give "/dados/12345_1a2b.lop".
    logos.pageFile = rootFolder + clientCode + u'_' + pageStamp + QStringLiteral(".lop");
    logos.reportFile = rootFolder + clientCode + u'_' + reportStamp + QStringLiteral(".lor");
    auto page = cachedOrFetched(module, rowCode, logos.pageFile, QStringLiteral("logopagina"));
    if (!page)
        return R::failure(page.error());
    auto report = cachedOrFetched(module, rowCode, logos.reportFile, QStringLiteral("logorela"));
    if (!report)
        return R::failure(report.error());
    logos.page = page.value();
    logos.report = report.value();
    return logos;
}

} // namespace corvela

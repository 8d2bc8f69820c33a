/*
 * Lists, deletes and saves the sheet images phones uploaded to the FolhasImage table. download
 * walks listed rows from a start index and saves each through save, which in DownloadAndDelete
 * mode then deletes the row through remove. The first failure stops the run, with the files
 * already written kept in the outcome.
 */
#include "core/reading/phone/PhoneImages.h"

#include "core/data/DataModule.h"
#include "core/reading/phone/PhoneNames.h"

#include <QSaveFile>
#include <QSqlQuery>

namespace corvela::reading {

namespace {

// The image's size is taken from the bytes read rather than asked of the server, whose function
// for it differs between MySQL and SQL Server.
const QString kSelect = QStringLiteral("select cod,ano,prova,na,nfa,massa from FolhasImage where cod=?");

} // namespace

Result<QList<PhoneImage>> PhoneImages::list(const QString& clientCode)
{
    auto query = m_module.exec(data::Role::Common, kSelect, {clientCode});
    if (!query)
        return Result<QList<PhoneImage>>::failure(query.error());
    QList<PhoneImage> rows;
    QSqlQuery& q = query.value();
    // Only the image bytes are converted; the key columns stay QVariants so a NULL survives to
    // remove.
    while (q.next())
        rows.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5).toByteArray()});
    return rows;
}

Status PhoneImages::remove(const PhoneImage& image)
{
    // A NULL key never equals a bound value, so its condition is written as "is null".
    QString sql = QStringLiteral("delete from FolhasImage where ");
    QVariantList bindings;
    const std::pair<const char*, const QVariant*> keys[] = {{"cod", &image.cod},
                                                            {"ano", &image.ano},
                                                            {"prova", &image.prova},
                                                            {"na", &image.na},
                                                            {"nfa", &image.nfa}};
    bool first = true;
    for (const auto& [column, value] : keys) {
        // With all five keys set this builds "cod=? and ano=? and prova=? and na=? and nfa=?" with
        // five bindings; a null ano gives "ano is null" and four.
        sql += (first ? QString() : QStringLiteral(" and ")) + QLatin1StringView(column);
        first = false;
        if (value->isNull()) {
            sql += QStringLiteral(" is null");
        } else {
            sql += QStringLiteral("=?");
            bindings.append(*value);
        }
    }
    auto done = m_module.exec(data::Role::Common, sql, bindings);
    if (!done)
        return Status::failure(QStringLiteral("não apaga ") + phoneImageName(image) + QStringLiteral(": ") +
                               done.error());
    return Status::success();
}

Result<QString> PhoneImages::save(const PhoneImage& image, const QString& folder, PhoneMode mode)
{
    const QString path = folder + u'/' + phoneImageName(image) + QStringLiteral(".jpg");
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves no partial
    // JPEG at path.
    if (!file.open(QIODevice::WriteOnly) || file.write(image.massa) != image.massa.size() || !file.commit())
        return Result<QString>::failure(QStringLiteral("não grava ") + path);
    if (mode == PhoneMode::DownloadAndDelete) {
        // The row is deleted only after its file is committed, so a failed save never loses an
        // image.
        if (auto removed = remove(image); !removed)
            return Result<QString>::failure(removed.error());
    }
    return path;
}

PhoneDownload PhoneImages::download(const QList<PhoneImage>& rows, int from, const QString& folder,
                                    PhoneMode mode)
{
    PhoneDownload outcome;
    // A negative from starts at row 0; a from past the end saves nothing.
    for (int row = qMax(0, from); row < rows.size(); ++row) {
        auto saved = save(rows.at(row), folder, mode);
        if (!saved) {
            outcome.status = Status::failure(saved.error());
            break;
        }
        outcome.files.append(saved.value());
    }
    return outcome;
}

} // namespace corvela::reading

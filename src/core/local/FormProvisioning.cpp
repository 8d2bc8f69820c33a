/*
 * Writes the shipped answer-sheet forms and the extra layouts into the template tables, and skips
 * each one whose stored row already holds the same bytes. provisionForms generates each shipped
 * form's printed layout and reading template and hands both to one FormWriter, then hands it each
 * extra layout. The writer compares every candidate with its stored row through holds and saves
 * only when they differ, counting each save. provisionFormsAs builds its own data module,
 * connected on the main role, and a template store over it, then runs the same path.
 */
#include "core/local/FormProvisioning.h"

#include "core/codecs/PackedBlob.h"
#include "core/config/Settings.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/forms/ShippedForms.h"
#include "core/notify/RecordingNotifier.h"
#include "core/templates/TemplateBuilder.h"
#include "core/templates/TemplatePackage.h"
#include "core/templates/TemplateStore.h"

#include <QDir>
#include <QFile>

namespace corvela::local {

namespace {

// These are the column values of the rows written here: cod on every row, and caso for the sheet
// forms or for the hand-made layouts.
const QString kOwner = QStringLiteral("geral");
const QString kSheetFamily = QStringLiteral("folha");
const QString kExtraFamily = QStringLiteral("extra");

// One writer serves a whole run, so written() sums the layouts and reading templates saved across
// both loops of provisionForms.
class FormWriter
{
public:
    FormWriter(data::DataModule& module, templates::TemplateStore& store, QByteArrayView key,
               QString cacheFolder)
        : m_module(module), m_store(store), m_key(key), m_cacheFolder(std::move(cacheFolder))
    {
    }

    int written() const { return m_written; }

    // The row arrives with caso, nome and the descriptive columns set. cod and the packed massa
    // are filled in here so that the comparison and the save see the same values. The select lists
    // its columns in the same order as the values list, because holds pairs them by position.
    Status layout(templates::TemplateRow row, const QByteArray& layout)
    {
        row.cod = kOwner;
        row.massa = packed::pack(layout, m_key, templates::kPackageEntry);
        auto same =
            holds(QStringLiteral("select tp,ref,mx,b,t,pp,massa from relatoriosON "
                                 "where cod=? and caso=? and nome=?"),
                  {row.cod, row.caso, row.nome}, {row.tp, row.ref, row.mx, row.b, row.t, row.pp, row.massa});
        // A query error stops the run. A missing row or a differing row falls through to the save.
        if (!same)
            return Status::failure(same.error());
        if (same.value())
            return Status::success();
        auto saved = m_store.saveTemplate(row);
        if (!saved)
            return Status::failure(row.nome + QStringLiteral(": ") + saved.error());
        ++m_written;
        return Status::success();
    }

    Status readingTemplate(const QString& ref, const templates::ReadingTemplate& tpl)
    {
        // The template is packed with the writer's key before the comparison, so it is checked
        // against the bytes as they would be stored in massa.
        const QByteArray package = templates::packTemplate(tpl, m_key);
        auto same = holds(QStringLiteral("select massa from padrao where ref=?"), {ref}, {package});
        if (!same)
            return Status::failure(same.error());
        if (same.value())
            return Status::success();
        if (Status s = m_store.savePadrao(ref, package); !s)
            return Status::failure(ref + QStringLiteral(": ") + s.error());
        // The reader keeps a copy of each template by its reference and trusts it while it is
        // there: a copy of the old geometry would read the new sheets' marks in the wrong places.
        if (!m_cacheFolder.isEmpty()) {
            // The cached copy is removed only after the new template has been saved.
            const QString cached = QDir(m_cacheFolder).filePath(ref + QStringLiteral(".pdr"));
            if (QFile::exists(cached) && !QFile::remove(cached))
                return Status::failure(QStringLiteral("não consegui apagar a cópia antiga do padrão ") +
                                       cached);
        }
        ++m_written;
        return Status::success();
    }

private:
    // Whether the keys select exactly one row and it holds these values. Every column is compared
    // as bytes, which numbers, texts and blobs all turn into.
    Result<bool> holds(const QString& sql, const QVariantList& keys, const QVariantList& values)
    {
        auto query = m_module.exec(data::Role::Main, sql, keys);
        if (!query)
            return Result<bool>::failure(query.error());
        QSqlQuery& q = query.value();
        // With no row, the values are not held and the caller saves. Two or more rows under the
        // same keys also count as not held, through the final next().
        if (!q.next())
            return false;
        for (int i = 0; i < values.size(); ++i)
            if (q.value(i).toByteArray() != values.at(i).toByteArray())
                return false;
        return !q.next();
    }

    data::DataModule& m_module;
    templates::TemplateStore& m_store;
    QByteArrayView m_key;
    QString m_cacheFolder;
    int m_written = 0;
};

} // namespace

// This stops at the first failure and returns its message, and rows written before that failure
// stay written. Example: two new shipped forms and one unchanged extra give 2 layouts + 2 reading
// templates = 4.
Result<int> provisionForms(data::DataModule& module, templates::TemplateStore& store, QByteArrayView key,
                           const QString& cacheFolder)
{
    using R = Result<int>;
    if (Status s = store.ensureTable(); !s)
        return R::failure(s.error());
    FormWriter writer(module, store, key, cacheFolder);
    for (const forms::ShippedForm& form : forms::shippedForms()) {
        // The printed layout and the reading template come from one generation, so they are
        // written as a pair under the form's ref.
        auto generated = templates::generateForm(form);
        if (!generated)
            return R::failure(generated.error());
        templates::TemplateRow row;
        row.caso = kSheetFamily;
        row.nome = form.name;
        row.tp = form.tp();
        row.ref = form.ref;
        row.mx = form.mx();
        row.b = form.b();
        row.t = form.t();
        row.pp = form.pp();
        // The layout is written before its reading template, so a failure on the template leaves
        // the new layout already saved.
        if (Status s = writer.layout(row, generated.value().layout); !s)
            return R::failure(s.error());
        if (Status s = writer.readingTemplate(form.ref, generated.value().readingTemplate); !s)
            return R::failure(s.error());
    }
    auto extras = forms::extraForms();
    if (!extras)
        return R::failure(extras.error());
    // Extra layouts have no reading template. Their tp, ref, mx, b, t and pp keep whatever
    // TemplateRow gives them by default, and holds compares those values as they are.
    for (const forms::ExtraForm& extra : extras.value()) {
        templates::TemplateRow row;
        row.caso = kExtraFamily;
        row.nome = extra.name;
        if (Status s = writer.layout(row, extra.layout); !s)
            return R::failure(s.error());
    }
    return writer.written();
}

Result<int> provisionFormsAs(const KeyStore& keys, const QString& server, const QString& database,
                             const QString& user, const QString& password, const QString& cacheFolder)
{
    using R = Result<int>;
    // Two keys are involved: the connection key only enciphers the connection block, while the
    // report key packs the layouts and templates.
    auto cipherKey = keys.cipherKey(QStringLiteral("connection"));
    if (!cipherKey)
        return R::failure(cipherKey.error());
    auto reportKey = keys.blobKey(QStringLiteral("report"));
    if (!reportKey)
        return R::failure(reportKey.error());
    data::ConnectionSettings settings;
    settings.cipherKey = cipherKey.value();
    // Nobody watches these notices; what goes wrong comes back as the result.
    RecordingNotifier notifier;
    data::DataModule module(settings, notifier);
    // The connection block is the four fields joined by CRLF and enciphered before it is set on
    // the main role.
    auto block = module.connections().cipher().encipher(
        QStringList{server, database, user, password}.join(QStringLiteral("\r\n")));
    if (!block)
        return R::failure(block.error());
    module.connections().setBlock(data::Role::Main, block.value());
    // The failure message names only the database, not the user or the password.
    if (!module.conecta(data::Role::Main))
        return R::failure(QStringLiteral("não conecta ao banco %1 para gravar os formulários").arg(database));
    // The store reads no configuration and caches nothing here: an unnamed one stands in.
    Settings unnamed{QString()};
    const InstallationContext installation({unnamed, notifier, QString()}, module, {},
                                           {{}, reportKey.value()});
    // The same report key goes into the store's context and to provisionForms, so the saves and
    // the comparisons use one key.
    templates::TemplateStore store(installation);
    return provisionForms(module, store, reportKey.value(), cacheFolder);
}

} // namespace corvela::local

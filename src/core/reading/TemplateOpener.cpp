#include "core/reading/TemplateOpener.h"

#include "core/codecs/PackedBlob.h"
#include "core/common/InputFile.h"
#include "core/common/PlainFileName.h"
#include "core/common/SaveFile.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/notify/Notifier.h"
#include "core/templates/TemplatePackage.h"

#include <QFile>

namespace corvela::reading {

namespace {

const QString kEssayWarning = QStringLiteral("Não ativou redação no projeto...");

// Copies a header field into the panel value; older templates lack some fields, and then the
// value shown before stays.
void copyField(const MemTable& header, QStringView field, int& value)
{
    const int index = header.fieldIndex(field);
    if (index >= 0)
        value = header.value(0, index).toInt();
}

} // namespace

TemplateOpener::TemplateOpener(const InstallationContext& installation)
    : m_module(installation.module()), m_notifier(installation.notifier()),
      m_rootFolder(installation.rootFolder()), m_reportKey(installation.reportKey())
{
}

QString TemplateOpener::cachePath(const QString& ref) const
{
    return m_rootFolder + ref + QStringLiteral(".pdr");
}

QString TemplateOpener::sizeLabel() const
{
    return QStringLiteral("pdr %1 / %2").arg(m_image.width()).arg(m_image.height());
}

Result<QByteArray> TemplateOpener::serverMassa(const QString& ref)
{
    auto query = m_module.exec(data::Role::Main, QStringLiteral("select * from padrao where ref=?"), {ref});
    if (!query)
        return Result<QByteArray>::failure(query.error());
    // The server compares without regard to case; a template is named exactly.
    while (query.value().next())
        if (query.value().value(QStringLiteral("ref")).toString() == ref)
            return query.value().value(QStringLiteral("massa")).toByteArray();
    return QByteArray();
}

Result<QByteArray> TemplateOpener::package(const QString& ref)
{
    // The reference comes from the sheet's QR code and names the copy's file: a name that could
    // lead elsewhere is no template of ours.
    if (!isPlainFileName(ref))
        return Result<QByteArray>::failure(QStringLiteral("padrão não encontrado: ") + ref);
    const QString path = cachePath(ref);
    if (!QFile::exists(path)) {
        auto massa = serverMassa(ref);
        if (!massa)
            return massa;
        if (massa.value().isEmpty())
            return Result<QByteArray>::failure(QStringLiteral("padrão não encontrado: ") + ref);
        // A cache that cannot be written only costs another download next time.
        (void)saveWholeFile(path, massa.value());
        return massa;
    }
    // The cache is a file of the root folder that anyone with access may replace: it is read as any
    // other input, only as a regular file of a template's size.
    auto cache = readInputFile(path, packed::maxImageSize(packed::BlobKind::Template));
    if (!cache) {
        const QString message = QStringLiteral("não localiza padrão ") + path;
        m_notifier.aviso({Notice::Error, message, Notice::UntilReplaced});
        return Result<QByteArray>::failure(message + QStringLiteral(": ") + cache.error());
    }
    return cache;
}

void TemplateOpener::takeHeader()
{
    const MemTable& header = m_template.memPadrao;
    m_grain = QSize(header.integer(0, u"graoW"), header.integer(0, u"graoH"));
    m_image = m_template.imageSize();
    copyField(header, u"n", m_header.n);
    copyField(header, u"t", m_header.t);
    copyField(header, u"nt", m_header.nt);
    copyField(header, u"q", m_header.q);
    copyField(header, u"nq", m_header.nq);
    copyField(header, u"p", m_header.p);
    copyField(header, u"np", m_header.np);
    copyField(header, u"e", m_header.e);
    copyField(header, u"ne", m_header.ne);
}

Status TemplateOpener::abremodelo(const QString& ref, bool projectEssay)
{
    if (m_open && ref == m_openRef)
        return Status::success();
    m_open = false;

    auto bytes = package(ref);
    if (!bytes)
        return Status::failure(bytes.error());
    // The previous template stays in the tables when this one does not open.
    auto opened = templates::unpackTemplate(bytes.value(), m_reportKey);
    if (!opened) {
        const QString message = QStringLiteral("pacote ref não abre");
        m_notifier.avisoModal(message, QString());
        // The operator's message stays as it is; the caller's log gets the reason.
        return Status::failure(message + QStringLiteral(": ") + opened.error());
    }
    m_template = std::move(opened).value();
    takeHeader();

    m_essaySheet = m_template.memPadrao.text(0, u"obs2") == templates::kEssayMark;
    m_essayFlag = QStringLiteral("n");
    if (m_essaySheet) {
        if (projectEssay)
            m_essayFlag = QStringLiteral("s");
        else
            m_notifier.avisoModal(kEssayWarning, QStringLiteral("atenção"));
    }
    const MemTable& regions = m_template.memModelo;
    m_hasBooklet = regions.find(regions.fieldIndex(u"tp"), templates::region::booklet) >= 0;

    m_notifier.aviso({Notice::Progress, QStringLiteral("download  padrao"), Notice::Flash});
    m_openRef = ref;
    m_open = true;
    return Status::success();
}

Status TemplateOpener::redownload(const QString& ref)
{
    const QString problem = QStringLiteral("problema download");
    const QString caption = QStringLiteral("aviso");
    if (!isPlainFileName(ref)) {
        m_notifier.avisoModal(problem, caption);
        return Status::failure(problem);
    }
    auto massa = serverMassa(ref);
    if (!massa)
        return Status::failure(massa.error());
    if (massa.value().isEmpty() || !saveWholeFile(cachePath(ref), massa.value())) {
        m_notifier.avisoModal(problem, caption);
        return Status::failure(problem);
    }
    m_notifier.avisoModal(QStringLiteral("donwload realizado"), caption);
    return Status::success();
}

} // namespace corvela::reading

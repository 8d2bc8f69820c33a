/*
 * Builds export file names and writes the rows the view shows to a spreadsheet through the
 * caller's writer. A held notice covers the wait, and a modal notice reports the written name.
 */
#include "core/roster/RosterExport.h"

#include "core/codecs/TimeStamp.h"
#include "core/notify/Notifier.h"
#include "core/roster/RosterView.h"

#include <QFileInfo>

namespace corvela::roster {

namespace {

const QString extension = QStringLiteral(".xlsx");

QString withExtension(const QString& path)
{
    const QFileInfo file(path);
    if (file.suffix().compare(extension.mid(1), Qt::CaseInsensitive) == 0)
        return path;
    // Any other suffix is replaced: "out.csv" gives "out.xlsx", and "out" gives "out.xlsx". A name
    // already ending in ".XLSX", in any case, was returned unchanged above.
    const QString base = file.suffix().isEmpty() ? path : path.left(path.size() - file.suffix().size() - 1);
    return base + extension;
}

} // namespace

QString proposedExportName(const QString& clientFolder, const QString& table)
{
    return clientFolder + table + u'_' + stamp::shortStamp() + extension;
}

Result<QString> exportShown(RosterView& view, Notifier& notifier, const SheetWriter& writer,
                            const QString& path)
{
    notifier.aviso({Notice::Note, QStringLiteral("espere exportação"), Notice::UntilReplaced});
    auto shown = view.snapshot();
    const QString file = withExtension(path);
    // The snapshot reads the table again rather than copying the shown rows. When that read fails,
    // the writer is never called and the read's error is returned.
    const Status written = shown ? writer(shown.value(), file) : Status::failure(shown.error());
    if (!written)
        return Result<QString>::failure(written.error());
    notifier.avisoModal(file + QStringLiteral(" EXPORTADA OK"), QStringLiteral("aviso"));
    return file;
}

} // namespace corvela::roster

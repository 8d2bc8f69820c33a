#pragma once

#include "core/common/Result.h"
#include "core/templates/ReadingTemplate.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace corvela {
class InstallationContext;
class Notifier;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::reading {

// The counts and marks per row of the header, as the template panel shows them.
struct TemplateHeader
{
    int n = 0;
    int t = 0;
    int nt = 0;
    int q = 0;
    int nq = 0;
    int p = 0;
    int np = 0;
    int e = 0;
    int ne = 0;
};

// Opens reading templates by reference for the reading module: from the cache file ref + ".pdr"
// of the root folder, else from `padrao` of the main database (then cached). The open template
// stays until another one opens successfully.
class TemplateOpener
{
public:
    explicit TemplateOpener(const InstallationContext& installation);

    // Opens the template `ref`; opening the one already open reads nothing. A missing template
    // fails without telling the operator, since the caller reports it. `projectEssay` is the
    // project's essay option.
    Status abremodelo(const QString& ref, bool projectEssay);
    // Replaces the cache file of `ref` with the server's copy, on the operator's request.
    Status redownload(const QString& ref);

    QString cachePath(const QString& ref) const;

    bool isOpen() const { return m_open; }
    // The template last opened; it stays in readingTemplate() after a failed opening.
    const QString& openRef() const { return m_openRef; }
    const templates::ReadingTemplate& readingTemplate() const { return m_template; }
    templates::ReadingTemplate& readingTemplate() { return m_template; }
    const TemplateHeader& header() const { return m_header; }
    QSize grainSize() const { return m_grain; }
    QSize imageSize() const { return m_image; }
    // The "pdr " label of the sheet size.
    QString sizeLabel() const;
    // Whether the open template is an essay sheet (the main window's indicator).
    bool essaySheet() const { return m_essaySheet; }
    // "s" when essay sheets may be saved, "n" otherwise.
    const QString& essayFlag() const { return m_essayFlag; }
    // Whether the booklet check can be switched on.
    bool hasBookletRegion() const { return m_hasBooklet; }

private:
    Result<QByteArray> package(const QString& ref);
    // The `massa` of the row named exactly `ref`; empty when there is none.
    Result<QByteArray> serverMassa(const QString& ref);
    void takeHeader();

    data::DataModule& m_module;
    Notifier& m_notifier;
    QString m_rootFolder;
    QByteArray m_reportKey;

    bool m_open = false;
    QString m_openRef;
    templates::ReadingTemplate m_template;
    TemplateHeader m_header;
    // The template panel's values before any template is open.
    QSize m_grain{15, 10};
    QSize m_image{0, 0};
    bool m_essaySheet = false;
    QString m_essayFlag = QStringLiteral("n");
    bool m_hasBooklet = false;
};

} // namespace corvela::reading

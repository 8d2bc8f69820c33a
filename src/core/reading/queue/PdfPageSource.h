#pragma once

#include "core/common/Result.h"

#include <QImage>
#include <QString>

#include <memory>

namespace corvela::reading {

// The pages of a PDF as scans: each rendered at 300 dpi on white paper.
class PdfPageSource
{
public:
    PdfPageSource();
    ~PdfPageSource();

    Status open(const QString& path);
    int pageCount() const;
    // Page `page`, from 0.
    Result<QImage> render(int page);

private:
    struct Document;
    std::unique_ptr<Document> m_document;
    QString m_path;
};

} // namespace corvela::reading

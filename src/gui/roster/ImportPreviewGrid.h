#pragma once

#include "core/roster/import/ImportPreview.h"

#include <QTableWidget>

#include <functional>

namespace corvela {

// The import preview: every sheet row with its verdict, the values the import would store and the
// reasons, coloured the way the operator reads them. Rows can be narrowed to one verdict.
class ImportPreviewGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit ImportPreviewGrid(QWidget* parent = nullptr);

    void showPreview(const roster::ImportPreview& preview);
    void clearPreview();

    // Only the rows of one verdict; digitErrors narrows to rows whose `na` has the wrong digit count.
    void showOnly(roster::Verdict verdict);
    void showDigitErrors();
    void showAll();

    // Column of the verdict letter, of a field, and of the reasons.
    static constexpr int VerdictColumn = 0;
    int fieldColumn(const QString& field) const;
    int reasonsColumn() const { return columnCount() - 1; }

private:
    void filter(const std::function<bool(const roster::PreviewRow&)>& keep);

    QList<roster::PreviewRow> m_rows;
    QStringList m_fields;
};

} // namespace corvela

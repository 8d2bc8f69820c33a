#pragma once

#include "core/templates/ReadingTemplate.h"

#include <QMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace corvela {

// What the open reading template says: its header values, its regions and, after a double click
// on a region, that region's grains. Works on its own copy, so browsing grains here never moves
// the reader's current region.
class TemplatePanel : public QWidget
{
    Q_OBJECT

public:
    explicit TemplatePanel(QWidget* parent = nullptr);

    // A null template keeps what is shown. A header without p, np, e or ne keeps the values shown
    // before for those fields.
    void setTemplate(const templates::ReadingTemplate* readingTemplate);
    // Loads the grains of a region row into the grains grid, as the double click does.
    void showGrains(int regionRow);

    // The text shown for a header field ("graoW", "graoH", "dpi", "n", "t", "nt", "q", "nq", "p",
    // "np", "e", "ne"); empty for any other name.
    QString headerValue(const QString& field) const;
    QTableWidget* regionsGrid() const { return m_regions; }
    QTableWidget* grainsGrid() const { return m_grains; }
    QString errorText() const;

private:
    QMap<QString, QLineEdit*> m_header;
    QTableWidget* m_regions;
    QTableWidget* m_grains;
    QLabel* m_error;
    templates::ReadingTemplate m_template;
};

} // namespace corvela

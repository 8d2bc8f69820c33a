#pragma once

#include <QString>
#include <QVariantList>

namespace corvela::project {

// The switches of the catalogue screen.
struct CatalogueFilter
{
    bool activeOnly = true; // "ativos"; off shows the "desativados"
    bool all = false;       // "todos": no activity clause at all
    bool byGroup = false;
    QString group;
    bool byYear = false;
    QString year;
    bool markedOnly = false; // "marcados"
    bool orderById = false;  // "ordem id"; otherwise "ordem proj"
};

// A where clause with its typed values bound, and the order that follows it.
struct CatalogueQuery
{
    QString where;
    QVariantList bindings;
    QString order;
};

CatalogueQuery filterQuery(const CatalogueFilter& filter);
// The search box: a text starting with a digit looks for that id, any other text for names that
// contain it; the active-only and year switches still apply, and so does the order.
CatalogueQuery searchQuery(const QString& text, const CatalogueFilter& filter);

} // namespace corvela::project

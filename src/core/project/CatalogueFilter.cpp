/*
 * Turns the catalogue screen's switches into a where clause with its bound values and an order
 * clause. filterQuery serves the filter switches and searchQuery serves the search box. Both share
 * the order and year steps, so they sort and narrow by year alike.
 */
#include "core/project/CatalogueFilter.h"

namespace corvela::project {

namespace {

QString orderOf(const CatalogueFilter& filter)
{
    return filter.orderById ? QStringLiteral(" order by id") : QStringLiteral("  order by proj");
}

void addYear(const CatalogueFilter& filter, CatalogueQuery& query)
{
    if (!filter.byYear)
        return;
    query.where += QStringLiteral(" and ano=?");
    query.bindings << filter.year;
}

} // namespace

CatalogueQuery filterQuery(const CatalogueFilter& filter)
{
    // Starting with " where 1=1" lets every later clause begin with " and", whichever switches are
    // on.
    CatalogueQuery query{QStringLiteral(" where 1=1"), {}, orderOf(filter)};
    if (!filter.all)
        query.where += filter.activeOnly ? QStringLiteral(" and atv='A'")
                                         : QStringLiteral(" and (atv<>'A' or atv is null)");
    if (filter.byGroup) {
        query.where += QStringLiteral(" and grupo=?");
        query.bindings << filter.group;
    }
    addYear(filter, query);
    if (filter.markedOnly)
        query.where += QStringLiteral(" and a='x'");
    return query;
}

CatalogueQuery searchQuery(const QString& text, const CatalogueFilter& filter)
{
    CatalogueQuery query{{}, {}, orderOf(filter)};
    // "42" gives id=? bound to "42", and "ab" gives a like bound to "%ab%". Empty text takes the
    // like branch with "%%", so it matches every name.
    if (!text.isEmpty() && text.front().isDigit()) {
        query.where = QStringLiteral(" where id=?");
        query.bindings << text;
    } else {
        query.where = QStringLiteral(" where proj like ?");
        query.bindings << u'%' + text + u'%';
    }
    if (!filter.all && filter.activeOnly)
        query.where += QStringLiteral(" and atv='A'");
    addYear(filter, query);
    return query;
}

} // namespace corvela::project

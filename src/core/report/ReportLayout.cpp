/*
 * Turns a FontStyle into a QFont and finds a band by name, ignoring case.
 */
#include "core/report/ReportLayout.h"

namespace corvela::report {

QFont qFont(const FontStyle& font)
{
    QFont f(font.family);
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    return f;
}

const Band* ReportLayout::band(const QString& name) const
{
    // An empty name matches nothing; with duplicate names the first band wins.
    if (name.isEmpty())
        return nullptr;
    for (const Band& b : bands) {
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

} // namespace corvela::report

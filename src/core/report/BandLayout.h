#pragma once

#include "core/report/Expression.h"
#include "core/report/PreparedReport.h"

namespace corvela::report {

// A band's drawings for the current rows, relative to the band's top-left corner, and the height it
// takes (more than its own when it stretches).
struct BandOutput
{
    double height = 0;
    QList<DrawCommand> commands;

    // Puts `other` below what is already here.
    void stack(const BandOutput& other);
};

BandOutput layoutBand(const Band& band, const Expression& expression, const ReportCallbacks& callbacks);

int textFlags(Qt::Alignment alignment, bool wordWrap);

} // namespace corvela::report

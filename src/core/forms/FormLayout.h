#pragma once

#include "core/common/Result.h"
#include "core/forms/SheetLayout.h"

#include <QByteArray>
#include <QString>

namespace corvela::forms {

struct FormOptions
{
    QString name; // the layout's name
    // Four sheets to a page: two across and two down on the page of twice the paper's size, so the
    // printed page is cut into four sheets of the paper the geometry names. Only A6 sheets, four to
    // an A4 page, come out on a paper every printer takes.
    bool fourPerPage = false;
};

// The printed answer sheet of a layout, in the report layout format (docs/report-layout.md): one
// sheet per row of "XCADA", question rows from "XDBq", the values MAX, TIPO, A, CV and MARCA and
// the pictures "imaQR" and "logo" of the print panel. Every position comes from the sheet layout,
// so the reading template built from the same layout samples exactly what is printed.
Result<QByteArray> formLayout(const SheetLayout& sheet, const FormOptions& options);

} // namespace corvela::forms

#pragma once

#include "core/common/Result.h"
#include "core/forms/SheetLayout.h"
#include "core/forms/ShippedForms.h"
#include "core/templates/ReadingTemplate.h"

#include <QString>

namespace corvela::templates {

// The normalised sheet image is the corner-mark frame scaled to this width, whatever the paper:
// the reader then works at about 5 px/mm on A4, 7.4 on A5 and 10.5 on A6, enough for the smallest
// marks of each paper.
inline constexpr int kNormalisedWidth = 1000;
// Shown by the template panel; the reader does not use it.
inline constexpr int kTemplateDpi = 200;

// Pixels of the normalised image per millimetre of paper for this layout.
double pixelsPerMm(const forms::SheetLayout& layout);

// The reading template of a sheet layout. Millimetres become normalised-image pixels rounded to the
// nearest integer, halves to even; every grain is placed so that its centre falls on its mark's.
ReadingTemplate buildTemplate(const forms::SheetLayout& layout, const QString& name);

// A shipped form made whole: the layout it prints with and the template it is read by. Here rather
// than with the forms, which know nothing of reading.
struct GeneratedForm
{
    QByteArray layout; // report layout JSON
    ReadingTemplate readingTemplate;
};

Result<GeneratedForm> generateForm(const forms::ShippedForm& form);

} // namespace corvela::templates

#pragma once

#include "core/common/Result.h"
#include "core/forms/FormGeometry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace corvela::forms {

// An answer-sheet form every installation gets: its printed layout and its reading template are
// both drawn from the geometry (templates::generateForm).
struct ShippedForm
{
    QString name; // shown in the form list of the print panel
    QString ref;  // the reading template, printed in the QR
    FormGeometry geometry;
    bool fourPerPage = false;

    // The columns of the template store.
    QString tp() const; // "A4Q" ... "A6B": paper, then personalised or blank
    QString b() const;  // "B" for blank forms
    QString t() const;  // "R" for round marks
    QString pp() const; // sheets per page
    int mx() const { return geometry.questions; }
};

const QList<ShippedForm>& shippedForms();
// The shipped form with this reading template reference; null when none has it.
const ShippedForm* shippedForm(const QString& ref);

// A hand-made layout of family "extra": the name ticket and the attendance lists.
struct ExtraForm
{
    QString name; // the layout's own name, which the print panel asks the store for
    QByteArray layout;
};

// Every layout of data/forms, each checked to be one the report engine takes.
Result<QList<ExtraForm>> extraForms();

} // namespace corvela::forms

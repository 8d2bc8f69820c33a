/*
 * Holds the fixed catalogue of shipped answer-sheet forms and reads the extra report layouts
 * embedded as resources under ":/forms". The catalogue is built once from small helpers. Each
 * helper starts from a personalised geometry and changes only the fields its variant needs. Lookup
 * by reference returns a pointer into that static list. The short accessors turn a form's geometry
 * into one-letter codes.
 */
#include "core/forms/ShippedForms.h"

#include "core/report/LayoutJson.h"

#include <QDir>
#include <QFile>

// Resources of a static library are linked in only when something refers to them; outside any
// namespace, as Q_INIT_RESOURCE requires.
static void registerFormResources()
{
    Q_INIT_RESOURCE(forms);
}

namespace corvela::forms {

namespace {

// Room for the longest student number a roster takes; the print leaves off the columns a shorter
// roster does not use.
constexpr int kBlankDigits = 8;

ShippedForm personalised(const QString& name, const QString& ref, Paper paper, MarkShape marks, int questions)
{
    // Only paper, marks and question count are set on the geometry, and every other field keeps
    // its initial value.
    ShippedForm form{name, ref, {}, false};
    form.geometry.paper = paper;
    form.geometry.marks = marks;
    form.geometry.questions = questions;
    return form;
}

ShippedForm blank(const QString& name, const QString& ref, Paper paper, MarkShape marks, int questions)
{
    ShippedForm form = personalised(name, ref, paper, marks, questions);
    form.geometry.blank = true;
    // A blank sheet has no printed student number, so it gets eight digit columns for the student
    // to mark it.
    form.geometry.digits = kBlankDigits;
    return form;
}

// Takes the form by value and returns the changed copy, so calls nest inside the catalogue's
// initialiser.
ShippedForm withBooklets(ShippedForm form, int booklets)
{
    form.geometry.booklets = booklets;
    return form;
}

ShippedForm essay()
{
    // The essay form has no question count and two points rows, and its name and reference are the
    // same string.
    ShippedForm form{QStringLiteral("RED1"), QStringLiteral("RED1"), {}, false};
    form.geometry.essay = true;
    form.geometry.pointsRows = 2;
    return form;
}

ShippedForm fourPerPage(ShippedForm form)
{
    form.fourPerPage = true;
    return form;
}

} // namespace

QString ShippedForm::tp() const
{
    // The paper's caption followed by 'B' for a blank form or 'Q' for any other.
    return paperCaption(geometry.paper) + (geometry.blank ? u'B' : u'Q');
}

QString ShippedForm::b() const
{
    return geometry.blank ? QStringLiteral("B") : QString();
}

QString ShippedForm::t() const
{
    return geometry.marks == MarkShape::Round ? QStringLiteral("R") : QString();
}

QString ShippedForm::pp() const
{
    return fourPerPage ? QStringLiteral("4") : QStringLiteral("1");
}

const ShippedForm* shippedForm(const QString& ref)
{
    // This is a linear search that returns the first form with the reference, or null when none
    // has it. The pointer stays valid for the whole run because it points into the function-local
    // static list.
    for (const ShippedForm& form : shippedForms())
        if (form.ref == ref)
            return &form;
    return nullptr;
}

const QList<ShippedForm>& shippedForms()
{
    using enum Paper;
    using enum MarkShape;
    // A function-local static, built on the first call and shared by every later one.
    static const QList<ShippedForm> forms{
        personalised(QStringLiteral("A4 redondo 120 questões"), QStringLiteral("A4Q_R120"), A4, Round, 120),
        withBooklets(personalised(QStringLiteral("A4 redondo 100 questões, 4 cadernos"),
                                  QStringLiteral("A4Q_R100_C4"), A4, Round, 100),
                     4),
        personalised(QStringLiteral("A4 retângulo 120 questões"), QStringLiteral("A4Q_T120"), A4, Rect, 120),
        blank(QStringLiteral("A4 branco redondo 120 questões"), QStringLiteral("A4B_R120"), A4, Round, 120),
        blank(QStringLiteral("A4 branco retângulo 120 questões"), QStringLiteral("A4B_T120"), A4, Rect, 120),
        personalised(QStringLiteral("A5 redondo 60 questões"), QStringLiteral("A5Q_R60"), A5, Round, 60),
        personalised(QStringLiteral("A5 retângulo 60 questões"), QStringLiteral("A5Q_T60"), A5, Rect, 60),
        blank(QStringLiteral("A5 branco redondo 45 questões"), QStringLiteral("A5B_R45"), A5, Round, 45),
        blank(QStringLiteral("A5 branco retângulo 45 questões"), QStringLiteral("A5B_T45"), A5, Rect, 45),
        personalised(QStringLiteral("A6 redondo 30 questões"), QStringLiteral("A6Q_R30"), A6, Round, 30),
        personalised(QStringLiteral("A6 retângulo 30 questões"), QStringLiteral("A6Q_T30"), A6, Rect, 30),
        blank(QStringLiteral("A6 branco redondo 20 questões"), QStringLiteral("A6B_R20"), A6, Round, 20),
        blank(QStringLiteral("A6 branco retângulo 20 questões"), QStringLiteral("A6B_T20"), A6, Rect, 20),
        fourPerPage(personalised(QStringLiteral("A6 redondo 30 questões, 4 por página"),
                                 QStringLiteral("A6Q_R30_4P"), A6, Round, 30)),
        essay(),
    };
    return forms;
}

Result<QList<ExtraForm>> extraForms()
{
    using R = Result<QList<ExtraForm>>;
    // The comma expression registers the resources once, on the first call, before the folder is
    // listed.
    static const bool registered = (registerFormResources(), true);
    Q_UNUSED(registered);
    const QDir folder(QStringLiteral(":/forms"));
    QList<ExtraForm> forms;
    // Files are read in name order, and the first one that cannot be opened, parsed or named fails
    // the whole list.
    for (const QString& file : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile in(folder.filePath(file));
        if (!in.open(QIODevice::ReadOnly))
            return R::failure(QStringLiteral("não lê ") + in.fileName());
        const QByteArray json = in.readAll();
        auto parsed = report::parseLayout(json);
        if (!parsed)
            return R::failure(file + QStringLiteral(": ") + parsed.error());
        if (parsed.value().name.isEmpty())
            return R::failure(file + QStringLiteral(": layout sem nome"));
        // The raw JSON is kept, not the parsed layout, under the layout's own name.
        forms.append({parsed.value().name, json});
    }
    return forms;
}

} // namespace corvela::forms

/*
 * Moves the project editor's fields between the form, catalogue rows and checked values. New and
 * edit forms fill the fields, and sectorisation maps between words and one-letter codes.
 * checkProjectForm validates in a fixed order and returns the values to write.
 */
#include "core/project/ProjectForm.h"

#include "core/project/ProjectNames.h"

namespace corvela::project {

namespace {

constexpr int MaxGroup = 10;

Result<ProjectFields> refused(const char* message)
{
    return Result<ProjectFields>::failure(QString::fromUtf8(message));
}

} // namespace

ProjectForm newProjectForm(int currentYear)
{
    ProjectForm form;
    form.year = QString::number(currentYear);
    return form;
}

ProjectForm editProjectForm(const CatalogueRow& row)
{
    ProjectForm form;
    form.name = row.proj;
    form.description = row.descr;
    form.group = row.grupo;
    form.roster = row.cadastro;
    form.sheets = QString::number(row.fls);
    form.observations = row.obs;
    form.year = row.ano;
    form.sectorisation = sectorisationText(row.r);
    // Only the first character of conf carries the essay switch, matching the "R---------" that
    // checkProjectForm writes.
    form.essay = row.conf.startsWith(u'R');
    return form;
}

QString sectorisationCode(const QString& text)
{
    if (text == u"básica")
        return QStringLiteral("B");
    if (text == u"manual")
        return QStringLiteral("M");
    if (text == u"automática")
        return QStringLiteral("U");
    return {};
}

QString sectorisationText(const QString& code)
{
    if (code == u"B")
        return QStringLiteral("básica");
    if (code == u"M")
        return QStringLiteral("manual");
    // Any code other than B and M reads as automatic, empty included. So an unknown code shows as
    // "automática" and is saved back as "U".
    return QStringLiteral("automática");
}

Result<ProjectFields> checkProjectForm(const ProjectForm& form, FormMode mode)
{
    ProjectFields fields;

    bool ok = false;
    // Surrounding blanks are trimmed before parsing. Text that is not a number, or a count outside
    // 1..MaxSheets, is refused.
    fields.fls = form.sheets.trimmed().toInt(&ok);
    if (!ok || fields.fls < 1 || fields.fls > MaxSheets)
        return refused("número de folhas erro");

    // Length is checked before range: "99" gets "ano ?", while "1899" passes the length check and
    // fails the range.
    if (form.year.size() != 4)
        return refused("ano ?");
    const int year = form.year.toInt(&ok);
    if (!ok || year < 1900 || year > 2200)
        return refused("valor ano inválido ?");
    fields.ano = form.year;

    fields.r = sectorisationCode(form.sectorisation);
    if (fields.r.isEmpty())
        return refused("Setorização erro, escolha no menu");

    fields.descr = form.description;
    // Single quotes become an acute accent, so the stored description never holds an apostrophe.
    fields.descr.replace(u'\'', QStringLiteral("´"));
    fields.conf = form.essay ? QStringLiteral("R---------") : QStringLiteral("----------");

    if (mode == FormMode::New) {
        fields.proj = form.name.trimmed();
        if (fields.proj.isEmpty())
            return refused("defina nome do projeto!");
        if (!isValidProjectName(fields.proj))
            return refused("Nome projeto não válido,tem erro!");
    }
    fields.cadastro = form.roster.trimmed();
    if (fields.cadastro.isEmpty())
        return refused("nome cadastro?");
    if (!isValidRosterName(fields.cadastro))
        return refused("Nome cadastro não válido,tem erro!");

    // The editor cuts longer input as it is typed; a group never grows past its column.
    fields.grupo = form.group.left(MaxGroup);
    fields.obs = form.observations;
    return fields;
}

} // namespace corvela::project

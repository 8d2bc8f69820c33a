#pragma once

#include "core/common/Result.h"
#include "core/project/CatalogueRow.h"

#include <QString>

namespace corvela::project {

// The project editor's fields as typed or chosen.
struct ProjectForm
{
    QString name;
    QString description;
    QString group;
    QString roster = QStringLiteral("cadastro");
    QString sheets = QStringLiteral("1");
    QString observations;
    QString year;
    QString sectorisation = QStringLiteral("automática"); // "manual", "automática" or "básica"
    bool essay = false;
};

// The values a checked form writes to its catalogue row.
struct ProjectFields
{
    QString proj;
    QString descr;
    QString grupo;
    QString cadastro;
    int fls = 1;
    QString obs;
    QString ano;
    QString r;
    QString conf;
};

enum class FormMode
{
    New,
    Edit
};

// "NOVO PROJETO": this year, the default roster, one sheet.
ProjectForm newProjectForm(int currentYear);
// "EDITA PROJETO": the fields of the row; the name stays as it is.
ProjectForm editProjectForm(const CatalogueRow& row);

QString sectorisationCode(const QString& text); // "B", "M", "U", or empty when unknown
QString sectorisationText(const QString& code); // empty counts as automatic

// The editor's checks in the order the operator meets them; the first failure is the message to
// show. An edit keeps its name, so only a new project's name is checked.
Result<ProjectFields> checkProjectForm(const ProjectForm& form, FormMode mode);

} // namespace corvela::project

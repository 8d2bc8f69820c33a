#include "demo/DemoProject.h"

#include "config/Folders.h"
#include "demo/DemoExam.h"
#include "exchange/ProjectJson.h"
#include "project/Catalogue.h"
#include "project/CatalogueFilter.h"
#include "project/SheetSet.h"
#include "rules/Allocation.h"
#include "rules/AllocationPaint.h"
#include "rules/RulePoints.h"
#include "rules/RuleReconstruction.h"
#include "rules/RuleStore.h"
#include "subjects/SubjectCatalogue.h"

#include <QHash>
#include <QSet>

namespace corvela::demo {

namespace {

// Every question of every sheet painted with its sector, as the allocation screen's canvas does,
// and stored with the sheets.
Status allotQuestions(const DemoServices& services, project::SheetSet& sheets, const DemoExam& exam)
{
    auto sectors = subjects::SubjectCatalogue(services.module, services.notifier)
                       .abreMateria(subjects::SubjectCatalogue::Listing::Sectors);
    if (!sectors)
        return Status::failure(sectors.error());
    QHash<QString, rules::SectorPaint> paints;
    for (const subjects::SubjectRow& sector : sectors.value())
        paints.insert(sector.codS, rules::SectorPaint{sector.nomecurto, sector.codS, sector.vs, sector.cor});

    for (const DemoSheet& sheet : exam.sheets) {
        auto allocation = rules::carregaAloca(sheets, rules::AllocationPurpose::Clear, sheet.letter);
        if (!allocation)
            return Status::failure(allocation.error());
        for (int q = 1; q <= sheet.questions(); ++q) {
            const auto paint = paints.constFind(sheet.sectors.at(q - 1));
            if (paint == paints.constEnd())
                return Status::failure(QStringLiteral("setor não localizado: ") + sheet.sectors.at(q - 1));
            if (!rules::applyPaint(allocation.value(), q, *paint))
                return Status::failure(
                    QStringLiteral("questão %1 fora da folha %2").arg(q).arg(sheet.letter));
        }
        rules::gravaAloca(sheets, sheet.letter, allocation.value());
    }
    if (!sheets.gravaFolhas())
        return Status::failure(QStringLiteral("não grava as folhas de ") + exam.name);
    return Status::success();
}

// "recontruir regra" in the automatic mode, without its question: the project is new.
Status rebuildRule(const DemoServices& services, const project::SheetSet& sheets, const QString& projr)
{
    auto subjectTable = subjects::SubjectCatalogue(services.module, services.notifier).fullTable();
    if (!subjectTable)
        return Status::failure(subjectTable.error());
    auto allocations = rules::sheetAllocations(sheets);
    if (!allocations)
        return Status::failure(allocations.error());
    const rules::Reconstruction rebuilt =
        rules::reconstruirRegra(allocations.value(), subjectTable.value(), false, true);
    if (rebuilt.incomplete)
        return Status::failure(rules::IncompleteAllocation.trimmed());
    return rules::RuleStore(services.module, services.notifier, services.projectKey)
        .gravaRegraEPontos(projr, rebuilt.rules, rules::calculaPontos(rebuilt.rules));
}

} // namespace

Result<QString> freeDemoName(const DemoServices& services)
{
    project::Catalogue catalogue(services.module, services.notifier, services.settings, services.clientCode,
                                 folders::client(services.clientCode));
    project::CatalogueFilter everyProject;
    everyProject.all = true;
    auto rows = catalogue.procura(QStringLiteral("Demo"), everyProject);
    if (!rows)
        return Result<QString>::failure(rows.error());
    QSet<QString> taken;
    for (const project::CatalogueRow& row : rows.value())
        taken.insert(row.proj.toLower());
    for (int n = 1; n <= 99; ++n) {
        const QString name = QStringLiteral("Demo%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!taken.contains(name.toLower()))
            return name;
    }
    return Result<QString>::failure(QStringLiteral("já existem 99 projetos Demo; exclua algum"));
}

Result<QString> createDemoProject(const DemoServices& services, const DemoExam& exam)
{
    auto loaded = exchange::loadProject(services.module, services.notifier, services.settings,
                                        services.clientCode, services.projectKey, exam.document());
    if (!loaded)
        return Result<QString>::failure(loaded.error());
    const QString projr = loaded.value().projr;
    project::SheetSet sheets(services.module, services.notifier, services.projectKey);
    if (!sheets.abreFolhas(exam.name, projr))
        return Result<QString>::failure(QStringLiteral("não abre as folhas de ") + exam.name);
    if (Status allotted = allotQuestions(services, sheets, exam); !allotted)
        return Result<QString>::failure(allotted.error());
    if (Status rebuilt = rebuildRule(services, sheets, projr); !rebuilt)
        return Result<QString>::failure(rebuilt.error());
    return projr;
}

} // namespace corvela::demo

/*
 * Checks that an open project can be corrected, then loads everything the run reads into one
 * CorrectionInput. abreCorrecao calls check, which tests the connection, project, points, batch,
 * rule sheet, sheets, roster and booklets, and also stores the rule sheet in the input. Only then
 * does it call load, which copies the project settings, sheets, roster and cards. A failure in
 * either step ends the opening with a refusal and no input.
 */
#include "core/correction/CorrectionOpening.h"

#include "core/batch/BatchStore.h"
#include "core/batch/ProjectBatch.h"
#include "core/context/InstallationContext.h"
#include "core/correction/opening/BatchReading.h"
#include "core/data/DataModule.h"
#include "core/project/BookletTable.h"
#include "core/project/ProjectContext.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetSet.h"
#include "core/project/SheetTable.h"
#include "core/roster/RosterOpening.h"
#include "core/rules/ResultColumnClash.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RulePoints.h"
#include "core/rules/RuleSheet.h"
#include "core/rules/RuleStore.h"

namespace corvela::correction {

namespace {

// "RED1" to "RED5" on the essay level; the level also holds the rebuilt rule's unknown sector.
bool hasEssayCompetence(const MemTable& rules)
{
    // Any single matching row is enough; a rule sheet with no rows returns false.
    for (int row = 0; row < rules.rowCount(); ++row) {
        const QString code = rules.text(row, rules::rule_field::code);
        if (rules.text(row, rules::rule_field::level) == u"R" && code.size() == rules::EssayCode.size() + 1 &&
            code.startsWith(rules::EssayCode) && code.back() >= u'1' &&
            code.back() <= QChar(u'0' + rules::EssayComponents))
            return true;
    }
    return false;
}

// The points the rule sheet gives the questions alone: the essay's maximum is not a question of
// any sheet, so comparing it with the sheets' question counts would refuse every essay project.
int questionPoints(const MemTable& rules)
{
    return rules::calculaPontos(rules) - rules::essayPoints(rules);
}

} // namespace

// Keeps the installation's data module, notifier, settings and client code for the checks and
// loading that follow.
CorrectionOpening::CorrectionOpening(const InstallationContext& installation)
    : m_installation(installation), m_module(installation.module()), m_notifier(installation.notifier()),
      m_settings(installation.settings()), m_clientCode(installation.clientCode())
{
}

Opening CorrectionOpening::abreCorrecao(const OpenProject& project)
{
    CorrectionInput input;
    // load runs only after check passes: it uses the project pointers and the batch table name
    // without testing them, and relies on check having stored input.rules.
    if (auto refused = check(project, input))
        return {std::nullopt, *refused};
    if (auto refused = load(project, input))
        return {std::nullopt, *refused};
    return {std::move(input), {}};
}

std::optional<Refusal> CorrectionOpening::check(const OpenProject& project, CorrectionInput& input)
{
    // The first failing check is the refusal returned; the checks after it are not tried.
    if (!m_module.verificaConexao(QStringLiteral("Dados")))
        return stripRefusal(QStringLiteral("sem conexão dados"), Notice::ShortRead);
    if (!project.context || !project.sheets || !project.rules || project.context->projr.isEmpty() ||
        !project::isValidProjectName(project.context->proj))
        return stripRefusal(QStringLiteral("Não existe projeto associado. Use Novo"), Notice::ShortRead);
    const project::ProjectContext& context = *project.context;
    project::SheetSet& sheets = *project.sheets;
    if (context.points == 0)
        return stripRefusal(QStringLiteral("Defina gabaritos de folha antes de corrigir"), Notice::Read);

    const batch::BatchLayout layout = batch::projectBatchLayout(context, sheets, m_clientCode);
    auto table = batch::batchTable(context.projr);
    // If batchTable fails, the refusal names the project's projr instead of the table.
    if (!table || !batch::BatchStore(m_installation).abreLote(layout, sheets.currentSheet()))
        return dialogRefusal(QStringLiteral("problema na abertura do lote"),
                             table ? table.value() : context.projr);
    // Reading a single na is enough to show the batch holds cards.
    auto first = m_module.exec(data::Role::Data, QStringLiteral("select na from ") + table.value() +
                                                     QStringLiteral(" limit 1"));
    if (!first)
        return stripRefusal(first.error(), Notice::LongRead);
    if (!first.value().next())
        return stripRefusal(QStringLiteral("Lote esta vazio"), Notice::LongRead);

    const auto rules = project.rules->abreRegra(context.projr);
    // A missing rule sheet, or one with one row or fewer, is refused with the sectoring message.
    if (!rules || rules->rules.rowCount() <= 1)
        return stripRefusal(QStringLiteral("Realize setorização de Matérias"), Notice::ShortRead);
    input.rules = rules->rules;
    // Rule sheets stored before codes were checked against the result columns.
    if (const QString clash = rules::ruleSheetClash(input.rules); !clash.isEmpty())
        return stripRefusal(clash, Notice::LongRead);
    // With an essay competence a sheet may have no questions; otherwise every sheet needs at least
    // one.
    if (!hasEssayCompetence(input.rules))
        for (int sheet = 1; sheet <= sheets.sheetCount(); ++sheet)
            if (sheets.questionCount(sheet) <= 0)
                return stripRefusal(QStringLiteral("definir alternativas para folha=") +
                                        project::sheetName(context.proj, sheet),
                                    Notice::ShortRead);

    // The roster is opened here only to test it, and load reads it again through readRoster.
    auto roster =
        roster::RosterOpener(m_installation).abreCadastro(context.rosterTable, roster::OpenMode::Full);
    if (!roster)
        return stripRefusal(roster.error(), Notice::ShortRead);
    // The booklet tables are read into the shared sheet set here, before load copies each sheet's
    // table.
    if (context.booklets)
        if (Status booklets = sheets.leCadernoFULL(); !booklets)
            return stripRefusal(booklets.error(), Notice::Read);
    int questions = 0;
    for (int sheet = 1; sheet <= sheets.sheetCount(); ++sheet)
        questions += sheets.questionCount(sheet);
    // Sheets of 40 and 50 questions give 90, which passes against rule points of 100 that include
    // 10 for the essay.
    if (questions != questionPoints(input.rules))
        return dialogRefusal(QStringLiteral("regra inconsistente, verifique setorização"),
                             QStringLiteral("atenção erro"));
    return std::nullopt;
}

std::optional<Refusal> CorrectionOpening::load(const OpenProject& project, CorrectionInput& input)
{
    const project::ProjectContext& context = *project.context;
    const project::SheetSet& sheets = *project.sheets;
    input.proj = context.proj;
    input.projr = context.projr;
    input.description = context.description;
    input.points = context.points;
    input.booklets = context.booklets;
    input.essay = context.essay;
    input.folder = context.folder;

    QStringList columns;
    for (int sheet = 1; sheet <= sheets.sheetCount(); ++sheet) {
        SheetInput entry;
        entry.letter = project::sheetLetter(sheet);
        entry.column = project::sheetName(context.proj, sheet);
        entry.questions = sheets.questionCount(sheet);
        // The stored key is cut to the sheet's question count.
        entry.key = sheets.key(sheet).left(entry.questions);
        if (context.booklets)
            entry.booklet = sheets.bookletTable(sheet);
        columns.append(entry.column);
        input.sheets.append(std::move(entry));
    }

    auto roster = readRoster(m_module, context.rosterTable);
    if (!roster)
        return stripRefusal(roster.error(), Notice::ShortRead);
    input.roster = std::move(roster.value());
    // The answer columns go in sheet order, so each card's answers line up with input.sheets;
    // check has already confirmed that batchTable succeeds.
    auto cards = readCards(m_module, batch::batchTable(context.projr).value(), columns, context.essay);
    if (!cards)
        return stripRefusal(cards.error(), Notice::ShortRead);
    input.cards = std::move(cards.value());
    return std::nullopt;
}

} // namespace corvela::correction

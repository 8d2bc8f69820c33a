/*
 * Supplies the editor's three ready-made rule sheets, each built row by row into an empty rule
 * table through appendRuleRow, together with the question asked before loading one and the notice
 * shown after. loadModel ties these together: it asks first, and only on yes overwrites the
 * caller's copy and shows the notice.
 */
#include "core/rules/RuleModels.h"

#include "core/common/WinColour.h"
#include "core/notify/Notifier.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleSheet.h"

#include <optional>

namespace corvela::rules {

using namespace Qt::StringLiterals;

namespace {

using win_colour::fromRgb;

// Colours are packed once at compile time and reused, so an inner item and its leaves share one
// colour, such as Blue for MAT and its leaves M1 and M2.
constexpr int Blue = fromRgb(0, 128, 255);
constexpr int Violet = fromRgb(128, 0, 255);
constexpr int Green = fromRgb(0, 221, 0);
constexpr int Orange = fromRgb(221, 111, 0);
constexpr int Lilac = fromRgb(128, 128, 255);
constexpr int Red = fromRgb(255, 0, 0);
constexpr int Pink = fromRgb(255, 128, 192);
constexpr int Yellow = fromRgb(237, 225, 3);
constexpr int Cyan = fromRgb(0, 221, 221);

// Gives the builders a positional call; an empty order leaves the order column unset, and
// appendRuleRow leaves members unset when they are empty.
void add(MemTable& rules, const QString& level, std::optional<int> order, const QString& code,
         const QString& name, int colour, const QString& members)
{
    appendRuleRow(rules, {level, order, code, name, colour, members});
}

// The smallest sheet: the root over a single leaf "A" on sheet A that holds questions 1 to 3, with
// no order on the leaf.
MemTable basico()
{
    MemTable rules = ruleTableLayout();
    // The root here takes its own grey instead of RootColour.
    add(rules, u"0"_s, 0, RootCode, RootName, fromRgb(128, 128, 128), u"A"_s);
    add(rules, u"A"_s, std::nullopt, u"A"_s, u"geral"_s, Blue, u"1-2-3"_s);
    return rules;
}

// The root sits over five competences, each over its skills. Skills 1 to 8 are leaves on sheet A
// and 9 to 16 leaves on sheet B, each holding questions 1 and 2.
MemTable enem()
{
    MemTable rules = ruleTableLayout();
    add(rules, u"0"_s, 0, RootCode, RootName, RootColour, u"CO1-CO2-CO3-CO4-CO5"_s);
    add(rules, u"1"_s, 10, u"CO1"_s, u"Competência 1"_s, Blue, u"HA1-HA2-HA3"_s);
    add(rules, u"1"_s, 20, u"CO2"_s, u"Competência 2"_s, Green, u"HA4-HA5-HA6"_s);
    add(rules, u"1"_s, 30, u"CO3"_s, u"Competência 3"_s, Orange, u"HA7-HA8-HA9"_s);
    add(rules, u"1"_s, 40, u"CO4"_s, u"Competência 4"_s, Lilac, u"HA10-HA11-HA12-HA13"_s);
    add(rules, u"1"_s, 50, u"CO5"_s, u"Competência 5"_s, Red, u"HA14-HA15-HA16"_s);
    // Sheet A skills get orders 10, 20 and so on up to 80.
    for (int skill = 1; skill <= 8; ++skill)
        add(rules, u"A"_s, 10 * skill, u"HA"_s + QString::number(skill),
            u"Habilidade "_s + QString::number(skill), Blue, u"1-2"_s);
    // Sheet B orders are listed rather than computed: HA9 takes 10 and HA14 takes 60, then HA15
    // takes 80 and HA16 takes 100.
    const int sheetBOrders[] = {10, 20, 30, 40, 50, 60, 80, 100};
    for (int i = 0; i < 8; ++i)
        add(rules, u"B"_s, sheetBOrders[i], u"HA"_s + QString::number(9 + i),
            u"Habilidade "_s + QString::number(9 + i), Violet, u"1-2"_s);
    return rules;
}

// The root sits over eight subjects, each over one or two leaves split across sheets A and B. Rows
// are added in the listed order, not by order value, so POR (400) follows BIO (500) until
// orderRules sorts the sheet.
MemTable exemplo()
{
    MemTable rules = ruleTableLayout();
    add(rules, u"0"_s, 0, RootCode, RootName, RootColour, u"MAT-FIS-QUI-POR-BIO-HIS-GEO-ING"_s);
    add(rules, u"1"_s, 100, u"MAT"_s, u"Matemática"_s, Blue, u"M1-M2"_s);
    add(rules, u"1"_s, 200, u"FIS"_s, u"Física"_s, Violet, u"F1-F2"_s);
    add(rules, u"1"_s, 300, u"QUI"_s, u"Química"_s, Green, u"Q1-Q2"_s);
    add(rules, u"1"_s, 500, u"BIO"_s, u"Biologia"_s, Red, u"B1-B2"_s);
    add(rules, u"1"_s, 400, u"POR"_s, u"Português"_s, Pink, u"P1-P2"_s);
    add(rules, u"1"_s, 700, u"GEO"_s, u"Geografia"_s, Yellow, u"G1"_s);
    add(rules, u"1"_s, 600, u"HIS"_s, u"Habilidade 2"_s, Orange, u"H1-H2"_s);
    add(rules, u"1"_s, 800, u"ING"_s, u"Inglês"_s, Cyan, u"I1"_s);
    add(rules, u"A"_s, 40, u"M1"_s, u"Algebra"_s, Blue, u"1-2"_s);
    add(rules, u"A"_s, 50, u"M2"_s, u"Geometria"_s, Blue, u"1-2"_s);
    add(rules, u"A"_s, 60, u"F1"_s, u"Mecânica"_s, Violet, u"1-2"_s);
    add(rules, u"A"_s, 70, u"F2"_s, u"Ótica"_s, Violet, u"1-2"_s);
    add(rules, u"A"_s, 80, u"Q1"_s, u"Inorgânica"_s, Green, u"1-2"_s);
    add(rules, u"B"_s, 10, u"Q2"_s, u"Organica"_s, Green, u"1-2"_s);
    add(rules, u"B"_s, 20, u"B1"_s, u"Celular"_s, Red, u"1-2"_s);
    add(rules, u"B"_s, 30, u"B2"_s, u"Botânica"_s, Red, u"1-2"_s);
    add(rules, u"B"_s, 40, u"P1"_s, u"Gramática"_s, Pink, u"1-2"_s);
    add(rules, u"B"_s, 50, u"P2"_s, u"Literatura"_s, Pink, u"1-2"_s);
    add(rules, u"B"_s, 60, u"G1"_s, u"Geografia"_s, Yellow, u"1-2"_s);
    add(rules, u"B"_s, 80, u"H1"_s, u"Brasil"_s, Orange, u"1-2"_s);
    add(rules, u"B"_s, 100, u"H2"_s, u"Mundial"_s, Orange, u"1-2"_s);
    add(rules, u"B"_s, 200, u"I1"_s, u"Inglês"_s, Cyan, u"1-2"_s);
    return rules;
}

} // namespace

// A value outside the three models falls back to an empty rule table.
MemTable ruleModel(RuleModel model)
{
    switch (model) {
    case RuleModel::Basico:
        return basico();
    case RuleModel::Enem:
        return enem();
    case RuleModel::Exemplo:
        return exemplo();
    }
    return ruleTableLayout();
}

QString modelQuestion(RuleModel model)
{
    switch (model) {
    case RuleModel::Basico:
        return u"utilizar modelo Básico ?"_s;
    case RuleModel::Enem:
        return u"utilizar modelo ENEM ?"_s;
    case RuleModel::Exemplo:
        return u"utilizar modelo Exemplo ?"_s;
    }
    return {};
}

QString modelNotice(RuleModel model)
{
    switch (model) {
    case RuleModel::Basico:
        return u"modelo Simples Básico"_s;
    case RuleModel::Enem:
        return u"modelo EMEM Básico"_s;
    case RuleModel::Exemplo:
        return u"modelo Exemplo Básico"_s;
    }
    return {};
}

// A no leaves `copy` untouched and returns false; on yes the whole table is replaced, not merged,
// and then the done notice is shown.
bool loadModel(MemTable& copy, RuleModel model, Notifier& notifier)
{
    if (!notifier.pergunta(modelQuestion(model)))
        return false;
    copy = ruleModel(model);
    notifier.aviso({Notice::Done, modelNotice(model), Notice::Read});
    return true;
}

} // namespace corvela::rules

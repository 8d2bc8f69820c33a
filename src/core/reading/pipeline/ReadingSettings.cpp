/*
 * Loads and overrides the reading settings. forSheet seeds them for one sheet, load fills them
 * from the persisted Settings, and apply takes key=value overrides through a static table that
 * maps each key to a setter. Each setter parses its text as a flag, a bounded integer or trimmed
 * text, writes one or more fields, and reports whether the value was accepted. keys lists the same
 * table, so a row added to it becomes an accepted override key with no other change.
 */
#include "core/reading/pipeline/ReadingSettings.h"

#include "core/config/Settings.h"

#include <functional>
#include <map>

namespace corvela::reading {

namespace {

using Setter = std::function<bool(ReadingSettings&, const QString&)>;

// Case and surrounding spaces are ignored, so " Sim " is true and "OFF" is false; any other text,
// including an empty one, gives no value.
std::optional<bool> parseFlag(const QString& value)
{
    const QString v = value.trimmed().toLower();
    if (v == u"1" || v == u"true" || v == u"on" || v == u"sim" || v == u"s")
        return true;
    if (v == u"0" || v == u"false" || v == u"off" || v == u"nao" || v == u"não" || v == u"n")
        return false;
    return std::nullopt;
}

// The field is only written when the text is a recognised flag; an unrecognised one leaves it
// untouched, and the setter returns false.
Setter flag(std::function<void(ReadingSettings&, bool)> set)
{
    return [set](ReadingSettings& s, const QString& value) {
        const auto parsed = parseFlag(value);
        if (parsed)
            set(s, *parsed);
        return parsed.has_value();
    };
}

// Accepts only a whole number within low..high, both ends included; for example, maxW with "20001"
// or "12px" fails and keeps the old width.
Setter number(std::function<void(ReadingSettings&, int)> set, int low, int high)
{
    return [set, low, high](ReadingSettings& s, const QString& value) {
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (ok && n >= low && n <= high)
            set(s, n);
        return ok && n >= low && n <= high;
    };
}

// Text is always accepted, trimmed of surrounding spaces, even when it is empty.
Setter text(std::function<void(ReadingSettings&, const QString&)> set)
{
    return [set](ReadingSettings& s, const QString& value) {
        set(s, value.trimmed());
        return true;
    };
}

const std::map<QString, Setter>& setters()
{
    // The table is built once on first use, and keys are matched exactly, including their case.
    static const std::map<QString, Setter> table{
        {QStringLiteral("maxW"), number([](auto& s, int v) { s.normalise.maxWidth = v; }, 250, 20000)},
        {QStringLiteral("LedMaxW"), flag([](auto& s, bool v) { s.normalise.maxWidthOn = v; })},
        {QStringLiteral("giraauto"), flag([](auto& s, bool v) { s.normalise.autoRotate = v; })},
        {QStringLiteral("intpag"), number([](auto& s, int v) { s.normalise.pageIntensity = v; }, 10, 100)},
        {QStringLiteral("intmar"), number(
                                       [](auto& s, int v) {
                                           // intmar feeds both the normaliser and the mark
                                           // settings, keeping the two equal as load() also does.
                                           s.normalise.markIntensity = v;
                                           s.marks.intmar = v;
                                       },
                                       10, 95)},
        {QStringLiteral("cortamargem"), number([](auto& s, int v) { s.normalise.cornerMargin = v; }, 1, 100)},
        {QStringLiteral("szborda"), number([](auto& s, int v) { s.normalise.border = v; }, 0, 10)},
        {QStringLiteral("bw"), number([](auto& s, int v) { s.normalise.bwThreshold = v; }, -1, 200)},
        {QStringLiteral("pb"), flag([](auto& s, bool v) { s.normalise.blackWhite = v; })},
        {QStringLiteral("autowhite"), flag([](auto& s, bool v) { s.normalise.autoWhite = v; })},
        {QStringLiteral("lvez"), number([](auto& s, int v) { s.normalise.autoWhiteTimes = v; }, 1, 5)},
        {QStringLiteral("mododes"), text([](auto& s, const QString& v) {
             // The trimmed value turns the phone mode off for "escaner" or any false flag, and on
             // otherwise: "0" gives false, while "1" or "abc" gives true.
             s.normalise.celular = v != u"escaner" && parseFlag(v).value_or(true);
         })},
        {QStringLiteral("gira"),
         number([](auto& s, int v) { s.normalise.manualRotation = v / 90 * 90; }, 0, 270)},
        {QStringLiteral("cortaE"), number(
                                       [](auto& s, int v) {
                                           // Any of the four cut keys switches cutting on; the
                                           // other sides keep whatever values they already had.
                                           s.normalise.cut.on = true;
                                           s.normalise.cut.left = v;
                                       },
                                       0, 100)},
        {QStringLiteral("cortaD"), number(
                                       [](auto& s, int v) {
                                           s.normalise.cut.on = true;
                                           s.normalise.cut.right = v;
                                       },
                                       0, 100)},
        {QStringLiteral("cortaS"), number(
                                       [](auto& s, int v) {
                                           s.normalise.cut.on = true;
                                           s.normalise.cut.top = v;
                                       },
                                       0, 100)},
        {QStringLiteral("cortaI"), number(
                                       [](auto& s, int v) {
                                           s.normalise.cut.on = true;
                                           s.normalise.cut.bottom = v;
                                       },
                                       0, 100)},
        {QStringLiteral("ArrumaRef"), flag([](auto& s, bool v) { s.marks.arrumaRef = v; })},
        {QStringLiteral("lado"), number([](auto& s, int v) { s.marks.dx = v; }, -100, 100)},
        {QStringLiteral("cima"), number([](auto& s, int v) { s.marks.dy = v; }, -100, 100)},
        {QStringLiteral("faixa"), number([](auto& s, int v) { s.marks.band = v; }, 0, 50)},
        {QStringLiteral("papel"), flag([](auto& s, bool v) { s.marks.localPaper = v; })},
        {QStringLiteral("digitos"), number([](auto& s, int v) { s.marks.digitCount = v; }, 1, 15)},
        {QStringLiteral("questoes"),
         number([](auto& s, int v) { s.marks.questionCount = sheetQuestionCount(v); }, 0, 1000)},
        {QStringLiteral("redacao"), flag([](auto& s, bool v) { s.marks.essay = v; })},
        {QStringLiteral("ck_cadastro"), flag([](auto& s, bool v) { s.checks.roster = v; })},
        {QStringLiteral("ck_marcas"), flag([](auto& s, bool v) { s.checks.marks = v; })},
        {QStringLiteral("ck_repetidos"), flag([](auto& s, bool v) { s.checks.repeated = v; })},
        {QStringLiteral("ck_caderno"), flag([](auto& s, bool v) { s.checks.booklet = v; })},
        {QStringLiteral("ck_tipo"), flag([](auto& s, bool v) { s.checks.type = v; })},
        {QStringLiteral("forcaletra"), flag([](auto& s, bool v) { s.ident.forcedLetter = v; })},
        {QStringLiteral("tipo"), text([](auto& s, const QString& v) { s.ident.expectedType = v; })},
        {QStringLiteral("letra"), text([](auto& s, const QString& v) { s.ident.letter = v; })},
        {QStringLiteral("tamanho"), text([](auto& s, const QString& v) { s.ident.expectedPaper = v; })},
    };
    return table;
}

} // namespace

// Everything not given here keeps its default; the question count goes through sheetQuestionCount,
// as the questoes key does.
ReadingSettings ReadingSettings::forSheet(const QString& type, QChar letter, int digitCount,
                                          int questionCount, bool essay)
{
    ReadingSettings s;
    s.ident.expectedType = type;
    s.ident.letter = QString(letter);
    s.marks.digitCount = digitCount;
    s.marks.questionCount = sheetQuestionCount(questionCount);
    s.marks.essay = essay;
    return s;
}

void ReadingSettings::load(const Settings& settings)
{
    // Normalisation is loaded first so that marks.intmar can copy its mark intensity.
    normalise = NormaliseSettings::fromSettings(settings);
    marks.intmar = normalise.markIntensity;
    const QString config = Settings::config();
    marks.arrumaRef = settings.flag(config, QStringLiteral("ArrumaRef"));
    checks.roster = settings.flag(config, QStringLiteral("ck_cadastro"));
    checks.marks = settings.flag(config, QStringLiteral("ck_marcas"));
    checks.repeated = settings.flag(config, QStringLiteral("ck_repetidos"));
    checks.booklet = settings.flag(config, QStringLiteral("ck_caderno"));
    checks.type = settings.flag(config, QStringLiteral("ck_tipo"));
    // The identification copy of the type check follows ck_tipo, as apply() also arranges.
    ident.typeCheck = checks.type;
}

Status ReadingSettings::apply(const QStringList& keyValues)
{
    for (const QString& pair : keyValues) {
        // A pair without "=" gives -1 here, and left(-1) then yields the whole text; such a pair
        // is rejected below before any setter runs.
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = pair.left(equals).trimmed();
        const auto setter = setters().find(key);
        // Pairs are handled in order, and the first bad one stops the loop; the pairs before it
        // stay applied to this object.
        if (equals < 0 || setter == setters().end())
            return Status::failure(QStringLiteral("ajuste desconhecido: ") + pair);
        // The value is everything after the first "=", so "tipo=a=b" hands "a=b" to the setter,
        // which decides whether it is valid.
        if (!setter->second(*this, pair.mid(equals + 1)))
            return Status::failure(QStringLiteral("valor inválido: ") + pair);
    }
    // This is only reached when every pair succeeded, so typeCheck matches any ck_tipo override
    // given in the list.
    ident.typeCheck = checks.type;
    return Status::success();
}

QStringList ReadingSettings::keys()
{
    QStringList names;
    // Names come out in the map's key order, which compares UTF-16 code units, so capitalised keys
    // such as "ArrumaRef" come before lowercase ones.
    for (const auto& [name, setter] : setters())
        names << name;
    return names;
}

} // namespace corvela::reading

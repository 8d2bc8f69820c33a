/*
 * Tests the rule sheet layer. It covers basic sheets, point counting with and without the essay,
 * switching the essay on and off, loading models, parsing intervals, rebuilding rules from painted
 * allocations, fitting allocation tables, the painter cells, and reading rule files and Kelum
 * exports. Local helpers build the fixtures: rows flattened to level|code|name|members, a subjects
 * table like the subjects screen's, allocations painted from Sector lists, and Kelum file bytes.
 * Interactive functions get a RecordingNotifier with scripted answers, and the tests then inspect
 * the recorded questions and notices.
 */
#include "core/codecs/Lh5.h"
#include "core/codecs/PackedBlob.h"
#include "core/common/WinColour.h"
#include "core/memtable/MemTableImage.h"
#include "core/notify/RecordingNotifier.h"
#include "core/rules/Allocation.h"
#include "core/rules/BasicRule.h"
#include "core/rules/EssaySwitch.h"
#include "core/rules/ItemPainterCells.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RuleFiles.h"
#include "core/rules/RuleInterval.h"
#include "core/rules/RuleModels.h"
#include "core/rules/RulePoints.h"
#include "core/rules/RuleReconstruction.h"
#include "core/rules/RuleSheet.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace corvela;
using namespace corvela::rules;
using win_colour::fromRgb;
using namespace Qt::StringLiterals;

namespace {

// One rule row as level|code|name|members, enough to tell rows apart.
QString rowText(const MemTable& rules, int row)
{
    // Joining the fields with '|' lets a whole row compare as one string, for example "A|A|folha
    // A|1-2-3".
    return QStringList{rules.text(row, rule_field::level), rules.text(row, rule_field::code),
                       rules.text(row, rule_field::name), rules.text(row, rule_field::members)}
        .join(u'|');
}

QStringList rowsText(const MemTable& rules)
{
    // Rows keep table order, so comparing these lists also checks row ordering.
    QStringList rows;
    for (int row = 0; row < rules.rowCount(); ++row)
        rows.append(rowText(rules, row));
    return rows;
}

void addRule(MemTable& rules, const QString& level, const QString& code, const QString& members,
             const QString& formula = {})
{
    // Name, order and colour stay unset, so the name part of rowText is blank for rows added here.
    const int row = rules.appendRow();
    rules.setValue(row, rule_field::level, level);
    rules.setValue(row, rule_field::code, code);
    rules.setValue(row, rule_field::members, members);
    rules.setValue(row, rule_field::formula, formula);
}

// The subjects table as the subjects screen keeps it (column names as created there).
MemTable subjectsTable()
{
    // Rows marked M carry a subject in codM with codS "----". Rows marked S pair a sector code in
    // codS with its subject's codM. This is how the reconstruction expectations group ALG_ and
    // GEO_ under MAT with names taken from nomecurto.
    MemTable subjects({{QStringLiteral("id"), FieldType::Integer},
                       {QStringLiteral("c"), FieldType::Text, 1},
                       {QStringLiteral("setor"), FieldType::Text, 4},
                       {QStringLiteral("vs"), FieldType::Text, 5},
                       {QStringLiteral("codM"), FieldType::Text, 3},
                       {QStringLiteral("codS"), FieldType::Text, 4},
                       {QStringLiteral("nomecurto"), FieldType::Text, 15},
                       {QStringLiteral("cor"), FieldType::Integer},
                       {QStringLiteral("nome"), FieldType::Text, 40}});
    // The cor values here differ from the Sector colours 101, 102 and 201. That lets the
    // reconstruction test see that a subject's colour comes from the allocation and not from this
    // table.
    const QList<QVariantList> rows{
        {1, "M", "0000", "s0000", "GER", "----", "Geral", win_colour::Grey, "Geral"},
        {2, "S", "0001", "s0001", "GER", "GER_", "Geral", win_colour::Grey, "Geral"},
        {3, "M", "1000", "s1000", "MAT", "----", "Matemática", 255, "Matemática"},
        {4, "S", "1001", "s1001", "MAT", "ALG_", "Álgebra", 255, "Álgebra"},
        {5, "S", "1002", "s1002", "MAT", "GEO_", "Geometria", 255, "Geometria"},
        {6, "M", "1100", "s1100", "POR", "----", "Português", 65280, "Português"},
        {7, "S", "1101", "s1101", "POR", "GRA_", "Gramática", 65280, "Gramática"},
    };
    for (const QVariantList& row : rows)
        subjects.appendRow(row);
    return subjects;
}

// One question's painting: the sector code, its order code and the colour written to the
// allocation row.
struct Sector
{
    QString code;
    QString vs;
    int colour;
};

// A sheet's allocation painted with the given sectors, question i + 1 taking sectors[i]; an empty
// code leaves the question unallocated.
MemTable allocation(QChar sheet, const QList<Sector>& sectors)
{
    MemTable table = allocationTableLayout();
    // fitAllocation sizes the table to one row per sector. sectors.at(row) below relies on that
    // row count.
    fitAllocation(table, sheet, int(sectors.size()));
    for (int row = 0; row < table.rowCount(); ++row) {
        table.setValue(row, allocation_field::code, sectors.at(row).code);
        table.setValue(row, allocation_field::orderCode, sectors.at(row).vs);
        table.setValue(row, allocation_field::colour, sectors.at(row).colour);
    }
    return table;
}

// The colours are small, distinct integers, so a colour in a rebuilt rule traces back to one
// sector.
const Sector Alg{QStringLiteral("ALG_"), QStringLiteral("s1001"), 101};
const Sector Geo{QStringLiteral("GEO_"), QStringLiteral("s1002"), 102};
const Sector Gra{QStringLiteral("GRA_"), QStringLiteral("s1101"), 201};
// No code or order code, and White: a question nobody painted.
const Sector Unallocated{{}, {}, win_colour::White};
// A code that the subjects table lacks, used to force an incomplete reconstruction.
const Sector Unknown{QStringLiteral("ZZZ_"), QStringLiteral("s9001"), 301};

} // namespace

// QTest data columns can only hold types registered with the meta-type system.
Q_DECLARE_METATYPE(Sector)
Q_DECLARE_METATYPE(corvela::rules::RuleModel)

namespace {

// A Kelum export: flags "&" (compressed) and blank (not enciphered), then the lh5-coded container.
QByteArray kelumFile(const QList<packed::Entry>& entries)
{
    // The file is a compressed flag and a plain flag, then the 4-byte little-endian size of the
    // unencoded image, then the lh5-coded image.
    const QByteArray image = packed::containerImage(entries);
    QByteArray file;
    file.append(packed::FlagCompressed);
    file.append(packed::FlagPlain);
    char size[4];
    // The size written is that of the image before lh5 encoding, not of the encoded bytes.
    qToLittleEndian(qint32(image.size()), size);
    file.append(size, 4);
    file.append(lh5::encode(image));
    return file;
}

} // namespace

class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void basicRule_data();
    void basicRule();
    void basicSummaryLines();
    void essayPoints_data();
    void essayPoints();
    void essaySwitch_data();
    void essaySwitch();
    void models_data();
    void models();
    void interval_data();
    void interval();
    void reconstruction_data();
    void reconstruction();
    void incompleteAllocation_data();
    void incompleteAllocation();
    void fitting_data();
    void fitting();
    void painterCandidates_data();
    void painterCandidates();
    void painterWritesMembersInCellOrder();
    void ruleFiles();
    void kelumImport();
    void kelumDamaged_data();
    void kelumDamaged();
    void filesWithCodesMeetingResultColumns_data();
    void filesWithCodesMeetingResultColumns();
    void cleanupDropsInvalidLevels();
};

void TestRules::basicRule_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("points");

    // Row 0 is the root GER, whose members are the sheet letters. Each sheet row lists 1 to n, so
    // the points are 10 + 5 = 15.
    QTest::newRow("10 and 5") << QList<int>{10, 5}
                              << QStringList{u"0|GER|Média Geral|A-B"_s,
                                             u"A|A|folha A|1-2-3-4-5-6-7-8-9-10"_s,
                                             u"B|B|folha B|1-2-3-4-5"_s}
                              << 15;
    QTest::newRow("one sheet") << QList<int>{3}
                               << QStringList{u"0|GER|Média Geral|A"_s, u"A|A|folha A|1-2-3"_s} << 3;
    // A sheet with no questions still gets a row and a place in the root's members, but its
    // members are empty and it adds no points.
    QTest::newRow("sheet without key")
        << QList<int>{2, 0}
        << QStringList{u"0|GER|Média Geral|A-B"_s, u"A|A|folha A|1-2"_s, u"B|B|folha B|"_s} << 2;
}

void TestRules::basicRule()
{
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, rows);
    QFETCH(int, points);

    const MemTable rules = basicRuleSheet(counts);
    QCOMPARE(rowsText(rules), rows);
    QCOMPARE(calculaPontos(rules), points);
    // The root is grey, while each sheet row is checked for the blue fromRgb(0, 128, 255).
    QCOMPARE(rules.integer(0, rule_field::colour), fromRgb(150, 150, 150));
    for (int row = 1; row < rules.rowCount(); ++row) {
        // Sheet rows are ordered in steps of 10 from 100: row 1 gets 100 and row 2 gets 110.
        QCOMPARE(rules.integer(row, rule_field::order), 100 + 10 * (row - 1));
        QCOMPARE(rules.integer(row, rule_field::colour), fromRgb(0, 128, 255));
    }
}

void TestRules::basicSummaryLines()
{
    // Each rule gives three lines: a heading, its members and a blank. The root heading is the
    // code padded before the lower-case name.
    QCOMPARE(basicSummary(basicRuleSheet({2, 1})),
             (QStringList{u"GER   média geral"_s, u"A-B"_s, QString(), u"folha A"_s, u"1-2"_s, QString(),
                          u"folha B"_s, u"1"_s, QString()}));
}

void TestRules::essayPoints_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("unallocated");
    QTest::addColumn<int>("points");

    // Three questions on a leaf plus the essay.
    QTest::newRow("Max=40") << u"Max=40"_s << false << 43;
    // The max= match ignores case and surrounding blanks: 3 questions + 7 = 10.
    QTest::newRow("blanks around") << u"  max=7  "_s << false << 10;
    QTest::newRow("inside other text") << u"nota MAX=12 pontos"_s << false << 15;
    // Without a usable max= value the essay counts 500, so 3 + 500 = 503. The same 500 appears in
    // the reconstruction test.
    QTest::newRow("no formula") << QString() << false << 503;
    QTest::newRow("max= without number") << u"max=abc"_s << false << 503;
    // The question numbers of unallocated questions are not essay points.
    QTest::newRow("unallocated questions beside the essay") << QString() << true << 503;
}

void TestRules::essayPoints()
{
    QFETCH(QString, formula);
    QFETCH(bool, unallocated);
    QFETCH(int, points);

    MemTable rules = newRuleSheet();
    addRule(rules, u"A"_s, u"A"_s, u"1-2-3"_s);
    // The R-level row XXX lists questions 4 and 5, and they still add nothing to 503.
    if (unallocated)
        addRule(rules, u"R"_s, u"XXX"_s, u"4-5"_s);
    addEssay(rules);
    // addEssay must leave a row coded RED, and its formula is what sets the essay's points.
    rules.setValue(rules.find(rule_field::code, u"RED"_s), rule_field::formula, formula);
    QCOMPARE(calculaPontos(rules), points);
    // pointsNotice wraps the count, so 43 gives "detectado 43 pts".
    QCOMPARE(pointsNotice(calculaPontos(rules)), u"detectado "_s + QString::number(points) + u" pts"_s);
}

void TestRules::essaySwitch_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("withEssay");

    QTest::newRow("root with members") << u"A-B"_s << u"A-B-RED"_s;
    QTest::newRow("root empty") << QString() << u"RED"_s;
    // REDE only starts with the essay code, and RED is still appended, so the essay is detected by
    // whole member rather than by prefix.
    QTest::newRow("code that starts like the essay") << u"A-REDE"_s << u"A-REDE-RED"_s;
}

void TestRules::essaySwitch()
{
    QFETCH(QString, members);
    QFETCH(QString, withEssay);

    MemTable rules = newRuleSheet();
    rules.setValue(0, rule_field::members, members);
    addRule(rules, u"A"_s, u"A"_s, u"1-2"_s);
    const MemTable before = rules;

    RecordingNotifier notifier;
    // Two yes answers are scripted: one for the question that includes the essay and one for the
    // question that removes it.
    notifier.scriptAnswers({true, true});
    QVERIFY(redacao(rules, notifier));
    QCOMPARE(rules.text(rootRow(rules), rule_field::members), withEssay);
    // Including the essay adds six rows, RED and RED1 to RED5, and appends RED to the root's
    // members.
    QCOMPARE(rules.rowCount(), before.rowCount() + 6);
    const int essay = rules.find(rule_field::code, u"RED"_s);
    QVERIFY(essay >= 0);
    QCOMPARE(rowText(rules, essay), u"2|RED|Redação|RED1-RED2-RED3-RED4-RED5"_s);
    QCOMPARE(rules.integer(essay, rule_field::order), 1000);
    const int third = rules.find(rule_field::code, u"RED3"_s);
    QCOMPARE(rowText(rules, third), u"R|RED3|Redação Comp 3|100"_s);
    // RED3 is ordered at 1300, after RED at 1000, and every component row is red.
    QCOMPARE(rules.integer(third, rule_field::order), 1300);
    QCOMPARE(rules.integer(third, rule_field::colour), fromRgb(255, 0, 0));

    // A second call finds the essay and removes it. The sheet, root members included, must return
    // exactly to its earlier state.
    QVERIFY(redacao(rules, notifier));
    QCOMPARE(rules, before);

    const auto questions = notifier.entries(RecordingNotifier::Kind::Pergunta);
    QCOMPARE(questions.size(), 2);
    // The questions are recorded in order, one per call, with their texts exactly as shown.
    QCOMPARE(questions.at(0).text, u"  Incluir Redação ?"_s);
    QCOMPARE(questions.at(1).text, u"Redação já esta incluida, deseja remover?"_s);

    // Declining the question makes redacao return false and leaves the sheet untouched.
    notifier.scriptAnswers({false});
    QVERIFY(!redacao(rules, notifier));
    QCOMPARE(rules, before);
}

void TestRules::models_data()
{
    QTest::addColumn<RuleModel>("model");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("notice");

    QTest::newRow("básico") << RuleModel::Basico << 2 << 3 << u"modelo Simples Básico"_s;
    QTest::newRow("enem") << RuleModel::Enem << 22 << 32 << u"modelo EMEM Básico"_s;
    QTest::newRow("exemplo") << RuleModel::Exemplo << 23 << 28 << u"modelo Exemplo Básico"_s;
}

void TestRules::models()
{
    QFETCH(RuleModel, model);
    QFETCH(int, rows);
    QFETCH(int, points);
    QFETCH(QString, notice);

    RecordingNotifier notifier;
    MemTable copy = basicRuleSheet({4});
    // The first scripted no makes loadModel return false without touching the copy. The following
    // yes replaces the copy with the model.
    notifier.scriptAnswers({false, true});
    QVERIFY(!loadModel(copy, model, notifier));
    QCOMPARE(copy, basicRuleSheet({4}));
    QVERIFY(loadModel(copy, model, notifier));
    QCOMPARE(notifier.lastAviso().text, notice);

    QCOMPARE(copy.rowCount(), rows);
    QCOMPARE(calculaPontos(copy), points);
    QCOMPARE(copy.text(0, rule_field::code), u"GER"_s);
    // Every code an inner item names is an item of the model.
    for (int row = 0; row < copy.rowCount(); ++row) {
        // Leaf rows list question numbers, not codes, so only inner rows are checked for dangling
        // member codes.
        if (isLeafLevel(copy.text(row, rule_field::level)))
            continue;
        for (const QString& member : memberList(copy.text(row, rule_field::members)))
            QVERIFY2(copy.find(rule_field::code, member) >= 0, qPrintable(member));
    }
}

void TestRules::interval_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("message");

    QTest::newRow("5-8") << u"5-8"_s << u"5-6-7-8"_s << QString();
    QTest::newRow("single question") << u"7-7"_s << u"7"_s << QString();
    // Blanks around both numbers and the dash are ignored.
    QTest::newRow("blanks") << u" 1 - 3 "_s << u"1-2-3"_s << QString();
    QTest::newRow("8-5") << u"8-5"_s << QString() << u"V1>V2"_s;
    QTest::newRow("first not a number") << u"x-5"_s << QString() << u"inválido V1"_s;
    QTest::newRow("first empty") << u"-5"_s << QString() << u"inválido V1"_s;
    QTest::newRow("second not a number") << u"5-y"_s << QString() << u"inválido V2"_s;
    QTest::newRow("no separator") << u"5"_s << QString() << u"interlavo erro"_s;
    QTest::newRow("three values") << u"1-2-3"_s << QString() << u"interlavo erro"_s;
    // The second bound is past the last question allowed, so the interval is rejected as a whole
    // with the general message.
    QTest::newRow("past the last question") << u"100-900000"_s << QString() << u"interlavo erro"_s;
}

void TestRules::interval()
{
    QFETCH(QString, text);
    QFETCH(QString, members);
    QFETCH(QString, message);

    const Interval interval = gerarIntervalo(text);
    QCOMPARE(interval.members, members);
    // intervalMessage is empty when there is no fault, which the valid rows expect.
    QCOMPARE(intervalMessage(interval.fault), message);
    RecordingNotifier notifier;
    notifyIntervalFault(interval.fault, notifier);
    // The notifier receives an entry exactly when the interval has a fault.
    QCOMPARE(notifier.entries().isEmpty(), message.isEmpty());
}

void TestRules::reconstruction_data()
{
    QTest::addColumn<bool>("essay");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QStringList>("rows");

    // Leaves in the order of the sectors' keys, then sheet; members in question order.
    const QStringList leaves{u"A|ALG_|Álgebra|1-3-10"_s, u"B|ALG_|Álgebra|2"_s, u"A|GEO_|Geometria|4"_s,
                             u"A|GRA_|Gramática|2-5-6-7-8-9"_s, u"B|GRA_|Gramática|1"_s};
    const QStringList subjects{u"1|MAT|Matemática|ALG_-GEO_"_s, u"1|POR|Português|GRA_"_s};
    const QStringList essayRows{u"2|RED|Redação|RED1-RED2-RED3-RED4-RED5"_s,
                                u"R|RED1|Redação Comp 1|100"_s,
                                u"R|RED2|Redação Comp 2|100"_s,
                                u"R|RED3|Redação Comp 3|100"_s,
                                u"R|RED4|Redação Comp 4|100"_s,
                                u"R|RED5|Redação Comp 5|100"_s};

    // Automatic mode adds a level-1 row for each subject and names them in the root. Without it
    // the root lists only the essay, if there is one, and no subject rows appear.
    QTest::newRow("automatic") << false << true
                               << (QStringList{u"0|GER|Média Geral|MAT-POR"_s} + leaves + subjects);
    QTest::newRow("automatic with essay")
        << true << true << (QStringList{u"0|GER|Média Geral|MAT-POR-RED"_s} + essayRows + leaves + subjects);
    QTest::newRow("not automatic") << false << false << (QStringList{u"0|GER|Média Geral|"_s} + leaves);
    QTest::newRow("not automatic with essay")
        << true << false << (QStringList{u"0|GER|Média Geral|RED"_s} + essayRows + leaves);
}

void TestRules::reconstruction()
{
    QFETCH(bool, essay);
    QFETCH(bool, automatic);
    QFETCH(QStringList, rows);

    // On sheet A, Alg sits at questions 1, 3 and 10, Gra at 2 and 5 to 9, and Geo at 4. On sheet
    // B, Gra is question 1 and Alg question 2. This gives the five leaf rows expected above.
    const QList<MemTable> allocations{allocation(u'A', {Alg, Gra, Alg, Geo, Gra, Gra, Gra, Gra, Gra, Alg}),
                                      allocation(u'B', {Gra, Alg})};
    const Reconstruction rebuilt = reconstruirRegra(allocations, subjectsTable(), essay, automatic);
    QVERIFY(!rebuilt.incomplete);
    QCOMPARE(rowsText(rebuilt.rules), rows);
    // The rebuilt root always gets this colour, unlike the grey root of basicRuleSheet.
    QCOMPARE(rebuilt.rules.integer(0, rule_field::colour), fromRgb(107, 117, 148));

    const MemTable& rules = rebuilt.rules;
    QCOMPARE(rules.integer(rules.find(rule_field::code, u"GEO_"_s), rule_field::colour), Geo.colour);
    if (automatic) {
        // A subject takes the colour of the first group that named it.
        QCOMPARE(rules.integer(rules.find(rule_field::code, u"MAT"_s), rule_field::colour), Alg.colour);
        QCOMPARE(rules.integer(rules.find(rule_field::code, u"POR"_s), rule_field::colour), Gra.colour);
    }
    // 10 questions on A and 2 on B give 12 points, and the essay adds its default 500.
    QCOMPARE(calculaPontos(rules), 12 + (essay ? 500 : 0));
}

void TestRules::incompleteAllocation_data()
{
    QTest::addColumn<Sector>("odd");

    QTest::newRow("question left unallocated") << Unallocated;
    QTest::newRow("sector missing from the subjects") << Unknown;
}

void TestRules::incompleteAllocation()
{
    QFETCH(Sector, odd);

    // Only question 2 is odd, so the rebuilt sheet must set it apart and keep questions 1 and 3
    // under ALG_.
    const Reconstruction rebuilt =
        reconstruirRegra({allocation(u'A', {Alg, odd, Alg})}, subjectsTable(), false, true);
    QVERIFY(rebuilt.incomplete);
    const MemTable& rules = rebuilt.rules;
    const int unknown = rules.find(rule_field::code, u"XXX"_s);
    QVERIFY(unknown >= 0);
    // Questions without a known sector go to an R-level row XXX with colour 0. R rows add no
    // points, as the essay test shows.
    QCOMPARE(rowText(rules, unknown), u"R|XXX|não achei|2"_s);
    QCOMPARE(rules.integer(unknown, rule_field::colour), 0);
    QCOMPARE(rowText(rules, rules.find(rule_field::code, u"ALG_"_s)), u"A|ALG_|Álgebra|1-3"_s);
    // The root still names only MAT, because XXX belongs to no subject.
    QCOMPARE(rules.text(0, rule_field::members), u"MAT"_s);
}

void TestRules::fitting_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("grows") << 3 << 7;
    QTest::newRow("shrinks") << 7 << 2;
    QTest::newRow("same size") << 5 << 5;
    QTest::newRow("to nothing") << 4 << 0;
}

void TestRules::fitting()
{
    QFETCH(int, from);
    QFETCH(int, to);

    MemTable table = allocationTableLayout();
    fitAllocation(table, u'A', from);
    table.setValue(0, allocation_field::code, u"ALG_"_s);
    // fitAllocation returns true only when the row count changes.
    QCOMPARE(fitAllocation(table, u'C', to), from != to);
    QCOMPARE(table.rowCount(), to);
    for (int row = 0; row < to; ++row) {
        QCOMPARE(table.text(row, allocation_field::question), QString::number(row + 1));
        QCOMPARE(table.text(row, allocation_field::paddedQuestion),
                 QString::number(row + 1).rightJustified(3, u'0'));
        // Every surviving row takes the new sheet letter C, even in the same-size case where the
        // call returns false.
        QCOMPARE(table.text(row, allocation_field::level), u"C"_s);
        QCOMPARE(table.text(row, allocation_field::sheet), u"C"_s);
        // Rows that survive the fit keep their painting: the code set on row 0 before the fit is
        // still there.
        QCOMPARE(table.text(row, allocation_field::code), row == 0 ? u"ALG_"_s : QString());
        if (row > 0)
            QCOMPARE(table.integer(row, allocation_field::colour), win_colour::White);
    }
    // The fitted table must survive writing to an image and reading it back unchanged.
    auto stored = readAllocation(allocationImage(table));
    QVERIFY(stored);
    QCOMPARE(stored.value(), table);
}

void TestRules::painterCandidates_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("painted");
    QTest::addColumn<QString>("message");

    // {4, 0} gives sheet A 4 questions, so a leaf on A offers cells 1 to 4 and paints those in its
    // members, 1 and 3.
    QTest::newRow("leaf") << u"M1"_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}
                          << QStringList{u"1"_s, u"3"_s} << QString();
    // The root offers the level-1 rows as cells and paints those it names, here only MAT.
    QTest::newRow("root") << u"GER"_s << QStringList{u"MAT"_s, u"POR"_s} << QStringList{u"MAT"_s}
                          << QString();
    // An inner row offers the sheet leaves M1, M2 and P1 but not the R row RED1, and paints its
    // own members.
    QTest::newRow("inner") << u"MAT"_s << QStringList{u"M1"_s, u"M2"_s, u"P1"_s}
                           << QStringList{u"M1"_s, u"M2"_s} << QString();
    // P1 is on sheet B, which has no questions, so there are no cells and the painter asks for
    // values.
    QTest::newRow("leaf of a sheet without questions")
        << u"P1"_s << QStringList() << QStringList() << u"defina valores para esta linha"_s;
    QTest::newRow("empty level") << u"NOV"_s << QStringList() << QStringList()
                                 << u"defina valores para esta linha"_s;
    // Essay components cannot be painted, and get their own fault.
    QTest::newRow("essay component") << u"RED1"_s << QStringList() << QStringList() << u"NV não válido"_s;
}

void TestRules::painterCandidates()
{
    QFETCH(QString, code);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, painted);
    QFETCH(QString, message);

    MemTable rules = newRuleSheet();
    rules.setValue(0, rule_field::members, u"MAT"_s);
    addRule(rules, u"1"_s, u"MAT"_s, u"M1-M2"_s);
    addRule(rules, u"1"_s, u"POR"_s, u"P1"_s);
    addRule(rules, u"A"_s, u"M1"_s, u"1-3"_s);
    addRule(rules, u"A"_s, u"M2"_s, u"2"_s);
    addRule(rules, u"B"_s, u"P1"_s, QString());
    addRule(rules, u"R"_s, u"RED1"_s, u"100"_s);
    addRule(rules, QString(), u"NOV"_s, QString());

    // The last argument holds the question counts of sheets A and B in that order.
    const PainterCells result = painterCells(rules, rules.find(rule_field::code, code), {4, 0});
    QStringList texts;
    QStringList paintedTexts;
    for (const PainterCell& cell : result.cells) {
        texts.append(cell.text);
        if (cell.painted)
            paintedTexts.append(cell.text);
    }
    QCOMPARE(texts, cells);
    QCOMPARE(paintedTexts, painted);

    RecordingNotifier notifier;
    notifyPainterFault(result.fault, notifier);
    QCOMPARE(notifier.lastAviso().text, message);
}

void TestRules::painterWritesMembersInCellOrder()
{
    MemTable rules = newRuleSheet();
    addRule(rules, u"A"_s, u"A"_s, u"9-2"_s);
    PainterCells result = painterCells(rules, 1, {12});
    QCOMPARE(result.cells.size(), 12);
    result.cells[10].painted = true;
    result.cells[1].painted = false;
    // Members "9-2" paint questions 2 and 9. Cell 10 is question 11 and cell 1 is question 2, so
    // after the toggles 9 and 11 remain, written in cell order and not in the original member
    // order.
    QCOMPARE(paintedMembers(result.cells), u"9-11"_s);
}

void TestRules::ruleFiles()
{
    // The proposed name is the prefix, an underscore and the date as yyyyMMdd, with the .regra
    // suffix.
    QCOMPARE(proposedRuleFileName(u"PROVA_12"_s, QDate(2026, 3, 5)), u"PROVA_12_20260305.regra"_s);

    QTemporaryDir dir;
    const MemTable rules = ruleModel(RuleModel::Exemplo);
    const QString path = dir.filePath(u"a.regra"_s);
    QVERIFY(saveRuleFile(rules, path));
    auto loaded = loadRuleFile(path);
    QVERIFY(loaded);
    QCOMPARE(loaded.value(), rules);

    QFile damaged(dir.filePath(u"b.regra"_s));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(40, '\x07'));
    damaged.close();
    // Both a file of arbitrary bytes and a path that does not exist must fail to load instead of
    // giving an empty sheet.
    QVERIFY(!loadRuleFile(damaged.fileName()));
    QVERIFY(!loadRuleFile(dir.filePath(u"missing.regra"_s)));
}

void TestRules::kelumImport()
{
    MemTable rules = ruleModel(RuleModel::Enem);
    // The expected keys show # read as +, = read as a blank and line breaks splitting keys, and
    // only the first two lines are kept.
    const QByteArray keys = "ABC#D=E\r\n#=#\r\nterceira linha\r\n";
    // The rule table goes in an entry named "regra" and the answer keys in one named "gaba".
    const QByteArray file = kelumFile({{"regra", memtable_image::write(rules)}, {"gaba", keys}});

    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.regraKelum"_s);
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    auto imported = importKelum(path);
    QVERIFY2(imported, qPrintable(imported.error()));
    QCOMPARE(imported.value().keys, (QStringList{u"ABC+D E"_s, u"+ +"_s}));
    QCOMPARE(imported.value().rules, rules);
}

void TestRules::kelumDamaged_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray rules = memtable_image::write(ruleModel(RuleModel::Basico));
    const QByteArray good = kelumFile({{"gaba", "AB"}, {"regra", rules}});
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QTest::newRow("noise") << test::pseudoRandomBytes(300, 7);
    QTest::newRow("no rule entry") << kelumFile({{"gaba", "AB"}});
    QTest::newRow("rule entry not a table") << kelumFile({{"gaba", "AB"}, {"regra", "nada"}});
    // This file is enciphered with a key instead of carrying the plain flag, which readKelum must
    // refuse.
    QTest::newRow("enciphered") << packed::pack(rules, "uma chave", "regra");
}

void TestRules::kelumDamaged()
{
    QFETCH(QByteArray, file);
    QVERIFY(!readKelum(file));
}

void TestRules::filesWithCodesMeetingResultColumns_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // empty when the sheet loads

    // Fr meets the result column fr although only the case differs.
    QTest::newRow("unit column") << u"Fr"_s
                                 << u"código Fr coincide com a coluna fr das tabelas de resultado"_s;
    QTest::newRow("order column") << u"ORDEM"_s
                                  << u"código ORDEM coincide com a coluna ordem das tabelas de resultado"_s;
    QTest::newRow("answers of sheet B")
        << u"_b"_s << u"código _b coincide com a coluna _B das tabelas de resultado"_s;
    QTest::newRow("points of MAT") << u"P_MAT"_s
                                   << u"código P_MAT coincide com a coluna de pontos P_MAT do código MAT"_s;
    // mat and the leaf MAT differ only in case, which result columns do not tell apart.
    QTest::newRow("MAT in lower case")
        << u"mat"_s
        << u"código MAT coincide com o código mat (maiúsculas e minúsculas não distinguem colunas)"_s;
    // The same code on two sheets is allowed, because it names the same result column.
    QTest::newRow("MAT again, as on a second sheet") << u"MAT"_s << QString();
    QTest::newRow("a code of its own") << u"FIS"_s << QString();
}

// Rule files and Kelum rules come from elsewhere: a code that would meet a result column is refused
// when they are read, before the editor takes them.
void TestRules::filesWithCodesMeetingResultColumns()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    MemTable rules = newRuleSheet();
    // The root names both leaves, so the tested code is reachable from it.
    rules.setValue(rootRow(rules), rule_field::members, u"MAT-"_s + code);
    addRule(rules, u"A"_s, u"MAT"_s, u"1-2"_s);
    addRule(rules, u"B"_s, code, u"1-2"_s);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"regra.regra"_s);
    QVERIFY(saveRuleFile(rules, path));
    const auto loaded = loadRuleFile(path);
    // The same table goes through both readers, and each must refuse it with the same message.
    const auto imported = readKelum(kelumFile({{"gaba", "AB"}, {"regra", memtable_image::write(rules)}}));
    if (message.isEmpty()) {
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QVERIFY2(imported, qPrintable(imported.error()));
        return;
    }
    QVERIFY(!loaded);
    QCOMPARE(loaded.error(), message);
    QVERIFY(!imported);
    QCOMPARE(imported.error(), message);
}

void TestRules::cleanupDropsInvalidLevels()
{
    MemTable rules = newRuleSheet();
    addRule(rules, u"A"_s, u"A1"_s, u"1"_s);
    addRule(rules, u"Q"_s, u"Q1"_s, u"1"_s);
    addRule(rules, QString(), u"E1"_s, u"1"_s);
    addRule(rules, u"R"_s, u"R1"_s, u"1"_s);
    addRule(rules, u"5"_s, u"N5"_s, u"A1"_s);
    // Q, which is past the last leaf letter P, and the empty level are dropped. Levels A, R and 5
    // stay, as does the root GER.
    dropInvalidLevels(rules);
    QStringList codes;
    for (int row = 0; row < rules.rowCount(); ++row)
        codes.append(rules.text(row, rule_field::code));
    QCOMPARE(codes, (QStringList{u"GER"_s, u"A1"_s, u"R1"_s, u"N5"_s}));

    orderRules(rules);
    // After ordering, the numeric level row N5 comes right after the root, ahead of the A and R
    // rows.
    QCOMPARE(rules.text(1, rule_field::code), u"N5"_s);
}

QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"

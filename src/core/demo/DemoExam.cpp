/*
 * Builds a made-up exam from one seeded Dice and turns it into the project set-up document.
 * makeDemoExam draws, in a fixed order, the base keys of two sheets, the shuffled booklets of the
 * first, then each student's identity, skill and answers. All draws come from the same Dice, so
 * adding, removing or moving a draw changes everything drawn after it for a given seed.
 * DemoSheet::rightAt ties a student's booklet order back to the keys. DemoExam::document writes
 * the sheets, subjects and roster as JSON but leaves out the students' answers, which stay in
 * memory.
 */
#include "core/demo/DemoExam.h"

#include "core/demo/Dice.h"

#include <QJsonArray>

#include <algorithm>
#include <numeric>

namespace corvela::demo {

namespace {

// The answer letters, indexed by the draws in randomKey and wrongLetter. Both draw with whole(0,
// 4), so a longer or shorter string needs those bounds changed with it.
const QString kOptions = QStringLiteral("ABCDE");
// Highest booklet number. shuffledBooklets stores booklets 2 up to kBooklets, and student booklets
// are drawn with whole(1, kBooklets), where 1 is the base version with the sheet's own key.
constexpr int kBooklets = 4;

// The function-local static builds the list once, on first use, and hands out a reference to it.
// The student loop draws indices against the list's size, so names can be added or removed freely.
const QStringList& firstNames()
{
    static const QStringList names{
        QStringLiteral("Ana"),      QStringLiteral("Bruno"),   QStringLiteral("Carla"),
        QStringLiteral("Davi"),     QStringLiteral("Eduarda"), QStringLiteral("Felipe"),
        QStringLiteral("Gabriela"), QStringLiteral("Heitor"),  QStringLiteral("Isabela"),
        QStringLiteral("João"),     QStringLiteral("Larissa"), QStringLiteral("Lucas"),
        QStringLiteral("Mariana"),  QStringLiteral("Mateus"),  QStringLiteral("Natália"),
        QStringLiteral("Otávio"),   QStringLiteral("Paula"),   QStringLiteral("Rafael"),
        QStringLiteral("Sofia"),    QStringLiteral("Thiago"),  QStringLiteral("Valéria"),
        QStringLiteral("Vinícius")};
    return names;
}

// Drawn twice for each student, so a full name may repeat the same surname.
const QStringList& surnames()
{
    static const QStringList names{
        QStringLiteral("Almeida"), QStringLiteral("Barbosa"),  QStringLiteral("Cardoso"),
        QStringLiteral("Costa"),   QStringLiteral("Ferreira"), QStringLiteral("Gomes"),
        QStringLiteral("Lima"),    QStringLiteral("Martins"),  QStringLiteral("Oliveira"),
        QStringLiteral("Pereira"), QStringLiteral("Ribeiro"),  QStringLiteral("Rocha"),
        QStringLiteral("Santos"),  QStringLiteral("Silva"),    QStringLiteral("Souza"),
        QStringLiteral("Araújo")};
    return names;
}

// The three subjects with bare sector codes. The sheets' per-question lists use the same codes
// with "_" appended, and fitDemoCodes may rename both together.
QList<DemoSubject> demoSubjects()
{
    return {{QStringLiteral("LPO"),
             QStringLiteral("Português"),
             QStringLiteral("Língua Portuguesa"),
             0x0000C0,
             {{QStringLiteral("LEI"), QStringLiteral("Leitura")},
              {QStringLiteral("GRA"), QStringLiteral("Gramática")}}},
            {QStringLiteral("MTM"),
             QStringLiteral("Matemática"),
             QStringLiteral("Matemática"),
             0xC00000,
             {{QStringLiteral("ALG"), QStringLiteral("Álgebra")},
              {QStringLiteral("GEO"), QStringLiteral("Geometria")},
              {QStringLiteral("NUM"), QStringLiteral("Números")}}},
            {QStringLiteral("CNT"),
             QStringLiteral("Ciências"),
             QStringLiteral("Ciências da Natureza"),
             0x008000,
             {{QStringLiteral("VID"), QStringLiteral("Vida")},
              {QStringLiteral("TER"), QStringLiteral("Terra")}}}};
}

// Draws one letter per question, each on its own, so a key can repeat letters. A question count of
// 0 gives an empty key.
QString randomKey(Dice& dice, int questions)
{
    QString key;
    for (int q = 0; q < questions; ++q)
        key += kOptions.at(dice.whole(0, 4));
    return key;
}

// Ten questions a sector, in the order given.
QStringList allotted(const QStringList& sectors)
{
    // Each entry is the sector code with "_" appended, the form the catalogue's sector codes take,
    // so the allocation step can look it up directly. Four sectors give 40 questions, and that
    // count then sets the key length.
    QStringList perQuestion;
    for (const QString& sector : sectors)
        for (int i = 0; i < 10; ++i)
            perQuestion.append(sector + u'_');
    return perQuestion;
}

// Each booklet from 2 to kBooklets gets a random permutation of positions 1..questions and its own
// random key; booklet 1 is never stored. Example with 3 questions: order [3, 1, 2] puts base
// question 1 at position 3 of that booklet.
QList<DemoBooklet> shuffledBooklets(Dice& dice, int questions)
{
    QList<DemoBooklet> booklets;
    for (int number = 2; number <= kBooklets; ++number) {
        DemoBooklet booklet;
        booklet.number = number;
        std::vector<int> order(questions);
        std::iota(order.begin(), order.end(), 1);
        // std::shuffle needs a uniform random bit generator; using the Dice's engine keeps the
        // shuffle inside the same seeded sequence.
        std::shuffle(order.begin(), order.end(), dice.engine());
        booklet.positions = QList<int>(order.begin(), order.end());
        // The booklet's letters are drawn fresh, not taken from the base key, so the right letter
        // of a base question may differ from booklet to booklet.
        booklet.letters = randomKey(dice, questions);
        booklets.append(booklet);
    }
    return booklets;
}

// Redraws until the letter differs from right; with five options, each draw succeeds four times in
// five. If right is a null QChar because rightAt found nothing, the first drawn letter already
// differs and is returned.
QChar wrongLetter(Dice& dice, QChar right)
{
    QChar letter = right;
    while (letter == right)
        letter = kOptions.at(dice.whole(0, 4));
    return letter;
}

} // namespace

// Finds the booklet by number and maps the booklet position back to the base question stored at
// that position, then returns that booklet's letter for it. Example: positions [2, 1, 3] with
// position 1 give base index 1, so letters.at(1). A position the booklet lacks gives a null QChar.
// A booklet number with no entry, including 1, falls through to the base key, which is also null
// outside 1..questions.
QChar DemoSheet::rightAt(int booklet, int position) const
{
    for (const DemoBooklet& b : booklets) {
        if (b.number != booklet)
            continue;
        const int base = int(b.positions.indexOf(position));
        return base < 0 ? QChar() : b.letters.at(base);
    }
    return position >= 1 && position <= key.size() ? key.at(position - 1) : QChar();
}

DemoExam makeDemoExam(const QString& name, int studentCount, quint32 seed)
{
    Dice dice(seed);
    DemoExam exam;
    exam.name = name;
    exam.subjects = demoSubjects();

    // The first sheet has four sectors (40 questions) and booklets. Its key must be drawn before
    // its booklets, because shuffledBooklets sizes them by first.questions(), which is the key's
    // length.
    DemoSheet first;
    first.letter = u'A';
    first.formRef = QStringLiteral("A4Q_R100_C4");
    first.sectors = allotted(
        {QStringLiteral("LEI"), QStringLiteral("GRA"), QStringLiteral("ALG"), QStringLiteral("GEO")});
    first.key = randomKey(dice, int(first.sectors.size()));
    first.booklets = shuffledBooklets(dice, first.questions());
    // The second sheet has 30 questions and no booklets, so every student answers it in base
    // order.
    DemoSheet second;
    second.letter = u'B';
    second.formRef = QStringLiteral("A4Q_R120");
    second.sectors = allotted({QStringLiteral("NUM"), QStringLiteral("VID"), QStringLiteral("TER")});
    second.key = randomKey(dice, int(second.sectors.size()));
    exam.sheets = {first, second};

    // Hard scans are handed out in this fixed rotation, not drawn. Only whether a sheet gets one
    // is random, and nextHard cycles through the eight kinds across all students and sheets.
    const QList<Degradation> hard{Degradation::Skew,    Degradation::Turn90, Degradation::Turn180,
                                  Degradation::Scan150, Degradation::Jpeg40, Degradation::Noise,
                                  Degradation::Phone,   Degradation::Shadow};
    int nextHard = 0;
    for (int i = 0; i < studentCount; ++i) {
        DemoStudent student;
        // Student numbers count up from 100001 and are zero-padded to seven digits, so i = 0 gives
        // "0100001" and numbers never repeat within one exam.
        student.na = QStringLiteral("%1").arg(100001 + i, 7, 10, QLatin1Char('0'));
        student.nome = firstNames().at(dice.whole(0, int(firstNames().size()) - 1)) + u' ' +
                       surnames().at(dice.whole(0, int(surnames().size()) - 1)) + u' ' +
                       surnames().at(dice.whole(0, int(surnames().size()) - 1));
        student.fr = dice.chance(0.5) ? QStringLiteral("0001") : QStringLiteral("0002");
        student.gr = QStringLiteral("009");
        student.sl = QString(QChar(u'A' + dice.whole(0, 2)));
        student.booklet = dice.whole(1, kBooklets);
        // How well the student knows the matter: the chance of each answer being right.
        const double skill = dice.real(0.3, 0.95);
        for (const DemoSheet& sheet : exam.sheets) {
            DemoAnswers answers;
            // A sheet without booklets is answered in base order (booklet 1), whatever booklet the
            // student drew.
            const int booklet = sheet.booklets.isEmpty() ? 1 : student.booklet;
            for (int position = 1; position <= sheet.questions(); ++position) {
                const QChar right = sheet.rightAt(booklet, position);
                // marked is built in the student's booklet order. Position p gets the letter that
                // is right at p in that booklet, or, with chance 1 - skill, a different letter.
                answers.marked += dice.chance(skill) ? right : wrongLetter(dice, right);
            }
            // On about one sheet in fifteen, one question's letter is overwritten with "*". The
            // letter drawn there is lost, so the known answers carry the "*" as well.
            if (dice.chance(1.0 / 15)) {
                answers.doubtful = true;
                answers.marked[dice.whole(0, sheet.questions() - 1)] = u'*';
            }
            if (dice.chance(1.0 / 8))
                answers.degradation = hard.at(nextHard++ % hard.size());
            // The sheet's own seed is taken from the Dice, so it too follows from the exam's seed.
            answers.seed = quint32(dice.whole(0, 0x7fffffff));
            student.sheets.append(answers);
        }
        exam.students.append(student);
    }
    return exam;
}

// Each sheet becomes an object holding its base key. A sheet with booklets also gets one row per
// base question, and for each booklet n that row holds "tn", the question's position there, and
// "gn", its letter there. With booklets 2..4 a row has t2, g2, t3, g3, t4 and g4.
QJsonObject DemoExam::document() const
{
    QJsonArray sheetArray;
    for (const DemoSheet& sheet : sheets) {
        QJsonObject object{{QStringLiteral("key"), sheet.key}};
        if (!sheet.booklets.isEmpty()) {
            QJsonArray rows;
            // Rows are indexed by base question, so each booklet's positions and letters must hold
            // questions() entries.
            for (int q = 0; q < sheet.questions(); ++q) {
                QJsonObject row;
                for (const DemoBooklet& booklet : sheet.booklets) {
                    row.insert(QStringLiteral("t%1").arg(booklet.number), booklet.positions.at(q));
                    row.insert(QStringLiteral("g%1").arg(booklet.number), QString(booklet.letters.at(q)));
                }
                rows.append(row);
            }
            object.insert(QStringLiteral("booklets"), rows);
        }
        sheetArray.append(object);
    }
    QJsonArray subjectArray;
    for (const DemoSubject& subject : subjects) {
        QJsonArray sectorArray;
        for (const DemoSector& sector : subject.sectors)
            sectorArray.append(QJsonObject{{QStringLiteral("code"), sector.code},
                                           {QStringLiteral("shortName"), sector.shortName}});
        subjectArray.append(QJsonObject{{QStringLiteral("code"), subject.code},
                                        {QStringLiteral("shortName"), subject.shortName},
                                        {QStringLiteral("name"), subject.name},
                                        {QStringLiteral("colour"), subject.colour},
                                        {QStringLiteral("sectors"), sectorArray}});
    }
    // Only the roster fields go in; the students' booklets and answers stay out of the document.
    QJsonArray studentArray;
    for (const DemoStudent& student : students)
        studentArray.append(QJsonObject{{QStringLiteral("na"), student.na},
                                        {QStringLiteral("nome"), student.nome},
                                        {QStringLiteral("fr"), student.fr},
                                        {QStringLiteral("gr"), student.gr},
                                        {QStringLiteral("sl"), student.sl}});
    // The project-level booklets flag is true as soon as any sheet has booklets.
    const bool usesBooklets = std::any_of(sheets.cbegin(), sheets.cend(),
                                          [](const DemoSheet& sheet) { return !sheet.booklets.isEmpty(); });
    // rosterName() lower-cases the exam name, so "Demo01" gives the roster "demo01".
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("description"), QStringLiteral("Simulado de demonstração")},
                       {QStringLiteral("group"), QStringLiteral("9ano")},
                       {QStringLiteral("roster"), rosterName()},
                       {QStringLiteral("sectorisation"), QStringLiteral("automática")},
                       {QStringLiteral("booklets"), usesBooklets},
                       {QStringLiteral("sheets"), sheetArray},
                       {QStringLiteral("subjects"), subjectArray},
                       {QStringLiteral("students"), studentArray}};
}

} // namespace corvela::demo

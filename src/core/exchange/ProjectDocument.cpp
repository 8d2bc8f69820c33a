/*
 * Turns a project document, given as a JSON object, into a ProjectDocument, checking each field as
 * the project, subject and roster editors would. readProjectDocument runs its readers in a fixed
 * order over one shared JsonFields: header, sheets, subjects, rules, students, cards. Later
 * readers use earlier results: sheets need the booklets flag, rules need each sheet's question
 * count, and cards need the sheet count and the essay flag. Each reader stops at the first fault,
 * and only that fault is returned.
 */
#include "core/exchange/ProjectDocument.h"

#include "core/batch/CardMaps.h"
#include "core/common/FieldText.h"
#include "core/exchange/DocumentRules.h"
#include "core/exchange/JsonFields.h"
#include "core/project/BookletTable.h"
#include "core/project/KeyGrid.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetTable.h"
#include "core/rules/BasicRule.h"
#include "core/subjects/SubjectCodes.h"
#include "core/subjects/SubjectForm.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>

namespace corvela::exchange {

namespace {

// Limits, in characters, for the paragraph fields and the group.
constexpr int MaxLongText = 2000;
constexpr int MaxGroup = 10;

// The project editor's own checks, one field at a time on an otherwise valid form, so that a
// refusal names the field it is about.
void checkFormField(JsonFields& fields, const QString& path, int currentYear,
                    const std::function<void(project::ProjectForm&)>& set)
{
    // Every field except the one the caller sets keeps the new form's value, plus a fixed name, so
    // a refusal points at the field under test.
    project::ProjectForm probe = project::newProjectForm(currentYear);
    probe.name = QStringLiteral("p");
    set(probe);
    // The probe is checked as a new project.
    const auto checked = project::checkProjectForm(probe, project::FormMode::New);
    if (!checked)
        fields.fail(path, checked.error());
}

void readHeader(JsonFields& fields, const QJsonObject& o, int currentYear, ProjectDocument& doc)
{
    project::ProjectForm& form = doc.form;
    // Starts from the editor's defaults for this year, which year and roster fall back to when the
    // document leaves them out.
    form = project::newProjectForm(currentYear);
    form.name = fields.required(o, {}, "name", project::MaxProjectName);
    form.description = fields.text(o, {}, "description", MaxLongText, {}, FieldShape::Paragraph);
    form.group = fields.text(o, {}, "group", MaxGroup);
    form.observations = fields.text(o, {}, "observations", MaxLongText, {}, FieldShape::Paragraph);
    form.year = fields.text(o, {}, "year", 4, form.year);
    form.roster = fields.text(o, {}, "roster", project::MaxRosterName, form.roster);
    // Without a rule sheet of its own the project gets the basic one, which only the basic
    // sectorisation keeps in step with the keys.
    const QString sectorisation =
        fields.has(o, "rules") ? form.sectorisation : project::sectorisationText(QStringLiteral("B"));
    // A sectorisation given in the document wins over either default.
    form.sectorisation = fields.text(o, {}, "sectorisation", 20, sectorisation);
    form.essay = fields.flag(o, {}, "essay");
    doc.booklets = fields.flag(o, {}, "booklets");
    // The field checks need a form that was read without fault.
    if (fields.failed())
        return;
    // Only the first refused field is reported, in the order name, year, roster, sectorisation.
    // Each lambda copies one field of the read form into the probe.
    checkFormField(fields, QStringLiteral("name"), currentYear,
                   [&](project::ProjectForm& p) { p.name = form.name; });
    checkFormField(fields, QStringLiteral("year"), currentYear,
                   [&](project::ProjectForm& p) { p.year = form.year; });
    checkFormField(fields, QStringLiteral("roster"), currentYear,
                   [&](project::ProjectForm& p) { p.roster = form.roster; });
    checkFormField(fields, QStringLiteral("sectorisation"), currentYear,
                   [&](project::ProjectForm& p) { p.sectorisation = form.sectorisation; });
}

QString readKey(JsonFields& fields, const QJsonObject& o, const QString& path)
{
    // The key's length sets the sheet's question count, which is at most project::MaxQuestions.
    // storedKey turns the key into its stored form before the characters are checked.
    const QString key =
        project::storedKey(fields.required(o, path, "key", project::MaxQuestions, FieldShape::Positions));
    // A character is valid when keyCharacter returns it unchanged. The fault counts questions from
    // 1, so the first character is question 1.
    for (qsizetype i = 0; i < key.size() && !fields.failed(); ++i)
        if (project::KeyGrid::keyCharacter(key.at(i)) != key.at(i))
            fields.fail(JsonFields::at(path, QStringLiteral("key")),
                        QStringLiteral("caractere inválido '%1' na questão %2").arg(key.at(i)).arg(i + 1));
    return key;
}

MemTable readBooklet(JsonFields& fields, const QJsonArray& rows, const QString& path, int questions)
{
    MemTable booklet = project::bookletLayout();
    // One row per question of the key is needed: a key of 20 questions with 19 rows is refused
    // before any row is read.
    if (rows.size() != questions) {
        fields.fail(path, QStringLiteral("esperadas %1 linhas, uma por questão do gabarito; há %2")
                              .arg(questions)
                              .arg(rows.size()));
        return booklet;
    }
    for (qsizetype i = 0; i < rows.size() && !fields.failed(); ++i) {
        const QString rowPath = JsonFields::at(path, i);
        const QJsonObject o = fields.object(rows.at(i), rowPath);
        fields.keys(o, rowPath, {"t2", "t3", "t4", "t5", "g2", "g3", "g4", "g5"});
        // The row's first value is the question number, counting from 1.
        const int row = booklet.appendRow({int(i + 1)});
        for (int number = project::FirstBooklet; number <= project::LastBooklet; ++number) {
            // JsonFields takes keys as char pointers, so the field names are held as Latin-1 bytes
            // that stay alive through the reads below.
            const QByteArray position = project::positionField(number).toLatin1();
            const QByteArray letter = project::letterField(number).toLatin1();
            booklet.setValue(
                row, project::positionField(number),
                fields.integer(o, rowPath, position.constData(), 0, project::MaxQuestions).value_or(0));
            // At most one letter, which must pass the same test as the key's characters; an empty
            // letter is stored as it is.
            const QString given = fields.text(o, rowPath, letter.constData(), 1, {}, FieldShape::Positions);
            if (!given.isEmpty() && project::KeyGrid::keyCharacter(given.at(0)) != given.at(0))
                fields.fail(JsonFields::at(rowPath, project::letterField(number)),
                            QStringLiteral("letra inválida '%1'").arg(given));
            booklet.setValue(row, project::letterField(number), given);
        }
    }
    return booklet;
}

void readSheets(JsonFields& fields, const QJsonObject& o, ProjectDocument& doc)
{
    const QString path = QStringLiteral("sheets");
    const QJsonArray sheets = fields.array(o, {}, "sheets");
    // A missing sheets list reads as empty and so is refused; the fault names the allowed range.
    if (!fields.failed() && (sheets.isEmpty() || sheets.size() > project::MaxSheets))
        fields.fail(path, QStringLiteral("de 1 a %1 folhas").arg(project::MaxSheets));
    for (qsizetype i = 0; i < sheets.size() && !fields.failed(); ++i) {
        const QString sheetPath = JsonFields::at(path, i);
        const QJsonObject sheet = fields.object(sheets.at(i), sheetPath);
        fields.keys(sheet, sheetPath, {"key", "booklets"});
        SheetDocument read;
        read.key = readKey(fields, sheet, sheetPath);
        const QString bookletPath = JsonFields::at(sheetPath, QStringLiteral("booklets"));
        // Booklet rows given for a project without booklets are refused, not dropped.
        if (fields.has(sheet, "booklets") && !doc.booklets)
            fields.fail(bookletPath, QStringLiteral("o projeto não tem cadernos (\"booklets\": true)"));
        const QJsonArray booklet = fields.array(sheet, sheetPath, "booklets");
        // In a project with booklets, a sheet without its own booklet rows gets the normalised
        // layout for its question count.
        if (!fields.failed() && doc.booklets)
            read.booklet = fields.has(sheet, "booklets")
                               ? readBooklet(fields, booklet, bookletPath, int(read.key.size()))
                               : project::normalisedBooklet(project::bookletLayout(), int(read.key.size()));
        doc.sheets.append(read);
    }
    // The form holds the sheet count as text.
    doc.form.sheets = QString::number(doc.sheets.size());
}

void readSubjects(JsonFields& fields, const QJsonObject& o, ProjectDocument& doc)
{
    const QString path = QStringLiteral("subjects");
    const QJsonArray subjects = fields.array(o, {}, "subjects");
    // One set holds the subject and sector codes of the whole document, so a sector may not repeat
    // the code of any subject or sector.
    QSet<QString> sectorCodes;
    for (qsizetype i = 0; i < subjects.size() && !fields.failed(); ++i) {
        const QString subjectPath = JsonFields::at(path, i);
        const QJsonObject s = fields.object(subjects.at(i), subjectPath);
        fields.keys(s, subjectPath, {"code", "shortName", "name", "colour", "sectors"});
        SubjectDocument subject;
        // Codes are stored trimmed. A missing name takes the short name.
        subject.code = fields.required(s, subjectPath, "code", subjects::CodeLength).trimmed();
        subject.shortName = fields.required(s, subjectPath, "shortName", subjects::ShortNameLength);
        subject.name = fields.text(s, subjectPath, "name", subjects::NameLength, subject.shortName);
        subject.colour =
            fields.integer(s, subjectPath, "colour", 0, std::numeric_limits<int>::max()).value_or(0);
        // The catalogue editor's checks; the subject's first sector takes its code.
        subjects::SubjectForm form;
        form.codM = subject.code;
        form.nomeCurto = subject.shortName;
        // formRefusal returns an empty text for an acceptable form and the refusal message
        // otherwise.
        if (!fields.failed() && !subjects::formRefusal(form).isEmpty())
            fields.fail(subjectPath, subjects::formRefusal(form));
        if (!fields.failed() && sectorCodes.contains(subject.code))
            fields.fail(JsonFields::at(subjectPath, QStringLiteral("code")),
                        QStringLiteral("código repetido"));
        sectorCodes.insert(subject.code);
        const QJsonArray sectors = fields.array(s, subjectPath, "sectors");
        for (qsizetype j = 0; j < sectors.size() && !fields.failed(); ++j) {
            const QString sectorPath =
                JsonFields::at(JsonFields::at(subjectPath, QStringLiteral("sectors")), j);
            const QJsonObject t = fields.object(sectors.at(j), sectorPath);
            fields.keys(t, sectorPath, {"code", "shortName", "name"});
            SectorDocument sector;
            sector.code = fields.required(t, sectorPath, "code", subjects::CodeLength).trimmed();
            sector.shortName = fields.required(t, sectorPath, "shortName", subjects::ShortNameLength);
            sector.name = fields.text(t, sectorPath, "name", subjects::NameLength, sector.shortName);
            subjects::SubjectForm sectorForm;
            // Checked as a sector of the subject being read.
            sectorForm.kind = subjects::SubjectForm::Kind::Sector;
            sectorForm.codM = subject.code;
            sectorForm.codS = sector.code;
            sectorForm.nomeCurto = sector.shortName;
            if (!fields.failed() && !subjects::formRefusal(sectorForm).isEmpty())
                fields.fail(sectorPath, subjects::formRefusal(sectorForm));
            if (!fields.failed() && sectorCodes.contains(sector.code))
                fields.fail(JsonFields::at(sectorPath, QStringLiteral("code")),
                            QStringLiteral("código repetido"));
            sectorCodes.insert(sector.code);
            subject.sectors.append(sector);
        }
        doc.subjects.append(subject);
    }
}

void readStudents(JsonFields& fields, const QJsonObject& o, ProjectDocument& doc)
{
    const QString path = QStringLiteral("students");
    const QJsonArray students = fields.array(o, {}, "students");
    // na identifies a student, so a second student with the same na is refused.
    QSet<QString> numbers;
    for (qsizetype i = 0; i < students.size() && !fields.failed(); ++i) {
        const QString studentPath = JsonFields::at(path, i);
        const QJsonObject s = fields.object(students.at(i), studentPath);
        fields.keys(s, studentPath, {"na", "nome", "numero", "fr", "gr", "sl"});
        // The lengths of the roster template's columns.
        StudentDocument student{
            fields.required(s, studentPath, "na", 10), fields.text(s, studentPath, "nome", 50),
            fields.text(s, studentPath, "numero", 15), fields.text(s, studentPath, "fr", 4),
            fields.text(s, studentPath, "gr", 3),      fields.text(s, studentPath, "sl", 1)};
        if (!fields.failed() && numbers.contains(student.na))
            fields.fail(JsonFields::at(studentPath, QStringLiteral("na")), QStringLiteral("aluno repetido"));
        numbers.insert(student.na);
        doc.students.append(student);
    }
}

QString readBookletMap(JsonFields& fields, const QJsonObject& o, const QString& path)
{
    // Expects one booklet digit per sheet, from 0 to 5. A short map is padded with '0' up to
    // MapLength, and a missing one becomes all '0'. For example, "12" gives booklet 1 for the
    // first sheet, 2 for the second and 0 after.
    const QString map = fields.text(o, path, "cad", batch::MapLength);
    for (const QChar c : map)
        if (c < u'0' || c > u'5') {
            fields.fail(JsonFields::at(path, QStringLiteral("cad")),
                        QStringLiteral("um dígito de caderno (0 a 5) por folha"));
            break;
        }
    return map.leftJustified(batch::MapLength, u'0');
}

void readAnswers(JsonFields& fields, const QJsonObject& o, const QString& path, const ProjectDocument& doc,
                 CardDocument& card)
{
    // A card without answers keeps an empty answer map.
    if (!fields.has(o, "answers"))
        return;
    const QString answersPath = JsonFields::at(path, QStringLiteral("answers"));
    const QJsonObject answers = fields.object(o.value(QStringLiteral("answers")), answersPath);
    for (auto it = answers.begin(); it != answers.end() && !fields.failed(); ++it) {
        const QString sheetPath = JsonFields::at(answersPath, it.key());
        // The key must be one sheet character. A longer key gives 0 and is refused like any sheet
        // out of range.
        const int sheet = it.key().size() == 1 ? project::sheetIndex(it.key().at(0)) : 0;
        if (sheet < 1 || sheet > doc.sheets.size()) {
            fields.fail(sheetPath, QStringLiteral("a folha não existe no projeto"));
            break;
        }
        if (!it.value().isString()) {
            fields.fail(sheetPath, QStringLiteral("esperado um texto"));
            break;
        }
        const QString raw = it.value().toString();
        // The limit is the text's own length, so only the Positions shape is checked here; the
        // length against the sheet is tested next.
        const Result<QString> given = fieldText(raw, int(raw.size()), FieldShape::Positions);
        if (!given) {
            fields.fail(sheetPath, given.error());
            break;
        }
        // Fewer answers than questions are accepted, and more are refused: 45 answers on a sheet
        // of 40 questions fails here.
        if (given.value().size() > doc.questionCount(sheet)) {
            fields.fail(sheetPath, QStringLiteral("%1 respostas; a folha tem %2 questões")
                                       .arg(given.value().size())
                                       .arg(doc.questionCount(sheet)));
            break;
        }
        // The reader writes capital letters and grading compares them as they are: a small letter
        // would count as wrong without a word, so the document is refused, saying where.
        const QString& text = given.value();
        // The position of the first small letter, which equals the text's size when there is none.
        // For "AbC" it is 1, reported as question 2.
        const qsizetype small =
            std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); }) - text.cbegin();
        if (small < text.size()) {
            fields.fail(sheetPath, QStringLiteral("resposta em minúscula '%1' na questão %2: use maiúsculas")
                                       .arg(text.at(small))
                                       .arg(small + 1));
            break;
        }
        // Keyed by sheet number, the form writeCards reads.
        card.answers.insert(sheet, text);
    }
}

void readCards(JsonFields& fields, const QJsonObject& o, ProjectDocument& doc)
{
    const QString path = QStringLiteral("cards");
    const QJsonArray cards = fields.array(o, {}, "cards");
    QSet<QString> numbers;
    for (qsizetype i = 0; i < cards.size() && !fields.failed(); ++i) {
        const QString cardPath = JsonFields::at(path, i);
        const QJsonObject c = fields.object(cards.at(i), cardPath);
        fields.keys(c, cardPath, {"na", "ngi", "cad", "answers", "redacao"});
        CardDocument card;
        // The lengths of the batch table's columns.
        card.na = fields.required(c, cardPath, "na", 10);
        // A second card of one student would be graded twice.
        if (!fields.failed() && numbers.contains(card.na))
            fields.fail(JsonFields::at(cardPath, QStringLiteral("na")),
                        QStringLiteral("cartão repetido do aluno"));
        numbers.insert(card.na);
        // ngi may be missing; writeCards then gives the card a stamp instead.
        card.ngi = fields.text(c, cardPath, "ngi", 15);
        card.cad = readBookletMap(fields, c, cardPath);
        if (!fields.failed())
            readAnswers(fields, c, cardPath, doc, card);
        // Essay text is allowed only when the header's essay flag is set, and holds at most 10
        // characters.
        if (!fields.failed() && fields.has(c, "redacao") && !doc.form.essay)
            fields.fail(JsonFields::at(cardPath, QStringLiteral("redacao")),
                        QStringLiteral("o projeto não tem redação (\"essay\": true)"));
        card.redacao = fields.text(c, cardPath, "redacao", 10);
        doc.cards.append(card);
    }
}

} // namespace

Result<ProjectDocument> readProjectDocument(const QJsonObject& document, int currentYear)
{
    JsonFields fields;
    // Unknown top-level keys are refused before any field is read.
    fields.keys(document, {},
                {"name", "description", "group", "observations", "year", "roster", "sectorisation", "essay",
                 "booklets", "sheets", "subjects", "rules", "students", "cards"});
    ProjectDocument doc;
    readHeader(fields, document, currentYear, doc);
    readSheets(fields, document, doc);
    readSubjects(fields, document, doc);
    // Rules are read only when header, sheets and subjects passed, since the question counts come
    // from the sheets. Without a rules key, the basic rule sheet for those counts is used.
    if (!fields.failed()) {
        QList<int> counts;
        // counts[i] is the question count of sheet i + 1, as readRules expects.
        for (int sheet = 1; sheet <= doc.sheets.size(); ++sheet)
            counts.append(doc.questionCount(sheet));
        doc.rules = fields.has(document, "rules")
                        ? readRules(fields, fields.array(document, {}, "rules"), counts)
                        : rules::basicRuleSheet(counts);
    }
    // Students and cards are still called after a fault, but their loops read nothing once fields
    // has failed.
    readStudents(fields, document, doc);
    readCards(fields, document, doc);
    // Only the first fault is returned, and the partly filled doc is dropped.
    if (fields.failed())
        return Result<ProjectDocument>::failure(fields.error());
    return doc;
}

} // namespace corvela::exchange

/*
 * Writes a read project document into the database. writeStudents merges the document's students
 * into a roster table, and writeCards turns each card into one row of the project's batch table.
 * Both send their statements through DataModule's data role, leave commit and rollback to the
 * caller's transaction, and return the first failing statement's error.
 */
#include "core/exchange/DocumentTables.h"

#include "core/batch/CardMaps.h"
#include "core/codecs/TimeStamp.h"
#include "core/data/DataModule.h"
#include "core/data/MultiRowInsert.h"
#include "core/project/ProjectNames.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace corvela::exchange {

Status writeStudents(data::DataModule& module, const QString& rosterTable, const QString& clientCode,
                     const QList<StudentDocument>& students)
{
    // The set of every na already in the roster decides, for each student, between an update and
    // an insert.
    auto present = module.exec(data::Role::Data, QStringLiteral("select na from ") + rosterTable);
    if (!present)
        return Status::failure(present.error());
    QSet<QString> known;
    while (present.value().next())
        known.insert(present.value().value(0).toString());

    QList<QVariantList> added;
    for (const StudentDocument& s : students) {
        if (!known.contains(s.na)) {
            // New rows are collected and inserted together at the end. Their values follow the
            // column list of the insert below, with ngi set to the client code followed by na.
            added.append({s.nome, s.na, s.numero, clientCode + s.na, s.fr, s.gr, s.sl});
            continue;
        }
        // Known students are updated straight away, one at a time by na, and the first failure
        // stops the write.
        auto updated = module.exec(data::Role::Data,
                                   QStringLiteral("update ") + rosterTable +
                                       QStringLiteral(" set nome=?, numero=?, fr=?, gr=?, sl=? where na=?"),
                                   {s.nome, s.numero, s.fr, s.gr, s.sl, s.na});
        if (!updated)
            return Status::failure(updated.error());
    }
    return data::insertRows(module, rosterTable,
                            {QStringLiteral("nome"), QStringLiteral("na"), QStringLiteral("numero"),
                             QStringLiteral("ngi"), QStringLiteral("fr"), QStringLiteral("gr"),
                             QStringLiteral("sl")},
                            added);
}

Status writeCards(data::DataModule& module, const batch::BatchLayout& layout, const ProjectDocument& doc)
{
    auto table = batch::batchTable(layout.reference);
    if (!table)
        return Status::failure(table.error());
    // The fixed columns come first, then one column per sheet named from the project, then redacao
    // when the project has an essay. Each row below is built in this same order.
    QStringList columns{QStringLiteral("na"), QStringLiteral("ngi"), QStringLiteral("tipo"),
                        QStringLiteral("tc"), QStringLiteral("cad"), QStringLiteral("fr"),
                        QStringLiteral("gr"), QStringLiteral("sl"),  QStringLiteral("nfi"),
                        QStringLiteral("x")};
    for (int sheet = 1; sheet <= doc.sheets.size(); ++sheet)
        columns.append(project::sheetName(layout.projectName, sheet));
    if (layout.essay)
        columns.append(QStringLiteral("redacao"));

    // These are pointers into doc.students, which outlives the loop. A card whose na matches no
    // student gets null fr, gr and sl.
    QHash<QString, const StudentDocument*> students;
    for (const StudentDocument& s : doc.students)
        students.insert(s.na, &s);
    stamp::DistinctGenerator stamps;
    QList<QVariantList> rows;
    for (const CardDocument& card : doc.cards) {
        QString tipo = batch::emptySheetMap();
        // Each sheet the card has answers for is marked in the sheet map with that sheet's letter.
        for (auto it = card.answers.cbegin(); it != card.answers.cend(); ++it)
            tipo = batch::markPosition(tipo, u'.', it.key(), project::sheetLetter(it.key()));
        const StudentDocument* student = students.value(card.na);
        // Each card takes one fresh stamp from a single generator, so the stamps differ. The stamp
        // is the card's nfi, and also its ngi when the card has none.
        const QString nfi = stamps.next();
        // Empty, not null: the flags are compared as text by the readers of the card.
        QVariantList row{card.na,
                         card.ngi.isEmpty() ? nfi : card.ngi,
                         tipo,
                         QStringLiteral(""),
                         card.cad,
                         student ? student->fr : QString(),
                         student ? student->gr : QString(),
                         student ? student->sl : QString(),
                         nfi,
                         QStringLiteral("")};
        // A sheet without answers gets null; given answers are written out against that sheet's
        // question count.
        for (int sheet = 1; sheet <= doc.sheets.size(); ++sheet)
            row.append(card.answers.contains(sheet) ? QVariant(batch::answerString(card.answers.value(sheet),
                                                                                   doc.questionCount(sheet)))
                                                    : QVariant());
        // An empty essay entry is stored as null.
        if (layout.essay)
            row.append(card.redacao.isEmpty() ? QVariant() : QVariant(card.redacao));
        rows.append(row);
    }
    return data::insertRows(module, table.value(), columns, rows);
}

} // namespace corvela::exchange

/*
 * Reads one case's saved row from the group report table and unpacks its two packed lists for the
 * coordinator report. readCase resolves the table name and selects the rows whose caso matches. It
 * demands exactly one such row, then decodes the materias and questoes blobs with memtable_image.
 * Each failure becomes a CaseOutcome with no reading and an error notice; a failed lookup or
 * unreadable data is shown for longer than an empty report.
 */
#include "core/correction/CaseReading.h"

#include "core/correction/ResultTables.h"
#include "core/data/SqlNames.h"
#include "core/memtable/MemTableImage.h"

#include <QSqlError>
#include <QSqlQuery>

namespace corvela::correction {

namespace {

// Failed lookups and unreadable data get a short read; an empty report needs only a glance.
constexpr Notice::Span LookupSpan = Notice::ShortRead;
constexpr Notice::Span EmptySpan = Notice::Glance;

CaseOutcome refused(QString message, Notice::Span span)
{
    return {std::nullopt, {Notice::Error, std::move(message), span}};
}

MemTable reportRowLayout()
{
    return MemTable({{QStringLiteral("cs"), FieldType::Text, 3},
                     {QStringLiteral("caso"), FieldType::Text, 30},
                     {QStringLiteral("materias"), FieldType::Blob},
                     {QStringLiteral("questoes"), FieldType::Blob},
                     {QStringLiteral("ok"), FieldType::Text, 2}});
}

} // namespace

QString caseLabel(const CaseChoice& choice)
{
    QString label;
    // For cs "Gr", fr "U1", gr "1" and qta 30 this gives "GRUPO  Fr:U1 Gr:1   ta=30". An unknown
    // cs leaves the label empty, so only "   ta=30" is returned.
    if (choice.cs == u"Ar")
        label = QStringLiteral("Área ");
    else if (choice.cs == u"Fr")
        label = QStringLiteral("Fr:") + choice.fr;
    else if (choice.cs == u"Gr")
        label = QStringLiteral("GRUPO  Fr:") + choice.fr + QStringLiteral(" Gr:") + choice.gr;
    else if (choice.cs == u"Sl")
        label = QStringLiteral("SALA   Fr:") + choice.fr + QStringLiteral(" Gr:") + choice.gr +
                QStringLiteral(" Sl:") + choice.sl;
    return label + QStringLiteral("   ta=") + QString::number(choice.qta);
}

CaseOutcome readCase(const QSqlDatabase& db, const QString& projr, const CaseChoice& choice)
{
    const auto table = data::tableName(resultTableName(projr, ResultTable::Reports));
    if (!table)
        return refused(table.error(), LookupSpan);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT cs, caso, materias, questoes, ok FROM ") + table.value() +
                  QStringLiteral(" WHERE caso = ?"));
    query.addBindValue(choice.caso);
    if (!query.exec())
        return refused(query.lastError().text(), LookupSpan);

    MemTable report = reportRowLayout();
    while (query.next()) {
        // A second matching row means the case is not unique, so it is refused with the same
        // message as no row at all.
        if (report.rowCount() == 1)
            return refused(NoReportFound + choice.caso, LookupSpan);
        report.appendRow({query.value(0), query.value(1), query.value(2), query.value(3), query.value(4)});
    }
    if (report.rowCount() != 1)
        return refused(NoReportFound + choice.caso, LookupSpan);

    const QByteArray packedSubjects = report.value(0, u"materias").toByteArray();
    // An empty materias blob is refused before unpacking, and an unpacked list with no rows gets
    // the same notice.
    if (packedSubjects.isEmpty())
        return refused(NoReport, EmptySpan);
    auto subjects = memtable_image::read(packedSubjects);
    if (!subjects)
        return refused(subjects.error(), LookupSpan);
    if (subjects.value().isEmpty())
        return refused(NoReport, EmptySpan);
    auto questions = memtable_image::read(report.value(0, u"questoes").toByteArray());
    if (!questions)
        return refused(questions.error(), LookupSpan);
    return {CaseReading{caseLabel(choice), std::move(report), std::move(subjects).value(),
                        std::move(questions).value()},
            {}};
}

} // namespace corvela::correction

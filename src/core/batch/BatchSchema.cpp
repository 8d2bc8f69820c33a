/*
 * Builds the CREATE TABLE text of a project's batch table.
 */
#include "core/batch/BatchSchema.h"

#include "core/project/ProjectNames.h"

namespace corvela::batch {

QString createStatement(const QString& table, const BatchLayout& layout)
{
    QString sql = QStringLiteral("CREATE TABLE ") + table +
                  QStringLiteral("  (\n"
                                 "id int(11) NOT NULL AUTO_INCREMENT, PRIMARY KEY (id),\n"
                                 "pg     varchar(1),\n"
                                 "tipo   varchar(12),\n"
                                 "tc     varchar(2),\n"
                                 "na     varchar(10), KEY na (na),\n"
                                 "ngi    varchar(15),\n"
                                 "numero varchar(15),\n"
                                 "fr     varchar(4),\n"
                                 "gr     varchar(3),\n"
                                 "sl     varchar(1),\n"
                                 "x      varchar(1),\n"
                                 "cad    varchar(10),\n"
                                 "nfi    varchar(10),\n");
    // For example, a sheet with 30 questions gets a varchar(30) answer column and one with no key
    // yet gets varchar(10). Each is followed by its chk column named after the sheet letter.
    for (const project::BatchSheet& sheet : layout.sheets) {
        sql += project::sheetName(layout.projectName, sheet.index) + QStringLiteral(" varchar(") +
               QString::number(answerWidth(sheet.keyLength)) + QStringLiteral(") ,\n");
        sql +=
            QStringLiteral("chk") + project::sheetLetter(sheet.index) + QStringLiteral(" int default 0,\n");
    }
    if (layout.essay)
        sql += QStringLiteral("redacao  varchar(10) ,\nchkR int default 0 ,\n");
    // The closing chk column carries no comma, so every line before it must end with one.
    sql += QStringLiteral("chk int default 0\n);");
    return sql;
}

} // namespace corvela::batch

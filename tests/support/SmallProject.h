#pragma once

#include "core/common/Result.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace corvela::test {

class DatabaseTestCase;

// A fresh project on a test's own database in one call: its catalogue row and, when asked, its
// roster of students. Each test names only what it relies on; the rest keeps the defaults below.
// The row is written as it is given rather than through the project editor, which picks the id
// and the stored columns itself, while tests name their project's id and odd values exactly.
class SmallProject
{
public:
    // Project "Prova" of id 1 and reference "Prova_1", of client "00001", active, with one sheet
    // and no points.
    explicit SmallProject(QString name = QStringLiteral("Prova"), int id = 1);

    SmallProject& reference(const QString& projr);
    SmallProject& client(const QString& code);
    SmallProject& sheets(int count);
    SmallProject& points(int points);
    // Any other column of the catalogue row (descr, cadastro, fok, nfac, ...).
    SmallProject& column(const QString& name, const QVariant& value);

    // The roster table, made afresh as the program makes it; its students follow.
    SmallProject& roster(const QString& table);
    // A student of the roster: name and number, and any other column given; the rest stay empty.
    SmallProject& student(const QString& name, const QString& number, const QVariantMap& more = {});

    const QString& name() const { return m_name; }
    QString projr() const;

    // Writes the catalogue row, then the roster, as root on the fixture's database.
    Status build(const DatabaseTestCase& db) const;

private:
    struct Column
    {
        QString name;
        QVariant value;
    };

    void set(const QString& name, const QVariant& value);
    static Status insert(const DatabaseTestCase& db, const QString& table, const QList<Column>& row);

    QString m_name;
    QList<Column> m_row;
    QString m_roster;
    QList<QList<Column>> m_students;
};

} // namespace corvela::test

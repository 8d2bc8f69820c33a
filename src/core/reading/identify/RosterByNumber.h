#pragma once

#include "core/common/Result.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace corvela::data {
class DataModule;
}

namespace corvela::reading {

// The roster fields a read sheet takes from its student.
struct RosterStudent
{
    QString nome;
    QString na;
    QString ngi;
    QString fr;
    QString gr;
    QString sl;
};

// The roster read once when the module starts, so identifying a batch of sheets costs no query
// per sheet. Looked up by the student's number `na`.
class RosterByNumber
{
public:
    RosterByNumber() = default;
    // Students in the roster query's order, by name.
    explicit RosterByNumber(const QList<RosterStudent>& students);

    static Result<RosterByNumber> load(data::DataModule& module, const QString& rosterTable);

    // The student with this number; when several share it, the first by name, as the roster
    // query orders them.
    const RosterStudent* find(const QString& na) const;

private:
    QHash<QString, RosterStudent> m_byNumber;
};

// The numbers whose card already holds the module's sheet (`memLote`): loaded when the module
// starts and extended by every card it saves, so a repeated sheet is known without asking the
// server. A card holding only another sheet of the exam is not a repeat: the sheet completes it.
class BatchNumbers
{
public:
    static Result<BatchNumbers> load(data::DataModule& module, const QString& batchTable,
                                     const QString& sheetColumn);

    bool contains(const QString& na) const { return m_numbers.contains(na); }
    void add(const QString& na) { m_numbers.insert(na); }

private:
    QSet<QString> m_numbers;
};

} // namespace corvela::reading

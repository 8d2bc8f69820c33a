#pragma once

#include "core/batch/import/TextImport.h"
#include "core/common/Result.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

namespace corvela::data {
class DataModule;
}

namespace corvela::batch {

// Where the import goes: the batch table and the answer column of the current sheet.
struct ImportTarget
{
    QString table;
    QString sheetColumn;
    int sheet = 1; // position 1..10
    int questionCount = 0;
};

struct ImportProgress
{
    int inserted = 0;
    int insertTotal = 0;
    int updated = 0;
    int updateTotal = 0;
};

struct CardImportControl
{
    // Called after every statement that went to the server.
    std::function<void(const ImportProgress&)> progress;
    // Set from elsewhere to give up; nothing of the import stays.
    const std::atomic<bool>* stop = nullptr;
};

struct CardImportOutcome
{
    int inserted = 0;
    int updated = 0;
};

// na -> ngi of every card of the batch, for classifying.
Result<QHash<QString, QString>> batchNumbers(data::DataModule& module, const QString& table);

// Writes classified rows: new cards straight into the batch, updates through a temporary table
// joined to it. All of it stands or falls together. `stamp` is the one card stamp of the import.
Result<CardImportOutcome> writeImport(data::DataModule& module, const ImportTarget& target,
                                      const QList<ImportRow>& rows, const QString& stamp,
                                      const CardImportControl& options = {});

} // namespace corvela::batch

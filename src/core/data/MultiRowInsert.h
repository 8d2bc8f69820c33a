#pragma once

#include "core/common/Result.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace corvela::data {

class DataModule;

// Inserts many rows with few round trips: one statement per batch of rows, every value bound.
// afterBatch gets the rows written so far and answers false to stop; the caller's transaction then
// decides what stays.
Status insertRows(data::DataModule& module, const QString& table, const QStringList& columns,
                  const QList<QVariantList>& rows, const std::function<bool(int written)>& afterBatch = {});

} // namespace corvela::data

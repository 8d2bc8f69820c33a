#pragma once

#include <QString>

#include <functional>

namespace corvela::roster {

// The open roster the import and checks work on: its table (already a validated name), its digit
// count and the client code that prefixes default `ngi` values.
struct RosterTarget
{
    QString table;
    int digitCount = 7;
    QString clientCode;
};

// Long writes report how far they got and ask, between batches, whether the operator stopped them.
using Progress = std::function<void(int done, int total)>;
using StopRequested = std::function<bool()>;

} // namespace corvela::roster

#pragma once

#include "core/common/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace corvela {
class InstallationContext;
class Notifier;
class Settings;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::roster {

enum class OpenMode
{
    Full,     // "full": the roster screen
    Verifica, // "verifica": the checks, which need neither the digit count nor the view
};

struct OpenedRoster
{
    QString table;
    QStringList columns; // as the table has them after opening
    int digits = 0;      // the configured count, then (screen only) the count from the data
};

// Opening a roster table: created from the template when missing, older layouts given the columns
// they lack. The screen then shows it through RosterView::abre.
class RosterOpener
{
public:
    // The pause after creating the table; tests pass one that returns at once.
    using Wait = std::function<void(int ms)>;

    explicit RosterOpener(const InstallationContext& installation, Wait wait = {});

    Result<OpenedRoster> abreCadastro(const QString& table, OpenMode mode);

private:
    Result<OpenedRoster> open(const QString& table, OpenMode mode);
    Status ensureTable(const QString& table);
    Result<QStringList> columnsOf(const QString& table);
    Status addMissingColumns(const QString& table, const QStringList& present);

    data::DataModule& m_module;
    Notifier& m_notifier;
    const Settings& m_settings;
    QString m_clientCode;
    Wait m_wait;
};

} // namespace corvela::roster

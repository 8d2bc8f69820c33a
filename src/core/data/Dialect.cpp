/*
 * Hands out one shared instance of each dialect, built on first use: SqlServer gets its own, every
 * other provider gets MySQL's.
 */
#include "core/data/Dialect.h"

#include "core/data/MySqlDialect.h"
#include "core/data/SqlServerDialect.h"

namespace corvela::data {

const Dialect& dialectFor(Provider provider)
{
    static const MySqlDialect mySql;
    static const SqlServerDialect sqlServer;
    if (provider == Provider::SqlServer)
        return sqlServer;
    return mySql;
}

} // namespace corvela::data

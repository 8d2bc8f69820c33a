/*
 * Only CORVELA_TEST_REQUIRE_DB set to exactly 1 turns a missing database into a failure.
 */
#include "support/TestDatabase.h"

namespace corvela::test {

bool databaseRequired()
{
    return qEnvironmentVariable("CORVELA_TEST_REQUIRE_DB") == u"1";
}

} // namespace corvela::test

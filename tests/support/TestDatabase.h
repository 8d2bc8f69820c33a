#pragma once

#include <QTest>

namespace corvela::test {

// Whether this run must have the test database: scripts/test and CI say so with
// CORVELA_TEST_REQUIRE_DB=1, so that a server that failed to start fails the suite.
bool databaseRequired();

} // namespace corvela::test

// For a test that needs the test database and finds none: a skip when run by hand without one,
// a failure when the run requires the database.
#define CORVELA_SKIP_WITHOUT_DATABASE(reason)                                                                \
    do {                                                                                                     \
        if (corvela::test::databaseRequired())                                                               \
            QFAIL(reason);                                                                                   \
        QSKIP(reason);                                                                                       \
    } while (false)

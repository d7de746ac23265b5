#pragma once

namespace testing_support {

// File modes do not stop the superuser, so a test of a refused permission must run as an
// ordinary user. Returns true when the current test goes on in this process (it runs as an
// ordinary user). As the superuser it runs the current test again in a child process as the
// user "tavelin-test" (created when missing), reports that run's failures as the test's
// own, and returns false; the test then returns at once. The test is skipped when no such
// user can be had.
bool continueAsOrdinaryUser();

} // namespace testing_support

// The first statement of a permission test.
#define TAVELIN_RUN_AS_ORDINARY_USER()                                                             \
    if (!testing_support::continueAsOrdinaryUser())                                               \
    return

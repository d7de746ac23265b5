#pragma once

// Whether this process is an automated test run. Set explicitly by the test executables'
// main, never guessed; readers keep tests away from the user's files and screen.
namespace platform::TestRun {

bool isActive();
void markActive();
// For the few tests that check what happens outside a test run; they put it back after.
void setActive(bool active);

} // namespace platform::TestRun

#pragma once

namespace testing_support {

// When a test process dies of a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT), its stack
// goes to standard error first: every frame as the loader names it, then this program's own frames
// by function (through addr2line: the loader knows only exported names), and by file and line
// where the program keeps its debug information. A crash seen once in a run can then be followed
// from the run's output alone. The process still ends by the same signal. Not installed under the
// sanitizers, whose own reports say more.
void reportCrashes();

} // namespace testing_support

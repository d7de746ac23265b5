#include "support/crash_report.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The test programs build with GCC, which names its sanitizers so.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

constexpr int faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int deepest = 64;

// Everything the handler needs is set aside before a fault: it allocates nothing.
char program[4096];
const void* programBase = nullptr;
char addr2line[] = "/usr/bin/addr2line";
// Names unmangled, with the inlined frames, one line each.
char addr2lineOptions[] = "-Cfip";
char addr2lineProgram[] = "-e";
char alternateStack[64 * 1024];
char offsets[deepest][2 + 16 + 1];

void say(const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= std::size_t(written);
    }
}

// "0x" and the hex digits of `value`, into `into` (19 bytes at least).
void hex(std::uintptr_t value, char* into)
{
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value && count < 16);
    *into++ = '0';
    *into++ = 'x';
    while (count > 0)
        *into++ = digits[--count];
    *into = '\0';
}

void onFault(int signal, siginfo_t* info, void*)
{
    say("\n*** the test process got SIG");
    say(::sigabbrev_np(signal));
    if (info && info->si_code <= 0) {
        say(" (sent by a process)");
    } else if (info && (signal == SIGSEGV || signal == SIGBUS)) {
        char address[20];
        hex(reinterpret_cast<std::uintptr_t>(info->si_addr), address);
        say(" at ");
        say(address);
    }
    say("; its stack:\n");

    void* frames[deepest];
    const int count = ::backtrace(frames, deepest);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);

    // This program's frames by function, this handler's own left out. A return address is one
    // past its call.
    char* arguments[4 + deepest + 1] = {addr2line, addr2lineOptions, addr2lineProgram, program};
    int argumentCount = 4;
    for (int i = 1; i < count; ++i) {
        Dl_info found{};
        if (::dladdr(frames[i], &found) == 0 || found.dli_fbase != programBase)
            continue;
        const auto at = reinterpret_cast<std::uintptr_t>(frames[i]);
        hex(at - reinterpret_cast<std::uintptr_t>(found.dli_fbase) - 1, offsets[i]);
        arguments[argumentCount++] = offsets[i];
    }
    arguments[argumentCount] = nullptr;
    if (program[0] != '\0' && argumentCount > 4 && ::access(addr2line, X_OK) == 0) {
        say("--- in this program:\n");
        // The system call itself, not the library's fork: that one takes the allocator's locks,
        // which a fault inside the allocator (a heap found corrupt) still holds.
        const pid_t child = pid_t(::syscall(SYS_fork));
        if (child == 0) {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            ::execv(addr2line, arguments);
            ::_exit(127);
        }
        if (child > 0) {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    say("***\n");
    // SA_RESETHAND put the default back: the process ends by the same signal.
    ::raise(signal);
}

} // namespace

void reportCrashes()
{
    if (sanitized)
        return;
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    program[length > 0 ? length : 0] = '\0';
    Dl_info self{};
    if (::dladdr(reinterpret_cast<const void*>(&reportCrashes), &self) != 0)
        programBase = self.dli_fbase;
    // The first call loads the unwinder, which a handler must not have to do.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : faults)
        ::sigaction(signal, &action, nullptr);
}

} // namespace testing_support

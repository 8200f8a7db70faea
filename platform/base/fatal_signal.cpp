#include "base/fatal_signal.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace Engine {

namespace {

constexpr std::size_t kAltStackSize = 64 * 1024;
// Static storage: the stack is in use until the process ends, and is never a leak.
alignas(16) char alternateStack[kAltStackSize];
// A fault this close to the stack's lowest address (or below it, in the guard gap) is an overflow.
constexpr std::uintptr_t kOverflowZone = 256 * 1024;

std::uintptr_t mainStackLow = 0;

void OnFault(int signal, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (mainStackLow != 0 && address + kOverflowZone >= mainStackLow &&
        address < mainStackLow + kOverflowZone) {
        static const char line[] =
            "kestrune: fatal: the C stack overflowed (unbounded recursion through native code); exiting\n";
        [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
        ::_exit(1);
    }
    // Not an overflow: the default action, as if no handler were installed.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void InstallFatalSignalHandler() {
    static bool installed = false;
    if (installed) return;
    installed = true;

    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* address = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &address, &size) == 0)
            mainStackLow = reinterpret_cast<std::uintptr_t>(address);
        pthread_attr_destroy(&attr);
    }

    // The handler cannot run on the stack that overflowed.
    stack_t alternate{};
    alternate.ss_sp = alternateStack;
    alternate.ss_size = kAltStackSize;
    if (::sigaltstack(&alternate, nullptr) != 0) return;

    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, nullptr);
    ::sigaction(SIGBUS, &action, nullptr);
}

}  // namespace Engine

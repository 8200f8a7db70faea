#pragma once

// The libdw functions the native-stack symboliser calls, typed from libdw's own declarations, and
// loaded from libdw.so.1 when the first stack is symbolised.

#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>

#include <string>

#define KESTRUNE_LIBDW_FUNCTIONS(X) \
    X(dwarf_attr)                   \
    X(dwarf_child)                  \
    X(dwarf_diecu)                  \
    X(dwarf_diename)                \
    X(dwarf_filesrc)                \
    X(dwarf_formflag)               \
    X(dwarf_formudata)              \
    X(dwarf_getsrc_die)             \
    X(dwarf_getsrcfiles)            \
    X(dwarf_hasattr)                \
    X(dwarf_highpc)                 \
    X(dwarf_linecol)                \
    X(dwarf_lineno)                 \
    X(dwarf_linesrc)                \
    X(dwarf_lowpc)                  \
    X(dwarf_ranges)                 \
    X(dwarf_siblingof)              \
    X(dwarf_tag)                    \
    X(dwfl_addrmodule)              \
    X(dwfl_begin)                   \
    X(dwfl_end)                     \
    X(dwfl_linux_proc_find_elf)     \
    X(dwfl_linux_proc_report)       \
    X(dwfl_module_addrdie)          \
    X(dwfl_module_addrname)         \
    X(dwfl_module_info)             \
    X(dwfl_module_nextcu)           \
    X(dwfl_report_begin)            \
    X(dwfl_report_end)              \
    X(dwfl_standard_find_debuginfo)

namespace Engine::LibDw {

struct Functions {
#define KESTRUNE_LIBDW_SLOT(name) decltype(&::name) name = nullptr;
    KESTRUNE_LIBDW_FUNCTIONS(KESTRUNE_LIBDW_SLOT)
#undef KESTRUNE_LIBDW_SLOT
};

// Loads libdw once per process. Null when it could not be; then `error` (when given) says why, naming
// the library.
const Functions* Load(std::string* error = nullptr);

// A function with the signature of libdw's, calling the loaded one. Only reached once Load() succeeded.
template <auto Slot, typename Signature>
struct Thunk;
template <auto Slot, typename Result, typename... Args>
struct Thunk<Slot, Result (*)(Args...)> {
    static Result Call(Args... args) { return (Load()->*Slot)(args...); }
};

}  // namespace Engine::LibDw

#pragma once

// backward-cpp's symboliser over libdw, with libdw loaded when the first stack is symbolised instead of
// linked: libdw (and the libraries below it) would otherwise be loaded by every process at start-up,
// though only an error line needs it. Include this instead of <backward.hpp>, in one source file.
//
// backward.hpp calls libdw's functions by name, and takes the address of some (as callbacks and as
// template arguments), so each name is defined, for the length of the include, as a real function that
// calls through the loaded table.

#include "base/libdw_functions.hpp"

#define KESTRUNE_LIBDW_THUNK(name) \
    ::Engine::LibDw::Thunk<&::Engine::LibDw::Functions::name, decltype(&::name)>::Call
#define dwarf_attr KESTRUNE_LIBDW_THUNK(dwarf_attr)
#define dwarf_child KESTRUNE_LIBDW_THUNK(dwarf_child)
#define dwarf_diecu KESTRUNE_LIBDW_THUNK(dwarf_diecu)
#define dwarf_diename KESTRUNE_LIBDW_THUNK(dwarf_diename)
#define dwarf_filesrc KESTRUNE_LIBDW_THUNK(dwarf_filesrc)
#define dwarf_formflag KESTRUNE_LIBDW_THUNK(dwarf_formflag)
#define dwarf_formudata KESTRUNE_LIBDW_THUNK(dwarf_formudata)
#define dwarf_getsrc_die KESTRUNE_LIBDW_THUNK(dwarf_getsrc_die)
#define dwarf_getsrcfiles KESTRUNE_LIBDW_THUNK(dwarf_getsrcfiles)
#define dwarf_hasattr KESTRUNE_LIBDW_THUNK(dwarf_hasattr)
#define dwarf_highpc KESTRUNE_LIBDW_THUNK(dwarf_highpc)
#define dwarf_linecol KESTRUNE_LIBDW_THUNK(dwarf_linecol)
#define dwarf_lineno KESTRUNE_LIBDW_THUNK(dwarf_lineno)
#define dwarf_linesrc KESTRUNE_LIBDW_THUNK(dwarf_linesrc)
#define dwarf_lowpc KESTRUNE_LIBDW_THUNK(dwarf_lowpc)
#define dwarf_ranges KESTRUNE_LIBDW_THUNK(dwarf_ranges)
#define dwarf_siblingof KESTRUNE_LIBDW_THUNK(dwarf_siblingof)
#define dwarf_tag KESTRUNE_LIBDW_THUNK(dwarf_tag)
#define dwfl_addrmodule KESTRUNE_LIBDW_THUNK(dwfl_addrmodule)
#define dwfl_begin KESTRUNE_LIBDW_THUNK(dwfl_begin)
#define dwfl_end KESTRUNE_LIBDW_THUNK(dwfl_end)
#define dwfl_linux_proc_find_elf KESTRUNE_LIBDW_THUNK(dwfl_linux_proc_find_elf)
#define dwfl_linux_proc_report KESTRUNE_LIBDW_THUNK(dwfl_linux_proc_report)
#define dwfl_module_addrdie KESTRUNE_LIBDW_THUNK(dwfl_module_addrdie)
#define dwfl_module_addrname KESTRUNE_LIBDW_THUNK(dwfl_module_addrname)
#define dwfl_module_info KESTRUNE_LIBDW_THUNK(dwfl_module_info)
#define dwfl_module_nextcu KESTRUNE_LIBDW_THUNK(dwfl_module_nextcu)
#define dwfl_report_begin KESTRUNE_LIBDW_THUNK(dwfl_report_begin)
#define dwfl_report_end KESTRUNE_LIBDW_THUNK(dwfl_report_end)
#define dwfl_standard_find_debuginfo KESTRUNE_LIBDW_THUNK(dwfl_standard_find_debuginfo)

#define BACKWARD_HAS_DW 1
// decltype of a libdw function keeps its nonnull attributes, which a template argument drops.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
#include <backward.hpp>
#pragma GCC diagnostic pop

#undef dwarf_attr
#undef dwarf_child
#undef dwarf_diecu
#undef dwarf_diename
#undef dwarf_filesrc
#undef dwarf_formflag
#undef dwarf_formudata
#undef dwarf_getsrc_die
#undef dwarf_getsrcfiles
#undef dwarf_hasattr
#undef dwarf_highpc
#undef dwarf_linecol
#undef dwarf_lineno
#undef dwarf_linesrc
#undef dwarf_lowpc
#undef dwarf_ranges
#undef dwarf_siblingof
#undef dwarf_tag
#undef dwfl_addrmodule
#undef dwfl_begin
#undef dwfl_end
#undef dwfl_linux_proc_find_elf
#undef dwfl_linux_proc_report
#undef dwfl_module_addrdie
#undef dwfl_module_addrname
#undef dwfl_module_info
#undef dwfl_module_nextcu
#undef dwfl_report_begin
#undef dwfl_report_end
#undef dwfl_standard_find_debuginfo
#undef KESTRUNE_LIBDW_THUNK

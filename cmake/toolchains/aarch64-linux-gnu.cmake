# Cross build for 64-bit ARM Linux with Debian's cross toolchain (g++-aarch64-linux-gnu).
# Libraries and headers come from a sysroot folder of unpacked arm64 packages
# (scripts/arm64-sysroot.sh); programs such as protoc come from the host. Tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT KESTRUNE_ARM64_SYSROOT)
  set(KESTRUNE_ARM64_SYSROOT "${CMAKE_BINARY_DIR}/../arm64-sysroot")
endif()
get_filename_component(KESTRUNE_ARM64_SYSROOT "${KESTRUNE_ARM64_SYSROOT}" ABSOLUTE)
set(KESTRUNE_ARM64_SYSROOT "${KESTRUNE_ARM64_SYSROOT}" CACHE PATH "Unpacked arm64 packages" FORCE)
# try_compile projects see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KESTRUNE_ARM64_SYSROOT)

# The C library comes with the cross compiler (/usr/aarch64-linux-gnu); every other library from the
# sysroot. Architecture-independent headers (nlohmann-json, Asio, CLI11, ...) stay the host's.
set(CMAKE_FIND_ROOT_PATH "${KESTRUNE_ARM64_SYSROOT}" /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(_multiarch "${KESTRUNE_ARM64_SYSROOT}/usr/include/aarch64-linux-gnu")
set(_libs "${KESTRUNE_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
set(_rootlibs "${KESTRUNE_ARM64_SYSROOT}/lib/aarch64-linux-gnu:${_libs}/pulseaudio")
set(CMAKE_C_FLAGS_INIT "-idirafter ${_multiarch}")
set(CMAKE_CXX_FLAGS_INIT "-idirafter ${_multiarch}")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-L${_libs} -Wl,-rpath-link,${_libs}:${_rootlibs}")
endforeach()

# pkg-config answers for the target: its .pc files, with paths inside the sysroot.
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR} "${_libs}/pkgconfig:${KESTRUNE_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${KESTRUNE_ARM64_SYSROOT}")

# Test programs, and the programs that tests start, run through the emulator with the sysroot as the
# prefix of absolute library paths (binfmt_misc is not required).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${KESTRUNE_ARM64_SYSROOT}")

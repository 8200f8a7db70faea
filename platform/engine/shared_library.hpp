#pragma once

#include <string>

namespace Engine {

// A shared library opened with dlopen when first needed instead of being linked in, so that a process
// which never uses it does not pay for loading it (and everything it depends on) at start-up. The
// soname is searched the way the dynamic linker searches a NEEDED entry. The handle is never closed:
// function pointers taken from it stay valid until the process ends.
class SharedLibrary {
  public:
    // Opens `soname`; on failure the library is not open and Error() says why ("<soname>: <dlerror>").
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool IsOpen() const noexcept { return handle_ != nullptr; }
    const std::string& Error() const noexcept { return error_; }

    // Sets `slot` to the function named `name`; false (and Error() set, the library then counts as not
    // open) when the library is not open or lacks it.
    template <typename Function>
    bool Resolve(Function& slot, const char* name) {
        void* address = Find(name);
        slot = reinterpret_cast<Function>(address);
        return address != nullptr;
    }

  private:
    void* Find(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace Engine

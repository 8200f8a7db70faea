#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace TestSupport {

// An X server of its own (Xvfb picks a free display and says which), for runs in a real window.
class Xvfb {
  public:
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    // Whether Xvfb is installed at all.
    static bool Installed();
    // ":N", or empty when no server could be started.
    const std::string& Display() const { return display_; }
    // The environment of a program that opens its window on this server with SDL's X11 driver.
    std::vector<std::string> Environment() const;

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace TestSupport

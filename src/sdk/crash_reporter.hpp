#pragma once

#include <memory>
#include <string>

#include "core/component_singleton.hpp"
#include "sdk/icrash_reporter.hpp"

// Owns the crash reporter: the phone one when the build has the Android agent, the desktop one
// otherwise. InitCrashReporter (called as the SDKs are initialised) starts it when the setting
// crashAppId is set.
class CrashReporter : public Core::ComponentSingleton<CrashReporter> {
  public:
    void InitCrashReporter();
    Core::SDK::ICrashReporter* Reporter() const noexcept { return reporter.get(); }

  private:
    std::unique_ptr<Core::SDK::ICrashReporter> reporter;
    std::string appId;
};

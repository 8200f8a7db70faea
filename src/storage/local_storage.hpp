#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "storage/istorable.hpp"

namespace Core {

// Global keys of the scripts, forwarded to one storage backend (the preference store unless replaced).
class LocalStorage {
  public:
    // Replaces the backend for all later calls; a null backend is refused (ArgumentNullException).
    static void SetStorage(std::shared_ptr<Storage::IStorable> storage);
    // Back to the default backend (the preference store), for a game restarted in place.
    static void ResetStorage() noexcept { storage.reset(); }

    static void DeleteAll();
    static void DeleteKey(std::string_view key);
    static bool HasKey(std::string_view key);
    static bool GetBool(std::string_view key, bool defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static int GetInt(std::string_view key, int defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetBool(std::string_view key, bool value);
    static void SetFloat(std::string_view key, float value);
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);

  private:
    static Storage::IStorable& Backend();
    static std::shared_ptr<Storage::IStorable> storage;
};

}  // namespace Core

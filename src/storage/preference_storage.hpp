#pragma once

#include "storage/istorable.hpp"

namespace Core::Storage {

// The default backend: the running application's preference store. Setters save at once; a bool is
// the int 1 or 0, and reads as true exactly when the stored int is 1.
class PreferenceStorage : public IStorable {
  public:
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void SetBool(std::string_view key, bool value) override;
    int GetInt(std::string_view key, int defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    // These three do not save; their effect reaches the disk at the next save.
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
};

}  // namespace Core::Storage

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Core {

// Keys of the signed-in user: the key, "_" and the user id, in LocalStorage's backend. Until a user id
// is set, getters return the default, HasKey is false and setters and DeleteKey do nothing. The id is
// kept in memory only. There is deliberately no user-level DeleteAll.
class UserLocalStorage {
  public:
    // An empty id clears it.
    static void SetUserId(std::string_view uId);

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
    // The stored key of `key` for the current user; none without a user id. The key is not escaped:
    // key "a_b" of user "c" and key "a" of user "b_c" are the same stored key.
    static std::optional<std::string> TryGetUserKey(std::string_view key);
    static std::string uId;
};

}  // namespace Core

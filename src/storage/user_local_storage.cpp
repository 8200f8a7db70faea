/*
 * Gives each user a separate set of entries by turning a key into a per-user key before calling
 * LocalStorage. Every access goes through TryGetUserKey, whose empty result means that no user is
 * set and LocalStorage is not called. The user id is one static string shared by all callers and
 * is not guarded by a lock.
 */
#include "storage/user_local_storage.hpp"

#include "storage/local_storage.hpp"

namespace Core {

std::string UserLocalStorage::uId;

// Later calls use the new id at once; entries stored under the previous id are neither moved nor
// deleted.
void UserLocalStorage::SetUserId(std::string_view id) {
    uId = id;
}

// Key "score" with user id "42" gives "score_42". The reserve covers the key, the separator and
// the id, so the appends need no further allocation.
std::optional<std::string> UserLocalStorage::TryGetUserKey(std::string_view key) {
    if (uId.empty()) return std::nullopt;
    std::string result;
    result.reserve(key.size() + 1 + uId.size());
    result.append(key).append("_").append(uId);
    return result;
}

void UserLocalStorage::DeleteKey(std::string_view key) {
    if (auto k = TryGetUserKey(key)) LocalStorage::DeleteKey(*k);
}

bool UserLocalStorage::HasKey(std::string_view key) {
    auto k = TryGetUserKey(key);
    return k && LocalStorage::HasKey(*k);
}

bool UserLocalStorage::GetBool(std::string_view key, bool defaultValue) {
    auto k = TryGetUserKey(key);
    return k ? LocalStorage::GetBool(*k, defaultValue) : defaultValue;
}

float UserLocalStorage::GetFloat(std::string_view key, float defaultValue) {
    auto k = TryGetUserKey(key);
    return k ? LocalStorage::GetFloat(*k, defaultValue) : defaultValue;
}

int UserLocalStorage::GetInt(std::string_view key, int defaultValue) {
    auto k = TryGetUserKey(key);
    return k ? LocalStorage::GetInt(*k, defaultValue) : defaultValue;
}

std::string UserLocalStorage::GetString(std::string_view key, std::string_view defaultValue) {
    auto k = TryGetUserKey(key);
    return k ? LocalStorage::GetString(*k, defaultValue) : std::string(defaultValue);
}

void UserLocalStorage::SetBool(std::string_view key, bool value) {
    if (auto k = TryGetUserKey(key)) LocalStorage::SetBool(*k, value);
}

void UserLocalStorage::SetFloat(std::string_view key, float value) {
    if (auto k = TryGetUserKey(key)) LocalStorage::SetFloat(*k, value);
}

void UserLocalStorage::SetInt(std::string_view key, int value) {
    if (auto k = TryGetUserKey(key)) LocalStorage::SetInt(*k, value);
}

void UserLocalStorage::SetString(std::string_view key, std::string_view value) {
    if (auto k = TryGetUserKey(key)) LocalStorage::SetString(*k, value);
}

}  // namespace Core

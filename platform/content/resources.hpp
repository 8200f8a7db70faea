#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Node;

// The built-in resources folder: files addressed by their path below the folder, without extension.
struct Resources {
    static std::filesystem::path Root();
    // The file for `path` (first match in name order when several extensions exist), or empty.
    static std::optional<std::filesystem::path> Find(std::string_view path);
    // The bytes of a text resource, or empty when there is none.
    static std::optional<std::string> LoadText(std::string_view path);
    // Every file in the folder `path`, as resource paths without extension, in name order.
    static std::vector<std::string> List(std::string_view folder);

    // Node templates, addressed by resource path like the files. Registering moves the node under a
    // hidden, inactive holder kept across scene loads, where it stays until the engine shuts down; the
    // first registration of a path wins (false for a later one, an empty path or no node).
    static bool RegisterTemplate(std::string_view path, Node* node);
    // The template for `path`, or nullptr: a registered one, else the ".prefab" file of that path (a
    // JSON node tree), read once. Callers copy it (Node::Instantiate).
    static Node* LoadTemplate(std::string_view path);
};

}  // namespace Engine

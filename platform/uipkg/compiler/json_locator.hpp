#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace UIPkg {

// A step into a JSON document: an object member by key or an array element by index.
using JsonStep = std::variant<std::string, std::size_t>;
using JsonPath = std::vector<JsonStep>;

struct JsonPosition {
    int line = 1, column = 1;
};

// Where the value at `path` begins in `text` (1-based line and column; for a member, where its key
// begins). The text is the document the path was taken from; as much of the path as is found counts.
JsonPosition LocateJson(std::string_view text, const JsonPath& path);

// The line and column of byte `offset` of `text`.
JsonPosition PositionAt(std::string_view text, std::size_t offset);

// "components[0].children[2].type"
std::string JsonPathText(const JsonPath& path);

}  // namespace UIPkg

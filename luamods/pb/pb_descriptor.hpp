#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace LuaPb::Descriptor {

// The parts of descriptor.proto's messages the module uses, read straight from the wire. Fields and
// options it has no use for are skipped, whatever they hold.
struct FieldProto {
    std::string name;
    std::string extendee;  // extensions only
    std::string typeName;  // as written: ".pkg.Type" or relative to the enclosing scope
    std::string defaultValue;
    std::int32_t number = 0;
    std::int32_t label = 1;  // 1 optional, 2 required, 3 repeated
    std::int32_t type = 0;   // 0 when the set leaves it out: decided from what typeName names
    std::int32_t oneofIndex = -1;
    bool hasDefault = false;
    bool proto3Optional = false;
    std::int8_t packed = -1;  // [packed=...]: -1 unset, 0 false, 1 true
};

struct EnumProto {
    std::string name;
    std::vector<std::pair<std::string, std::int32_t>> values;
};

struct MessageProto {
    std::string name;
    std::vector<FieldProto> fields;
    std::vector<FieldProto> extensions;
    std::vector<MessageProto> nested;
    std::vector<EnumProto> enums;
    std::vector<std::string> oneofs;
    bool mapEntry = false;
};

struct FileProto {
    std::string name;
    std::string package;
    std::string syntax;  // "" (proto2), "proto2", "proto3", "editions"
    std::vector<MessageProto> messages;
    std::vector<EnumProto> enums;
    std::vector<FieldProto> extensions;
};

struct ReadError {
    std::size_t offset;  // 1-based, of the value in the set that could not be read
    std::string message;
};

// Reads a FileDescriptorSet. Throws ReadError on bytes that are not one.
std::vector<FileProto> ReadSet(std::string_view bytes);

}  // namespace LuaPb::Descriptor

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "luabind/script_loader.hpp"

namespace BenchSupport {

constexpr int kGeneratedModules = 200;

// The text of generated module i ("Gen/M<i>"): a table with one function.
inline std::string GeneratedModuleText(int i) {
    return "local M = {} function M.f() return " + std::to_string(i) + " end return M";
}

// A script source serving the generated modules from memory.
class GeneratedModules : public LuaBind::ScriptLoader {
  public:
    GeneratedModules() {
        for (int i = 0; i < kGeneratedModules; ++i) {
            std::string text = GeneratedModuleText(i);
            modules["Gen/M" + std::to_string(i) + ".lua"] =
                std::vector<std::uint8_t>(text.begin(), text.end());
        }
    }
    std::vector<std::uint8_t> ReadFile(const std::string& fileName) override {
        auto it = modules.find(LuaBind::WithLuaSuffix(fileName));
        return it == modules.end() ? std::vector<std::uint8_t>() : it->second;
    }
    std::map<std::string, std::vector<std::uint8_t>> modules;
};

}  // namespace BenchSupport

#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/commander.hpp"

namespace ConsoleTest {

// A registry whose messages are collected.
struct Printed {
    std::vector<std::string> lines;
    Core::Log::Commander commander{[this](const std::string& line) { lines.push_back(line); }};

    std::string Last() const { return lines.empty() ? std::string() : lines.back(); }
};

// Runs "probe <argument>" against a handler taking one T; the value it received, if it ran.
template <typename T>
std::optional<T> Probe(const std::string& argument, std::string* message = nullptr) {
    Printed p;
    std::optional<T> got;
    p.commander.AddCommand("probe", "", [&got](T v) { got = std::move(v); });
    bool ran = p.commander.ExecuteCommand("probe " + argument);
    EXPECT_EQ(ran, got.has_value());
    if (message) *message = p.Last();
    return got;
}

}  // namespace ConsoleTest

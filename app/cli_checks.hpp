#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace App {

// A path argument given as "" would name the current folder (or nothing at all) without saying so.
inline CLI::Validator NonEmptyPath() {
    return CLI::Validator(
        [](std::string& value) { return value.empty() ? std::string("must not be empty") : ""; }, "PATH");
}

}  // namespace App

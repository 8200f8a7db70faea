#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Core::Log {

// A compiled PCRE2 expression (UTF-8, JIT-compiled where available) with its own match data, for use
// on one thread. Subjects that are not valid UTF-8 are still searched (invalid sequences never match).
class Regex {
  public:
    struct Options {
        bool caseless = false;
    };
    struct Group {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::string_view Of(std::string_view subject) const { return subject.substr(begin, end - begin); }
    };

    // Check Ok(); when it failed, Error() says why and where ("... at offset 3").
    explicit Regex(std::string_view pattern) : Regex(pattern, Options{}) {}
    Regex(std::string_view pattern, Options options);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool Ok() const noexcept { return code_ != nullptr; }
    const std::string& Error() const noexcept { return error_; }

    // True when the expression matches somewhere in `subject`. When `groups` is given it receives
    // `count` capture groups, group 0 being the whole match. A failure of the matcher itself (match
    // limit, ...) is reported as no match with MatchError() set.
    bool Search(std::string_view subject, Group* groups = nullptr, std::size_t count = 0) const;
    const std::string& MatchError() const noexcept { return matchError_; }

  private:
    void* code_ = nullptr;   // pcre2_code_8
    void* match_ = nullptr;  // pcre2_match_data_8
    std::string error_;
    mutable std::string matchError_;
};

}  // namespace Core::Log

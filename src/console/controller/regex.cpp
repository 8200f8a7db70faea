// Compiles an expression once through PCRE2's 8-bit functions, which this width selects and which
// must be defined before pcre2.h is included, then runs searches with it. Construction either
// fills both handles or leaves them null with an error text. Search and the destructor test for
// null, so a failed or moved-from object can still be used and destroyed.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "console/controller/regex.hpp"

#include <pcre2.h>

#include <utility>

namespace Core::Log {

namespace {
std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<char*>(buffer), n);
}
}  // namespace

Regex::Regex(std::string_view pattern, Options options) {
    std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (options.caseless) flags |= PCRE2_CASELESS;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                     &errorCode, &errorOffset, nullptr);
    if (!code) {
        error_ = ErrorText(errorCode) + " at offset " + std::to_string(errorOffset);
        return;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // without JIT support the interpreter runs
    code_ = code;
    match_ = pcre2_match_data_create_from_pattern(code, nullptr);
}

Regex::~Regex() {
    if (match_) pcre2_match_data_free(static_cast<pcre2_match_data*>(match_));
    if (code_) pcre2_code_free(static_cast<pcre2_code*>(code_));
}

Regex::Regex(Regex&& other) noexcept
    : code_(std::exchange(other.code_, nullptr)),
      match_(std::exchange(other.match_, nullptr)),
      error_(std::move(other.error_)) {}

Regex& Regex::operator=(Regex&& other) noexcept {
    if (this != &other) {
        // Frees the old handles, then rebuilds the object in place from `other`. Without the
        // self-check above, this would destroy the source before reading it.
        this->~Regex();
        new (this) Regex(std::move(other));
    }
    return *this;
}

bool Regex::Search(std::string_view subject, Group* groups, std::size_t count) const {
    if (!code_) return false;
    auto* code = static_cast<pcre2_code*>(code_);
    auto* match = static_cast<pcre2_match_data*>(match_);
    int rc =
        pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, match, nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) {
        matchError_ = ErrorText(rc);
        return false;
    }
    if (groups) {
        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
        std::uint32_t pairs = pcre2_get_ovector_count(match);
        for (std::size_t k = 0; k < count; ++k) {
            // Groups that took no part in the match, or that the pattern lacks, become {0, 0}.
            // Searching "b" with (a)|(b) gives group 1 {0, 0} and group 2 {0, 1}.
            if (k < pairs && ovector[2 * k] != PCRE2_UNSET) {
                groups[k] = {ovector[2 * k], ovector[2 * k + 1]};
            } else {
                groups[k] = {};
            }
        }
    }
    return true;
}

}  // namespace Core::Log

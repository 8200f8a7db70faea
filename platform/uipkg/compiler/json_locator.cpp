/*
 * Finds where a JSON path lies in the raw text, for error messages that need a line and column.
 * LocateJson walks the path with one Scanner whose cursor only moves forward: each step enters the
 * container at the cursor, skips the values before the wanted one and stops in front of it, where
 * the next step goes on. PositionAt then converts the byte offset to a line and column. The scan
 * is lenient and reports no syntax errors of its own.
 */
#include "uipkg/compiler/json_locator.hpp"

namespace UIPkg {

namespace {

class Scanner {
  public:
    explicit Scanner(std::string_view t) : t_(t) {}

    void Space() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
            ++i_;
    }
    // Skips white space before it compares, so even a failed test may move the cursor, though not
    // past a token.
    bool At(char c) {
        Space();
        return i_ < t_.size() && t_[i_] == c;
    }
    // Reads a string at the cursor (unescaping the simple escapes; enough to compare keys).
    std::string String() {
        std::string out;
        if (!At('"')) return out;
        ++i_;
        while (i_ < t_.size() && t_[i_] != '"') {
            if (t_[i_] == '\\' && i_ + 1 < t_.size()) {
                ++i_;
                const char e = t_[i_];
                out.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
            } else {
                out.push_back(t_[i_]);
            }
            ++i_;
        }
        if (i_ < t_.size()) ++i_;
        return out;
    }
    void SkipValue(int depth = 0) {
        Space();
        // The depth limit bounds the recursion. Past it the cursor stays where it is, the callers
        // find neither a comma nor their closing bracket, and their loops break.
        if (i_ >= t_.size() || depth > 512) return;
        const char c = t_[i_];
        if (c == '"') {
            String();
        } else if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++i_;
            while (!At(close) && i_ < t_.size()) {
                if (c == '{') {
                    String();
                    if (At(':')) ++i_;
                }
                SkipValue(depth + 1);
                if (At(','))
                    ++i_;
                else if (!At(close))
                    break;
            }
            if (At(close)) ++i_;
        } else {
            // Numbers, true, false and null are not checked; they simply run up to the next
            // separator or white space.
            while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '}' && t_[i_] != ']' && t_[i_] != ' ' &&
                   t_[i_] != '\n' && t_[i_] != '\r' && t_[i_] != '\t')
                ++i_;
        }
    }
    // Moves to the member `key` of the object at the cursor (to its key); false when absent.
    bool Member(const std::string& key) {
        if (!At('{')) return false;
        ++i_;
        while (!At('}') && i_ < t_.size()) {
            Space();
            const std::size_t keyAt = i_;
            const std::string k = String();
            if (At(':')) ++i_;
            if (k == key) {
                // The opening quote of the key is recorded, while the cursor stands behind the
                // colon. For {"a": {"b": 1}} and the path a, b, the first step stops before the
                // inner brace and the second records the quote of "b".
                keyStart_ = keyAt;
                return true;
            }
            SkipValue();
            if (At(','))
                ++i_;
            else
                break;
        }
        return false;
    }
    bool Element(std::size_t index) {
        if (!At('[')) return false;
        ++i_;
        for (std::size_t n = 0; !At(']') && i_ < t_.size(); ++n) {
            Space();
            // In [10, 20] with index 1, the first pass skips 10 and its comma, and the second
            // records the offset of 20.
            if (n == index) {
                keyStart_ = i_;
                return true;
            }
            SkipValue();
            if (At(','))
                ++i_;
            else
                break;
        }
        return false;
    }
    std::size_t KeyStart() const noexcept { return keyStart_; }
    std::size_t Cursor() {
        Space();
        return i_;
    }

  private:
    std::string_view t_;
    std::size_t i_ = 0;
    std::size_t keyStart_ = 0;
};

}  // namespace

JsonPosition LocateJson(std::string_view text, const JsonPath& path) {
    Scanner s(text);
    std::size_t at = s.Cursor();
    for (const auto& step : path) {
        const bool found = std::holds_alternative<std::string>(step) ? s.Member(std::get<std::string>(step))
                                                                     : s.Element(std::get<std::size_t>(step));
        // `at` still holds the last step that was found, so a missing key is reported at the
        // object that lacks it.
        if (!found) break;
        at = s.KeyStart();
    }
    return PositionAt(text, at);
}

JsonPosition PositionAt(std::string_view text, std::size_t offset) {
    JsonPosition p;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

std::string JsonPathText(const JsonPath& path) {
    std::string out;
    for (const auto& step : path) {
        if (std::holds_alternative<std::string>(step)) {
            // A dot goes only between a key and what precedes it; an index follows without one.
            if (!out.empty()) out += '.';
            out += std::get<std::string>(step);
        } else {
            out += '[' + std::to_string(std::get<std::size_t>(step)) + ']';
        }
    }
    return out;
}

}  // namespace UIPkg

/*
 * Runs Core::UrlForLog over a table of URLs: query values and the part before the host's @ come
 * back as ***, the fragment is dropped, and the rest stays as it was.
 */
#include "net/url_for_log.hpp"

#include <gtest/gtest.h>

namespace {

TEST(UrlForLog, MasksWhatATokenRidesInAndKeepsTheRest) {
    // An empty value stays empty but a piece without = is masked whole, so "a=&b" gives "a=&***".
    // An @ in the path or query is not taken for user data.
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://127.0.0.1:8080/api/config", "http://127.0.0.1:8080/api/config"},
        {"https://h/p?token=abc", "https://h/p?token=***"},
        {"https://h/p?token=abc&page=2", "https://h/p?token=***&page=***"},
        {"https://h/p?a=&b", "https://h/p?a=&***"},
        {"https://h/p?=abc&&x=1=2", "https://h/p?=***&&x=***"},
        {"https://h/p?", "https://h/p?"},
        {"https://h/p#access_token=abc", "https://h/p"},
        {"https://h/p?q=1#frag?x=2", "https://h/p?q=***"},
        {"https://user:pass@h:81/p", "https://***@h:81/p"},
        {"https://token@h", "https://***@h"},
        {"https://h/a@b?c=d", "https://h/a@b?c=***"},
        {"https://h?next=http://u:p@x", "https://h?next=***"},
        {"no scheme?k=v", "no scheme?k=***"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::UrlForLog(c.url), c.shown) << c.url;
}

}  // namespace

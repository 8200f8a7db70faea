/*
 * Sends byte streams through a MessageFramer in pieces of a chosen size and checks which messages
 * come out and whether it stopped. The helper Feed does the cutting and collecting and ends at the
 * first refusal. The tests cover length-prefixed streams, a prefix over the limit with the Reset
 * that follows, and raw mode together with the framing of outgoing messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/message_framing.hpp"

namespace {

using Core::Net::Framing;
using Core::Net::MessageFramer;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Feeds `stream` in arrivals of `arrival` bytes; the messages, and whether the framer is still going.
std::pair<std::vector<std::string>, bool> Feed(MessageFramer& framer, const std::string& stream,
                                               std::size_t arrival) {
    std::vector<std::string> messages;
    bool whole = true;
    const std::vector<std::uint8_t> bytes = Bytes(stream);
    // The last piece may be shorter: 7 bytes in arrivals of 3 give 3, 3 and 1. After a refusal the
    // rest of the stream is not fed.
    for (std::size_t at = 0; at < bytes.size() && whole; at += arrival) {
        std::span<const std::uint8_t> piece(bytes.data() + at, std::min(arrival, bytes.size() - at));
        // One piece can complete no message, one or several, so they are handed out through a
        // callback.
        whole = framer.Feed(piece, [&](std::string&& m) { messages.push_back(std::move(m)); });
    }
    return {messages, whole};
}

TEST(MessageFramingTest, PrefixedStreamsGiveTheSameMessagesHoweverTheyAreCut) {
    struct Case {
        Framing::Kind kind;
        std::string stream;
        std::vector<std::string> messages;
    };
    using namespace std::string_literals;
    // The literals are split so that a hex escape does not take in the letters behind it: "\x01a"
    // would be a single escape. The `s` suffix keeps the zero bytes.
    const Case cases[] = {
        {Framing::Kind::U16BE,
         "\x00\x02"
         "hi\x00\x00\x00\x05"
         "hello"s,
         {"hi", "", "hello"}},
        {Framing::Kind::U32BE,
         "\x00\x00\x00\x01x\x00\x00\x00\x00\x00\x00\x01\x02"s + std::string(258, 'z'),
         {"x", "", std::string(258, 'z')}},
        // An unfinished message is kept, not handed out.
        {Framing::Kind::U16BE,
         "\x00\x01"
         "a\x00\x05"
         "hel"s,
         {"a"}},
    };
    for (const Case& c : cases) {
        // Arrivals of 1 byte cut even the prefixes, 3 cuts at uneven places, and 1000 takes each
        // stream whole.
        for (std::size_t arrival : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            SCOPED_TRACE(::testing::Message() << Framing::KindName(c.kind) << " in arrivals of " << arrival);
            MessageFramer framer({c.kind, 1000});
            auto [messages, whole] = Feed(framer, c.stream, arrival);
            EXPECT_TRUE(whole);
            EXPECT_EQ(messages, c.messages);
        }
    }
}

TEST(MessageFramingTest, OversizedPrefixStopsTheFramerAtOnce) {
    using namespace std::string_literals;
    MessageFramer framer({Framing::Kind::U32BE, 1u << 20});
    // A message, then the prefix of 4 GB and nothing of its body.
    auto [messages, whole] = Feed(framer,
                                  "\x00\x00\x00\x02"
                                  "ok\xff\xff\xff\xff"s,
                                  1000);
    EXPECT_EQ(messages, std::vector<std::string>{"ok"});
    EXPECT_FALSE(whole);
    EXPECT_TRUE(framer.Stopped());
    // The four 0xff bytes read as 4294967295, far over the limit of 1048576. The prefix alone
    // decides, before any of the body has come.
    EXPECT_EQ(framer.OversizedLength(), 4294967295u);
    // Stopped until a new stream: later bytes give nothing.
    auto [after, still] = Feed(framer, "\x00\x00\x00\x01x"s, 1000);
    EXPECT_TRUE(after.empty());
    EXPECT_FALSE(still);

    // Reset ends the stop and sets a new kind and limit. A message of exactly 3 bytes still
    // passes; 4 does not.
    framer.Reset({Framing::Kind::U16BE, 3});
    auto [fresh, ok] = Feed(framer,
                            "\x00\x03"
                            "abc\x00\x04"s,
                            1);
    EXPECT_EQ(fresh, std::vector<std::string>{"abc"});
    EXPECT_FALSE(ok) << "4 bytes are over a limit of 3";
    EXPECT_EQ(framer.OversizedLength(), 4u);
}

TEST(MessageFramingTest, RawHandsOnEachArrivalAndFrameAddsThePrefix) {
    MessageFramer framer({Framing::Kind::Raw, 1});
    auto [messages, whole] = Feed(framer, "abcdefg", 3);
    EXPECT_TRUE(whole);
    EXPECT_EQ(messages, (std::vector<std::string>{"abc", "def", "g"})) << "raw has no limit but the arrival";

    EXPECT_EQ((Framing{Framing::Kind::U16BE}.Frame("hi")), (std::vector<std::uint8_t>{0, 2, 'h', 'i'}));
    // The prefix of 4 bytes and 258 of body make 262. As 258 is 1 * 256 + 2, the prefix is 0, 0,
    // 1, 2, which the next two lines check.
    EXPECT_EQ((Framing{Framing::Kind::U32BE}.Frame(std::string(258, 'a'))).size(), 262u);
    EXPECT_EQ((Framing{Framing::Kind::U32BE}.Frame(std::string(258, 'a')))[2], 1);
    EXPECT_EQ((Framing{Framing::Kind::U32BE}.Frame(std::string(258, 'a')))[3], 2);
    EXPECT_EQ(Framing{Framing::Kind::Raw}.Frame("x"), std::vector<std::uint8_t>{'x'});
    EXPECT_EQ(Framing{Framing::Kind::U16BE}.LargestPrefixed(), 65535u);
    EXPECT_EQ(Framing::ParseKind("u32be"), Framing::Kind::U32BE);
    // Kind names are matched by case, and an unknown one gives no value.
    EXPECT_EQ(Framing::ParseKind("U32BE"), std::nullopt);
}

}  // namespace

// The remote's message framer on arbitrary streams: the first byte picks the framing and the limit, the
// second how the rest is cut into arrivals. Cutting the stream differently never changes the messages or
// where the framer stops; no message is over the limit; and framing the messages again gives back the
// stream up to the point where it stopped.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/message_framing.hpp"

namespace {

using Core::Net::Framing;
using Core::Net::MessageFramer;

struct Outcome {
    std::vector<std::string> messages;
    bool whole = true;
    std::uint64_t oversized = 0;
};

Outcome Run(const Framing& framing, std::span<const std::uint8_t> stream, std::size_t arrival) {
    MessageFramer framer(framing);
    Outcome out;
    for (std::size_t at = 0; at < stream.size() && out.whole; at += arrival) {
        auto piece = stream.subspan(at, std::min(arrival, stream.size() - at));
        out.whole = framer.Feed(piece, [&](std::string&& m) { out.messages.push_back(std::move(m)); });
    }
    out.oversized = framer.OversizedLength();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const Framing::Kind kinds[] = {Framing::Kind::U16BE, Framing::Kind::U32BE, Framing::Kind::Raw};
    const Framing framing{kinds[data[0] % 3], static_cast<std::size_t>(data[0] >> 2) * 97};
    const std::size_t arrival = 1 + data[1] % 64;
    const std::span<const std::uint8_t> stream(data + 2, size - 2);

    const Outcome once = Run(framing, stream, stream.size() + 1);
    const Outcome cut = Run(framing, stream, arrival);
    if (framing.kind == Framing::Kind::Raw) {
        std::string joined;
        for (const std::string& m : cut.messages)
            joined += m;
        if (joined != std::string(stream.begin(), stream.end())) __builtin_trap();
        return 0;
    }
    if (once.messages != cut.messages || once.whole != cut.whole || once.oversized != cut.oversized)
        __builtin_trap();
    std::string reframed;
    for (const std::string& m : once.messages) {
        if (m.size() > framing.maxMessage) __builtin_trap();
        const std::vector<std::uint8_t> framed = framing.Frame(m);
        reframed.append(framed.begin(), framed.end());
    }
    if (reframed.size() > stream.size() ||
        reframed !=
            std::string(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(reframed.size())))
        __builtin_trap();
    if (!once.whole && once.oversized <= framing.maxMessage) __builtin_trap();
    return 0;
}

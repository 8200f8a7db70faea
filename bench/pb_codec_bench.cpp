// pb.encode / pb.decode of a representative ~1 KB message (nested, repeated, strings, a map), called
// from Lua, against libprotobuf's DynamicMessage serialize / parse of the same bytes.
#include <benchmark/benchmark.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "pb/pb.hpp"
#include "support/ratio_main.hpp"

namespace {

namespace gp = google::protobuf;

// Setup runs this script once. It leaves the globals the rest relies on: bytes, which Setup copies
// for libprotobuf, and the functions encode and decode, which take no arguments and which CallLua
// finds by name. msg is built outside encode, so filling the tables stays out of the encode
// timing.
const char* const kSetup = R"lua(
local items = {}
for i = 1, 16 do
  items[i] = {id = 100000 + i, name = "item name " .. i, count = i * 3, color = i % 2 == 0 and "GREEN" or "BLUE",
              tags = {"tag-" .. i, "rare", "tradable"}}
end
local nums = {}
for i = 1, 24 do nums[i] = i * 37 end
msg = {uid = 123456789012, nick = "PlayerNickname", level = 42, pos = {x = 120, y = -45}, items = items,
       attrs = {hp = 1200, mp = 300, atk = 88, def = 61}, email = "player@example.com", score = 9001,
       packed_nums = nums, ratio = 0.75, online = true, blob = string.rep("\7", 40),
       by_id = {[7] = {id = 7, name = "bound", count = 1}}}
function encode() return pb.encode("kt.Player", msg) end
bytes = encode()
function decode() return pb.decode("kt.Player", bytes) end
)lua";

// Member order matters: factory points at pool, and message is created from a prototype that
// factory owns. Destruction runs in reverse, so message goes before factory and factory before
// pool.
struct Setup {
    lua_State* L = nullptr;
    std::string bytes;
    gp::DescriptorPool pool;
    gp::DynamicMessageFactory factory{&pool};
    std::unique_ptr<gp::Message> message;

    Setup() {
        std::ifstream in(PB_BENCH_SET, std::ios::binary);
        std::string set((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        L = luaL_newstate();
        luaL_openlibs(L);
        luaopen_pb(L);
        lua_pop(L, 1);
        lua_getglobal(L, "pb");
        lua_getfield(L, -1, "load");
        lua_pushlstring(L, set.data(), set.size());
        lua_call(L, 1, 1);
        // The left operand reads the result of pb.load from the top of the stack, so it must be
        // tested before the script runs; kSetup already calls encode and needs the schema by then.
        if (!lua_toboolean(L, -1) || luaL_dostring(L, kSetup) != 0) Fail("Lua set-up failed");
        lua_settop(L, 0);
        lua_getglobal(L, "bytes");
        // lua_objlen gives the length because encoded protobuf may contain zero bytes. The copy is
        // made before the pop, while the Lua string is still on the stack.
        bytes.assign(lua_tostring(L, -1), lua_objlen(L, -1));
        lua_pop(L, 1);

        gp::FileDescriptorSet files;
        if (!files.ParseFromString(set)) Fail("bad descriptor set");
        // BuildFile needs the imports of a file to be in the pool already, so the set has to list
        // dependencies before the files that use them.
        for (const gp::FileDescriptorProto& file : files.file())
            pool.BuildFile(file);
        const gp::Descriptor* player = pool.FindMessageTypeByName("kt.Player");
        if (!player) Fail("kt.Player missing");
        message.reset(factory.GetPrototype(player)->New());
        if (!message->ParseFromString(bytes)) Fail("libprotobuf cannot parse our bytes");
        std::string again;
        message->SerializeToString(&again);
        // Only the sizes are compared: map entries may come out in a different order on each side,
        // which changes the bytes but not their number.
        if (again.size() != bytes.size()) Fail("libprotobuf writes a different size");
        std::printf("message: %zu bytes\n", bytes.size());
    }
    static void Fail(const char* why) {
        std::fprintf(stderr, "bench_pb: %s\n", why);
        std::exit(1);
    }
};

// The set-up runs on the first call, which each benchmark makes before its timed loop.
Setup& Shared() {
    static Setup setup;
    return setup;
}

void CallLua(benchmark::State& state, const char* function) {
    lua_State* L = Shared().L;
    for (auto _ : state) {
        // The global lookup is part of the measured time. Popping the result keeps the stack
        // level, so it does not grow with the iteration count.
        lua_getglobal(L, function);
        lua_call(L, 0, 1);
        lua_pop(L, 1);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Shared().bytes.size()));
}

void BM_LuaEncode(benchmark::State& state) {
    CallLua(state, "encode");
}
void BM_LuaDecode(benchmark::State& state) {
    CallLua(state, "decode");
}

void BM_DynamicMessageSerialize(benchmark::State& state) {
    Setup& s = Shared();
    // Declared outside the loop so that its capacity is reused after the first iteration.
    std::string out;
    for (auto _ : state) {
        s.message->SerializeToString(&out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}

void BM_DynamicMessageParse(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        // ParseFromString clears the message first, so one object serves all iterations and ends
        // up with the same content for the serialize benchmark.
        benchmark::DoNotOptimize(s.message->ParseFromString(s.bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}

BENCHMARK(BM_LuaEncode);
BENCHMARK(BM_DynamicMessageSerialize);
BENCHMARK(BM_LuaDecode);
BENCHMARK(BM_DynamicMessageParse);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(
        argc, argv,
        {{"pb.encode vs DynamicMessage serialize", "BM_LuaEncode", "BM_DynamicMessageSerialize"},
         {"pb.decode vs DynamicMessage parse", "BM_LuaDecode", "BM_DynamicMessageParse"}});
}

/*
 * Runs LuaJIT's sampling profiler on one Lua state at a time and adds up its samples per Lua
 * function in a single process-wide record. Starting directs LuaJIT's callback at a state; each
 * callback finds the innermost Lua function and adds to its row. Stopping turns the rows into a
 * sorted report and empties them. State opening and closing hooks let sampling move from one state
 * to the next without losing counts.
 */
#include "luabind/lua_sampler.hpp"

#include <fmt/format.h>
#include <luajit.h>

#include <algorithm>
#include <unordered_map>

#include "base/profiler.hpp"

namespace LuaBind {

namespace {

struct SamplerState {
    lua_State* sampled = nullptr;
    lua_State* newest = nullptr;  // the state made last, while it is open
    bool sampleNewStates = false;
    std::uint64_t samples = 0;
    std::unordered_map<std::string, LuaSampler::Row> rows;  // by "file:line"
};

SamplerState& State() {
    static SamplerState state;
    return state;
}

// The innermost Lua function of the sampled stack: "file:line" of its definition and its name.
bool InnermostLuaFunction(lua_State* L, std::string& function, std::string& name) {
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        // C functions are skipped, so time spent in one counts against the Lua function that
        // called it.
        if (!lua_getinfo(L, "Sn", &ar) || ar.what[0] == 'C') continue;
        // A main chunk has linedefined 0 and is keyed by its file alone.
        function = ar.linedefined > 0 ? fmt::format("{}:{}", ar.short_src, ar.linedefined)
                                      : std::string(ar.short_src);
        name = ar.what[0] == 'm' ? "main chunk" : ar.name ? ar.name : "?";
        return true;
    }
    return false;
}

void OnSamples(void*, lua_State* L, int samples, int) {
    SamplerState& state = State();
    std::string function, name;
    if (!InnermostLuaFunction(L, function, name)) {
        function = "(no Lua function)";
        name = "host code";
    }
    // One callback can stand for several samples, so the count is added rather than one.
    state.samples += static_cast<std::uint64_t>(samples);
    LuaSampler::Row& row = state.rows[function];
    if (row.function.empty()) row.function = function;
    // The name depends on the call site: "?" gives way to a later "Update", which then stays even
    // if another caller says "Tick".
    if (row.name.empty() || row.name == "?") row.name = name;
    row.samples += static_cast<std::uint64_t>(samples);
    if (Engine::Profiler::Enabled()) {
        const std::int64_t now = Engine::Profiler::Now();
        Engine::Profiler::Record("Lua sample", now, Engine::ProfileEvent::kInstant, function + " " + name);
    }
}

void StartOn(lua_State* L) {
    // "f" asks for function-level precision and "i" sets the interval in milliseconds, giving
    // "fi1" here.
    const std::string mode = fmt::format("fi{}", LuaSampler::kIntervalMs);
    luaJIT_profile_start(L, mode.c_str(), OnSamples, nullptr);
    State().sampled = L;
}

}  // namespace

bool LuaSampler::Start(lua_State* L) {
    SamplerState& state = State();
    if (state.sampled) return false;
    state.samples = 0;
    state.rows.clear();
    StartOn(L);
    return true;
}

bool LuaSampler::StartOnNewestState() {
    return State().newest && Start(State().newest);
}

bool LuaSampler::Running() noexcept {
    return State().sampled != nullptr;
}

LuaSampler::Report LuaSampler::Stop(std::size_t top) {
    SamplerState& state = State();
    // Sampling may have ended already with its state; the counts kept since then are still
    // reported.
    if (state.sampled) luaJIT_profile_stop(state.sampled);
    state.sampled = nullptr;
    Report report;
    report.samples = state.samples;
    for (auto& [key, row] : state.rows) {
        // Computed before the cut to `top`, so 30 of 120 samples is 0.25 however many rows remain.
        row.share = state.samples ? static_cast<double>(row.samples) / static_cast<double>(state.samples) : 0;
        report.rows.push_back(std::move(row));
    }
    std::sort(report.rows.begin(), report.rows.end(), [](const Row& a, const Row& b) {
        // Ties go by function, since the map's order is unspecified.
        return a.samples != b.samples ? a.samples > b.samples : a.function < b.function;
    });
    if (report.rows.size() > top) report.rows.resize(top);
    state.samples = 0;
    state.rows.clear();
    return report;
}

std::string LuaSampler::Format(const Report& report) {
    std::string text = fmt::format("Lua profile: {} sample{} (one every {} ms), by function:\n",
                                   report.samples, report.samples == 1 ? "" : "s", kIntervalMs);
    text += fmt::format("{:>7}  {:>8}  {:<40}  {}\n", "share", "samples", "function", "name");
    for (const Row& row : report.rows)
        text += fmt::format("{:>6.1f}%  {:>8}  {:<40}  {}\n", row.share * 100, row.samples, row.function,
                            row.name);
    return text;
}

void LuaSampler::SampleNewStates(bool on) noexcept {
    State().sampleNewStates = on;
}

bool LuaSampler::SamplesNewStates() noexcept {
    return State().sampleNewStates;
}

void LuaSampler::StateOpened(lua_State* L) {
    State().newest = L;
    // StartOn, unlike Start, leaves earlier counts in place, so successive states add to one
    // report.
    if (State().sampleNewStates && !State().sampled) StartOn(L);
}

void LuaSampler::StateClosing(lua_State* L) {
    SamplerState& state = State();
    if (state.newest == L) state.newest = nullptr;
    if (state.sampled != L) return;
    luaJIT_profile_stop(L);
    state.sampled = nullptr;
}

}  // namespace LuaBind

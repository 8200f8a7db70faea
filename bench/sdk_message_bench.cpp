// The remote configuration answer read into message 105, against the library's map-backed parse of the
// same text, and at two sizes: the cost per byte must not grow with the number of members.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>

#include "sdk/sdk_message.hpp"
#include "support/ratio_main.hpp"

namespace {

// The eight members the message needs after `extra` members a server might add.
std::string Answer(int extra) {
    std::string text = "{";
    for (int i = 0; i < extra; ++i)
        text += fmt::format("\"x{:07}\":{},", i, i % 10);  // members of one size at any count
    return text +
           R"("versionCode":"120","qNumber":"1","qLink":"l","eventFreeStartTime":1,"eventFreeEndTime":2,)"
           R"("isCheckCheat":false,"maxVersionCode":"306","isDownloadFromKsrnSaveServer":false})";
}

void Read(benchmark::State& state, const std::string& text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::SDK::SdkMessage::RemoteConfigFromServer(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Config1M(benchmark::State& state) {
    static const std::string text = Answer(1000000);
    Read(state, text);
}

// A hundred answers of 10,000 members: as many bytes as one of 1,000,000.
void BM_Config10Kx100(benchmark::State& state) {
    static const std::string text = Answer(10000);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(Core::SDK::SdkMessage::RemoteConfigFromServer(text));
    }
}

void BM_MapParse1M(benchmark::State& state) {
    static const std::string text = Answer(1000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Config1M", BM_Config1M)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MapParse1M", BM_MapParse1M)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Config10Kx100", BM_Config10Kx100)->Unit(benchmark::kMillisecond);
    return BenchSupport::RunWithRatios(
        argc, argv,
        {{"remote configuration of 1,000,000 members vs a map-backed parse (parse / ours, goal >= 1)",
          "Config1M", "MapParse1M"},
         {"one answer of 1,000,000 members vs 100 of 10,000 (100 small / one large, goal >= 0.9: linear)",
          "Config1M", "Config10Kx100"}});
}

// Storage codecs and the preference store, each next to a baseline measured in the same run:
// digests and StrToHash against calling OpenSSL directly, URL coding against a plain copy, preference
// reads against a std::map lookup, set+save against a bare SQLite commit, AES against PBKDF2 alone.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/preference_store.hpp"
#include "engine/runtime.hpp"
#include "storage/aes_util.hpp"
#include "storage/md5_util.hpp"
#include "storage/sha1_util.hpp"
#include "storage/sha256_util.hpp"
#include "storage/string_util.hpp"
#include "storage/url_coder_util.hpp"
#include "support/bench_runtime.hpp"

namespace {

// 32 characters; HmacSha256_OpenSSL passes that length as a literal, so the two have to change
// together.
constexpr const char* kHmacKey = "abcdefghijklmnopqrstuvwxyzABCDEF";
// 16 characters, a length repeated as a literal in Pbkdf2_OpenSSL.
constexpr const char* kPassword = "Pa55wordPa55word";
std::filesystem::path benchFolder;

// Builds the text for a size on first use and keeps it: the alphabet repeated, so size 28 gives
// "a" to "z" and then "ab". The reference stays valid when other sizes are added, because std::map
// does not move its elements.
const std::string& Input(std::size_t size) {
    static std::map<std::size_t, std::string> inputs;
    auto& s = inputs[size];
    if (s.empty()) {
        for (std::size_t i = 0; i < size; ++i)
            s.push_back(static_cast<char>('a' + i % 26));
    }
    return s;
}

// The input size comes from Arg(size) in main. The digest is left as raw bytes in a stack buffer,
// so the baseline allocates no result string.
void OpensslDigest(benchmark::State& state, const EVP_MD* md) {
    const std::string& in = Input(static_cast<std::size_t>(state.range(0)));
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    for (auto _ : state) {
        EVP_Digest(in.data(), in.size(), out, &n, md, nullptr);
        benchmark::DoNotOptimize(out);
    }
}

// Taking F as a template argument fixes the call at compile time, and the exact signature selects
// the matching overload should a name have several. Creating and freeing the returned string is
// part of the measured time.
template <std::string (*F)(std::string_view)>
void HostCall(benchmark::State& state) {
    const std::string& in = Input(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(F(in));
}

void Md5_OpenSSL(benchmark::State& s) {
    OpensslDigest(s, EVP_md5());
}
void Sha1_OpenSSL(benchmark::State& s) {
    OpensslDigest(s, EVP_sha1());
}
// The same work as Md5_OpenSSL under its own name, so that the StrToHash pair gets a baseline
// measured next to it.
void StrToHash_OpenSSL(benchmark::State& s) {
    OpensslDigest(s, EVP_md5());
}
void HmacSha256_OpenSSL(benchmark::State& state) {
    const std::string& in = Input(static_cast<std::size_t>(state.range(0)));
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    for (auto _ : state) {
        HMAC(EVP_sha256(), kHmacKey, 32, reinterpret_cast<const unsigned char*>(in.data()), in.size(), out,
             &n);
        benchmark::DoNotOptimize(out);
    }
}
void Md5_Host(benchmark::State& s) {
    HostCall<&Core::MD5Util::ComputeMD5ForString>(s);
}
void Sha1_Host(benchmark::State& s) {
    HostCall<&Core::Sha1Util::Compute>(s);
}
// Compute receives only the text; main puts the key that the baseline uses into the runtime's
// settings.
void HmacSha256_Host(benchmark::State& s) {
    HostCall<&Core::Sha256Util::Compute>(s);
}
void StrToHash_Host(benchmark::State& s) {
    HostCall<&Core::StringUtil::StrToHash>(s);
}

// Mixes plain letters with spaces, reserved characters and two-byte UTF-8 letters, so a coder
// meets both bytes it can keep and bytes it must escape. The phrase has 29 bytes in UTF-8, so the
// loop stops after 2260 copies, at 65540 bytes.
const std::string& UrlText() {
    static const std::string text = [] {
        std::string t;
        while (t.size() < 64 * 1024)
            t += "name=Grüße & more/ü?x=1+2 ";
        return t;
    }();
    return text;
}

void UrlEncode_Copy(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(std::string(UrlText()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(UrlText().size()));
}
void UrlEncode_Host(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::UrlCoderUtil::Encode(UrlText()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(UrlText().size()));
}
void UrlDecode_Copy(benchmark::State& state) {
    // Static, because the library may call a benchmark function several times while it looks for
    // an iteration count; the text is then encoded only once.
    static const std::string encoded = Core::UrlCoderUtil::Encode(UrlText());
    for (auto _ : state)
        benchmark::DoNotOptimize(std::string(encoded));
    // Counts the encoded bytes read, not the shorter decoded text.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(encoded.size()));
}
void UrlDecode_Host(benchmark::State& state) {
    static const std::string encoded = Core::UrlCoderUtil::Encode(UrlText());
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::UrlCoderUtil::Decode(encoded));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(encoded.size()));
}

void PreferenceGet_Map(benchmark::State& state) {
    // std::less<> lets find take the string_view directly, without building a std::string for each
    // lookup.
    std::map<std::string, int, std::less<>> map;
    for (int i = 0; i < 1000; ++i)
        map["key" + std::to_string(i)] = i;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(std::string_view("key500"))->second);
}
void PreferenceGet_Host(benchmark::State& state) {
    auto& store = Engine::PreferenceStore::Current();
    // Fills the store with the same 1000 keys as the map baseline, before timing starts.
    for (int i = 0; i < 1000; ++i)
        store.SetInt("key" + std::to_string(i), i);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetInt("key500", 0));
}

void PreferenceSetSave_SQLite(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open((benchFolder / "bare.sqlite").c_str(), &db);
    // synchronous = FULL makes SQLite flush to disk on commit, so that cost belongs to the
    // baseline. IF NOT EXISTS is needed because repeated calls of this function open the same
    // file.
    sqlite3_exec(db, "PRAGMA synchronous = FULL; CREATE TABLE IF NOT EXISTS t (k TEXT PRIMARY KEY, v)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // The key is constant and the primary key, so each insert replaces the one row and the table
    // does not grow.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES ('key', ?1)", -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        // An explicit transaction makes one iteration exactly one commit; IMMEDIATE takes the
        // write lock at the start instead of at the first write.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // A statement that has been stepped must be reset before it accepts a new binding.
        sqlite3_reset(stmt);
        sqlite3_bind_int(stmt, 1, ++i);
        sqlite3_step(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}
void PreferenceSetSave_Host(benchmark::State& state) {
    auto& store = Engine::PreferenceStore::Current();
    int i = 0;
    for (auto _ : state) {
        // The value changes on each iteration, so there is something new to write for each Save.
        store.SetInt("key", ++i);
        store.Save();
    }
    state.SetItemsProcessed(state.iterations());
}

void Pbkdf2_OpenSSL(benchmark::State& state) {
    unsigned char key[32];
    const unsigned char salt[16] = {1, 2, 3};
    for (auto _ : state) {
        // SHA-1 yields 20 bytes per block, so a 32-byte key takes two blocks of 10000 rounds each.
        PKCS5_PBKDF2_HMAC(kPassword, 16, salt, 16, 10000, EVP_sha1(), 32, key);
        benchmark::DoNotOptimize(key);
    }
    state.SetItemsProcessed(state.iterations());
}
void Encrypt_Host(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::AesUtil::EncryptString(Input(256)));
    state.SetItemsProcessed(state.iterations());
}
void Decrypt_Host(benchmark::State& state) {
    // Encrypted once before the loop, so only decryption is timed. The password is the one main
    // put into the settings.
    const std::string cipher = Core::AesUtil::EncryptString(Input(256));
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::AesUtil::DecryptString(cipher));
    state.SetItemsProcessed(state.iterations());
}

// Collects the time per iteration of every run to print host/baseline ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // Skips the aggregate rows, such as mean and median, that appear with repetitions; of
            // several repetitions the last one stays. The time is in the benchmark's own unit, so
            // both members of a pair must use the same unit.
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Holds the names under which the reporter stores the times, so they must equal the full reported
// names, argument suffix included.
struct Pair {
    std::string host, baseline;
};

}  // namespace

int main(int argc, char** argv) {
    Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("storage", benchFolder);
    // Both secrets are set before the runtime is constructed from these options.
    options.settings.aesPassword = Engine::Secret(kPassword);
    options.settings.hmacKey = Engine::Secret(kHmacKey);
    auto runtime = std::make_unique<Engine::Runtime>(options);

    std::vector<Pair> pairs;
    for (int size : {16, 1024}) {
        // Registers the benchmark and returns the name it will be reported under: "Md5_Host" with
        // size 16 becomes "Md5_Host/16".
        auto arg = [&](const char* name, void (*f)(benchmark::State&)) {
            benchmark::RegisterBenchmark(name, f)->Arg(size);
            return std::string(name) + "/" + std::to_string(size);
        };
        pairs.push_back({arg("Md5_Host", Md5_Host), arg("Md5_OpenSSL", Md5_OpenSSL)});
        pairs.push_back({arg("Sha1_Host", Sha1_Host), arg("Sha1_OpenSSL", Sha1_OpenSSL)});
        pairs.push_back(
            {arg("HmacSha256_Host", HmacSha256_Host), arg("HmacSha256_OpenSSL", HmacSha256_OpenSSL)});
        pairs.push_back({arg("StrToHash_Host", StrToHash_Host), arg("StrToHash_OpenSSL", StrToHash_OpenSSL)});
    }
    auto plain = [&](const char* name, void (*f)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, f);
        return std::string(name);
    };
    pairs.push_back({plain("UrlEncode_Host", UrlEncode_Host), plain("UrlEncode_Copy", UrlEncode_Copy)});
    pairs.push_back({plain("UrlDecode_Host", UrlDecode_Host), plain("UrlDecode_Copy", UrlDecode_Copy)});
    pairs.push_back(
        {plain("PreferenceGet_Host", PreferenceGet_Host), plain("PreferenceGet_Map", PreferenceGet_Map)});
    pairs.push_back({plain("PreferenceSetSave_Host", PreferenceSetSave_Host),
                     plain("PreferenceSetSave_SQLite", PreferenceSetSave_SQLite)});
    pairs.push_back({plain("Encrypt_Host", Encrypt_Host), plain("Pbkdf2_OpenSSL", Pbkdf2_OpenSSL)});
    // Refers to the baseline registered for Encrypt_Host by name; registering it again would run
    // it twice.
    pairs.push_back({plain("Decrypt_Host", Decrypt_Host), "Pbkdf2_OpenSSL"});

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\nratio host/baseline (time per operation; digests and StrToHash should stay within 1.3):\n");
    for (const auto& p : pairs) {
        auto h = reporter.times.find(p.host), b = reporter.times.find(p.baseline);
        // Leaves out a pair when a command-line filter dropped either side, and avoids dividing by
        // zero.
        if (h == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
        // Host time over baseline time, so 1.30 means the host takes 30% longer. RunWithRatios
        // divides the other way round.
        std::printf("  %-28s / %-28s %6.2f\n", p.host.c_str(), p.baseline.c_str(), h->second / b->second);
    }
    // Destroyed before its data and cache folders are deleted.
    runtime.reset();
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing.
    std::filesystem::remove_all(benchFolder, ec);
    benchmark::Shutdown();
    return 0;
}

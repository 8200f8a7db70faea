// The codecs are reentrant: the same calls from several threads at once give the single-thread results.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "storage/aes_util.hpp"
#include "storage/base64_util.hpp"
#include "storage/md5_util.hpp"
#include "storage/sha1_util.hpp"
#include "storage/sha256_util.hpp"
#include "storage/string_util.hpp"
#include "storage/url_coder_util.hpp"
#include "storage_fixture.hpp"

using namespace Core;

namespace {

using CodecThreadsTest = StorageTest;

TEST_F(CodecThreadsTest, ConcurrentCallsAgreeWithSingleThreadedResults) {
    // The text mixes one-, two- and three-byte UTF-8 characters, so the URL coder has to escape
    // and rebuild multi-byte sequences too.
    const std::string text = "concurrent ü 中";
    const std::string md5 = MD5Util::ComputeMD5ForString(text), sha1 = Sha1Util::Compute(text),
                      hmac = Sha256Util::Compute(text), hash = StringUtil::StrToHash(text),
                      url = UrlCoderUtil::Encode(text), hex = Base64Util::Base64ToHex("AAECAw==");
    // Each thread writes only its own element and the vector never grows while they run, so the
    // counts need no lock.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is copied because the loop changes it while threads run; the other captures are
        // references, valid because the joins come before the locals end.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                bool ok = MD5Util::ComputeMD5ForString(text) == md5 && Sha1Util::Compute(text) == sha1 &&
                          Sha256Util::Compute(text) == hmac && StringUtil::StrToHash(text) == hash &&
                          UrlCoderUtil::Decode(UrlCoderUtil::Encode(text)) == text &&
                          UrlCoderUtil::Encode(text) == url && Base64Util::Base64ToHex("AAECAw==") == hex;
                if (!ok) ++failures[t];
            }
            // Encryption is checked by round trip alone; no reference ciphertext is computed
            // beforehand.
            if (AesUtil::DecryptString(AesUtil::EncryptString(text)) != text) ++failures[t];
        });
    }
    for (auto& th : threads)
        th.join();
    // Read only after the joins, so every increment is visible here.
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace

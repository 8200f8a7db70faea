/*
 * Builds bundle files from entries in memory, opens them with AssetBundle and checks what a load
 * returns or which reason it puts in the error string. Opening a bundle and loading from it are
 * separate steps: LoadFromFile takes the file, and LoadAsset then finds an entry by name, checks
 * the type asked for and runs the loader set for that kind of asset. Spinner is registered for
 * prefabs so that the tests can see when components come to life. The codec tests at the end use
 * no bundle and hand encoded pictures straight to the decoder.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "bundle_test_util.hpp"
#include "content/asset_bundle.hpp"
#include "content/asset_loaders.hpp"
#include "engine/component.hpp"
#include "engine/node.hpp"
#include "render/image_codec.hpp"
#include "support/png_header.hpp"
#include "support/runtime_fixture.hpp"

namespace {

using BundleTest::Entry;
using BundleTest::MakeBundle;
using Engine::AssetType;

// A component that prefabs can name; counts its Awake calls.
class Spinner : public Engine::Component {
  public:
    explicit Spinner(float speed) : speed(speed) {}
    float speed;
    // Shared by all spinners and kept for the life of the process, so SetUp has to set it back to
    // 0 before each test.
    static inline int awakes = 0;

  protected:
    void Awake() override { ++awakes; }
};

class BundleAssetTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Prefabs refer to components by type name, so the name must be registered before a prefab
        // that uses it is loaded. The factory gets the component's JSON and falls back to a speed
        // of 1 when the key is absent.
        Engine::ComponentTypes::Register("Spinner", [](const nlohmann::json& p) {
            return std::make_shared<Spinner>(p.value("speed", 1.0f));
        });
        Spinner::awakes = 0;
    }

    // Gives a null pointer and a reason in error on failure. A second call in the same test writes
    // over the same bundle.ab, so the earlier bundle should be finished with by then.
    std::shared_ptr<Engine::AssetBundle> Open(const std::vector<Entry>& entries, std::string& error) {
        const auto file = dir.Path() / "bundle.ab";
        BundleTest::WriteFile(file, MakeBundle(entries));
        return Engine::AssetBundle::LoadFromFile(file, error);
    }
};

TEST_F(BundleAssetTest, LoadsEachAssetTypeFromAFile) {
    const std::string png = BundleTest::MakePng(3, 2);
    const std::string prefab = R"({"name": "Enemy", "position": [1, 2, 3], "layer": "UI",
        "components": [{"type": "Spinner", "speed": 4.5}],
        "children": [{"name": "Gun", "active": false}]})";
    std::string error;
    auto bundle = Open({{"Main.lua", AssetType::Text, "return {}", true},
                        {"icon.png", AssetType::Texture, png, false},
                        {"click.wav", AssetType::AudioClip, "RIFF....WAVEdata", false},
                        {"ui.ttf", AssetType::Font, std::string("\0\1\0\0font", 8), true},
                        {"Enemy.prefab", AssetType::Prefab, prefab, true}},
                       error);
    ASSERT_TRUE(bundle) << error;

    auto text = bundle->LoadAsset<Engine::TextAsset>("Main.lua", error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(text->Bytes(), "return {}");
    // Comparing the shared pointers checks that it is the same object, not merely equal text.
    EXPECT_EQ(bundle->LoadAsset<Engine::TextAsset>("Main.lua", error), text) << "loaded once, then cached";

    auto texture = bundle->LoadAsset<Engine::Texture2D>("icon.png", error);
    ASSERT_TRUE(texture) << error;
    ASSERT_EQ(texture->Width(), 3);
    ASSERT_EQ(texture->Height(), 2);
    const auto& px = texture->Pixels();
    // Four bytes per pixel and three pixels per row put pixel (2, 1) at byte (1 * 3 + 2) * 4 = 20.
    // The first two expected values equal its column and row, so a picture with its rows flipped
    // would fail.
    EXPECT_EQ(std::vector<int>(px.begin() + (1 * 3 + 2) * 4, px.begin() + (1 * 3 + 2) * 4 + 4),
              (std::vector<int>{2, 1, 7, 255}))
        << "pixel (2, 1)";

    auto audio = bundle->LoadAsset<Engine::AudioData>("click.wav", error);
    ASSERT_TRUE(audio) << error;
    EXPECT_EQ(audio->Bytes(), "RIFF....WAVEdata");
    auto font = bundle->LoadAsset<Engine::Font>("ui.ttf", error);
    ASSERT_TRUE(font) << error;
    // The explicit length keeps the NUL bytes; without it the string would end at the first one.
    EXPECT_EQ(font->Bytes(), std::string("\0\1\0\0font", 8));

    // A prefab can be asked for as a Node, but what comes back is the Prefab template, hence the
    // cast. The assertion after it covers both a failed load and an object of another class.
    auto asNode = bundle->LoadAsset("Enemy.prefab", Engine::TypeOf<Engine::Node>(), error);
    auto enemy = std::dynamic_pointer_cast<Engine::Prefab>(asNode);
    ASSERT_TRUE(enemy) << error;
    EXPECT_EQ(Spinner::awakes, 0) << "a template runs no component hooks";
    Engine::Node* a = enemy->Instantiate();
    Engine::Node* b = enemy->Instantiate();
    ASSERT_NE(a, b);
    EXPECT_EQ(Spinner::awakes, 2);
    EXPECT_EQ(a->Name(), "Enemy");
    EXPECT_EQ(a->LocalPosition().y, 2.0f);
    EXPECT_EQ(a->Layer(), Engine::Layers::NameToLayer("UI"));
    ASSERT_NE(a->GetComponent<Spinner>(), nullptr);
    // Differs from the factory's default of 1, so the value must have come from the prefab.
    EXPECT_EQ(a->GetComponent<Spinner>()->speed, 4.5f);
    ASSERT_NE(a->FindChild("Gun"), nullptr);
    EXPECT_FALSE(a->FindChild("Gun")->ActiveSelf());
}

// Files from 64 KiB up are mapped rather than read; both ways serve the same bytes and the same checks.
TEST_F(BundleAssetTest, LargeBundlesAreMappedAndChecked) {
    std::string big(300 * 1024, '\0');
    // Neighbouring bytes differ, so data served from a wrong offset shows up, which plain zeros
    // would hide. Byte 1, for example, is 2654435761 >> 13 = 324027, whose low eight bits are 187.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 2654435761u) >> 13);
    const auto file = dir.Path() / "big.ab";
    std::string bytes = MakeBundle({{"big.bin", AssetType::Text, big, false}});
    BundleTest::WriteFile(file, bytes);
    ASSERT_GE(std::filesystem::file_size(file), 64u * 1024);
    std::string error;
    auto bundle = Engine::AssetBundle::LoadFromFile(file, error);
    ASSERT_TRUE(bundle) << error;
    auto text = bundle->LoadAsset<Engine::TextAsset>("big.bin", error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(text->Bytes(), big);

    // One flipped bit leaves the size unchanged, so the bundle still opens and the damage is found
    // when the asset is loaded. The bytes go to a new file because the first bundle is still alive
    // and may be mapped onto big.ab.
    bytes[bytes.size() - 100] ^= 1;
    BundleTest::WriteFile(dir.Path() / "damaged.ab", bytes);
    auto damaged = Engine::AssetBundle::LoadFromFile(dir.Path() / "damaged.ab", error);
    ASSERT_TRUE(damaged) << error;
    EXPECT_FALSE(damaged->LoadAsset("big.bin", Engine::TypeOf<Engine::Object>(), error));
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
    // A single missing byte is noticed on opening, before any asset is asked for.
    BundleTest::WriteFile(dir.Path() / "cut.ab", bytes.substr(0, bytes.size() - 1));
    EXPECT_FALSE(Engine::AssetBundle::LoadFromFile(dir.Path() / "cut.ab", error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

TEST_F(BundleAssetTest, RefusesWrongNamesAndTypes) {
    std::string error;
    auto bundle = Open(
        {{"Main.lua", AssetType::Text, "x", false}, {"Level.scene", AssetType::Scene, "{}", false}}, error);
    ASSERT_TRUE(bundle) << error;
    // Any loaded asset passes as an Object, so the first and last rows fail for the name and for
    // being a scene, not because of the type asked for.
    const struct {
        std::string name;
        Engine::AssetTypeDesc type;
        const char* expected;
    } cases[] = {
        {"Other.lua", Engine::TypeOf<Engine::Object>(), "no asset named 'Other.lua'"},
        {"Main.lua", Engine::TypeOf<Engine::Texture2D>(), "is a text, not a Texture2D"},
        {"Level.scene", Engine::TypeOf<Engine::Object>(), "is a scene"},
    };
    for (const auto& c : cases) {
        // The string is reused, so a message left by the previous case could otherwise satisfy the
        // checks below.
        error.clear();
        EXPECT_FALSE(bundle->LoadAsset(c.name, c.type, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find(bundle->Name()), std::string::npos) << "names the file: " << error;
    }
    // The same asset was refused as a Texture2D in the loop, so this also shows that a refused
    // load does not block a later one.
    EXPECT_TRUE(bundle->LoadAsset("Main.lua", Engine::TypeOf<Engine::Object>(), error))
        << "any asset is an Object";
}

TEST_F(BundleAssetTest, BadContentFailsTheLoadWithAReason) {
    std::string error;
    auto bundle = Open(
        {{"broken.png", AssetType::Texture, "not an image", false},
         {"typo.prefab", AssetType::Prefab, R"({"name": "A", "postion": [0, 0, 0]})", false},
         {"alien.prefab", AssetType::Prefab, R"({"name": "A", "components": [{"type": "Nope"}]})", false},
         {"cut.prefab", AssetType::Prefab, R"({"name": )", false}},
        error);
    // The bundle opens although none of its four assets can be loaded: content is parsed by
    // LoadAsset, so one bad asset does not make the whole file unusable.
    ASSERT_TRUE(bundle) << error;
    const std::pair<const char*, const char*> cases[] = {
        {"broken.png", "does not decode"},
        {"typo.prefab", "unknown key \"postion\""},
        {"alien.prefab", "unknown component type 'Nope'"},
        {"cut.prefab", "malformed JSON"},
    };
    for (const auto& [name, expected] : cases) {
        error.clear();
        EXPECT_FALSE(bundle->LoadAsset(name, Engine::TypeOf<Engine::Object>(), error)) << name;
        EXPECT_NE(error.find(expected), std::string::npos) << name << ": " << error;
    }
}

TEST_F(BundleAssetTest, MissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(Engine::AssetBundle::LoadFromFile(dir.Path() / "nope.ab", error));
    EXPECT_NE(error.find("nope.ab"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(Engine::AssetBundle::LoadFromFile(dir.Path(), error)) << "a folder is no bundle";
}

TEST_F(BundleAssetTest, UnloadWithObjectsDestroysThem) {
    std::string error;
    auto bundle =
        Open({{"a.txt", AssetType::Text, "A", false}, {"b.txt", AssetType::Text, "B", false}}, error);
    ASSERT_TRUE(bundle) << error;
    auto a = bundle->LoadAsset<Engine::TextAsset>("a.txt", error);
    // The local pointer a still holds the asset during Unload, so the handle turns empty because
    // the object was destroyed and not because its last reference went away.
    Engine::Handle<Engine::TextAsset> handle(a);
    bundle->Unload(true);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_TRUE(bundle->IsUnloaded());
    // b.txt was never loaded before, so this asks for a fresh load and not for a cached object.
    EXPECT_FALSE(bundle->LoadAsset("b.txt", Engine::TypeOf<Engine::Object>(), error));
    EXPECT_NE(error.find("unloaded"), std::string::npos) << error;

    auto again = Open({{"a.txt", AssetType::Text, "A", false}}, error);
    auto kept = again->LoadAsset<Engine::TextAsset>("a.txt", error);
    again->Unload(false);
    EXPECT_FALSE(kept->IsDestroyed()) << "unloading without objects leaves loaded assets alone";
    EXPECT_EQ(kept->Bytes(), "A");
}

TEST_F(BundleAssetTest, ALoaderCanBeReplaced) {
    // The table of loaders outlives this test, so the original is kept to be put back.
    const auto original = Engine::AssetLoaders::Get(AssetType::AudioClip);
    Engine::AssetLoaders::Set(AssetType::AudioClip, [](const std::string& name, std::string bytes) {
        return std::make_shared<Engine::TextAsset>(name, "decoded:" + bytes);
    });
    std::string error;
    auto bundle = Open({{"a.ogg", AssetType::AudioClip, "OggS", false}}, error);
    // Asked for as a TextAsset because that is what the replacement loader returns for audio
    // entries.
    auto clip = bundle->LoadAsset<Engine::TextAsset>("a.ogg", error);
    // Restored before the assertion, which returns from the test when it fails and would leave the
    // replacement in place for later tests.
    Engine::AssetLoaders::Set(AssetType::AudioClip, original);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Bytes(), "decoded:OggS");
}

// Textures are decoded by the engine's own codec: PNG (with alpha) and JPEG to RGBA, and bytes that are
// neither, or a cut file, refused with a reason.
TEST(ImageCodecTest, DecodesPngAndJpegAndRefusesTheRest) {
    const int w = 5, h = 3;
    std::vector<std::uint8_t> pixels(w * h * 4);
    // The largest values, 14 * 16 = 224 and 14 * 17 = 238, still fit in a byte. Pixel 0 has alpha
    // 0 but green 255, so a codec that multiplied colours by alpha would lose the green and fail
    // the exact comparison.
    for (int i = 0; i < w * h; ++i) {
        pixels[i * 4 + 0] = static_cast<std::uint8_t>(i * 16);
        pixels[i * 4 + 1] = static_cast<std::uint8_t>(255 - i);
        pixels[i * 4 + 2] = 9;
        pixels[i * 4 + 3] = static_cast<std::uint8_t>(i * 17);
    }
    std::string png = Engine::EncodePng(pixels.data(), w, h, w * 4);
    ASSERT_FALSE(png.empty());
    std::string error;
    auto decoded = Engine::DecodeImage(png, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, w);
    EXPECT_EQ(decoded->height, h);
    EXPECT_EQ(decoded->rgba, pixels) << "rows top to bottom, alpha kept";

    std::string jpeg;
    // The writer hands over its output in pieces, so each call must append. The lambda captures
    // nothing, which lets it convert to the plain function pointer stb expects; the target string
    // travels through the void pointer.
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
    };
    std::vector<std::uint8_t> grey(8 * 8 * 3, 128);
    ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpeg, 8, 8, 3, grey.data(), 90));
    decoded = Engine::DecodeImage(jpeg, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 8);
    // JPEG is lossy, so the grey may come back slightly off, unlike the exact match asked of PNG.
    EXPECT_NEAR(decoded->rgba[0], 128, 3);
    EXPECT_EQ(decoded->rgba[3], 255) << "opaque without an alpha channel";

    // The half PNG still begins with a proper signature and header, so it tests a failure later in
    // decoding than the text does.
    for (const std::string& bad :
         {std::string(), std::string("not an image"), png.substr(0, png.size() / 2)}) {
        error.clear();
        EXPECT_FALSE(Engine::DecodeImage(bad, error)) << bad.size() << " bytes";
        EXPECT_FALSE(error.empty()) << "a reason for " << bad.size() << " bytes";
    }
    EXPECT_FALSE(Engine::DecodeImageFile("/nonexistent/picture.png", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// A small file may declare a huge picture: the header is read first, and one over the texture size or
// the pixel budget is refused before any pixel is decoded (which would take gigabytes).
TEST(ImageCodecTest, PicturesTooLargeAreRefusedFromTheirHeader) {
    // Each row isolates a limit: 16385 x 1 has few pixels but one side too long by 1, while 9000 x
    // 9000 has allowed sides but 81000000 pixels. 23000 x 23000 breaks both limits and must be
    // reported for its sides.
    const struct {
        std::uint32_t width, height;
        const char* reason;
    } cases[] = {
        {23000, 23000, "the picture is 23000 x 23000, larger than 16384 x 16384"},
        {16385, 1, "larger than 16384 x 16384"},
        {9000, 9000, "the picture is 9000 x 9000, more than 67108864 pixels"},
    };
    for (const auto& c : cases) {
        const std::string png = TestSupport::PngHeaderOnly(c.width, c.height);
        int width = 0, height = 0;
        std::string error;
        // Reading the size succeeds even for a picture over the limits; the refusal comes from
        // DecodeImage.
        ASSERT_TRUE(Engine::ReadImageSize(png, width, height, error)) << error;
        EXPECT_EQ(width, static_cast<int>(c.width));
        EXPECT_FALSE(Engine::DecodeImage(png, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Within the limits the same header reaches the decoder, which finds no pixels.
    std::string error;
    EXPECT_FALSE(Engine::DecodeImage(TestSupport::PngHeaderOnly(64, 64), error));
    EXPECT_EQ(error.find("larger than"), std::string::npos) << error;
    // The last argument lowers the longest side allowed for this call, so the 64 x 64 header that
    // passed the size check above is now refused for its size.
    EXPECT_FALSE(Engine::DecodeImage(TestSupport::PngHeaderOnly(64, 64), error, 32));
    EXPECT_NE(error.find("larger than 32 x 32"), std::string::npos) << error;
}

}  // namespace

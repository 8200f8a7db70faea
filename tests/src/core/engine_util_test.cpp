/*
 * Checks the static helpers that give the console access to the engine: platform names, scenes,
 * ambient light, clipboard, links and application facts. The helpers take no runtime argument, so
 * most tests create a runtime first and then compare what a helper answers or changes with the
 * state of that runtime.
 */
#include <gtest/gtest.h>

#include "core/engine_util.hpp"
#include "engine/material.hpp"
#include "engine/runtime.hpp"
#include "support/runtime_fixture.hpp"

using namespace Engine;
using Core::EngineUtil;
using Core::RuntimePlatform;

namespace {

using EngineUtilTest = TestSupport::RuntimeTest;

// Uses no fixture, since these two helpers answer without a runtime. Editor and player share a
// name, and platforms outside the named ones give "Unknown".
TEST(EngineUtilPlatformTest, PlatformNamesFollowTheTable) {
    const std::pair<RuntimePlatform, const char*> table[] = {
        {RuntimePlatform::OSXEditor, "OSX"},         {RuntimePlatform::OSXPlayer, "OSX"},
        {RuntimePlatform::WindowsPlayer, "Windows"}, {RuntimePlatform::WindowsEditor, "Windows"},
        {RuntimePlatform::IPhonePlayer, "iOS"},      {RuntimePlatform::Android, "Android"},
        {RuntimePlatform::LinuxPlayer, "Unknown"},   {RuntimePlatform::WebGLPlayer, "Unknown"},
    };
    for (auto [platform, name] : table)
        EXPECT_EQ(EngineUtil::PlatformName(platform), name);
    EXPECT_EQ(EngineUtil::GetRuntimePlatform(), "Unknown");  // this Linux build
}

TEST_F(EngineUtilTest, SetActiveSceneUsesTheLoadedScenes) {
    Scene& level = runtime->CreateScene("Level1");
    EXPECT_TRUE(EngineUtil::SetActiveScene("Level1"));
    EXPECT_EQ(&runtime->ActiveScene(), &level);
    // A name that cannot be activated returns false and leaves the active scene as it was; the
    // scene for persistent objects is refused in the same way.
    EXPECT_FALSE(EngineUtil::SetActiveScene("Missing"));
    EXPECT_FALSE(EngineUtil::SetActiveScene("DontDestroyOnLoad"));
    EXPECT_EQ(&runtime->ActiveScene(), &level);
}

TEST_F(EngineUtilTest, SkyMaterialDrivesTheAmbientLight) {
    auto& settings = runtime->Backend().GetRenderSettings();
    Color before = settings.AmbientLight();
    EngineUtil::UpdateEnvironment();  // no sky: nothing to recompute from
    EXPECT_EQ(settings.AmbientLight(), before);
    EXPECT_EQ(EngineUtil::SkyBoxMaterial(), nullptr);

    auto sky = Material::Create("Sky", "Skybox/Procedural", Color(0.5f, 0.25f, 1, 1));
    // With an argument the function sets the sky, without one it returns it. Only a raw pointer is
    // passed, so the local variable keeps its own hold on the material during the test.
    EngineUtil::SkyBoxMaterial(sky.get());
    EXPECT_EQ(EngineUtil::SkyBoxMaterial(), sky.get());
    settings.AmbientIntensity(0.5f);
    EngineUtil::UpdateEnvironment();
    // Each colour channel is the sky's times the intensity of 0.5: 0.5, 0.25 and 1 become 0.25,
    // 0.125 and 0.5. Alpha stays 1.
    EXPECT_EQ(settings.AmbientLight(), Color(0.25f, 0.125f, 0.5f, 1));
    // The earlier call without a sky is counted too, although it changed no colour.
    EXPECT_EQ(settings.EnvironmentUpdates(), 2u);
    EngineUtil::SkyBoxMaterial(nullptr);
    EXPECT_EQ(EngineUtil::SkyBoxMaterial(), nullptr);
}

TEST_F(EngineUtilTest, ClipboardUrlsAndApplicationFacts) {
    EngineUtil::SetCopyText("seed 1234");
    EXPECT_EQ(EngineUtil::GetCopyText(), "seed 1234");

    // An empty address is dropped before it reaches the backend.
    EngineUtil::OpenUrl("");
    EXPECT_TRUE(runtime->Backend().OpenedUrls().empty());
    EngineUtil::OpenUrl("https://example.org/help");
    EXPECT_EQ(runtime->Backend().OpenedUrls(), std::vector<std::string>{"https://example.org/help"});

    EXPECT_EQ(EngineUtil::GetProductName(), runtime->Options().settings.productName);
    EXPECT_EQ(EngineUtil::GetIdentifier(), runtime->Options().settings.identifier);
    EXPECT_FALSE(EngineUtil::isEditor());
    // Quitting only records a request, so the runtime can still be queried afterwards.
    EngineUtil::Quit();
    EXPECT_TRUE(runtime->QuitRequested());
}

TEST(EngineUtilDebugTest, DebugBuildFollowsTheRuntimeOption) {
    TestSupport::TempDir dir;
    for (bool debug : {true, false}) {
        auto options = TestSupport::TestRuntimeOptions(dir);
        options.debugBuild = debug;
        // Each pass destroys its runtime before the next one starts, so the second answer cannot
        // come from the first runtime.
        Runtime runtime(options);
        EXPECT_EQ(EngineUtil::isDebugBuild(), debug);
    }
}

}  // namespace

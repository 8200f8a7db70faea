/*
 * Opens a bundle that holds scenes and loads them through SceneManager by name, without the
 * ".scene" ending. Opening the bundle makes the names known and unloading it withdraws them; in
 * between, a load either replaces the open scenes, adds to them or finishes in a later frame. The
 * fixture supplies the runtime, the temporary folder and the frame stepping, and a failed load has
 * to leave the open scenes untouched.
 */
#include <gtest/gtest.h>

#include "bundle_test_util.hpp"
#include "content/asset_bundle.hpp"
#include "content/scene_manager.hpp"
#include "engine/node.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

namespace {

using Engine::AssetType;
using Engine::LoadSceneMode;
using Engine::SceneManager;

class BundleSceneTest : public TestSupport::RuntimeTest {
  protected:
    // The second scene is valid JSON but says "nom" where the first says "name". Opening the
    // bundle still succeeds and lists it; the fault shows when that scene is loaded. The tests
    // hold the returned pointer while they use the scenes.
    std::shared_ptr<Engine::AssetBundle> OpenScenes() {
        const auto file = dir.Path() / "scenes.ab";
        BundleTest::WriteFile(file,
                              BundleTest::MakeBundle({
                                  {"Level1.scene", AssetType::Scene,
                                   R"({"roots": [{"name": "Ground"}, {"name": "Player",
                                             "children": [{"name": "Hat"}]}]})",
                                   true},
                                  {"Broken.scene", AssetType::Scene, R"({"roots": [{"nom": 1}]})", false},
                              }));
        std::string error;
        auto bundle = Engine::AssetBundle::LoadFromFile(file, error);
        EXPECT_TRUE(bundle) << error;
        return bundle;
    }
};

TEST_F(BundleSceneTest, OpeningTheBundleMakesItsScenesKnown) {
    EXPECT_FALSE(SceneManager::IsSceneKnown("Level1"));
    auto bundle = OpenScenes();
    EXPECT_TRUE(SceneManager::IsSceneKnown("Level1"));
    EXPECT_EQ(bundle->GetAllSceneNames(), (std::vector<std::string>{"Level1", "Broken"}));
    bundle->Unload(false);
    EXPECT_FALSE(SceneManager::IsSceneKnown("Level1"));
    // Capturing starts just before the failing load, so that the count covers this one message.
    TestSupport::LogCapture log;
    EXPECT_EQ(SceneManager::LoadScene("Level1"), nullptr);
    EXPECT_EQ(log.CountContaining("Scene 'Level1' couldn't be loaded"), 1u);
}

TEST_F(BundleSceneTest, SingleLoadReplacesTheOpenScenesButKeepsSurvivors) {
    auto bundle = OpenScenes();
    Engine::Node* old = Engine::Node::Create("OldThing");
    // The handle is what can be asked after the load: the node behind the raw pointer is expected
    // to be destroyed by then.
    Engine::Handle<Engine::Node> oldHandle(old);
    Engine::Node* keeper = Engine::Node::Create("Keeper");
    keeper->DontDestroyOnLoad();

    Engine::Scene* scene = SceneManager::LoadScene("Level1", LoadSceneMode::Single);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(&runtime->ActiveScene(), scene);
    EXPECT_EQ(scene->Name(), "Level1");
    EXPECT_TRUE(oldHandle.IsEmpty());
    EXPECT_NE(Engine::Node::Find("Keeper"), nullptr);
    // Two roots, Ground and Player, in the order of the JSON. Hat is a child, so it does not count
    // and is found by its path instead.
    ASSERT_EQ(scene->RootCount(), 2u);
    EXPECT_EQ(scene->RootNodes()[1]->Name(), "Player");
    EXPECT_NE(Engine::Node::Find("Player/Hat"), nullptr);
}

TEST_F(BundleSceneTest, AdditiveLoadKeepsTheActiveScene) {
    auto bundle = OpenScenes();
    // Remembered before the load, to show that the active scene is still the same object and not
    // just one of the same name.
    Engine::Scene* start = &runtime->ActiveScene();
    Engine::Node::Create("StartThing");
    Engine::Scene* scene = SceneManager::LoadScene("Level1", LoadSceneMode::Additive);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(&runtime->ActiveScene(), start);
    EXPECT_EQ(scene->RootCount(), 2u) << "the new roots go to the loaded scene";
    EXPECT_NE(Engine::Node::Find("StartThing"), nullptr);
    EXPECT_TRUE(SceneManager::SetActiveScene("Level1"));
    EXPECT_EQ(&runtime->ActiveScene(), scene);
    EXPECT_FALSE(SceneManager::SetActiveScene("Nowhere"));
}

TEST_F(BundleSceneTest, AsyncLoadFinishesInALaterFrame) {
    auto bundle = OpenScenes();
    auto op = SceneManager::LoadSceneAsync("Level1", LoadSceneMode::Single);
    ASSERT_TRUE(op);
    // Before a frame has run, the operation is pending and the scene cannot be found by name, so
    // callers must not expect it right after the call.
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneManager::GetSceneByName("Level1"), nullptr);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    ASSERT_NE(op->GetScene(), nullptr);
    EXPECT_EQ(runtime->ActiveScene().Name(), "Level1");
    // Two more frames would reveal an operation that stayed queued and loaded the scene again.
    Frames(2);
    EXPECT_EQ(runtime->Scenes().size(), 2u) << "loaded once: the keep-across scene and Level1";
}

TEST_F(BundleSceneTest, DamagedSceneLeavesTheOpenScenesAlone) {
    auto bundle = OpenScenes();
    Engine::Node::Create("StartThing");
    TestSupport::LogCapture log;
    // Single mode would normally clear the open scenes, so the scene data has to prove readable
    // before anything is closed.
    EXPECT_EQ(SceneManager::LoadScene("Broken", LoadSceneMode::Single), nullptr);
    EXPECT_EQ(log.CountContaining("scenes.ab"), 1u) << "the error names the bundle file";
    EXPECT_NE(Engine::Node::Find("StartThing"), nullptr);
    EXPECT_EQ(runtime->ActiveScene().Name(), "Start");
    // An unknown name gives null at once, with no operation to wait for.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Unknown"), nullptr);
}

}  // namespace

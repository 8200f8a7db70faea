// The stand-ins' screens, driven by injected input on the headless backend: the login dialog and the
// reward-video overlay.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gui/input_field.hpp"
#include "gui/text.hpp"
#include "sdk/ad_overlay.hpp"
#include "sdk/advertising.hpp"
#include "sdk/game_box.hpp"
#include "sdk/login_dialog.hpp"
#include "sdk/stand_in_settings.hpp"
#include "support/runtime_fixture.hpp"
#include "window/headless_backend.hpp"

namespace {

using Engine::Vector2;

// What the SDK told the game; callbacks come on the SDK's own thread.
struct UserListener : Sdk::IGameBoxUserListener {
    void OnLoginSuccess(std::shared_ptr<const Sdk::GameBoxUser> user) override {
        // The test's thread reads the events while the SDK's thread may be adding one, so each
        // access takes the lock.
        std::lock_guard lock(mutex);
        events.push_back("success " + user->userId + " " + user->nickname);
    }
    void OnLoginFailed(int code, const std::string& message) override {
        std::lock_guard lock(mutex);
        events.push_back("failed " + std::to_string(code) + " " + message);
    }
    void OnUserSwitched(std::shared_ptr<const Sdk::GameBoxUser>) override {}
    // Returns a copy made under the lock, so the caller can compare it while further callbacks
    // arrive.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
    std::mutex mutex;
    std::vector<std::string> events;
};

// Keeps the order of the ad's callbacks, which is what the overlay test compares. Clicks on the
// video bar and video errors are not recorded, and a reward keeps only whether it was valid.
struct PlaybackListener : Sdk::IRewardAdInteractionListener {
    void OnAdShow() override { events.push_back("show"); }
    void OnAdVideoBarClick() override {}
    void OnAdClose() override { events.push_back("close"); }
    void OnVideoComplete() override { events.push_back("complete"); }
    void OnVideoError() override {}
    void OnRewardArrived(bool valid, int, const std::string&) override {
        events.push_back(valid ? "reward" : "no reward");
    }
    void OnSkippedVideo() override { events.push_back("skipped"); }
    std::vector<std::string> events;
};

class StandInScreensTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The backend is installed on the runtime, which the base SetUp has to create first.
        // TearDown goes the other way and ends the runtime last.
        backend = &Engine::HeadlessBackend::Install(*runtime, 720, 1280);
        // The user id given here is the one the login test expects back in its success event.
        Sdk::StandInSettings::Override(
            R"({"screens":"always","login":{"userId":"u9"},"ad":{"countdown":1}})");
        Sdk::InstallGameBox(nullptr);
    }
    void TearDown() override {
        Sdk::InstallGameBox(nullptr);
        Sdk::StandInSettings::Override(std::nullopt);
        RuntimeTest::TearDown();
    }
    // A point `offset` canvas units from the screen's centre (the screens are laid out for 720 x 1280).
    void Click(Vector2 offset) {
        // The screen is exactly the layout's size, so one canvas unit is one pixel: Click({-110,
        // -120}) lands at (250, 520).
        Vector2 at{360 + offset.x, 640 + offset.y};
        backend->MouseMove(at);
        // The move gets a frame of its own before the press; press and release then share the next
        // one. A click therefore takes two frames, which also count towards a running countdown.
        Frames(1);
        backend->MouseDown(at);
        backend->MouseUp(at);
        Frames(1);
    }

    Engine::HeadlessBackend* backend = nullptr;
};

TEST_F(StandInScreensTest, TheLoginDialogSignsInWithTheNicknameTyped) {
    auto users = std::make_shared<UserListener>();
    // The listener is set before the login starts, so that the outcome has somewhere to go.
    Sdk::GameBox().SetUserListener(users);
    Sdk::GameBox().StartLogin();
    // The dialog is up as soon as StartLogin returns, before a frame has passed. The test stops
    // here otherwise, as the lookup below goes through its Root.
    ASSERT_TRUE(Sdk::LoginDialog::IsShowing());
    Frames(2);
    auto* field = Sdk::LoginDialog::Root()->FindChild("Panel/Nickname")->GetComponent<Gui::InputField>();
    EXPECT_EQ(field->GetText(), "Player");
    Click({0, 10});  // the field
    backend->TypeText(" Two");
    Frames(1);
    EXPECT_EQ(field->GetText(), "Player Two");
    Sdk::GameBox().StartLogin();  // a second start while the dialog shows adds nothing
    Click({-110, -120});          // OK
    EXPECT_FALSE(Sdk::LoginDialog::IsShowing());
    // Comparing the whole list also shows that the second StartLogin brought no event of its own.
    EXPECT_EQ(users->Events(), std::vector<std::string>{"success u9 Player Two"});
    ASSERT_TRUE(Sdk::GameBox().GetUser());
    EXPECT_EQ(Sdk::GameBox().GetUser()->nickname, "Player Two");
}

TEST_F(StandInScreensTest, CancellingTheLoginDialogFailsTheLogin) {
    auto users = std::make_shared<UserListener>();
    Sdk::GameBox().SetUserListener(users);
    Sdk::GameBox().StartLogin();
    Frames(2);
    Click({110, -120});  // Cancel
    EXPECT_FALSE(Sdk::LoginDialog::IsShowing());
    // Cancelling is reported as a failure with code -1, and no user is signed in afterwards.
    EXPECT_EQ(users->Events(), std::vector<std::string>{"failed -1 login cancelled"});
    EXPECT_FALSE(Sdk::GameBox().GetUser());
}

TEST_F(StandInScreensTest, TheAdOverlayRewardsOnlyAfterTheCountdown) {
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "closed early" : "closed after the countdown");
        // A new listener for each pass, so the events of the early close do not mix with those of
        // the second run.
        auto playback = std::make_shared<PlaybackListener>();
        // The coroutine runs up to its first wait at once, so the overlay exists before any frame.
        Engine::StartCoroutine(Sdk::AdOverlay::Play(playback, 1.0));
        ASSERT_NE(Sdk::AdOverlay::Root(), nullptr);
        // The 1 s countdown takes 50 frames. Ten frames are 0.2 s, and the label still says 1 s
        // with 0.8 s left; sixty are 1.2 s, past the end.
        Frames(early ? 10 : 60);  // 0.02 s a frame
        auto* label = Sdk::AdOverlay::Root()->FindChild("Countdown")->GetComponent<Gui::Text>();
        EXPECT_EQ(label->GetText(), early ? "Reward in 1 s" : "Reward earned");
        // The same button skips or closes depending on the countdown, so both passes click the
        // same point.
        Click({0, -120});  // Skip / Close
        Frames(1);
        EXPECT_EQ(Sdk::AdOverlay::Root(), nullptr);
        if (early) {
            EXPECT_EQ(playback->events, (std::vector<std::string>{"show", "skipped", "close"}));
        } else {
            EXPECT_EQ(playback->events, (std::vector<std::string>{"show", "complete", "reward", "close"}));
        }
    }
}

}  // namespace

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sdk {

// How the desktop stand-ins of the phone SDKs behave, from the settings' "sdkStandIn" object:
//
//   {"init":  {"result": "success" | "failure", "code": 3, "message": "..."},
//    "signedInUser": {"userId": "...", "nickname": "..."},          (absent: nobody is signed in)
//    "login": {"result": "success" | "failure", "userId": "...", "nickname": "...",
//              "code": -1, "message": "...", "delay": 0.1, "startError": "..."},
//    "ad":    {"load": "success" | "error", "code": 40001, "message": "...",
//              "reward": "valid" | "invalid" | "skip", "countdown": 5},
//    "screens": "auto" | "always" | "never"}
//
// Every member is optional. Without screens the login and the showing of a video follow these values;
// with them the login dialog and the ad overlay decide instead ("startError" and the load error still
// apply). "auto" shows the screens in a window and not headless.
struct StandInSettings {
    struct User {
        std::string userId;
        std::string nickname;
    };

    bool initSucceeds = true;
    int initCode = 0;
    std::string initMessage;

    std::optional<User> signedInUser;

    bool loginSucceeds = true;
    User loginUser{"10000001", "Player"};
    int loginCode = -1;
    std::string loginMessage = "login failed";
    double loginDelay = 0.1;      // seconds of engine time (simulated with --fixed-dt) before the callback
    std::string loginStartError;  // when set, starting the login throws with this text

    bool adLoads = true;
    int adCode = 40001;
    std::string adMessage = "no ad to show";
    enum class Reward { Valid, Invalid, Skip } adReward = Reward::Valid;
    double adCountdown = 5;  // seconds of the overlay's countdown
    enum class Screens { Auto, Always, Never } screens = Screens::Auto;

    // Whether the login dialog and the ad overlay show, in this run.
    bool ShowScreens() const;

    // Keys the object held that no setting knows ("login.nick"), in order.
    std::vector<std::string> unknownKeys;

    // Parses the object's text (empty text: the defaults). Throws std::invalid_argument naming the
    // member ("sdkStandIn.login.delay must be a number of seconds from 0 to 60, got ...").
    static StandInSettings Parse(std::string_view text);
    // The running application's settings (or the override); a bad object is logged once and the
    // defaults are used.
    static StandInSettings Current();
    // Replaces the settings' object text for the rest of the process (tests, tools); nullopt undoes it.
    static void Override(std::optional<std::string> text);
};

}  // namespace Sdk

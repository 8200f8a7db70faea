#pragma once

namespace Core::Net {

// The state of a remote as the scripts read it, a number.
enum class RemoteState : int {
    None = 0,
    Connecting = 1,
    Connected = 2,
    Reconnecting = 3,
    Disconnect = 4,
    Close = 5
};

}  // namespace Core::Net

#pragma once

namespace Core::Log {

// Decides, once per frame, whether the console is to be opened or closed now.
class ISwitchTrigger {
  public:
    virtual ~ISwitchTrigger() = default;
    virtual bool Trigger() = 0;
};

}  // namespace Core::Log

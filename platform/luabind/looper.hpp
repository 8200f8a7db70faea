#pragma once

#include "engine/component.hpp"

namespace LuaBind {

class LuaState;

// The per-frame loop of the Lua side: every frame it frees references dropped on other threads and
// calls the runtime script's LuaBind.Update(deltaTime, unscaledDeltaTime) and, after all updates,
// LuaBind.LateUpdate(), which raise the scripts' UpdateBeat and LateUpdateBeat events. A Lua error
// there is logged as a "LuaScriptException" error line and the frame goes on.
class LuaLooper : public Engine::Component {
  public:
    void SetLuaState(LuaState* state) noexcept { state_ = state; }
    LuaState* GetLuaState() const noexcept { return state_; }

  protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override { state_ = nullptr; }

  private:
    void Raise(const char* function, bool withTime);

    LuaState* state_ = nullptr;
};

}  // namespace LuaBind

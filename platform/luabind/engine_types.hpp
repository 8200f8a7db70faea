#pragma once

namespace LuaBind {

class LuaState;

// Registers the engine's own types under the module "Engine": Object (Name, GetInstanceID, Destroy),
// Node (hierarchy, activity, layer, transform), Component (Enabled, Node), and the static libraries
// Time and Application. The value types are registered with every state.
void RegisterEngineTypes(LuaState& state);

}  // namespace LuaBind

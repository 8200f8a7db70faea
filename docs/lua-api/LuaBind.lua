---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

-- The event object of an event member: handlers are added and removed with the same function (and
-- self), and receive the event's arguments (after self, when one was given).
---@class LuaBind.EventObject
local EventObject = {}
---@param handler function
---@param self? table
function EventObject:Add(handler, self) end
---@param handler function
---@param self? table
function EventObject:Remove(handler, self) end

-- The runtime script's Lua-side event (UpdateBeat, LateUpdateBeat).
---@class LuaBind.Event
---@field name string
LuaBind = LuaBind or {}
LuaBind.Event = {}
---@param name string
---@return LuaBind.Event
function LuaBind.Event.New(name) end
---@param func function
---@param owner? table
function LuaBind.Event:Add(func, owner) end
---@param func function
---@param owner? table
function LuaBind.Event:Remove(func, owner) end
---@return integer
function LuaBind.Event:Count() end
---@param ... any
function LuaBind.Event:Call(...) end

---@type LuaBind.Event raised every frame with (deltaTime, unscaledDeltaTime)
UpdateBeat = nil
---@type LuaBind.Event raised after every update of the frame
LateUpdateBeat = nil

-- A plain Lua class: instances come from Class.New(...), which calls Class:ctor(...).
---@param base? table
---@return table
function class(base) end

-- The host delegate types a Lua function can become (with or without a self table, which the
-- function then receives first).
---@alias LuaBind.Delegate.Core_HttpCompletedAction fun(ok: boolean, text: string, url: string)
---@alias LuaBind.Delegate.Engine_Delegate_bool fun(): boolean
---@alias LuaBind.Delegate.Engine_Delegate_bool_int fun(value: integer): boolean
---@alias LuaBind.Delegate.Engine_Delegate_int_int fun(value: integer): integer
---@alias LuaBind.Delegate.Engine_Delegate_int_int_int fun(a: integer, b: integer): integer
---@alias LuaBind.Delegate.Engine_Delegate_std_shared_ptr_Engine_Object_string_const_string_const_UIPkg_ResourceType_UIPkg_DestroyMethod fun(name: string, extension: string, type: integer, destroyMethod: integer): Engine.Object
---@alias LuaBind.Delegate.Engine_Delegate_string_int fun(index: integer): string
---@alias LuaBind.Delegate.Engine_Delegate_void fun()
---@alias LuaBind.Delegate.Engine_Delegate_void_Engine_Texture2D fun(texture: Engine.Texture2D)
---@alias LuaBind.Delegate.Engine_Delegate_void_UIPkg_UIObject fun(object: UIPkg.UIObject)
---@alias LuaBind.Delegate.Engine_Delegate_void_bool fun(value: boolean)
---@alias LuaBind.Delegate.Engine_Delegate_void_int fun(value: integer)
---@alias LuaBind.Delegate.Engine_Delegate_void_int_UIPkg_UIObject fun(index: integer, item: UIPkg.UIObject)
---@alias LuaBind.Delegate.Engine_Delegate_void_std_shared_ptr_Engine_AsyncOperation fun(operation: Engine.AsyncOperation)
---@alias LuaBind.Delegate.Engine_Delegate_void_std_shared_ptr_UIPkg_EventContext fun(context: UIPkg.EventContext)
---@alias LuaBind.Delegate.Engine_Delegate_void_std_shared_ptr_UIPkg_NTexture fun(texture: any)
---@alias LuaBind.Delegate.Engine_Delegate_void_std_shared_ptr_UIPkg_Tweener fun(tweener: UIPkg.Tweener)
---@alias LuaBind.Delegate.Engine_Delegate_void_string_const fun(text: string)
---@alias LuaBind.Delegate.Engine_Delegate_void_string_const_string_const_Engine_LogType fun(condition: string, stackTrace: string, type: integer)

-- The runtime script makes every class of the module Engine a global too.
Application = Engine.Application
Asset = Engine.Asset
AssetBundle = Engine.AssetBundle
AsyncOperation = Engine.AsyncOperation
AudioClip = Engine.AudioClip
AudioData = Engine.AudioData
AudioListener = Engine.AudioListener
AudioSource = Engine.AudioSource
Bounds = Engine.Bounds
Color = Engine.Color
Color32 = Engine.Color32
Component = Engine.Component
Font = Engine.Font
Input = Engine.Input
Material = Engine.Material
Node = Engine.Node
Object = Engine.Object
Prefab = Engine.Prefab
Quaternion = Engine.Quaternion
Rect = Engine.Rect
RectOffset = Engine.RectOffset
Resources = Engine.Resources
SceneManager = Engine.SceneManager
Screen = Engine.Screen
TextAsset = Engine.TextAsset
Texture2D = Engine.Texture2D
Time = Engine.Time
Touch = Engine.Touch
Vector2 = Engine.Vector2
Vector3 = Engine.Vector3
Vector4 = Engine.Vector4

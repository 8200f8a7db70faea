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
---@alias LuaBind.Delegate.Core_HttpCompletedAction fun(arg1: boolean, arg2: string, arg3: string)
---@alias LuaBind.Delegate.Engine_Delegate_bool fun(): boolean
---@alias LuaBind.Delegate.Engine_Delegate_bool_int fun(arg1: integer): boolean
---@alias LuaBind.Delegate.Engine_Delegate_int_int fun(arg1: integer): integer
---@alias LuaBind.Delegate.Engine_Delegate_int_int_int fun(arg1: integer, arg2: integer): integer
---@alias LuaBind.Delegate.Engine_Delegate_std_cxx11_basic_string_char_std_char_traits_char_std_allocator_char_int fun(arg1: integer): string
---@alias LuaBind.Delegate.Engine_Delegate_std_shared_ptr_Engine_Object_std_cxx11_basic_string_char_std_char_traits_char_std_allocator_char_const_std_cxx11_basic_string_char_std_char_traits_char_std_allocator_char_const_UIPkg_ResourceType_UIPkg_DestroyMethod fun(arg1: string, arg2: string, arg3: integer, arg4: integer): Engine.Object
---@alias LuaBind.Delegate.Engine_Delegate_void fun()
---@alias LuaBind.Delegate.Engine_Delegate_void_Engine_Texture2D fun(arg1: Engine.Texture2D)
---@alias LuaBind.Delegate.Engine_Delegate_void_UIPkg_UIObject fun(arg1: UIPkg.UIObject)
---@alias LuaBind.Delegate.Engine_Delegate_void_bool fun(arg1: boolean)
---@alias LuaBind.Delegate.Engine_Delegate_void_int fun(arg1: integer)
---@alias LuaBind.Delegate.Engine_Delegate_void_int_UIPkg_UIObject fun(arg1: integer, arg2: UIPkg.UIObject)
---@alias LuaBind.Delegate.Engine_Delegate_void_std_cxx11_basic_string_char_std_char_traits_char_std_allocator_char_const fun(arg1: string)
---@alias LuaBind.Delegate.Engine_Delegate_void_std_cxx11_basic_string_char_std_char_traits_char_std_allocator_char_const_std_cxx11_basic_string_char_std_char_traits_char_std_allocator_char_const_Engine_LogType fun(arg1: string, arg2: string, arg3: integer)
---@alias LuaBind.Delegate.Engine_Delegate_void_std_shared_ptr_Engine_AsyncOperation fun(arg1: Engine.AsyncOperation)
---@alias LuaBind.Delegate.Engine_Delegate_void_std_shared_ptr_UIPkg_EventContext fun(arg1: UIPkg.EventContext)
---@alias LuaBind.Delegate.Engine_Delegate_void_std_shared_ptr_UIPkg_NTexture fun(arg1: any)
---@alias LuaBind.Delegate.Engine_Delegate_void_std_shared_ptr_UIPkg_Tweener fun(arg1: UIPkg.Tweener)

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
KeyCode = Engine.KeyCode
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
ScreenOrientation = Engine.ScreenOrientation
TextAsset = Engine.TextAsset
Texture2D = Engine.Texture2D
Time = Engine.Time
Touch = Engine.Touch
TouchPhase = Engine.TouchPhase
Vector2 = Engine.Vector2
Vector3 = Engine.Vector3
Vector4 = Engine.Vector4

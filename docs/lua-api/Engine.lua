---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Engine = Engine or {}

---@class Engine.Application
---@field identifier string static, read-only
---@field isDebugBuild boolean static, read-only
---@field isEditor boolean static, read-only
---@field isHeadless boolean static, read-only
---@field productName string static, read-only
---@field targetFrameRate integer static
---@field version string static, read-only
Engine.Application = {}

---@param arg1? integer
function Engine.Application.Quit(arg1) end

---@class Engine.AudioClip : Engine.Object
---@field channels integer read-only
---@field frequency integer read-only
---@field length number read-only
---@field samples integer read-only
Engine.AudioClip = {}

---@class Engine.AudioListener
---@field volume number static
Engine.AudioListener = {}

---@class Engine.AudioSource : Engine.Component
---@field clip Engine.AudioClip
---@field isPlaying boolean read-only
---@field loop boolean
---@field pitch number
---@field time number read-only
---@field volume number
Engine.AudioSource = {}

function Engine.AudioSource:Pause() end

function Engine.AudioSource:Play() end

function Engine.AudioSource:Stop() end

function Engine.AudioSource:UnPause() end

---@class Engine.Bounds
---@field center Engine.Vector3
---@field extents Engine.Vector3
Engine.Bounds = {}

---@param arg1? Engine.Vector3
---@param arg2? Engine.Vector3
---@return Engine.Bounds
function Engine.Bounds.New(arg1, arg2) end

---@class Engine.Color
---@field a number
---@field b number
---@field g number
---@field r number
Engine.Color = {}

---@param arg1? number
---@param arg2? number
---@param arg3? number
---@param arg4? number
---@return Engine.Color
function Engine.Color.New(arg1, arg2, arg3, arg4) end

---@class Engine.Color32
---@field a integer
---@field b integer
---@field g integer
---@field r integer
Engine.Color32 = {}

---@param arg1? integer
---@param arg2? integer
---@param arg3? integer
---@param arg4? integer
---@return Engine.Color32
function Engine.Color32.New(arg1, arg2, arg3, arg4) end

---@class Engine.Component : Engine.Object
---@field enabled boolean
---@field node Engine.Node read-only
Engine.Component = {}

---@class Engine.Node : Engine.Object
---@field activeInHierarchy boolean read-only
---@field activeSelf boolean read-only
---@field childCount integer read-only
---@field layer integer
---@field localEulerAngles Engine.Vector3
---@field localPosition Engine.Vector3
---@field localRotation Engine.Quaternion
---@field localScale Engine.Vector3
---@field parent Engine.Node read-only
---@field position Engine.Vector3
Engine.Node = {}

---@param arg1 string
---@param arg2? Engine.Node
---@return Engine.Node
function Engine.Node.Create(arg1, arg2) end

function Engine.Node:DontDestroyOnLoad() end

---@param arg1 string
---@return Engine.Node
function Engine.Node.Find(arg1) end

---@param arg1 string
---@return Engine.Node
function Engine.Node:FindChild(arg1) end

---@param arg1 integer
---@return Engine.Node
function Engine.Node:GetChild(arg1) end

---@return integer
function Engine.Node:GetSiblingIndex() end

---@param arg1 boolean
function Engine.Node:SetActive(arg1) end

---@param arg1 integer
function Engine.Node:SetSiblingIndex(arg1) end

---@class Engine.Object
---@field name string
Engine.Object = {}

---@param arg1? Engine.Object
function Engine.Object.Destroy(arg1) end

---@return integer
function Engine.Object:GetInstanceID() end

---@class Engine.Quaternion
---@field w number
---@field x number
---@field y number
---@field z number
Engine.Quaternion = {}

---@param arg1? number
---@param arg2? number
---@param arg3? number
---@param arg4? number
---@return Engine.Quaternion
function Engine.Quaternion.New(arg1, arg2, arg3, arg4) end

---@class Engine.Rect
---@field height number
---@field width number
---@field x number
---@field y number
Engine.Rect = {}

---@param arg1? number
---@param arg2? number
---@param arg3? number
---@param arg4? number
---@return Engine.Rect
function Engine.Rect.New(arg1, arg2, arg3, arg4) end

---@class Engine.RectOffset
---@field bottom integer
---@field left integer
---@field right integer
---@field top integer
Engine.RectOffset = {}

---@param arg1? integer
---@param arg2? integer
---@param arg3? integer
---@param arg4? integer
---@return Engine.RectOffset
function Engine.RectOffset.New(arg1, arg2, arg3, arg4) end

---@class Engine.Time
---@field deltaTime number static, read-only
---@field frameCount integer static, read-only
---@field time number static, read-only
---@field timeScale number static
---@field unscaledDeltaTime number static, read-only
---@field unscaledTime number static, read-only
Engine.Time = {}

---@class Engine.Vector2
---@field x number
---@field y number
Engine.Vector2 = {}

---@param arg1? number
---@param arg2? number
---@return Engine.Vector2
function Engine.Vector2.New(arg1, arg2) end

---@class Engine.Vector3
---@field x number
---@field y number
---@field z number
Engine.Vector3 = {}

---@param arg1? number
---@param arg2? number
---@param arg3? number
---@return Engine.Vector3
function Engine.Vector3.New(arg1, arg2, arg3) end

---@class Engine.Vector4
---@field w number
---@field x number
---@field y number
---@field z number
Engine.Vector4 = {}

---@param arg1? number
---@param arg2? number
---@param arg3? number
---@param arg4? number
---@return Engine.Vector4
function Engine.Vector4.New(arg1, arg2, arg3, arg4) end

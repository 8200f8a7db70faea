---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Engine = Engine or {}

--- The keys Engine.Input.GetKey, GetKeyDown and GetKeyUp take; a name not listed here is nil.
---@enum Engine.KeyCode
Engine.KeyCode = {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1 = 49,
    Alpha2 = 50,
    Alpha3 = 51,
    Alpha4 = 52,
    Alpha5 = 53,
    Alpha6 = 54,
    Alpha7 = 55,
    Alpha8 = 56,
    Alpha9 = 57,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97,
    B = 98,
    C = 99,
    D = 100,
    E = 101,
    F = 102,
    G = 103,
    H = 104,
    I = 105,
    J = 106,
    K = 107,
    L = 108,
    M = 109,
    N = 110,
    O = 111,
    P = 112,
    Q = 113,
    R = 114,
    S = 115,
    T = 116,
    U = 117,
    V = 118,
    W = 119,
    X = 120,
    Y = 121,
    Z = 122,
    Delete = 127,
    Keypad0 = 256,
    Keypad1 = 257,
    Keypad2 = 258,
    Keypad3 = 259,
    Keypad4 = 260,
    Keypad5 = 261,
    Keypad6 = 262,
    Keypad7 = 263,
    Keypad8 = 264,
    Keypad9 = 265,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F2 = 283,
    F3 = 284,
    F4 = 285,
    F5 = 286,
    F6 = 287,
    F7 = 288,
    F8 = 289,
    F9 = 290,
    F10 = 291,
    F11 = 292,
    F12 = 293,
    Numlock = 300,
    CapsLock = 301,
    ScrollLock = 302,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    RightCommand = 309,
    LeftCommand = 310,
    Menu = 319,
}

--- The phase of an Engine.Touch.
---@enum Engine.TouchPhase
Engine.TouchPhase = {
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
}

--- The values of Engine.Screen.orientation.
---@enum Engine.ScreenOrientation
Engine.ScreenOrientation = {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
}

---@class Engine.Application
---@field dataPath string static, read-only
---@field identifier string static, read-only
---@field isDebugBuild boolean static, read-only
---@field isEditor boolean static, read-only
---@field isHeadless boolean static, read-only
---@field persistentDataPath string static, read-only
---@field platform string static, read-only
---@field productName string static, read-only
---@field streamingAssetsPath string static, read-only
---@field targetFrameRate integer static
---@field temporaryCachePath string static, read-only
---@field version string static, read-only
Engine.Application = {}

---@param exitCode? integer
function Engine.Application.Quit(exitCode) end

---@class Engine.Asset : Engine.Object
Engine.Asset = {}

---@class Engine.AssetBundle
---@field isUnloaded boolean read-only
---@field name string read-only
Engine.AssetBundle = {}

---@param name string
---@return boolean
function Engine.AssetBundle:Contains(name) end

---@return string[]
function Engine.AssetBundle:GetAllAssetNames() end

---@return string[]
function Engine.AssetBundle:GetAllSceneNames() end

---@param name string
---@return Engine.Object
function Engine.AssetBundle:LoadAsset(name) end

--- The bundle at that file path, or nil with a warning saying why.
---@param path string
---@return Engine.AssetBundle
function Engine.AssetBundle.LoadFromFile(path) end

---@param unloadAllLoadedObjects? boolean
function Engine.AssetBundle:Unload(unloadAllLoadedObjects) end

---@class Engine.AsyncOperation
---@field isDone boolean read-only
---@field progress number read-only
---@field sceneName string read-only
Engine.AsyncOperation = {}

---@class Engine.AudioClip : Engine.Object
---@field channels integer read-only
---@field frequency integer read-only
---@field length number read-only
---@field samples integer read-only
Engine.AudioClip = {}

---@class Engine.AudioData : Engine.Asset
Engine.AudioData = {}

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

---@param center? Engine.Vector3
---@param extents? Engine.Vector3
---@return Engine.Bounds
function Engine.Bounds.New(center, extents) end

---@class Engine.Color
---@field a number
---@field b number
---@field g number
---@field r number
Engine.Color = {}

---@param r? number
---@param g? number
---@param b? number
---@param a? number
---@return Engine.Color
function Engine.Color.New(r, g, b, a) end

---@class Engine.Color32
---@field a integer
---@field b integer
---@field g integer
---@field r integer
Engine.Color32 = {}

---@param r? integer
---@param g? integer
---@param b? integer
---@param a? integer
---@return Engine.Color32
function Engine.Color32.New(r, g, b, a) end

---@class Engine.Component : Engine.Object
---@field enabled boolean
---@field node Engine.Node read-only
Engine.Component = {}

---@class Engine.Font : Engine.Asset
Engine.Font = {}

--- The keyboard, mouse and touches of this frame. While a text field has the keyboard focus (the console's command line) the game sees no key and no typed text.
---@class Engine.Input
---@field anyKey boolean static, read-only
---@field anyKeyDown boolean static, read-only
---@field inputString string static, read-only; the text typed in this frame (UTF-8)
---@field modifiers integer static, read-only
---@field mousePosition Engine.Vector3 static, read-only
---@field mousePresent boolean static, read-only
---@field mouseScrollDelta Engine.Vector2 static, read-only
---@field multiTouchEnabled boolean static, read-only
---@field touchCount integer static, read-only
---@field touchSupported boolean static, read-only
---@field touches Engine.Touch[] static, read-only
Engine.Input = {}

--- Whether the key is held.
---@param key Engine.KeyCode
---@return boolean
function Engine.Input.GetKey(key) end

--- Whether the key went down in this frame.
---@param key Engine.KeyCode
---@return boolean
function Engine.Input.GetKeyDown(key) end

--- Whether the key went up in this frame.
---@param key Engine.KeyCode
---@return boolean
function Engine.Input.GetKeyUp(key) end

--- Whether the mouse button (0 left, 1 right, 2 middle) is held.
---@param button integer
---@return boolean
function Engine.Input.GetMouseButton(button) end

---@param button integer
---@return boolean
function Engine.Input.GetMouseButtonDown(button) end

---@param button integer
---@return boolean
function Engine.Input.GetMouseButtonUp(button) end

---@param index integer
---@return Engine.Touch
function Engine.Input.GetTouch(index) end

---@class Engine.Material : Engine.Object
---@field color Engine.Color
---@field shader string
Engine.Material = {}

---@class Engine.Node : Engine.Object
---@field activeInHierarchy boolean read-only
---@field activeSelf boolean read-only
---@field childCount integer read-only
---@field children Engine.Node[] read-only
---@field components Engine.Component[] read-only
---@field eulerAngles Engine.Vector3
---@field layer integer
---@field localEulerAngles Engine.Vector3
---@field localPosition Engine.Vector3
---@field localRotation Engine.Quaternion
---@field localScale Engine.Vector3
---@field lossyScale Engine.Vector3 read-only
---@field parent Engine.Node read-only
---@field position Engine.Vector3
---@field root Engine.Node read-only
---@field rotation Engine.Quaternion
---@field sceneName string read-only
Engine.Node = {}

---@param name string
---@param parent? Engine.Node
---@return Engine.Node
function Engine.Node.Create(name, parent) end

function Engine.Node:DontDestroyOnLoad() end

--- The active node of that name anywhere in the scene, or nil.
---@param name string
---@return Engine.Node
function Engine.Node.Find(name) end

---@param path string
---@return Engine.Node
function Engine.Node:FindChild(path) end

---@param index integer
---@return Engine.Node
function Engine.Node:GetChild(index) end

---@return integer
function Engine.Node:GetSiblingIndex() end

--- A deep copy of the node with its components, under `parent` (or at the root).
---@param original? Engine.Node
---@param parent? Engine.Node
---@return Engine.Node
function Engine.Node.Instantiate(original, parent) end

---@param position Engine.Vector3
---@return Engine.Vector3
function Engine.Node:InverseTransformPoint(position) end

---@param parent? Engine.Node
---@return boolean
function Engine.Node:IsChildOf(parent) end

---@param name string
---@param parent? Engine.Node
---@return Engine.Node
function Engine.Node.New(name, parent) end

---@param value boolean
function Engine.Node:SetActive(value) end

function Engine.Node:SetAsFirstSibling() end

function Engine.Node:SetAsLastSibling() end

---@param parent? Engine.Node
---@param worldPositionStays? boolean
function Engine.Node:SetParent(parent, worldPositionStays) end

---@param index integer
function Engine.Node:SetSiblingIndex(index) end

---@param position Engine.Vector3
---@return Engine.Vector3
function Engine.Node:TransformPoint(position) end

---@class Engine.Object
---@field name string
Engine.Object = {}

--- Destroys the object; every handle to it then tests empty.
---@param obj? Engine.Object
function Engine.Object.Destroy(obj) end

---@return integer
function Engine.Object:GetInstanceID() end

---@class Engine.Prefab : Engine.Asset
Engine.Prefab = {}

---@param parent? Engine.Node
---@return Engine.Node
function Engine.Prefab:Instantiate(parent) end

---@class Engine.Quaternion
---@field w number
---@field x number
---@field y number
---@field z number
Engine.Quaternion = {}

---@param x? number
---@param y? number
---@param z? number
---@param w? number
---@return Engine.Quaternion
function Engine.Quaternion.New(x, y, z, w) end

---@class Engine.Rect
---@field height number
---@field width number
---@field x number
---@field y number
Engine.Rect = {}

---@param x? number
---@param y? number
---@param width? number
---@param height? number
---@return Engine.Rect
function Engine.Rect.New(x, y, width, height) end

---@class Engine.RectOffset
---@field bottom integer
---@field left integer
---@field right integer
---@field top integer
Engine.RectOffset = {}

---@param left? integer
---@param right? integer
---@param top? integer
---@param bottom? integer
---@return Engine.RectOffset
function Engine.RectOffset.New(left, right, top, bottom) end

---@class Engine.Resources
Engine.Resources = {}

---@param folder string
---@return string[]
function Engine.Resources.List(folder) end

---@param path string
---@return string?
function Engine.Resources.LoadText(path) end

---@class Engine.SceneManager
---@field activeSceneName string static, read-only
Engine.SceneManager = {}

---@param name string
---@return boolean
function Engine.SceneManager.IsSceneKnown(name) end

--- Loads the scene of that name (known once its bundle is open), replacing the others unless `additive`.
---@param name string
---@param additive? boolean
---@return boolean
function Engine.SceneManager.LoadScene(name, additive) end

---@param name string
---@param additive? boolean
---@return Engine.AsyncOperation
function Engine.SceneManager.LoadSceneAsync(name, additive) end

---@param name string
---@return boolean
function Engine.SceneManager.SetActiveScene(name) end

---@class Engine.Screen
---@field brightness number static
---@field dpi number static, read-only
---@field fullScreen boolean static
---@field height integer static, read-only
---@field orientation integer static; an Engine.ScreenOrientation value
---@field safeArea Engine.Rect static, read-only
---@field sleepTimeout integer static
---@field width integer static, read-only
Engine.Screen = {}

---@class Engine.TextAsset : Engine.Asset
---@field text string read-only
Engine.TextAsset = {}

---@class Engine.Texture2D : Engine.Asset
---@field height integer read-only
---@field width integer read-only
Engine.Texture2D = {}

---@class Engine.Time
---@field deltaTime number static, read-only
---@field frameCount integer static, read-only
---@field time number static, read-only
---@field timeScale number static
---@field unscaledDeltaTime number static, read-only
---@field unscaledTime number static, read-only
Engine.Time = {}

---@class Engine.Touch
---@field deltaPosition Engine.Vector2 read-only
---@field fingerId integer read-only
---@field phase integer read-only; an Engine.TouchPhase value
---@field position Engine.Vector2 read-only
---@field pressure number read-only
---@field rawPosition Engine.Vector2 read-only
---@field tapCount integer read-only
Engine.Touch = {}

---@class Engine.Vector2
---@field x number
---@field y number
Engine.Vector2 = {}

---@param x? number
---@param y? number
---@return Engine.Vector2
function Engine.Vector2.New(x, y) end

---@class Engine.Vector3
---@field x number
---@field y number
---@field z number
Engine.Vector3 = {}

---@param x? number
---@param y? number
---@param z? number
---@return Engine.Vector3
function Engine.Vector3.New(x, y, z) end

---@class Engine.Vector4
---@field w number
---@field x number
---@field y number
---@field z number
Engine.Vector4 = {}

---@param x? number
---@param y? number
---@param z? number
---@param w? number
---@return Engine.Vector4
function Engine.Vector4.New(x, y, z, w) end

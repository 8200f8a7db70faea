---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Engine = Engine or {}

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

---@param arg1? integer
function Engine.Application.Quit(arg1) end

---@class Engine.Asset : Engine.Object
Engine.Asset = {}

---@class Engine.AssetBundle
---@field isUnloaded boolean read-only
---@field name string read-only
Engine.AssetBundle = {}

---@param arg1 string
---@return boolean
function Engine.AssetBundle:Contains(arg1) end

---@return string[]
function Engine.AssetBundle:GetAllAssetNames() end

---@return string[]
function Engine.AssetBundle:GetAllSceneNames() end

---@param arg1 string
---@return Engine.Object
function Engine.AssetBundle:LoadAsset(arg1) end

---@param arg1 string
---@return Engine.AssetBundle
function Engine.AssetBundle.LoadFromFile(arg1) end

---@param arg1? boolean
function Engine.AssetBundle:Unload(arg1) end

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

---@class Engine.Font : Engine.Asset
Engine.Font = {}

---@class Engine.Input
---@field anyKey boolean static, read-only
---@field anyKeyDown boolean static, read-only
---@field inputString string static, read-only
---@field modifiers integer static, read-only
---@field mousePosition Engine.Vector3 static, read-only
---@field mousePresent boolean static, read-only
---@field mouseScrollDelta Engine.Vector2 static, read-only
---@field multiTouchEnabled boolean static, read-only
---@field touchCount integer static, read-only
---@field touchSupported boolean static, read-only
---@field touches Engine.Touch[] static, read-only
Engine.Input = {}

---@param arg1 integer
---@return boolean
function Engine.Input.GetKey(arg1) end

---@param arg1 integer
---@return boolean
function Engine.Input.GetKeyDown(arg1) end

---@param arg1 integer
---@return boolean
function Engine.Input.GetKeyUp(arg1) end

---@param arg1 integer
---@return boolean
function Engine.Input.GetMouseButton(arg1) end

---@param arg1 integer
---@return boolean
function Engine.Input.GetMouseButtonDown(arg1) end

---@param arg1 integer
---@return boolean
function Engine.Input.GetMouseButtonUp(arg1) end

---@param arg1 integer
---@return Engine.Touch
function Engine.Input.GetTouch(arg1) end

---@class Engine.KeyCode
Engine.KeyCode = {}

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

---@param arg1? Engine.Node
---@param arg2? Engine.Node
---@return Engine.Node
function Engine.Node.Instantiate(arg1, arg2) end

---@param arg1 Engine.Vector3
---@return Engine.Vector3
function Engine.Node:InverseTransformPoint(arg1) end

---@param arg1? Engine.Node
---@return boolean
function Engine.Node:IsChildOf(arg1) end

---@param arg1 string
---@param arg2? Engine.Node
---@return Engine.Node
function Engine.Node.New(arg1, arg2) end

---@param arg1 boolean
function Engine.Node:SetActive(arg1) end

function Engine.Node:SetAsFirstSibling() end

function Engine.Node:SetAsLastSibling() end

---@param arg1? Engine.Node
---@param arg2? boolean
function Engine.Node:SetParent(arg1, arg2) end

---@param arg1 integer
function Engine.Node:SetSiblingIndex(arg1) end

---@param arg1 Engine.Vector3
---@return Engine.Vector3
function Engine.Node:TransformPoint(arg1) end

---@class Engine.Object
---@field name string
Engine.Object = {}

---@param arg1? Engine.Object
function Engine.Object.Destroy(arg1) end

---@return integer
function Engine.Object:GetInstanceID() end

---@class Engine.Prefab : Engine.Asset
Engine.Prefab = {}

---@param arg1? Engine.Node
---@return Engine.Node
function Engine.Prefab:Instantiate(arg1) end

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

---@param arg1 string
---@return boolean
function Engine.SceneManager.IsSceneKnown(arg1) end

---@param arg1 string
---@param arg2? boolean
---@return boolean
function Engine.SceneManager.LoadScene(arg1, arg2) end

---@param arg1 string
---@param arg2? boolean
---@return Engine.AsyncOperation
function Engine.SceneManager.LoadSceneAsync(arg1, arg2) end

---@param arg1 string
---@return boolean
function Engine.SceneManager.SetActiveScene(arg1) end

---@class Engine.Screen
---@field brightness number static
---@field dpi number static, read-only
---@field fullScreen boolean static
---@field height integer static, read-only
---@field orientation integer static
---@field safeArea Engine.Rect static, read-only
---@field sleepTimeout integer static
---@field width integer static, read-only
Engine.Screen = {}

---@class Engine.ScreenOrientation
Engine.ScreenOrientation = {}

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
---@field phase integer read-only
---@field position Engine.Vector2 read-only
---@field pressure number read-only
---@field rawPosition Engine.Vector2 read-only
---@field tapCount integer read-only
Engine.Touch = {}

---@class Engine.TouchPhase
Engine.TouchPhase = {}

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

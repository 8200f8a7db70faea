---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

UIPkg = UIPkg or {}

---@class UIPkg.Callbacks
UIPkg.Callbacks = {}

---@param arg1 function
---@param arg2? table
---@return fun(arg1: UIPkg.UIObject)
function UIPkg.Callbacks.CreateObjectCallback(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun()
function UIPkg.Callbacks.EventCallback0(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun(arg1: UIPkg.EventContext)
function UIPkg.Callbacks.EventCallback1(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun(arg1: integer): string
function UIPkg.Callbacks.ListItemProvider(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun(arg1: integer, arg2: UIPkg.UIObject)
function UIPkg.Callbacks.ListItemRenderer(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun(arg1: string, arg2: string, arg3: integer, arg4: integer): Engine.Object
function UIPkg.Callbacks.LoadResource(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun(arg1: string)
function UIPkg.Callbacks.PackageItemAction(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun()
function UIPkg.Callbacks.PlayCompleteCallback(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun(arg1: any)
function UIPkg.Callbacks.TextureAction(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun()
function UIPkg.Callbacks.TransitionHook(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun()
function UIPkg.Callbacks.TweenCallback(arg1, arg2) end

---@param arg1 function
---@param arg2? table
---@return fun(arg1: UIPkg.Tweener)
function UIPkg.Callbacks.TweenCallback1(arg1, arg2) end

---@class UIPkg.Controller
---@field name string read-only
---@field onChanged LuaBind.EventObject event; handlers: fun()
---@field pageCount integer read-only
---@field selectedIndex integer
---@field selectedPage string
UIPkg.Controller = {}

---@param arg1 integer
---@return string
function UIPkg.Controller:GetPageName(arg1) end

---@class UIPkg.EaseType
---@field BackOut integer static, read-only
---@field CubicIn integer static, read-only
---@field CubicInOut integer static, read-only
---@field CubicOut integer static, read-only
---@field Linear integer static, read-only
---@field QuadIn integer static, read-only
---@field QuadInOut integer static, read-only
---@field QuadOut integer static, read-only
---@field SineInOut integer static, read-only
UIPkg.EaseType = {}

---@class UIPkg.EventContext
---@field inputX number read-only
---@field inputY number read-only
---@field sender UIPkg.UIObject read-only
---@field type string read-only
UIPkg.EventContext = {}

---@class UIPkg.Relation
---@field Center integer static, read-only
---@field Far integer static, read-only
---@field Near integer static, read-only
---@field Stretch integer static, read-only
UIPkg.Relation = {}

---@class UIPkg.Tweener
---@field completed boolean read-only
---@field progress number read-only
---@field target UIPkg.UIObject read-only
UIPkg.Tweener = {}

---@overload fun(self, arg1: boolean)
function UIPkg.Tweener:Kill() end

---@param arg1? fun()
---@return UIPkg.Tweener
function UIPkg.Tweener:OnComplete(arg1) end

---@param arg1? fun()
---@return UIPkg.Tweener
function UIPkg.Tweener:OnUpdate(arg1) end

---@param arg1 number
---@return UIPkg.Tweener
function UIPkg.Tweener:SetDelay(arg1) end

---@param arg1 integer
---@return UIPkg.Tweener
function UIPkg.Tweener:SetEase(arg1) end

---@class UIPkg.UIButton : UIPkg.UIObject
---@field selected boolean read-only
---@field title string
UIPkg.UIButton = {}

---@class UIPkg.UIComponent : UIPkg.UIObject
---@field numChildren integer read-only
---@field numControllers integer read-only
UIPkg.UIComponent = {}

---@param arg1? UIPkg.UIObject
---@return UIPkg.UIObject
function UIPkg.UIComponent:AddChild(arg1) end

---@param arg1 UIPkg.UIObject
---@param arg2 integer
---@return UIPkg.UIObject
function UIPkg.UIComponent:AddChildAt(arg1, arg2) end

---@param arg1 string
---@return UIPkg.UIObject
function UIPkg.UIComponent:GetChild(arg1) end

---@param arg1 integer
---@return UIPkg.UIObject
function UIPkg.UIComponent:GetChildAt(arg1) end

---@param arg1? UIPkg.UIObject
---@return integer
function UIPkg.UIComponent:GetChildIndex(arg1) end

---@param arg1 string
---@return UIPkg.Controller
function UIPkg.UIComponent:GetController(arg1) end

---@param arg1 integer
---@return UIPkg.Controller
function UIPkg.UIComponent:GetControllerAt(arg1) end

---@param arg1? UIPkg.UIObject
---@return UIPkg.UIObject
---@overload fun(self, arg1: UIPkg.UIObject, arg2: boolean): UIPkg.UIObject
function UIPkg.UIComponent:RemoveChild(arg1) end

---@overload fun(self, arg1: boolean)
function UIPkg.UIComponent:RemoveChildren() end

---@class UIPkg.UIConfig
---@field designHeight number static, read-only
---@field designWidth number static, read-only
---@field loaderErrorSign string static
UIPkg.UIConfig = {}

---@param arg1 number
---@param arg2 number
function UIPkg.UIConfig.SetDesignSize(arg1, arg2) end

---@class UIPkg.UIGraph : UIPkg.UIObject
---@field color Engine.Color
UIPkg.UIGraph = {}

---@param arg1 Engine.Color
function UIPkg.UIGraph:DrawEllipse(arg1) end

---@param arg1 Engine.Color
function UIPkg.UIGraph:DrawRect(arg1) end

---@class UIPkg.UIGroup : UIPkg.UIComponent
UIPkg.UIGroup = {}

---@class UIPkg.UIImage : UIPkg.UIObject
---@field color Engine.Color
UIPkg.UIImage = {}

---@class UIPkg.UIList : UIPkg.UIComponent
---@field defaultItem string
---@field itemProvider fun(arg1: integer): string
---@field itemRenderer fun(arg1: integer, arg2: UIPkg.UIObject)
---@field itemSize number
---@field lineGap number
---@field numItems integer
---@field onClickItem LuaBind.EventObject event; handlers: fun(arg1: UIPkg.EventContext)
---@field scrollPosition number
UIPkg.UIList = {}

---@param arg1 integer
---@return integer
function UIPkg.UIList:ChildIndexToItemIndex(arg1) end

---@param arg1? UIPkg.UIObject
---@return integer
function UIPkg.UIList:ItemIndexOf(arg1) end

function UIPkg.UIList:RefreshVirtualList() end

---@param arg1 integer
function UIPkg.UIList:ScrollToView(arg1) end

---@class UIPkg.UILoader : UIPkg.UIObject
---@field errorSignShown boolean read-only
---@field hasContent boolean read-only
---@field showErrorSign boolean
UIPkg.UILoader = {}

---@class UIPkg.UIObject : Engine.Component
---@field alpha number
---@field height number
---@field isDisposed boolean read-only
---@field name string
---@field onChanged LuaBind.EventObject event; handlers: fun(arg1: UIPkg.EventContext)
---@field onClick LuaBind.EventObject event; handlers: fun(arg1: UIPkg.EventContext)
---@field onTouchBegin LuaBind.EventObject event; handlers: fun(arg1: UIPkg.EventContext)
---@field onTouchEnd LuaBind.EventObject event; handlers: fun(arg1: UIPkg.EventContext)
---@field parent UIPkg.UIComponent read-only
---@field scaleX number read-only
---@field scaleY number read-only
---@field text string
---@field touchable boolean
---@field url string
---@field visible boolean
---@field width number
---@field x number
---@field y number
UIPkg.UIObject = {}

function UIPkg.UIObject:Dispose() end

function UIPkg.UIObject:MakeFullScreen() end

function UIPkg.UIObject:RemoveFromParent() end

---@param arg1 number
---@param arg2 number
function UIPkg.UIObject:SetPivot(arg1, arg2) end

---@param arg1 number
---@param arg2 number
function UIPkg.UIObject:SetPosition(arg1, arg2) end

---@param arg1 integer
---@param arg2 integer
function UIPkg.UIObject:SetRelations(arg1, arg2) end

---@param arg1 number
---@param arg2 number
function UIPkg.UIObject:SetScale(arg1, arg2) end

---@param arg1 number
---@param arg2 number
function UIPkg.UIObject:SetSize(arg1, arg2) end

---@param arg1 number
---@param arg2 number
---@param arg3 number
---@param arg4 number
function UIPkg.UIObject:SetXYWH(arg1, arg2, arg3, arg4) end

---@param arg1 number
---@param arg2 number
---@return UIPkg.Tweener
function UIPkg.UIObject:TweenFade(arg1, arg2) end

---@param arg1 Engine.Vector2
---@param arg2 number
---@return UIPkg.Tweener
function UIPkg.UIObject:TweenMove(arg1, arg2) end

---@param arg1 Engine.Vector2
---@param arg2 number
---@return UIPkg.Tweener
function UIPkg.UIObject:TweenResize(arg1, arg2) end

---@param arg1 Engine.Vector2
---@param arg2 number
---@return UIPkg.Tweener
function UIPkg.UIObject:TweenScale(arg1, arg2) end

---@class UIPkg.UIPackage
UIPkg.UIPackage = {}

---@param arg1 string
---@param arg2 string
---@return UIPkg.UIObject
function UIPkg.UIPackage.CreateObject(arg1, arg2) end

---@param arg1 string
---@return UIPkg.UIObject
function UIPkg.UIPackage.CreateObjectFromURL(arg1) end

---@return string[]
function UIPkg.UIPackage.GetPackageNames() end

---@class UIPkg.UIProgressBar : UIPkg.UIObject
---@field max number
---@field value number
UIPkg.UIProgressBar = {}

---@class UIPkg.UIRichText : UIPkg.UIText
UIPkg.UIRichText = {}

---@class UIPkg.UIRoot : UIPkg.UIComponent
---@field inst UIPkg.UIRoot static, read-only
---@field onTouchableChanged LuaBind.EventObject event; handlers: fun(arg1: boolean)
---@field rootTouchable boolean
UIPkg.UIRoot = {}

---@return UIPkg.UIRoot
function UIPkg.UIRoot.Inst() end

---@class UIPkg.UISlider : UIPkg.UIProgressBar
UIPkg.UISlider = {}

---@class UIPkg.UIText : UIPkg.UIObject
---@field color Engine.Color
---@field fontSize integer
UIPkg.UIText = {}

---@param arg1 string
function UIPkg.UIText:SetFont(arg1) end

---@class UIPkg.UITextInput : UIPkg.UIObject
---@field promptText string
UIPkg.UITextInput = {}

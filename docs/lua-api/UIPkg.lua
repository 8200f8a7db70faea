---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

UIPkg = UIPkg or {}

---@class UIPkg.Callbacks
UIPkg.Callbacks = {}

---@param func function
---@param self? table
---@return fun(object: UIPkg.UIObject)
function UIPkg.Callbacks.CreateObjectCallback(func, self) end

---@param func function
---@param self? table
---@return fun()
function UIPkg.Callbacks.EventCallback0(func, self) end

---@param func function
---@param self? table
---@return fun(context: UIPkg.EventContext)
function UIPkg.Callbacks.EventCallback1(func, self) end

---@param func function
---@param self? table
---@return fun(index: integer): string
function UIPkg.Callbacks.ListItemProvider(func, self) end

---@param func function
---@param self? table
---@return fun(index: integer, item: UIPkg.UIObject)
function UIPkg.Callbacks.ListItemRenderer(func, self) end

---@param func function
---@param self? table
---@return fun(name: string, extension: string, type: integer, destroyMethod: integer): Engine.Object
function UIPkg.Callbacks.LoadResource(func, self) end

---@param func function
---@param self? table
---@return fun(text: string)
function UIPkg.Callbacks.PackageItemAction(func, self) end

---@param func function
---@param self? table
---@return fun()
function UIPkg.Callbacks.PlayCompleteCallback(func, self) end

---@param func function
---@param self? table
---@return fun(texture: any)
function UIPkg.Callbacks.TextureAction(func, self) end

---@param func function
---@param self? table
---@return fun()
function UIPkg.Callbacks.TransitionHook(func, self) end

---@param func function
---@param self? table
---@return fun()
function UIPkg.Callbacks.TweenCallback(func, self) end

---@param func function
---@param self? table
---@return fun(tweener: UIPkg.Tweener)
function UIPkg.Callbacks.TweenCallback1(func, self) end

---@class UIPkg.Controller
---@field name string read-only
---@field onChanged LuaBind.EventObject event; handlers: fun()
---@field pageCount integer read-only
---@field selectedIndex integer
---@field selectedPage string
UIPkg.Controller = {}

---@param index integer
---@return string
function UIPkg.Controller:GetPageName(index) end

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

--- What an event handler receives: the object that raised it and the pointer position.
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

---@overload fun(self, complete: boolean)
function UIPkg.Tweener:Kill() end

---@param callback? fun()
---@return UIPkg.Tweener
function UIPkg.Tweener:OnComplete(callback) end

---@param callback? fun()
---@return UIPkg.Tweener
function UIPkg.Tweener:OnUpdate(callback) end

---@param seconds number
---@return UIPkg.Tweener
function UIPkg.Tweener:SetDelay(seconds) end

---@param ease UIPkg.EaseType
---@return UIPkg.Tweener
function UIPkg.Tweener:SetEase(ease) end

---@class UIPkg.UIButton : UIPkg.UIObject
---@field selected boolean read-only
---@field title string
UIPkg.UIButton = {}

---@class UIPkg.UIComponent : UIPkg.UIObject
---@field numChildren integer read-only
---@field numControllers integer read-only
UIPkg.UIComponent = {}

---@param child? UIPkg.UIObject
---@return UIPkg.UIObject
function UIPkg.UIComponent:AddChild(child) end

---@param child UIPkg.UIObject
---@param index integer
---@return UIPkg.UIObject
function UIPkg.UIComponent:AddChildAt(child, index) end

--- The child of that name (or path "group.child"), as its own class; nil when there is none.
---@param name string
---@return UIPkg.UIObject|UIPkg.UIComponent|UIPkg.UIButton|UIPkg.UIText|UIPkg.UIRichText|UIPkg.UITextInput|UIPkg.UIImage|UIPkg.UILoader|UIPkg.UIGraph|UIPkg.UIList|UIPkg.UIProgressBar|UIPkg.UISlider|UIPkg.UIGroup|UIPkg.UIRoot
function UIPkg.UIComponent:GetChild(name) end

---@param index integer
---@return UIPkg.UIObject|UIPkg.UIComponent|UIPkg.UIButton|UIPkg.UIText|UIPkg.UIRichText|UIPkg.UITextInput|UIPkg.UIImage|UIPkg.UILoader|UIPkg.UIGraph|UIPkg.UIList|UIPkg.UIProgressBar|UIPkg.UISlider|UIPkg.UIGroup|UIPkg.UIRoot
function UIPkg.UIComponent:GetChildAt(index) end

---@param child? UIPkg.UIObject
---@return integer
function UIPkg.UIComponent:GetChildIndex(child) end

---@param name string
---@return UIPkg.Controller
function UIPkg.UIComponent:GetController(name) end

---@param index integer
---@return UIPkg.Controller
function UIPkg.UIComponent:GetControllerAt(index) end

---@param child? UIPkg.UIObject
---@return UIPkg.UIObject
---@overload fun(self, child: UIPkg.UIObject, dispose: boolean): UIPkg.UIObject
function UIPkg.UIComponent:RemoveChild(child) end

---@overload fun(self, dispose: boolean)
function UIPkg.UIComponent:RemoveChildren() end

---@class UIPkg.UIConfig
---@field designHeight number static, read-only
---@field designWidth number static, read-only
---@field loaderErrorSign string static
UIPkg.UIConfig = {}

---@param width number
---@param height number
function UIPkg.UIConfig.SetDesignSize(width, height) end

---@class UIPkg.UIGraph : UIPkg.UIObject
---@field color Engine.Color
UIPkg.UIGraph = {}

---@param fill Engine.Color
function UIPkg.UIGraph:DrawEllipse(fill) end

---@param fill Engine.Color
function UIPkg.UIGraph:DrawRect(fill) end

---@class UIPkg.UIGroup : UIPkg.UIComponent
UIPkg.UIGroup = {}

---@class UIPkg.UIImage : UIPkg.UIObject
---@field color Engine.Color
UIPkg.UIImage = {}

---@class UIPkg.UIList : UIPkg.UIComponent
---@field defaultItem string
---@field itemProvider fun(index: integer): string
---@field itemRenderer fun(index: integer, item: UIPkg.UIObject)
---@field itemSize number
---@field lineGap number
---@field numItems integer
---@field onClickItem LuaBind.EventObject event; handlers: fun(context: UIPkg.EventContext)
---@field scrollPosition number
UIPkg.UIList = {}

---@param childIndex integer
---@return integer
function UIPkg.UIList:ChildIndexToItemIndex(childIndex) end

---@param item? UIPkg.UIObject
---@return integer
function UIPkg.UIList:ItemIndexOf(item) end

function UIPkg.UIList:RefreshVirtualList() end

---@param index integer
function UIPkg.UIList:ScrollToView(index) end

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
---@field onChanged LuaBind.EventObject event; handlers: fun(context: UIPkg.EventContext)
---@field onClick LuaBind.EventObject event; handlers: fun(context: UIPkg.EventContext)
---@field onTouchBegin LuaBind.EventObject event; handlers: fun(context: UIPkg.EventContext)
---@field onTouchEnd LuaBind.EventObject event; handlers: fun(context: UIPkg.EventContext)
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

--- The point (0..1 of the size) that scale and rotation turn around; x, y stay the top-left corner.
---@param x number
---@param y number
function UIPkg.UIObject:SetPivot(x, y) end

--- Moves the object's top-left corner to (x, y) in its parent.
---@param x number
---@param y number
function UIPkg.UIObject:SetPosition(x, y) end

---@param horizontal UIPkg.Relation
---@param vertical UIPkg.Relation
function UIPkg.UIObject:SetRelations(horizontal, vertical) end

---@param x number
---@param y number
function UIPkg.UIObject:SetScale(x, y) end

---@param width number
---@param height number
function UIPkg.UIObject:SetSize(width, height) end

---@param x number
---@param y number
---@param width number
---@param height number
function UIPkg.UIObject:SetXYWH(x, y, width, height) end

---@param endValue number
---@param duration number
---@return UIPkg.Tweener
function UIPkg.UIObject:TweenFade(endValue, duration) end

---@param endValue Engine.Vector2
---@param duration number
---@return UIPkg.Tweener
function UIPkg.UIObject:TweenMove(endValue, duration) end

---@param endValue Engine.Vector2
---@param duration number
---@return UIPkg.Tweener
function UIPkg.UIObject:TweenResize(endValue, duration) end

---@param endValue Engine.Vector2
---@param duration number
---@return UIPkg.Tweener
function UIPkg.UIObject:TweenScale(endValue, duration) end

---@class UIPkg.UIPackage
UIPkg.UIPackage = {}

---@param pkgName string
---@param resName string
---@return UIPkg.UIObject|UIPkg.UIComponent|UIPkg.UIButton|UIPkg.UIText|UIPkg.UIRichText|UIPkg.UITextInput|UIPkg.UIImage|UIPkg.UILoader|UIPkg.UIGraph|UIPkg.UIList|UIPkg.UIProgressBar|UIPkg.UISlider|UIPkg.UIGroup|UIPkg.UIRoot
function UIPkg.UIPackage.CreateObject(pkgName, resName) end

---@param url string
---@return UIPkg.UIObject|UIPkg.UIComponent|UIPkg.UIButton|UIPkg.UIText|UIPkg.UIRichText|UIPkg.UITextInput|UIPkg.UIImage|UIPkg.UILoader|UIPkg.UIGraph|UIPkg.UIList|UIPkg.UIProgressBar|UIPkg.UISlider|UIPkg.UIGroup|UIPkg.UIRoot
function UIPkg.UIPackage.CreateObjectFromURL(url) end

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
---@field onTouchableChanged LuaBind.EventObject event; handlers: fun(value: boolean)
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

---@param name string
function UIPkg.UIText:SetFont(name) end

---@class UIPkg.UITextInput : UIPkg.UIObject
---@field promptText string
UIPkg.UITextInput = {}

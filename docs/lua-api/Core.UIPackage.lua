---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}
Core.UIPackage = Core.UIPackage or {}

---@class Core.UIPackage.UIPackageLoader : UIPkg.UILoader
Core.UIPackage.UIPackageLoader = {}

---@param ... any
---@return any
function Core.UIPackage.UIPackageLoader.New(...) end

---@class Core.UIPackage.UIPackageManager : Core.ComponentSingleton_Core_UIPackage_UIPackageManager
Core.UIPackage.UIPackageManager = {}

--- Loads the package, then makes its component `compName`; nil when it has none.
---@param pkgName string
---@param compName string
---@return UIPkg.UIObject|UIPkg.UIComponent|UIPkg.UIButton|UIPkg.UIText|UIPkg.UIRichText|UIPkg.UITextInput|UIPkg.UIImage|UIPkg.UILoader|UIPkg.UIGraph|UIPkg.UIList|UIPkg.UIProgressBar|UIPkg.UISlider|UIPkg.UIGroup|UIPkg.UIRoot
function Core.UIPackage.UIPackageManager:CreateObject(pkgName, compName) end

--- Adds the package "<pkgName>_fui.bytes" of the "UI" group (once).
---@param pkgName string
function Core.UIPackage.UIPackageManager:LoadPackage(pkgName) end

---@param fontPath string
function Core.UIPackage.UIPackageManager:RegisterFont(fontPath) end

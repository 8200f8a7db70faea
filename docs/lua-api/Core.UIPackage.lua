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

---@param arg1 string
---@param arg2 string
---@return UIPkg.UIObject
function Core.UIPackage.UIPackageManager:CreateObject(arg1, arg2) end

---@param arg1 string
function Core.UIPackage.UIPackageManager:LoadPackage(arg1) end

---@param arg1 string
function Core.UIPackage.UIPackageManager:RegisterFont(arg1) end

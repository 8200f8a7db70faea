---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}
Core.FS = Core.FS or {}

---@class Core.FS.AssetManager
Core.FS.AssetManager = {}

---@class Core.FS.ResourcesManager : Core.Singleton_Core_FS_ResourcesManager
Core.FS.ResourcesManager = {}

---@param pkgName string
---@return Core.FS.AssetManager
function Core.FS.ResourcesManager:Get(pkgName) end

---@return Core.FS.ResourcesManager
function Core.FS.ResourcesManager.New() end

---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}
Core.PreferenceKeysUtil = Core.PreferenceKeysUtil or {}

---@class Core.PreferenceKeysUtil.ItemInfo
---@field key string
---@field type integer
---@field value string
Core.PreferenceKeysUtil.ItemInfo = {}

---@return Core.PreferenceKeysUtil.ItemInfo
function Core.PreferenceKeysUtil.ItemInfo.New() end

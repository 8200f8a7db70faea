---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}
Core.Log = Core.Log or {}

---@class Core.Log.Commander
Core.Log.Commander = {}

---@param arg1 string
---@return boolean
function Core.Log.Commander:ExecuteCommand(arg1) end

---@class Core.Log.ConsoleItemInfo
---@field Title string read-only
Core.Log.ConsoleItemInfo = {}

---@param arg1 string
---@param arg2? function
---@param arg3? table
---@param arg4? boolean
---@param arg5? number
---@return Core.Log.ConsoleItemInfo
function Core.Log.ConsoleItemInfo.New(arg1, arg2, arg3, arg4, arg5) end

---@class Core.Log.InfoMap
Core.Log.InfoMap = {}

---@param arg1 string
---@param arg2 string
function Core.Log.InfoMap:Set(arg1, arg2) end

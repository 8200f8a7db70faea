---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}
Core.Log = Core.Log or {}

---@class Core.Log.Commander
Core.Log.Commander = {}

--- Runs a command line as if typed into the console; false when it did not run.
---@param text string
---@return boolean
function Core.Log.Commander:ExecuteCommand(text) end

--- A titled section of key:value lines on the console's user page.
---@class Core.Log.ConsoleItemInfo
---@field Title string read-only
Core.Log.ConsoleItemInfo = {}

---@param title string
---@param func? fun(map: Core.Log.InfoMap)
---@param self? table
---@param expanded? boolean
---@param refreshInterval? number
---@return Core.Log.ConsoleItemInfo
function Core.Log.ConsoleItemInfo.New(title, func, self, expanded, refreshInterval) end

--- The key:value lines of a console section; a user-information function fills it.
---@class Core.Log.InfoMap
Core.Log.InfoMap = {}

--- Sets the line `key`:`value` (a later Set of the same key replaces the value).
---@param key string
---@param value string
function Core.Log.InfoMap:Set(key, value) end

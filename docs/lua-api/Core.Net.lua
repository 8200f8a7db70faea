---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}
Core.Net = Core.Net or {}

---@class Core.Net.Connection
Core.Net.Connection = {}

---@class Core.Net.Remote
---@field Name string read-only
---@field State integer read-only
Core.Net.Remote = {}

---@param arg1 string?
---@param arg2 integer
function Core.Net.Remote:Connect(arg1, arg2) end

function Core.Net.Remote:Dispose() end

---@param arg1? Core.Net.Connection
function Core.Net.Remote:Initial(arg1) end

---@param arg1 string
---@return Core.Net.Remote
function Core.Net.Remote.New(arg1) end

---@class Core.Net.RemoteManager : Core.Singleton_Core_Net_RemoteManager
Core.Net.RemoteManager = {}

---@param arg1 string
---@param arg2 integer
---@return Core.Net.TcpConnection
function Core.Net.RemoteManager:CreateConnection(arg1, arg2) end

---@param arg1 string
---@return Core.Net.Remote
function Core.Net.RemoteManager:Get(arg1) end

---@return Core.Net.RemoteManager
function Core.Net.RemoteManager.New() end

---@param arg1 string
---@return Core.Net.Remote
function Core.Net.RemoteManager:Register(arg1) end

---@param arg1 string
function Core.Net.RemoteManager:UnRegister(arg1) end

---@class Core.Net.TcpConnection : Core.Net.Connection
Core.Net.TcpConnection = {}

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

---@param host string?
---@param port integer
function Core.Net.Remote:Connect(host, port) end

function Core.Net.Remote:Dispose() end

---@param connection? Core.Net.Connection
function Core.Net.Remote:Initial(connection) end

---@param name string
---@return Core.Net.Remote
function Core.Net.Remote.New(name) end

---@param func? function
---@param owner? table
function Core.Net.Remote:OnConnect(func, owner) end

---@param func? function
---@param owner? table
function Core.Net.Remote:OnDisconnect(func, owner) end

---@param func? function
---@param owner? table
function Core.Net.Remote:OnError(func, owner) end

---@param func? function
---@param owner? table
function Core.Net.Remote:OnReceive(func, owner) end

---@param data string
---@return boolean
function Core.Net.Remote:Send(data) end

---@param kind string
---@param maxMessage? integer
function Core.Net.Remote:SetFraming(kind, maxMessage) end

---@class Core.Net.RemoteManager : Core.Singleton_Core_Net_RemoteManager
Core.Net.RemoteManager = {}

---@param host string
---@param port integer
---@return Core.Net.TcpConnection
function Core.Net.RemoteManager:CreateConnection(host, port) end

---@param name string
---@return Core.Net.Remote
function Core.Net.RemoteManager:Get(name) end

---@return Core.Net.RemoteManager
function Core.Net.RemoteManager.New() end

---@param name string
---@return Core.Net.Remote
function Core.Net.RemoteManager:Register(name) end

---@param name string
function Core.Net.RemoteManager:UnRegister(name) end

---@class Core.Net.TcpConnection : Core.Net.Connection
Core.Net.TcpConnection = {}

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

--- Runs func with each connect result: 0, or a socket error code (10061 refused, 10060 timed out). Callbacks run in the late phase, in order; with owner it is passed first; nil clears.
---@param func? fun(code: integer)
---@param owner? table
function Core.Net.Remote:OnConnect(func, owner) end

--- Runs func when an established connection has ended; Connect may be called again.
---@param func? fun()
---@param owner? table
function Core.Net.Remote:OnDisconnect(func, owner) end

--- Runs func with each error text ("Success" when the peer closed the connection).
---@param func? fun(text: string)
---@param owner? table
function Core.Net.Remote:OnError(func, owner) end

--- Runs func with each whole message (raw: each arrival).
---@param func? fun(data: string)
---@param owner? table
function Core.Net.Remote:OnReceive(func, owner) end

--- Sends a message (a string of bytes, copied) with the framing's prefix; false when not connected, when the prefix cannot announce its size or when remoteMaxPendingBytes wait to be written.
---@param data string
---@return boolean
function Core.Net.Remote:Send(data) end

--- The framing from the next Connect: raw arrivals, or a big-endian length prefix of 2 or 4 bytes; a longer message from the peer (default 1 MiB) ends the connection with an error.
---@param kind "raw"|"u16be"|"u32be"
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

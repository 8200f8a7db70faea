---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}
Core.SDK = Core.SDK or {}

---@class Core.SDK.ADManager : Core.ComponentSingleton_Core_SDK_ADManager
Core.SDK.ADManager = {}

function Core.SDK.ADManager:Initial() end

---@param arg1 string
---@param arg2 integer
function Core.SDK.ADManager:LoadAdVideo(arg1, arg2) end

---@param arg1 boolean
---@param arg2 integer
---@param arg3 string
---@param arg4 integer
---@param arg5 string
function Core.SDK.ADManager:OnRewardVerify(arg1, arg2, arg3, arg4, arg5) end

---@param arg1 string
function Core.SDK.ADManager:SetOAId(arg1) end

---@class Core.SDK.SDKManager : Core.ComponentSingleton_Core_SDK_SDKManager
Core.SDK.SDKManager = {}

---@param arg1 boolean
function Core.SDK.SDKManager:GetRemoteInfo(arg1) end

---@return string
function Core.SDK.SDKManager:GetUserId() end

function Core.SDK.SDKManager:InitSDK() end

function Core.SDK.SDKManager:Login() end

function Core.SDK.SDKManager:StopAnti() end

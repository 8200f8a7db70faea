---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}
Core.SDK = Core.SDK or {}

---@class Core.SDK.ADManager : Core.ComponentSingleton_Core_SDK_ADManager
Core.SDK.ADManager = {}

function Core.SDK.ADManager:Initial() end

---@param rewardName string
---@param rewardCount integer
function Core.SDK.ADManager:LoadAdVideo(rewardName, rewardCount) end

---@param rewardVerify boolean
---@param rewardAmount integer
---@param rewardName string
---@param code integer
---@param msg string
function Core.SDK.ADManager:OnRewardVerify(rewardVerify, rewardAmount, rewardName, code, msg) end

---@param id string
function Core.SDK.ADManager:SetOAId(id) end

---@class Core.SDK.SDKManager : Core.ComponentSingleton_Core_SDK_SDKManager
Core.SDK.SDKManager = {}

---@param getByNet boolean
function Core.SDK.SDKManager:GetRemoteInfo(getByNet) end

---@return string
function Core.SDK.SDKManager:GetUserId() end

function Core.SDK.SDKManager:InitSDK() end

function Core.SDK.SDKManager:Login() end

function Core.SDK.SDKManager:StopAnti() end

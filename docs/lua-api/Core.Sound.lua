---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}
Core.Sound = Core.Sound or {}

---@class Core.Sound.SoundManager : Core.ComponentSingleton_Core_Sound_SoundManager
Core.Sound.SoundManager = {}

function Core.Sound.SoundManager:ClearUnusedSounds() end

---@param arg1 string
---@return Engine.AudioClip
function Core.Sound.SoundManager:LoadSound(arg1) end

---@param arg1 string
---@param arg2 number
---@param arg3 number
---@return Engine.AudioSource
---@overload fun(self, arg1: string, arg2: number): Engine.AudioSource
---@overload fun(self, arg1: string): Engine.AudioSource
function Core.Sound.SoundManager:PlaySound(arg1, arg2, arg3) end

---@param arg1 boolean
function Core.Sound.SoundManager:SetMute(arg1) end

---@param arg1 number
function Core.Sound.SoundManager:SetSoundVolume(arg1) end

function Core.Sound.SoundManager:StopAllSounds() end

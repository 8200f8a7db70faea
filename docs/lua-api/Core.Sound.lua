---@meta
-- Generated from the host's registrations by `kestrune api --luals`; do not edit (run `make lua-api`).

Core = Core or {}
Core.Sound = Core.Sound or {}

---@class Core.Sound.SoundManager : Core.ComponentSingleton_Core_Sound_SoundManager
Core.Sound.SoundManager = {}

function Core.Sound.SoundManager:ClearUnusedSounds() end

---@param soundPath string
---@return Engine.AudioClip
function Core.Sound.SoundManager:LoadSound(soundPath) end

--- Plays the sound at its full asset path in the "Sound" group ("Assets/MainGame/Sounds/merge.wav"); nil, with a warning, when there is none.
---@param soundPath string
---@param volume number
---@param pitch number
---@return Engine.AudioSource
---@overload fun(self, soundPath: string, volume: number): Engine.AudioSource
---@overload fun(self, soundPath: string): Engine.AudioSource
function Core.Sound.SoundManager:PlaySound(soundPath, volume, pitch) end

---@param muted boolean
function Core.Sound.SoundManager:SetMute(muted) end

---@param volume number
function Core.Sound.SoundManager:SetSoundVolume(volume) end

function Core.Sound.SoundManager:StopAllSounds() end

-- Plays, mutes, sets the volume and clears through Core.Sound.SoundManager (the run has no device:
-- the null backend keeps the play state and time). The test adds the sounds to the "Sound" group.
local Check = require("Test.Check")
local check, after = Check.check, Check.after

local Main = {}

local TONE = "Assets/MainGame/Sounds/tone.wav" -- 0.2 s
local CHIME = "Assets/MainGame/Sounds/chime.wav" -- 0.2 s

function Main.start()
    local sounds = Core.Sound.SoundManager.Instance
    check("singleton", sounds ~= nil and sounds == Core.Sound.SoundManager.GetInstance()
        and Core.ComponentSingleton_Core_Sound_SoundManager.Instance == sounds)
    check("base members", type(sounds.RegisterSelf) == "function" and type(sounds.Dispose) == "function")

    local clip = sounds:LoadSound(TONE)
    check("clip", clip ~= nil and math.abs(clip.length - 0.2) < 0.001 and clip == sounds:LoadSound(TONE))
    local first = sounds:PlaySound(TONE, 0.8, 1)
    check("play", first ~= nil and first.isPlaying and math.abs(first.volume - 0.8) < 1e-6
        and first.node.name == "SoundPlayer")
    local second = sounds:PlaySound(CHIME)
    check("defaults", second ~= nil and second ~= first and second.volume == 1 and second.pitch == 1)
    check("missing", sounds:PlaySound("Assets/MainGame/Sounds/nope.wav", 1, 1) == nil
        and sounds:LoadSound("Assets/MainGame/Sounds/nope.wav") == nil)

    sounds:SetSoundVolume(0.5)
    check("volume rescales", math.abs(first.volume - 0.4) < 1e-6)
    sounds:SetMute(true)
    check("mute stops", not first.isPlaying and not second.isPlaying and sounds:PlaySound(TONE, 1, 1) == nil)
    sounds:SetMute(false)
    local third = sounds:PlaySound(TONE, 1, 1)
    check("unmuted plays", third == first and third.isPlaying)
    sounds:StopAllSounds()
    check("stop all", not third.isPlaying)

    Engine.AudioListener.volume = 0.5
    check("listener gain", Engine.AudioListener.volume == 0.5)
    Engine.AudioListener.volume = 1

    sounds:PlaySound(CHIME, 1, 1)
    sounds:ClearUnusedSounds()
    after(0.5, function()
        check("ended", not first.isPlaying and not second.isPlaying)
        check("pool reused", sounds:PlaySound(TONE, 1, 1) == first)
        local message = select(2, pcall(sounds.PlaySound, sounds, {}, 1, 1))
        check("wrong argument", message ~= nil and tostring(message):find("PlaySound", 1, true) ~= nil)
        print("DONE")
        Core.EngineUtil.Quit()
    end)
end

return Main

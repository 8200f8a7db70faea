-- Core.Sound: sound effects by asset path (tone.wav in the Sound group).
local Unit = require("Test.Unit")
local test, eq, yes = Unit.test, Unit.assertEquals, Unit.assertTrue

local path = "Assets/MainGame/Sounds/tone.wav"

test("a sound plays by its asset path and stops", function()
    local sounds = Core.Sound.SoundManager.Instance
    yes(sounds ~= nil and sounds == Core.Sound.SoundManager.GetInstance(), "one instance")
    local clip = sounds:LoadSound(path)
    yes(clip ~= nil, "the clip")
    local source = sounds:PlaySound(path)
    yes(source ~= nil and source.isPlaying, "playing")
    sounds:StopAllSounds()
    yes(not source.isPlaying, "stopped")
end)

test("a missing sound gives nothing", function()
    eq(Core.Sound.SoundManager.Instance:LoadSound("Assets/MainGame/Sounds/nope.wav"), nil)
end)

test("a muted manager plays nothing audible", function()
    local sounds = Core.Sound.SoundManager.Instance
    sounds:SetMute(true)
    local source = sounds:PlaySound(path, 1, 1)
    yes(source == nil or source.mute or source.volume == 0, "muted")
    sounds:SetMute(false)
    sounds:StopAllSounds()
    sounds:ClearUnusedSounds()
end)

-- Calls `action` once, when at least `minSeconds` have passed and `ready()` holds, or at the latest
-- after `maxSeconds`. Driven by the binding layer's UpdateBeat event.
local Clock = {}

function Clock.After(minSeconds, maxSeconds, ready, action)
    local elapsed = 0
    local fired = false
    local function tick(deltaTime)
        if fired then return end
        elapsed = elapsed + deltaTime
        if (elapsed >= minSeconds and ready()) or elapsed >= maxSeconds then
            fired = true
            UpdateBeat:Remove(tick)
            action()
        end
    end
    UpdateBeat:Add(tick)
end

return Clock

-- Helpers of the test games: each check prints one PASS or FAIL line for the test to read.
local Check = {}

function Check.check(name, ok)
    print((ok and "PASS " or "FAIL ") .. name)
end

-- The error message of calling f, or nil when it succeeds.
function Check.fails(f, ...)
    local ok, message = pcall(f, ...)
    return not ok and tostring(message) or nil
end

-- Runs action once, after the given seconds of frame time.
function Check.after(seconds, action)
    local elapsed = 0
    local function tick(deltaTime)
        elapsed = elapsed + deltaTime
        if elapsed >= seconds then
            UpdateBeat:Remove(tick)
            action()
        end
    end
    UpdateBeat:Add(tick)
end

return Check

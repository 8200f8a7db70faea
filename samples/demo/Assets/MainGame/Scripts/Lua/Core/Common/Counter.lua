-- A counter kept in LocalStorage, so it survives restarts.
local Counter = {}

function Counter.Increment(key)
    local value = Core.LocalStorage.GetInt(key, 0) + 1
    Core.LocalStorage.SetInt(key, value)
    return value
end

return Counter

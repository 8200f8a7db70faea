local Main = {}

local function load(level)
    error("level " .. level .. " failed to load")
end

function Main.start()
    load(3)
end

return Main

-- The demo game's main module: the host calls start() once after start-up.
local Main = {}

function Main.start()
    print("Demo game started")
end

return Main

-- Runs one module's cases: Test.Cases adds its tests to the harness, which runs them frame by frame.
local Unit = require("Test.Unit")

local Main = {}

function Main.start()
    require("Test.Cases")
    Unit.run()
end

return Main

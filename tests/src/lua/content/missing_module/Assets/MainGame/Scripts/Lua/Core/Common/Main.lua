local Missing = require("Game.Nope")
return { start = function() end }

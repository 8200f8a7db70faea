local Main = {}
local broken = = 1
return Main

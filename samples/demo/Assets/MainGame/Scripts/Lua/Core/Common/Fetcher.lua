-- One HTTP GET whose completion arrives as a method call: (self, res, data, url).
local Fetcher = class()

local PREVIEW_LENGTH = 80

function Fetcher:ctor(url)
    self.url = url
    self.done = false
end

function Fetcher:Start()
    print("Demo HTTP GET " .. self.url)
    Core.LuaHttpUtil.Get(self.url, Fetcher.OnCompleted, self)
end

function Fetcher:OnCompleted(res, data, url)
    self.done = true
    if res then
        print(string.format("Demo HTTP ok: %s (%d bytes) %s", url, #data, data:sub(1, PREVIEW_LENGTH)))
    else
        print(string.format("Demo HTTP failed: %s: %s", url, data))
    end
end

return Fetcher

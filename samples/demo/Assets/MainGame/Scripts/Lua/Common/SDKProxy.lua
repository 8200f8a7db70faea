-- The host hands every SDK message here: login results (101 success, 106 failure), reward
-- verification (102) and the remote configuration (105), each as a compact JSON text.
local cjson = require("cjson")

SDKProxy = SDKProxy or {}

-- Handlers by message id; the demo's main module adds its own.
SDKProxy.handlers = SDKProxy.handlers or {}

function SDKProxy.onSDKMessage(jsonText)
    print("Demo SDK message: " .. jsonText)
    local message = cjson.decode(jsonText)
    local handler = SDKProxy.handlers[message.msgId]
    if handler then handler(message) end
end

return SDKProxy

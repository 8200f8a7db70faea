-- The host hands the SDK's messages here; this game has no use for them.
SDKProxy = SDKProxy or {}

function SDKProxy.onSDKMessage()
end

return SDKProxy

-- A chat over a named remote against the test's Python peer (its port in KESTRUNE_TEST_CHAT_PORT): pb
-- messages with a u32be prefix, which the peer decodes with Python's protobuf library and answers in
-- the same form. The peer closes the first connection after three answers; the game connects again.
-- KESTRUNE_TEST_CLOSED_PORT is a port where nothing listens.
local pb = require "pb"
local schema = require "Net.ChatSchema"

local Main = {}

local function check(ok, name)
    print((ok and "PASS " or "FAIL ") .. name)
end

local long = string.rep("long line ", 10000)
local texts = { "hello", "你好，世界", long, "again" }

local Chat = { sent = 0, replies = {}, connects = {}, errors = {}, disconnects = 0 }

function Chat:SendNext()
    self.sent = self.sent + 1
    local bytes = pb.encode("chat.ChatMessage",
        { sender = "lua", text = texts[self.sent], sent_at = 1000 + self.sent, tags = { "a", "b" } })
    check(self.remote:Send(bytes), "send " .. self.sent)
end

function Chat:OnConnect(code)
    table.insert(self.connects, code)
    check(code == 0 and self.remote.State == 2, "connected " .. #self.connects)
    if #self.connects == 1 then
        for _ = 1, 3 do self:SendNext() end
    else
        self:SendNext()
    end
end

function Chat:OnReceive(data)
    local reply = pb.decode("chat.ChatReply", data)
    local n = #self.replies + 1
    self.replies[n] = reply
    check(reply.seq == n and reply.sender == "python" and reply.text == texts[n] and reply.tags == 2
        and reply.sent_at == 1001 + n, "reply " .. n)
    if n == 4 then
        print("DONE")
        Core.EngineUtil.Quit()
    end
end

function Chat:OnError(text)
    table.insert(self.errors, text)
end

function Chat:OnDisconnect()
    self.disconnects = self.disconnects + 1
    check(self.remote.State == 4 and self.errors[#self.errors] == "Success", "peer closed")
    -- The peer's last close may come in the frame of the last answer, after the quit was asked for.
    if #self.replies == #texts then return end
    self.remote:Connect("127.0.0.1", self.port)
end

function Main.start()
    check(pb.load(schema), "schema loaded")
    Chat.port = tonumber(os.getenv("KESTRUNE_TEST_CHAT_PORT"))
    local remote = Core.Net.RemoteManager.Instance:Register("chat")
    Chat.remote = remote
    check(remote:Send("early") == false, "no send before connecting")
    local ok, err = pcall(remote.SetFraming, remote, "json")
    check(not ok and err:find('unknown framing "json"', 1, true) ~= nil, "unknown framing refused")
    remote:SetFraming("u32be")
    remote:OnConnect(Chat.OnConnect, Chat)
    remote:OnReceive(Chat.OnReceive, Chat)
    remote:OnError(Chat.OnError, Chat)
    remote:OnDisconnect(Chat.OnDisconnect, Chat)
    remote:Connect("127.0.0.1", Chat.port)

    -- A refused connect reaches a plain function with its code; the remote may connect again.
    local refused = Core.Net.Remote.New("refused")
    refused:Initial(Core.Net.RemoteManager.Instance:CreateConnection("", 0))
    refused:OnConnect(function(code)
        check(code == 10061 and refused.State == 0, "refused " .. code)
        refused:Dispose()
    end)
    refused:Connect("127.0.0.1", tonumber(os.getenv("KESTRUNE_TEST_CLOSED_PORT")))
end

return Main

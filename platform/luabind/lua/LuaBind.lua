-- The binding layer's runtime script: run once when the Lua state starts.
-- Class helpers and the per-frame events that the loop component raises.
local LuaBind = LuaBind
-- Errors are reported with LuaBind.Traceback, which leaves this script's frames out.
local xpcall, traceback, setmetatable, tostring = xpcall, LuaBind.Traceback, setmetatable, tostring

-- class(base): a plain Lua class. Instances come from Class.New(...), which calls Class:ctor(...).
function class(base)
    local cls = {}
    cls.__index = cls
    if base then setmetatable(cls, { __index = base }) end
    cls.super = base
    function cls.New(...)
        local instance = setmetatable({}, cls)
        if instance.ctor then instance:ctor(...) end
        return instance
    end
    return cls
end

-- A Lua-side event: handlers run in the order added; one that fails is reported with its traceback
-- and the others still run. Adding during a raise takes effect from the next raise.
local Event = {}
Event.__index = Event

function Event.New(name)
    return setmetatable({ name = name, handlers = {} }, Event)
end

function Event:Add(func, owner)
    local list = {}
    for i = 1, #self.handlers do list[i] = self.handlers[i] end
    list[#list + 1] = { func = func, self = owner }
    self.handlers = list
end

function Event:Remove(func, owner)
    local list = {}
    local removed = false
    for i = #self.handlers, 1, -1 do
        local h = self.handlers[i]
        if not removed and h.func == func and h.self == owner then
            removed = true
        else
            table.insert(list, 1, h)
        end
    end
    self.handlers = list
end

function Event:Count()
    return #self.handlers
end

-- What a failed handler was for: "UpdateBeat handler (Main.lua:12)".
local function handlerLabel(event, func)
    local info = debug.getinfo(func, "S")
    local place = info and (info.linedefined > 0 and info.short_src .. ":" .. info.linedefined or info.short_src)
    return tostring(event.name) .. " handler (" .. tostring(place) .. ")"
end

function Event:Call(...)
    local handlers = self.handlers
    for i = 1, #handlers do
        local h = handlers[i]
        local ok, err
        if h.self ~= nil then
            ok, err = xpcall(h.func, traceback, h.self, ...)
        else
            ok, err = xpcall(h.func, traceback, ...)
        end
        if not ok then LuaBind.ReportError(tostring(err), handlerLabel(self, h.func)) end
    end
end

LuaBind.Event = Event
UpdateBeat = Event.New("UpdateBeat")
LateUpdateBeat = Event.New("LateUpdateBeat")

function LuaBind.Update(deltaTime, unscaledDeltaTime)
    UpdateBeat:Call(deltaTime, unscaledDeltaTime)
end

function LuaBind.LateUpdate()
    LateUpdateBeat:Call()
end

-- The engine's value types are also globals, as scripts written for the engine expect.
for name, class in pairs(Engine) do
    if rawget(_G, name) == nil then _G[name] = class end
end

-- Arithmetic of the vector types: component-wise + and -, scaling by a number with * and /, and
-- unary minus, each giving a new value of the same type.
local function vectorOps(class, fields)
    local meta = class.metatable
    local function make(f)
        return function(a, b)
            local out = {}
            for i = 1, #fields do
                local k = fields[i]
                out[k] = f(a, b, k)
            end
            return setmetatable(out, meta)
        end
    end
    meta.__add = make(function(a, b, k) return a[k] + b[k] end)
    meta.__sub = make(function(a, b, k) return a[k] - b[k] end)
    meta.__mul = make(function(a, b, k)
        if type(a) == "number" then return a * b[k] end
        return a[k] * b
    end)
    meta.__div = make(function(a, b, k) return a[k] / b end)
    meta.__unm = make(function(a, _, k) return -a[k] end)
end
vectorOps(Engine.Vector2, { "x", "y" })
vectorOps(Engine.Vector3, { "x", "y", "z" })
vectorOps(Engine.Vector4, { "x", "y", "z", "w" })

-- Coroutines that wait for frames, seconds or an asynchronous operation:
--   coroutine.start(function() coroutine.wait(0.5) ... coroutine.step() ... end)
-- A started coroutine runs at once until its first wait; waits are resumed by UpdateBeat, seconds in
-- game time (Time.deltaTime, which the time scale scales). An error ends that coroutine only, and is
-- reported with its traceback.
local running, resume, status, yield, create = coroutine.running, coroutine.resume, coroutine.status,
    coroutine.yield, coroutine.create
local getinfo = debug.getinfo
local waiting = {}  -- coroutine -> function(deltaTime) that answers true once it may go on
local stopped = setmetatable({}, { __mode = "k" })

local startedAt = setmetatable({}, { __mode = "k" })  -- coroutine -> where coroutine.start was called

local function continue(co, ...)
    if stopped[co] then return end
    local ok, err = resume(co, ...)
    if not ok then
        LuaBind.ReportError(traceback(co, tostring(err)), "coroutine started at " .. (startedAt[co] or "?"))
    elseif status(co) == "dead" then
        waiting[co] = nil
    end
end

local function waitUntil(ready)
    local co = running()
    if co == nil or waiting[co] ~= nil then error("wait outside a coroutine made by coroutine.start", 3) end
    waiting[co] = ready
    return yield()
end

function coroutine.start(func, ...)
    local co = create(func)
    local caller = getinfo(2, "Sl")
    if caller then startedAt[co] = caller.short_src .. ":" .. caller.currentline end
    continue(co, ...)
    return co
end

-- Resumes after `seconds` (default 0: the next frame) of game time.
function coroutine.wait(seconds)
    local left = seconds or 0
    return waitUntil(function(deltaTime)
        left = left - deltaTime
        return left <= 0
    end)
end

-- Resumes after `frames` frames (default 1).
function coroutine.step(frames)
    local left = frames or 1
    return waitUntil(function()
        left = left - 1
        return left <= 0
    end)
end

-- Resumes once the operation (for example Engine.SceneManager.LoadSceneAsync's) is done.
function coroutine.waitfor(operation)
    return waitUntil(function() return operation.isDone end)
end

-- A started coroutine never resumes again.
function coroutine.stop(co)
    if co ~= nil then
        stopped[co] = true
        waiting[co] = nil
    end
end

UpdateBeat:Add(function(deltaTime)
    local ready = {}
    for co, isReady in pairs(waiting) do
        if isReady(deltaTime) then ready[#ready + 1] = co end
    end
    for i = 1, #ready do
        local co = ready[i]
        waiting[co] = nil
        continue(co)
    end
end)

-- The binding layer's runtime script: run once when the Lua state starts.
-- Class helpers and the per-frame events that the loop component raises.
local LuaBind = LuaBind
local xpcall, traceback, setmetatable, tostring = xpcall, debug.traceback, setmetatable, tostring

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
        if not ok then LuaBind.ReportError(tostring(err)) end
    end
end

LuaBind.Event = Event
UpdateBeat = Event.New("Update")
LateUpdateBeat = Event.New("LateUpdate")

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

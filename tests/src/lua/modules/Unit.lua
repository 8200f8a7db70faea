-- The module cases' test harness: named tests, assertions that say what differed and on which line,
-- skips, tests that wait for later frames, and one summary line for the test to read.
--
--   local Unit = require("Test.Unit")
--   Unit.test("adds", function() Unit.assertEquals(1 + 1, 2) end)
--   Unit.test("waits", function() Unit.waitUntil(function() return done end, 2) end)
--   Unit.run()   -- prints "PASS name" / "FAIL name: why" / "SKIP name: why", then the summary, and quits
local Unit = {}

local tests = {}

local function describe(value)
    if type(value) == "string" then return string.format("%q", value) end
    return tostring(value)
end

-- Deep equality of plain values and tables; the first difference as "path: a ~= b".
local function difference(actual, expected, path)
    if type(actual) ~= "table" or type(expected) ~= "table" then
        if actual == expected then return nil end
        return string.format("%s%s, expected %s", path == "" and "" or path .. ": ", describe(actual),
            describe(expected))
    end
    for key, value in pairs(expected) do
        local found = difference(actual[key], value, path .. "[" .. describe(key) .. "]")
        if found then return found end
    end
    for key, value in pairs(actual) do
        if expected[key] == nil then
            return string.format("%s[%s]: %s, expected nothing", path, describe(key), describe(value))
        end
    end
    return nil
end

local function fail(message)
    error(message, 3)
end

function Unit.test(name, body)
    tests[#tests + 1] = { name = name, body = body }
end

-- Ends the running test as skipped.
function Unit.skip(reason)
    error({ skip = reason or "skipped" }, 0)
end

function Unit.assertEquals(actual, expected, what)
    local found = difference(actual, expected, "")
    if found then fail((what and what .. ": " or "") .. found) end
end

function Unit.assertTrue(value, what)
    if not value then fail((what or "condition") .. " is " .. describe(value)) end
end

-- `body(...)` must raise an error whose message contains `pattern` (a Lua pattern); returns the message.
function Unit.assertError(pattern, body, ...)
    local ok, message = pcall(body, ...)
    if ok then fail("no error raised, expected one matching " .. describe(pattern)) end
    message = tostring(message)
    if not message:find(pattern) then
        fail("error " .. describe(message) .. " does not match " .. describe(pattern))
    end
    return message
end

-- Waits, frame by frame, until `condition()` is true; fails after `seconds` of frame time (default 5).
function Unit.waitUntil(condition, seconds, what)
    local limit, waited = seconds or 5, 0
    while not condition() do
        if waited > limit then fail((what or "condition") .. " not met within " .. limit .. " s") end
        waited = waited + coroutine.yield()
    end
end

-- Runs every test in order, each in a coroutine of its own so that it may wait; then prints the summary
-- and quits with 0 when nothing failed, else 1.
function Unit.run()
    local passed, failed, skipped = 0, 0, 0
    local index, current = 0, nil

    local function finish(name, ok, err)
        if ok then
            passed = passed + 1
            print("PASS " .. name)
        elseif type(err) == "table" and err.skip then
            skipped = skipped + 1
            print("SKIP " .. name .. ": " .. tostring(err.skip))
        else
            failed = failed + 1
            print("FAIL " .. name .. ": " .. tostring(err))
        end
    end

    local function start(test)
        local routine = coroutine.create(function()
            return xpcall(test.body, function(err)
                if type(err) == "table" then return err end
                return tostring(err)
            end)
        end)
        return { name = test.name, routine = routine }
    end

    -- Resumes the current test; returns true when it is over.
    local function step(deltaTime)
        local alive, ok, err = coroutine.resume(current.routine, deltaTime)
        if not alive then
            finish(current.name, false, ok)
            return true
        end
        if coroutine.status(current.routine) == "dead" then
            finish(current.name, ok, err)
            return true
        end
        return false
    end

    local function tick(deltaTime)
        while true do
            if current == nil then
                index = index + 1
                if index > #tests then
                    UpdateBeat:Remove(tick)
                    print(string.format("Lua tests: %d passed, %d failed, %d skipped", passed, failed, skipped))
                    Engine.Application.Quit(failed > 0 and 1 or 0)
                    return
                end
                current = start(tests[index])
            end
            if not step(deltaTime) then return end
            current, deltaTime = nil, 0
        end
    end
    UpdateBeat:Add(tick)
end

return Unit

-- The demo's screen, from its own UI package "Demo" (source: RawResources/UIPanels/Demo/package.json):
-- a title, a name input, a button that greets the name, and a list of 100 rows.
local Screen = {}

local ROWS = 100

function Screen.Show()
    UIPkg.UIConfig.SetDesignSize(1280, 720)
    local view = Core.UIPackage.UIPackageManager.Instance:CreateObject("Demo", "Main")
    UIPkg.UIRoot.inst:AddChild(view)
    view:MakeFullScreen()

    Screen.view = view
    Screen.greeting = view:GetChild("greeting")
    Screen.input = view:GetChild("nameInput")
    Screen.clicks = 0
    view:GetChild("greetButton").onClick:Add(Screen.OnGreet, Screen)

    local list = view:GetChild("rows")
    list.itemRenderer = function(index, row)
        row:GetChild("label").text = string.format("Row %d of %d", index + 1, ROWS)
    end
    list.numItems = ROWS
    list.onClickItem:Add(function(context)
        Screen.greeting.text = context.sender:GetChild("label").text .. " picked"
    end)
    print(string.format("Demo screen shown: %d rows, %d of them built", list.numItems, list.numChildren))
end

function Screen:OnGreet(context)
    self.clicks = self.clicks + 1
    local name = self.input.text
    if name == "" then name = "stranger" end
    self.greeting.text = string.format("Hello, %s! (%d)", name, self.clicks)
    print("Demo greeting: " .. self.greeting.text)
end

return Screen

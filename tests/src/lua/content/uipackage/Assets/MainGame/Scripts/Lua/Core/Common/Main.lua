-- Builds a screen through Core.UIPackage and the UIPkg types: properties, children, events with and
-- without a self table, controllers, list rows, loaders, tweens and the failures a script can meet.
local Check = require("Test.Check")
local check, after = Check.check, Check.after

local Main = {}

function Main.start()
    local manager = Core.UIPackage.UIPackageManager.Instance
    check("singleton", manager ~= nil and manager == Core.ComponentSingleton_Core_UIPackage_UIPackageManager.Instance
        and manager == Core.UIPackage.UIPackageManager.GetInstance())

    local ok, message = pcall(manager.LoadPackage, manager, "Nope")
    check("missing package", not ok and tostring(message):find('UI package "Nope"', 1, true) ~= nil)
    local again = select(2, pcall(manager.LoadPackage, manager, "Nope"))
    check("missing package again", tostring(again):find("Nope_fui.bytes", 1, true) ~= nil)

    UIPkg.UIConfig.loaderErrorSign = "ui://Shop/Sign"
    local view = manager:CreateObject("Shop", "Main")
    check("created", view ~= nil and view.name == "Main" and view.width == 640 and view.height == 360)
    check("no such component", manager:CreateObject("Shop", "Nothing") == nil)
    UIPkg.UIRoot.inst:AddChild(view)
    check("on the root", view.parent == UIPkg.UIRoot.inst and UIPkg.UIRoot.inst.numChildren == 1)

    local title = view:GetChild("title")
    check("text", title.text == "Shop" and title.x == 20 and title.y == 10 and title.fontSize == 28)
    title.text = "Market"
    title.x = 30
    title.alpha = 0.5
    check("properties", title.text == "Market" and title.x == 30 and math.abs(title.alpha - 0.5) < 1e-6)
    check("path", view:GetChild("footer.note").text == "footer")

    -- Events without and with a self table.
    local amount = view:GetChild("amount")
    local seen = {}
    local counter = { n = 0 }
    amount.onChanged:Add(function(context) seen[#seen + 1] = context.sender.name end)
    amount.onChanged:Add(function(self, context) self.n = self.n + 1 end, counter)
    amount.text = "3"
    check("events", seen[1] == "amount" and counter.n == 1 and amount.text == "3")
    check("prompt", amount.promptText == "How many")

    local tab = view:GetController("tab")
    local buy = view:GetChild("buy")
    tab.selectedPage = "sell"
    check("controller", tab.selectedIndex == 1 and tab.selectedPage == "sell" and buy.title == "Buy")

    local slider = view:GetChild("volume")
    local changed = 0
    slider.onChanged:Add(function() changed = changed + 1 end)
    slider.value = 80
    check("slider", slider.value == 80 and changed == 1)

    local list = view:GetChild("goods")
    local rendered = 0
    list.itemRenderer = UIPkg.Callbacks.ListItemRenderer(function(self, index, item)
        rendered = rendered + 1
        item:GetChild("label").text = self.prefix .. index
    end, { prefix = "item " })
    list.numItems = 500
    check("virtual list", list.numItems == 500 and list.numChildren <= 10 and rendered == list.numChildren
        and list:GetChildAt(0):GetChild("label").text == "item 0")
    list.scrollPosition = 35 * 200
    check("scrolled", list:ChildIndexToItemIndex(0) == 200 and list:GetChildAt(0):GetChild("label").text == "item 200")

    local icon = view:GetChild("icon")
    icon.url = "Assets/MainGame/RawResources/UIPanels/missing.png"
    check("loader failed", not icon.hasContent and icon.errorSignShown)
    icon.url = "Assets/MainGame/RawResources/UIPanels/Shop_atlas0.png"
    check("loader texture", icon.hasContent and not icon.errorSignShown)
    icon.url = "Assets/MainGame/RawResources/UIPanels/Shop_fui.bytes"
    check("loader not a texture", not icon.hasContent and not icon.errorSignShown)

    local own = Core.UIPackage.UIPackageLoader.New()
    own.url = "Assets/MainGame/RawResources/UIPanels/Shop_atlas0.png"
    check("loader New", own ~= nil and own.hasContent and own.parent == nil)
    own:Dispose()

    local extra = manager:CreateObject("Shop", "Item")
    view:AddChild(extra)
    check("add", extra.parent == view and view:GetChild("Item") == extra)
    view:RemoveChild(extra)
    check("remove", extra.parent == nil and view:GetChild("Item") == nil)
    extra:Dispose()
    local used = select(2, pcall(function() return extra.text end))
    check("disposed", tostring(used):find("destroyed", 1, true) ~= nil)

    local moved = { done = false }
    title:TweenMove(Engine.Vector2.New(100, 50), 0.2):SetEase(UIPkg.EaseType.Linear)
        :OnComplete(UIPkg.Callbacks.TweenCallback(function(self) self.done = true end, moved))
    local faded = false
    title:TweenFade(1, 0.1):OnComplete(function() faded = true end)
    after(0.5, function()
        check("tweens", moved.done and faded and title.x == 100 and title.y == 50 and title.alpha == 1)
        local bad = select(2, pcall(view.GetChild, view, {}))
        check("wrong argument", tostring(bad):find("GetChild", 1, true) ~= nil)
        print("DONE")
        Core.EngineUtil.Quit()
    end)
end

return Main

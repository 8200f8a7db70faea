/*
 * Keeps the console's colours and sprites in static state and hands out toolkit controls dressed
 * with them. The Create functions pass Res() to the toolkit's control factory and return the
 * wanted component of the new node. Res() and LoadSprite() both check the resources root first,
 * drop what was cached under another root, and then fill their cache on demand. Nothing here
 * locks, so calls from several threads would race on the caches.
 */
#include "console/ui/console_widget_creator.hpp"

#include "content/resources.hpp"
#include "engine/node.hpp"

namespace Core::Log {

namespace {
// The float divisors matter: 200 / 255.0f gives about 0.78, while an integer division would turn
// every channel below 255 into 0.
constexpr Engine::Color Bytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
}  // namespace

const Engine::Color ConsoleWidgetCreator::DarkColor = Bytes(45, 45, 45);
const Engine::Color ConsoleWidgetCreator::ShowyColor = Bytes(75, 75, 75);
const Engine::Color ConsoleWidgetCreator::ExpandedColor = Bytes(75, 105, 135);
const Engine::Color ConsoleWidgetCreator::TextColor = Bytes(255, 255, 255);
const Engine::Color ConsoleWidgetCreator::ToggleColor = Bytes(80, 80, 80);
const Engine::Color ConsoleWidgetCreator::SuggestColor = Bytes(0, 190, 20, 200);

std::map<std::string, std::shared_ptr<Gui::Sprite>, std::less<>> ConsoleWidgetCreator::iconMap;
bool ConsoleWidgetCreator::iconsLoaded = false;
bool ConsoleWidgetCreator::isSetResources = false;
Gui::DefaultControls::Resources ConsoleWidgetCreator::res;

namespace {
// The resources folder the sprites were read from: another runtime may use another folder.
std::string& LoadedRoot() {
    static std::string root;
    return root;
}
void ForgetOnNewRoot() {
    std::string root = Engine::Resources::Root().string();
    if (root != LoadedRoot()) {
        // Reset() leaves the remembered root alone, so the new root is stored here; otherwise
        // every later call would clear the caches again.
        ConsoleWidgetCreator::Reset();
        LoadedRoot() = root;
    }
}
}  // namespace

const Gui::DefaultControls::Resources& ConsoleWidgetCreator::Res() {
    ForgetOnNewRoot();
    if (!isSetResources) {
        isSetResources = true;
        auto background = LoadSprite("BackgroundSliced");
        res.standard = background;
        res.background = background;
        res.inputField = background;
    }
    return res;
}

std::shared_ptr<Gui::Sprite> ConsoleWidgetCreator::LoadSprite(std::string_view name) {
    ForgetOnNewRoot();
    if (!iconsLoaded) {
        // Set before reading, so a folder that yields no sprites is not read again on each lookup;
        // only Reset() allows another attempt.
        iconsLoaded = true;
        for (auto& sprite : Gui::SpriteResources::LoadAll(ICON_FOLDER))
            iconMap.emplace(sprite->Name(), sprite);
    }
    // The map's std::less<> comparator lets find() take the string_view directly, without building
    // a std::string.
    auto it = iconMap.find(name);
    return it == iconMap.end() ? nullptr : it->second;
}

void ConsoleWidgetCreator::Reset() {
    iconMap.clear();
    iconsLoaded = false;
    isSetResources = false;
    res = {};
}

Gui::Text* ConsoleWidgetCreator::CreateText() {
    auto* text = Gui::DefaultControls::CreateText(Res())->GetComponent<Gui::Text>();
    text->RaycastTarget(false);
    text->SetText("");
    return text;
}

Gui::Image* ConsoleWidgetCreator::CreateImage() {
    auto* image = Gui::DefaultControls::CreateImage(Res())->GetComponent<Gui::Image>();
    image->SetSprite(Res().background);
    image->RaycastTarget(false);
    return image;
}

Gui::Button* ConsoleWidgetCreator::CreateButton() {
    return Gui::DefaultControls::CreateButton(Res())->GetComponent<Gui::Button>();
}

Gui::InputField* ConsoleWidgetCreator::CreateInputField() {
    return Gui::DefaultControls::CreateInputField(Res())->GetComponent<Gui::InputField>();
}

Gui::ScrollRect* ConsoleWidgetCreator::CreateScrollView() {
    return Gui::DefaultControls::CreateScrollView(Res())->GetComponent<Gui::ScrollRect>();
}

}  // namespace Core::Log

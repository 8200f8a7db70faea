/*
 * Builds the login panel out of GUI nodes and keeps its root in one handle for the whole program.
 * Show creates the screen, the nickname field and the two buttons, and ties each button to Close
 * followed by its callback. IsShowing and Root read that same handle, which is how a second dialog
 * is refused while one is up.
 */
#include "sdk/login_dialog.hpp"

#include <memory>

#include "gui/image.hpp"
#include "gui/input_field.hpp"
#include "gui/selectable.hpp"
#include "sdk/stand_in_ui.hpp"

namespace Sdk {

namespace {

Engine::Handle<Engine::Node> dialog;

void Close() {
    if (Engine::Node* root = dialog.Get()) Engine::Object::Destroy(root);
    // Cleared here so that IsShowing is already false when the button's callback runs, which lets
    // that callback open a new dialog.
    dialog = nullptr;
}

}  // namespace

// When it returns false, neither callback is kept or called.
bool LoginDialog::Show(const std::string& nickname, Confirm onOk, Cancel onCancel) {
    if (IsShowing()) return false;
    using namespace StandInUi;
    Engine::Node* screen = CreateScreen("GameBoxLoginDialog", {0, 0, 0, 0.55f});
    dialog = Engine::Handle<Engine::Node>(screen);

    auto* panel = Place(Engine::Node::Create("Panel"), screen, {0, 0}, {560, 420});
    auto* background = panel->AddComponent<Gui::Image>();
    background->SetSprite(Sprites().background);
    background->SetType(Gui::Image::Type::Sliced);

    Label(panel, "Title", "Game Box Login", 36, {0, 150}, {500, 60})->SetFontStyle(Gui::FontStyle::Bold);
    Label(panel, "Hint", "Desktop stand-in: sign in as", 24, {0, 85}, {500, 40});

    auto* field = Place(Gui::DefaultControls::CreateInputField(Sprites()), panel, {0, 10}, {440, 70});
    field->Name("Nickname");
    // Both parts get the same size and alignment, so the hint and the typed name look alike.
    for (const char* part : {"Placeholder", "Text"}) {
        auto* text = field->FindChild(part)->GetComponent<Gui::Text>();
        text->FontSize(28);
        text->Alignment(Gui::TextAnchor::MiddleLeft);
    }
    field->FindChild("Placeholder")->GetComponent<Gui::Text>()->SetText("Nickname");
    auto* input = field->GetComponent<Gui::InputField>();
    input->CharacterLimit(32);
    input->SetText(nickname);

    auto* ok = Button(panel, "OK", "OK", {-110, -120}, {190, 70});
    auto* cancel = Button(panel, "Cancel", "Cancel", {110, -120}, {190, 70});
    Engine::Handle<Gui::InputField> text(input);
    // Held through a shared pointer, so copies of the click handler share one callback object.
    auto confirm = std::make_shared<Confirm>(std::move(onOk));
    auto back = std::make_shared<Cancel>(std::move(onCancel));
    ok->GetComponent<Gui::Button>()->onClick.Add([text, confirm] {
        // Read before Close, which destroys the field along with the dialog. If the field is
        // already gone, the name is empty.
        std::string entered = text ? text->GetText() : std::string();
        Close();
        (*confirm)(entered);
    });
    cancel->GetComponent<Gui::Button>()->onClick.Add([back] {
        Close();
        (*back)();
    });
    return true;
}

bool LoginDialog::IsShowing() {
    return static_cast<bool>(dialog);
}

Engine::Node* LoginDialog::Root() {
    return dialog.Get();
}

}  // namespace Sdk

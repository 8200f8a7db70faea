/*
 * Starts a headless runtime for each test and builds a console view on it when the test asks.
 * Frames() only steps the runtime, while LaidOutFrames() also updates the view after each step and
 * so needs Build() first.
 */
#include "console_view_fixture.hpp"

#include "console/ui/console_widget_creator.hpp"
#include "gui/rect_transform.hpp"
#include "support/runtime_fixture.hpp"

namespace ConsoleTest {

void ConsoleViewFixture::SetUp() {
    Engine::RuntimeOptions options = TestSupport::TestRuntimeOptions(dir, 1.0 / 60);
    options.resourcesDir = KESTRUNE_SOURCE_RESOURCES;
    runtime = std::make_unique<Engine::Runtime>(std::move(options));
    backend = &Engine::HeadlessBackend::Install(*runtime, width, height);
}

void ConsoleViewFixture::TearDown() {
    // The view goes before the runtime it was built on.
    view.reset();
    runtime.reset();
}

void ConsoleViewFixture::Frames(int n) {
    for (int i = 0; i < n; ++i)
        runtime->Step();
}

Core::Log::ConsoleView& ConsoleViewFixture::Build() {
    view = std::make_unique<Core::Log::ConsoleView>();
    view->Initial();
    LaidOutFrames(3);
    return *view;
}

void ConsoleViewFixture::LaidOutFrames(int n) {
    for (int i = 0; i < n; ++i) {
        runtime->Step();
        view->Update();
    }
}

Engine::Rect ConsoleViewFixture::World(const Engine::Component* component) {
    // A component whose node has no rectangle gives an empty Rect.
    auto* rect = Gui::FindRectTransform(component->GetNode());
    return rect ? rect->WorldRect() : Engine::Rect();
}

}  // namespace ConsoleTest

#include "gui/render_stamp.hpp"

#include <map>
#include <memory>

namespace Gui {

namespace {

struct Guard;
struct Entry {
    std::weak_ptr<Guard> guard;
};
// Never destroyed: sprites and glyphs held in other statics ask them while the process exits.
std::map<std::uint64_t, Engine::Renderer*>& AliveSerials() {
    static auto* alive = new std::map<std::uint64_t, Engine::Renderer*>();
    return *alive;
}
std::map<Engine::Renderer*, Entry>& ByRenderer() {
    static auto* byRenderer = new std::map<Engine::Renderer*, Entry>();
    return *byRenderer;
}
std::uint64_t nextSerial = 1;

// Held by a draw hook that is never removed, so it dies with the renderer's hooks.
struct Guard {
    std::uint64_t serial = 0;
    Engine::Renderer* renderer = nullptr;
    ~Guard() {
        AliveSerials().erase(serial);
        auto it = ByRenderer().find(renderer);
        if (it != ByRenderer().end() && it->second.guard.expired()) ByRenderer().erase(it);
    }
};

}  // namespace

RenderStamp RenderStamp::Of(Engine::Renderer& renderer) {
    auto& entry = ByRenderer()[&renderer];
    auto guard = entry.guard.lock();
    if (!guard) {
        guard = std::make_shared<Guard>();
        guard->serial = nextSerial++;
        guard->renderer = &renderer;
        entry.guard = guard;
        AliveSerials()[guard->serial] = &renderer;
        renderer.AddDrawHook([guard](Engine::Renderer&) {}, -1000000);
    }
    return {guard->serial, renderer.Generation()};
}

bool RenderStamp::Alive() const {
    auto it = AliveSerials().find(serial);
    return it != AliveSerials().end() && it->second->Generation() == generation;
}

}  // namespace Gui

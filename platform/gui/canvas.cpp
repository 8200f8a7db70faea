/*
 * Ties a canvas's life to the renderer: enabling it enters it in a shared registry and adds a draw
 * hook, and disabling it undoes both. When the hook fires, Draw lays out the tree and then walks
 * it node by node, handing each level its parent's frame, alpha and clip. A canvas below another
 * one returns early from its own hook, because the upper canvas already walks its nodes. Active
 * filters and sorts the same registry for callers such as pointer hit tests.
 */
#include "gui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "base/profiler.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "gui/canvas_group.hpp"
#include "gui/canvas_scaler.hpp"
#include "gui/clip.hpp"
#include "gui/graphic.hpp"
#include "gui/layout_group.hpp"

namespace Gui {

namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
std::uint64_t nextSerial = 1;

// The context comes by value, so alpha and clip changes reach the children but not the siblings.
// The renderer's own clip is shared state, so it has to be set back at the end.
void DrawTree(Engine::Node* node, const LayoutFrame& parent, DrawContext context) {
    if (!node->ActiveSelf()) return;
    auto* rt = FindRectTransform(node);
    const LayoutFrame& frame = rt ? rt->Resolve(parent) : parent;
    bool drawOwn = true;
    bool clips = false;
    for (const auto& c : node->Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
            // With 0.5 from above and a group at 0.5 the subtree draws at 0.25, or at 0.5 when the
            // group ignores its parents.
            context.alpha = group->IgnoreParentGroups() ? group->Alpha() : context.alpha * group->Alpha();
        } else if (dynamic_cast<RectMask2D*>(c.get())) {
            clips = true;
        } else if (auto* mask = dynamic_cast<Mask*>(c.get())) {
            clips = true;
            drawOwn = drawOwn && mask->ShowMaskGraphic();
        }
    }
    if (context.alpha <= 0) return;
    std::optional<Rect> outerClip = context.clip;
    if (clips) {
        context.clip = context.clip ? Intersect(*context.clip, frame.world) : frame.world;
        // Leaving before ApplyClip keeps the renderer on the outer clip, so there is nothing to
        // restore.
        if (context.clip->width <= 0 || context.clip->height <= 0) return;
        context.ApplyClip();
    }
    if (drawOwn) {
        for (const auto& c : node->Components()) {
            if (c->IsDestroyed() || !c->Enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get())) g->Draw(context, frame);
        }
    }
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        DrawTree(node->GetChild(i), frame, context);
    }
    if (clips) {
        // Back to the clip of the level above for the siblings that follow.
        context.clip = outerClip;
        context.ApplyClip();
    }
}

}  // namespace

void Canvas::Awake() {
    auto* rt = EnsureRectTransform(GetNode());
    rt->rootCanvas_ = this;
    rt->SetDirty();
}

void Canvas::OnEnable() {
    // A fresh serial on each enable puts a re-enabled canvas after its equals in sorting order.
    enableSerial_ = nextSerial++;
    Registry().push_back(this);
    AddHook();
}

void Canvas::OnDisable() {
    RemoveHook();
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Canvas::OnDestroy() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    if (auto* rt = GetComponent<RectTransform>(); rt && rt->rootCanvas_ == this) {
        rt->rootCanvas_ = nullptr;
        rt->SetDirty();
    }
}

void Canvas::AddHook() {
    auto* runtime = Engine::Runtime::CurrentOrNull();
    Engine::Renderer* renderer = runtime ? runtime->Backend().GetRenderer() : nullptr;
    // Without a renderer hookRenderer_ stays null, which RemoveHook and SortingOrder read as no
    // hook to take away.
    if (!renderer) return;
    hookRenderer_ = renderer;
    // The hook captures a bare this, so it must be gone before the canvas is.
    hookId_ = renderer->AddDrawHook([this](Engine::Renderer& r) { Draw(r); }, sortingOrder_);
}

void Canvas::RemoveHook() {
    if (!hookRenderer_) return;
    // Only while the renderer the hook was added to is still the engine's.
    auto* runtime = Engine::Runtime::CurrentOrNull();
    if (runtime && runtime->Backend().GetRenderer() == hookRenderer_) hookRenderer_->RemoveDrawHook(hookId_);
    hookRenderer_ = nullptr;
    hookId_ = 0;
}

void Canvas::SortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    // The order is passed along when the hook is added, so a new order needs a new hook.
    if (hookRenderer_) {
        RemoveHook();
        AddHook();
    }
}

float Canvas::ScaleFactor() const {
    return std::isfinite(scaleFactor_) && scaleFactor_ > 0 ? scaleFactor_ : 1.0f;
}

void Canvas::ScaleFactor(float factor) {
    scaleFactor_ = factor;
}

void Canvas::ReferencePixelsPerUnit(float ppu) {
    // Bad values are replaced on the way in here, while ScaleFactor stores them and filters on
    // reading.
    referencePixelsPerUnit_ = std::isfinite(ppu) && ppu > 0 ? ppu : 100;
}

LayoutFrame Canvas::ScreenFrame() const {
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) {
        // The scaler runs first so that the factor read below fits the current screen size.
        const_cast<CanvasScaler*>(scaler)->Handle();
    }
    LayoutFrame f;
    if (Engine::Runtime::CurrentOrNull()) {
        float w = float(std::max(0, Engine::Screen::Width())),
              h = float(std::max(0, Engine::Screen::Height()));
        f.world = Rect(0, 0, w, h);
        f.size = {w, h};
    }
    float s = ScaleFactor();
    f.scale = {s, s};
    return f;
}

Vector2 Canvas::Size() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->Frame().size : Vector2();
}

std::vector<Canvas*> Canvas::Active() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry()) {
        if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        // Nested canvases are drawn with the tree of the canvas above them.
        Engine::Node* parent = c->GetNode()->Parent();
        bool nested = false;
        for (; parent; parent = parent->Parent()) {
            if (parent->GetComponent<Canvas>()) nested = true;
        }
        if (!nested) out.push_back(c);
    }
    // Canvases of order 0, 5 and 0, enabled in that turn, come out as first, third, second.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        return a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

void Canvas::Draw(Engine::Renderer& renderer) {
    if (!IsActiveAndEnabled()) return;
    Engine::Node* node = GetNode();
    for (Engine::Node* p = node->Parent(); p; p = p->Parent()) {
        if (p->GetComponent<Canvas>()) return;  // drawn by the canvas above
    }
    if (!renderer.Drawing()) {
        UpdateLayout();
        return;
    }
    DrawContext context;
    context.renderer = &renderer;
    context.sdl = renderer.Native();
    context.screenHeight = float(renderer.Height());
    context.referencePixelsPerUnit = referencePixelsPerUnit_;
    // The context has no clip yet, so this lifts one left on the renderer.
    context.ApplyClip();
    UpdateLayout();
    auto* rt = GetComponent<RectTransform>();
    KESTRUNE_PROFILE_SCOPE_FOR("Draw", GetNode()->Name());
    DrawTree(node, rt->ParentFrame(), context);
    context.clip.reset();
    context.ApplyClip();
}

void Canvas::UpdateLayout() {
    Engine::Node* node = GetNode();
    KESTRUNE_PROFILE_SCOPE_FOR("Layout", node->Name());
    // Groups must place their children first, or the rectangles below would be resolved from old
    // positions.
    LayoutRebuilder::ForceRebuildLayoutImmediate(node);
    if (auto* rt = GetComponent<RectTransform>()) ResolveTree(node, rt->ParentFrame());
}

std::shared_ptr<Engine::Component> Canvas::Clone() const {
    // The hook, serial and registry entry stay behind; the copy gets its own in OnEnable.
    auto copy = std::make_shared<Canvas>();
    copy->renderMode_ = renderMode_;
    copy->sortingOrder_ = sortingOrder_;
    copy->scaleFactor_ = scaleFactor_;
    copy->referencePixelsPerUnit_ = referencePixelsPerUnit_;
    return copy;
}

}  // namespace Gui

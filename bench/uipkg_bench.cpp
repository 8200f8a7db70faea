// UI package objects against the UI toolkit used directly, and virtual lists of two lengths, in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "gui/canvas.hpp"
#include "gui/image.hpp"
#include "gui/rect_transform.hpp"
#include "gui/sprite.hpp"
#include "gui/text.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"
#include "uipkg/package_format.hpp"
#include "uipkg/ui_package.hpp"
#include "uipkg/ui_root.hpp"
#include "uipkg/ui_widgets.hpp"
#include "window/headless_backend.hpp"

namespace {

using namespace UIPkg;

// Set up once in main and shared by the benchmarks, so the frame benchmarks set the visibility
// they need on entry. The raw pointers do not own what they point to.
std::unique_ptr<Engine::Runtime> runtime;
std::shared_ptr<Engine::Texture2D> atlas;
UIList* longList = nullptr;
UIList* shortList = nullptr;
UIComponent* staticScreen = nullptr;
Engine::HeadlessBackend* backend = nullptr;

constexpr int kChildren = 200;
constexpr int kStaticObjects = 5000;

// Package "Bench": "Big" (200 children: images, labels and rectangles in turn), "Row" and "Lists" (two
// lists of Row, 10,000 and 100 rows).
std::string Description() {
    PackageDesc p;
    p.name = "Bench";
    p.atlases.push_back({"Bench_atlas0", ".png", 32, 32});
    SpriteDesc s;
    s.name = "tile.png";
    s.width = s.height = 16;
    // A border of 4 on a 16 by 16 sprite leaves an 8 by 8 centre to stretch when it is drawn
    // sliced.
    s.border[0] = s.border[1] = s.border[2] = s.border[3] = 4;
    p.sprites.push_back(s);
    ComponentDesc big{"Big", 1000, 800, {}, {}};
    for (int i = 0; i < kChildren; ++i) {
        ObjectDesc o;
        // The remainder gives 67 images, 67 labels and 66 rectangles, laid out in 20 columns of 50
        // by 40 cells. Child 25 is a label (25 % 3 is 1) at x = 250, y = 40. BM_DirectGui200
        // repeats this arithmetic, so the two have to change together for the comparison to hold.
        o.type = i % 3 == 0 ? ObjectType::Image : i % 3 == 1 ? ObjectType::Text : ObjectType::Graph;
        o.name = "c" + std::to_string(i);
        o.x = static_cast<float>(i % 20) * 50;
        o.y = static_cast<float>(i / 20) * 40;
        o.width = 48;
        o.height = 36;
        o.sprite = o.type == ObjectType::Image ? 0 : -1;
        o.sliced = true;
        o.text = o.type == ObjectType::Text ? "Label " + std::to_string(i) : "";
        // The rectangle colour equals the {0.2, 0.4, 0.6, 1} used in BM_DirectGui200: 0x33 is 51,
        // and 51 / 255 is 0.2.
        o.color = o.type == ObjectType::Graph ? 0x336699FF : 0xFFFFFFFF;
        big.children.push_back(o);
    }
    ComponentDesc row{"Row", 400, 40, {}, {}};
    ObjectDesc label;
    label.type = ObjectType::Text;
    label.name = "label";
    label.width = 400;
    label.height = 40;
    label.text = "row";
    row.children.push_back(label);
    ComponentDesc lists{"Lists", 1000, 500, {}, {}};
    // The two lists differ in name, place and row count alone. An item size of 36 and a spacing of
    // 4 put rows 40 apart, so a view 400 high spans about ten of them at either length.
    for (int n : {10000, 100}) {
        ObjectDesc list;
        list.type = ObjectType::List;
        list.name = n == 100 ? "short" : "long";
        list.x = n == 100 ? 500 : 0;
        list.width = 400;
        list.height = 400;
        list.itemComponent = "Row";
        list.itemSize = 36;
        list.spacing = 4;
        list.numItems = n;
        lists.children.push_back(list);
    }
    // "Static": 5,000 objects that nothing changes, as a busy screen the player only looks at.
    ComponentDesc still{"Static", 1000, 500, {}, {}};
    for (int i = 0; i < kStaticObjects; ++i) {
        // Goes through the children of Big 25 times under new names, so 25 objects share each grid
        // position.
        ObjectDesc o = big.children[i % kChildren];
        o.name = "s" + std::to_string(i);
        still.children.push_back(o);
    }
    p.components = {big, row, lists, still};
    return WritePackage(p);
}

// Both creation benchmarks call this with the timing paused, so neither the destruction nor the
// frame is measured. Without the Step, destroyed nodes would pile up from one iteration to the
// next.
void Reclaim(Engine::Node* node) {
    Engine::Object::Destroy(node);
    runtime->Step();  // storage of destroyed nodes goes at the end of a frame
}

void BM_CreateObject200(benchmark::State& state) {
    for (auto _ : state) {
        // The object is not added to the root, so the time is that of building it, as in
        // BM_DirectGui200.
        UIObject* object = UIPackage::CreateObject("Bench", "Big");
        benchmark::DoNotOptimize(object);
        state.PauseTiming();
        Reclaim(object->GetNode());
        state.ResumeTiming();
    }
}

// The same 200 children with the toolkit's own calls: a node with its rectangle placed from the top-left
// corner, and an image, label or plain rectangle.
void BM_DirectGui200(benchmark::State& state) {
    auto sprite = UIPackage::GetByName("Bench")->GetSprite(0);
    // The clamp puts the nodes on layer 0 if the lookup gives a negative number.
    const int uiLayer = std::max(0, Engine::Layers::NameToLayer("UI"));
    for (auto _ : state) {
        Engine::Node* root = Engine::Node::Create("Big");
        root->Layer(uiLayer);
        auto* rootRect = Gui::EnsureRectTransform(root);
        rootRect->AnchorMin({0, 1});
        rootRect->AnchorMax({0, 1});
        rootRect->Pivot({0, 1});
        rootRect->SizeDelta({1000, 800});
        for (int i = 0; i < kChildren; ++i) {
            Engine::Node* node = Engine::Node::Create("c" + std::to_string(i), root);
            node->Layer(uiLayer);
            auto* rt = Gui::EnsureRectTransform(node);
            rt->AnchorMin({0, 1});
            rt->AnchorMax({0, 1});
            rt->Pivot({0, 1});
            // The package counts y downwards from the top, while this position counts upwards from
            // the top-left anchor, hence the minus sign: child 25 goes to (250, -40).
            rt->AnchoredPosition({static_cast<float>(i % 20) * 50, -static_cast<float>(i / 20) * 40});
            rt->SizeDelta({48, 36});
            if (i % 3 == 0) {
                auto* image = node->AddComponent<Gui::Image>();
                image->SetSprite(sprite);
                image->SetType(Gui::Image::Type::Sliced);
                image->Color(Engine::Color::White());
            } else if (i % 3 == 1) {
                auto* text = node->AddComponent<Gui::Text>();
                text->SupportRichText(false);
                text->FontSize(14);
                text->Color(Engine::Color::White());
                text->Alignment(Gui::TextAnchor::UpperLeft);
                text->SetText("Label " + std::to_string(i));
            } else {
                node->AddComponent<Gui::Image>()->Color({0.2f, 0.4f, 0.6f, 1});
            }
        }
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        Reclaim(root);
        state.ResumeTiming();
    }
}

// One frame (update, layout, render) while the list scrolls by 7 units, back and forth over the range
// the short list has, so both lists move the same way.
void Scroll(benchmark::State& state, UIList* list) {
    float at = 0, step = 7;
    const float range = shortList->ContentHeight() - shortList->Height();
    for (auto _ : state) {
        at += step;
        // Turns round at either end by undoing the step that went too far and taking one the other
        // way. With a range of 3600, 3598 + 7 is 3605, so the step becomes -7 and `at` becomes
        // 3605 - 14 = 3591.
        if (at < 0 || at > range) step = -step, at += 2 * step;
        list->ScrollPosition(at);
        runtime->Step();
    }
    state.counters["rows"] = list->NumChildren();
}

void BM_List10000_ScrollFrame(benchmark::State& state) {
    // Hiding the other list leaves this one as the only list in the frame. Both flags are set here
    // because a filter may run the benchmarks singly.
    longList->Visible(true);
    shortList->Visible(false);
    Scroll(state, longList);
}

void BM_List100_ScrollFrame(benchmark::State& state) {
    longList->Visible(false);
    shortList->Visible(true);
    Scroll(state, shortList);
}

// One headless frame with nothing drawn and nothing changed: what a screen costs per object when
// the pointer is still, against a frame with no UI at all.
void StaticFrame(benchmark::State& state, bool withScreen) {
    longList->Visible(false);
    shortList->Visible(false);
    staticScreen->Visible(withScreen);
    backend->SetDrawing(false);
    // One frame outside the timing takes up the visibility changes just made, so that the measured
    // frames find nothing changed.
    runtime->Step();
    for (auto _ : state)
        runtime->Step();
    // Drawing is switched back on and the screen hidden again, since the list benchmarks set
    // neither for themselves.
    backend->SetDrawing(true);
    staticScreen->Visible(false);
    state.counters["objects"] = withScreen ? kStaticObjects : 0;
}

void BM_Static5000_Frame(benchmark::State& state) {
    StaticFrame(state, true);
}

// The baseline for the static screen. The difference divided by 5,000 is the cost per object: 150
// us against 50 us would be 20 ns each.
void BM_Empty_Frame(benchmark::State& state) {
    StaticFrame(state, false);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder;
    Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("uipkg", folder);
    options.headless = true;
    options.fixedDeltaTime = 1.0 / 60;
    runtime = std::make_unique<Engine::Runtime>(options);
    backend = &Engine::HeadlessBackend::Install(*runtime, 1000, 500);

    // Four bytes for each of the 32 by 32 pixels, 4,096 in all. The size matches the atlas
    // declared in Description.
    atlas = std::make_shared<Engine::Texture2D>("Bench_atlas0.png", 32, 32,
                                                std::vector<std::uint8_t>(32 * 32 * 4, 200));
    UIPackage::AddPackage(Description(), "Bench",
                          [](const std::string&, const std::string&, ResourceType, DestroyMethod& method) {
                              // The package is told not to destroy the texture, which the global
                              // `atlas` keeps alive until the end of main. Whatever name is asked
                              // for, the loader returns this one texture.
                              method = DestroyMethod::None;
                              return std::static_pointer_cast<Engine::Object>(atlas);
                          });
    // The design size equals the 1000 by 500 of the headless window and is set before main first
    // asks for UIRoot::Inst().
    UIConfig::designWidth = 1000;
    UIConfig::designHeight = 500;
    auto* lists = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Bench", "Lists"));
    UIRoot::Inst()->AddChild(lists);
    longList = dynamic_cast<UIList*>(lists->GetChild("long"));
    shortList = dynamic_cast<UIList*>(lists->GetChild("short"));
    for (UIList* list : {longList, shortList}) {
        // Fills a row for the index it is given. The cast relies on "Row" being a component, and
        // the child name has to match the one in Description.
        list->ItemRenderer([](int index, UIObject* row) {
            static_cast<UIComponent*>(row)->GetChild("label")->Text("Row " + std::to_string(index));
        });
    }
    staticScreen = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Bench", "Static"));
    UIRoot::Inst()->AddChild(staticScreen);
    staticScreen->Visible(false);
    // One pass over the scroll range first, so that neither list pays for the glyphs drawn first.
    for (UIList* list : {longList, shortList}) {
        // Both lists go over the short list's height, as in Scroll, so the long one warms the rows
        // it will show later and not all 10,000.
        for (float at = 0; at < shortList->ContentHeight(); at += 7) {
            list->ScrollPosition(at);
            runtime->Step();
        }
    }

    benchmark::RegisterBenchmark("CreateObject200", BM_CreateObject200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DirectGui200", BM_DirectGui200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("List10000_ScrollFrame", BM_List10000_ScrollFrame)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("List100_ScrollFrame", BM_List100_ScrollFrame)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Static5000_Frame", BM_Static5000_Frame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Empty_Frame", BM_Empty_Frame)->Unit(benchmark::kMicrosecond);
    // The names have to match the registered ones. A goal of 0.5 lets CreateObject take twice the
    // direct time; 0.67 lets the long list take about one and a half times the short one's, such
    // as 90 us against 60 us.
    int rc = BenchSupport::RunWithRatios(
        argc, argv,
        {{"CreateObject of 200 children vs the toolkit directly (direct / ours, goal >= 0.5)",
          "CreateObject200", "DirectGui200"},
         {"scrolling frame, 10,000-row list vs 100-row list (100 rows / 10,000 rows, goal >= 0.67)",
          "List10000_ScrollFrame", "List100_ScrollFrame"},
         {"static screen of 5,000 objects, nothing drawn, vs no UI (empty / static; goal: the static "
          "frame <= 150 us)",
          "Static5000_Frame", "Empty_Frame"}});
    // Packages are removed while the runtime still exists, and the texture they were given is
    // released after both.
    UIPackage::RemoveAllPackages();
    runtime.reset();
    atlas.reset();
    std::filesystem::remove_all(folder);
    return rc;
}

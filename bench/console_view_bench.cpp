// The console view and its virtualised log list, each against a baseline in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/ui/console_view.hpp"
#include "console/ui/console_widget_creator.hpp"
#include "console/ui/widget_provider.hpp"
#include "engine/node.hpp"
#include "engine/object.hpp"
#include "engine/runtime.hpp"
#include "gui/default_controls.hpp"
#include "gui/text.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"
#include "window/headless_backend.hpp"

namespace {

using Core::Log::ConsoleView;
using Engine::Node;
using Engine::Vector2;

std::unique_ptr<Engine::Runtime> runtime;

// Rows 36 to 84 units high in a repeating pattern, each showing its own line of text.
Vector2 RowSize(int index, Node* row) {
    auto* rect = Gui::FindRectTransform(row);
    // Row 7 gets 36 + 2 x 12 = 60 units. Five rows in sequence add up to 300, so 100 rows are
    // about 6,000 units high and 100,000 rows about 6,000,000.
    rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, 36.0f + float(index % 5) * 12.0f);
    Engine::Rect r = rect->GetRect();
    return {r.width, r.height};
}

void RowRender(int index, Node* row) {
    ConsoleView::SetColor(row, index % 2 ? Core::Log::ConsoleWidgetCreator::ShowyColor
                                         : Core::Log::ConsoleWidgetCreator::DarkColor);
    // A row without a "Text" child is left as it is.
    if (Node* label = row->FindChild("Text"))
        label->GetComponent<Gui::Text>()->SetText("<color=#FFFFFF>2026-12-24 21:00:00,000 row " +
                                                  std::to_string(index) + "</color>");
}

// Provider, item path and handlers are set before NumItems, so no row can be asked for while they
// are missing. The four frames let layout settle, which keeps the first filling of the list out of
// the measurement.
std::unique_ptr<ConsoleView> MakeView(int rows) {
    auto view = std::make_unique<ConsoleView>();
    view->Initial();
    Core::UI::UIScrollList* list = view->LogList();
    list->SetProvider(std::make_shared<Core::Log::WidgetProvider>());
    list->stretchItem = true;
    list->itemPath = "LogItem";
    list->SizeHandler(&RowSize);
    list->RenderHandler(&RowRender);
    list->NumItems(rows);
    for (int i = 0; i < 4; ++i) {
        runtime->Step();
        view->Update();
    }
    return view;
}

// Moves the list 37 units further each step, wrapping at its end, so that both lists keep changing
// rows at the same speed whatever their length.
void ScrollStep(Core::UI::ScrollList& list, float& y) {
    // The furthest the list can scroll. With 6,000 units of rows and a viewport of 600 it is
    // 5,400: step 145 reaches 5,365, and step 146 would reach 5,402 and goes back to 0.
    float range = list.ContainerSize().y - list.ViewportSize().y;
    y += 37;
    if (y > range) y = 0;
    list.ContainerPosition({0, y});
}

// Times a whole frame: the scroll, the runtime's step and the view's update. A list that makes
// nodes just for the rows in view should cost the same at either length.
void Frames(benchmark::State& state, int rows) {
    auto view = MakeView(rows);
    Core::UI::ScrollList& list = *view->LogList()->List();
    float y = 0;
    for (auto _ : state) {
        ScrollStep(list, y);
        runtime->Step();
        view->Update();
    }
    // Comparing "nodes alive" with "shown" and "rows" tells whether the node count follows the
    // viewport or the length of the list.
    Node* content = view->LogList()->scrollRect.Get()->Content()->GetNode();
    state.counters["rows"] = rows;
    state.counters["shown"] = list.RenderCount();
    state.counters["nodes alive"] = double(content->ChildCount());
}

// Leaves out the runtime's step, so the time is that of moving the list and updating its rows,
// without the rest of the frame.
void ListStepOnly(benchmark::State& state, int rows) {
    auto view = MakeView(rows);
    Core::UI::ScrollList& list = *view->LogList()->List();
    float y = 0;
    for (auto _ : state) {
        ScrollStep(list, y);
        list.OnUpdate();
    }
    state.counters["nodes alive"] =
        double(view->LogList()->scrollRect.Get()->Content()->GetNode()->ChildCount());
}

// Counts the node itself and everything below it: a root with two leaves gives 3.
int CountNodes(const Node* node) {
    int n = 1;
    for (std::size_t i = 0; i < node->ChildCount(); ++i)
        n += CountNodes(node->GetChild(i));
    return n;
}

// Set by BM_BuildView and read by BM_FactoryNodes, so the view benchmark has to run first. While
// it is 0, the factory benchmark makes nothing but a root.
int viewNodes = 0;

// Construction and Initial are timed; counting and disposal fall in the pause. The count must come
// before Dispose, while the canvas still has its nodes.
void BM_BuildView(benchmark::State& state) {
    for (auto _ : state) {
        ConsoleView view;
        view.Initial();
        state.PauseTiming();
        viewNodes = CountNodes(view.CanvasNode());
        view.Dispose();
        state.ResumeTiming();
    }
    state.counters["nodes"] = viewNodes;
}

// As many nodes as the view has, made by the toolkit's control factory (a label each) under a root.
void BM_FactoryNodes(benchmark::State& state) {
    const auto& res = Core::Log::ConsoleWidgetCreator::Res();
    for (auto _ : state) {
        Node* root = Node::Create("Root");
        Gui::EnsureRectTransform(root);
        // Starts at 1 because the root is one of the nodes: for a count of 200 it adds 199 labels.
        for (int i = 1; i < viewNodes; ++i)
            Gui::DefaultControls::CreateText(res)->GetComponent<Gui::RectTransform>()->SetParent(root, false);
        // Destruction is left out of the time, as it is for the view, so both benchmarks compare
        // building alone.
        state.PauseTiming();
        Engine::Object::Destroy(root);
        state.ResumeTiming();
    }
    state.counters["nodes"] = viewNodes;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder;
    Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("console", folder);
    options.headless = true;
    options.fixedDeltaTime = 1.0 / 60;
    options.resourcesDir = KESTRUNE_SOURCE_RESOURCES;
    runtime = std::make_unique<Engine::Runtime>(options);
    Engine::HeadlessBackend::Install(*runtime, 1334, 750);
    Core::Log::ConsoleWidgetCreator::LoadSprite("BackgroundSliced");  // sprites read once, not timed

    benchmark::RegisterBenchmark("LogList100k_ScrollFrame", Frames, 100000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LogList100_ScrollFrame", Frames, 100)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LogList100k_ListStep", ListStepOnly, 100000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LogList100_ListStep", ListStepOnly, 100)->Unit(benchmark::kMicrosecond);
    // Registered ahead of the factory benchmark, which needs the node count this one leaves
    // behind.
    benchmark::RegisterBenchmark("ConsoleView_Build", BM_BuildView)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FactoryNodes_SameCount", BM_FactoryNodes)->Unit(benchmark::kMillisecond);
    // Each ratio is the second benchmark's time over the first's, so 1 means equal cost and a
    // value below 1 means the first is slower. The names must match the registered ones exactly.
    int rc = BenchSupport::RunWithRatios(
        argc, argv,
        {{"a scrolling frame, 100,000 rows vs 100 rows (100 / 100,000; goal >= 0.67)",
          "LogList100k_ScrollFrame", "LogList100_ScrollFrame"},
         {"the list's own step while scrolling, 100,000 rows vs 100 (100 / 100,000)", "LogList100k_ListStep",
          "LogList100_ListStep"},
         {"building the view vs as many factory labels (factory / view)", "ConsoleView_Build",
          "FactoryNodes_SameCount"}});
    // The runtime is shut down before its folder is removed.
    runtime.reset();
    std::filesystem::remove_all(folder);
    return rc;
}

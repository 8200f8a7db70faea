#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/ui/console_view.hpp"

namespace ConsolePreview {

// The console's six levels, as its log rows show them.
enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4, System = 5 };

struct SampleLog {
    Level level;
    std::string text;  // rich text: the whole line in its level's colour
};

struct Section {
    std::string title;
    std::vector<std::pair<std::string, std::string>> lines;  // key:value
    bool expanded;
};

enum class Page { Log, Device };

// `count` deterministic log lines cycling through every level.
std::vector<SampleLog> MakeLogs(int count);
// A few device sections: application, screen and system facts of the running engine.
std::vector<Section> MakeSections();

// The console view filled with sample content and driven once a frame, as the controller will drive
// it: the layout pass, the frame-rate label and the resize handle. The close button quits.
class Preview {
  public:
    Preview(int logCount, Page page);
    ~Preview();
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    Core::Log::ConsoleView& View() { return *view; }
    const std::vector<SampleLog>& Logs() const { return logs; }
    // Shows one page in the content area (the other list is hidden).
    void ShowPage(Page page);
    // The per-frame step: the view's layout pass and the frame-rate label.
    void Update();

  private:
    Engine::Vector2 LogItemSize(int index, Engine::Node* row);
    void LogItemRender(int index, Engine::Node* row);
    Engine::Vector2 InfoItemSize(int index, Engine::Node* row);
    void InfoItemRender(int index, Engine::Node* row);

    std::unique_ptr<Core::Log::ConsoleView> view;
    std::vector<SampleLog> logs;
    std::vector<Section> sections;
    Engine::Handle<Engine::Node> driver;
    int elapseFrame = 0;
    float elapseTime = 0;
};

}  // namespace ConsolePreview

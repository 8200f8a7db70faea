#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/event.hpp"
#include "engine/platform_backend.hpp"
#include "engine/runtime_options.hpp"
#include "engine/scene.hpp"

namespace Engine {

class Component;
class Node;
class Object;

// The phases of a frame, in order; each is a profiler span of that name.
inline constexpr std::array<const char*, 7> kFramePhases = {
    "Input", "Update", "Engine services", "Late update", "Render", "End of frame", "Pacing"};
// Where each phase began, and after the last one the frame's end.
using FramePhaseMarks = std::array<std::int64_t, kFramePhases.size() + 1>;

// Told about every frame (the profiler's trace recorder, the live frame graph). Times are the
// profiler's clock (Profiler::Now), frames the engine's frame count.
class FrameObserver {
  public:
    virtual ~FrameObserver() = default;
    virtual void FrameBegins(std::int64_t frame) = 0;
    // Before FrameEnded.
    virtual void FramePhases(std::int64_t /*frame*/, const FramePhaseMarks& /*marks*/) {}
    virtual void FrameEnded(std::int64_t frame, std::int64_t begin, std::int64_t end) = 0;
};

// The engine instance: scenes, the component registry, time and the frame loop. One exists at a time;
// the static facades (Time, Application, Screen, Resources) read the current one.
//
// A frame runs, in order: platform events and input -> Update of every active component (Start first,
// once) -> engine services -> LateUpdate -> render -> end-of-frame clean-up -> pacing.
class Runtime {
  public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* CurrentOrNull() noexcept;

    // Runs frames until quit is requested or `maxFrames` have run, then shuts down. Returns the exit code.
    int Run(std::optional<std::int64_t> maxFrames = std::nullopt);
    // Runs exactly one frame.
    void Step();
    // Asks the loop to stop after the current frame.
    void Quit(int exitCode = 0);
    bool QuitRequested() const noexcept { return quitRequested_; }
    // Withdraws the quit request: for a host that shows what went wrong instead of ending.
    void CancelQuit() noexcept {
        quitRequested_ = false;
        exitCode_ = 0;
    }
    int ExitCode() const noexcept { return exitCode_; }
    // Quit hooks of every component, then every node destroyed. Runs once; Run calls it.
    void Shutdown();
    bool IsShutDown() const noexcept { return shutDown_; }

    // Engine services run in the third phase of every frame, in the order added.
    using ServiceId = std::uint64_t;
    ServiceId AddService(std::function<void()> service);
    void RemoveService(ServiceId id);

    // Run once at the end of Shutdown, after every quit hook and node destruction, in the order added.
    void AddShutdownCallback(std::function<void()> callback);

    // Observers are told in the order added; one must be removed before it is destroyed.
    void AddFrameObserver(FrameObserver* observer);
    void RemoveFrameObserver(FrameObserver* observer);

    void SetBackend(std::unique_ptr<PlatformBackend> backend);
    // Hands the backend (the window) over, for the next runtime; this one is left a headless machine.
    std::unique_ptr<PlatformBackend> ReleaseBackend();
    PlatformBackend& Backend() noexcept { return *backend_; }
    const RuntimeOptions& Options() const noexcept { return options_; }

    // Scenes. The keep-across-loads scene holds the nodes marked to survive scene changes.
    Scene& ActiveScene() noexcept { return *activeScene_; }
    void SetActiveScene(Scene& scene);
    Scene& CreateScene(std::string name);
    // Destroys every root node of the scene and forgets it (not the active or keep-across scene).
    void UnloadScene(Scene& scene);
    Scene& KeepAcrossLoadsScene() noexcept { return *keepScene_; }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const noexcept { return scenes_; }

    // Time state, read through Engine::Time.
    struct TimeState {
        double deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0, timeScale = 1;
        std::int64_t frameCount = 0;
    };
    const TimeState& GetTime() const noexcept { return time_; }
    void SetTimeScale(double scale);
    double RealtimeSinceStartup() const;

    int targetFrameRate = -1;
    int sleepTimeout = -2;  // the system's setting until the game changes it

    // Internal: used by Node and Component.
    void Register(Component* component);
    void Bury(std::shared_ptr<Object> object);

  private:
    void RunUpdatePass();
    void RunLatePass();
    void RunServices();
    void EndOfFrame();
    void AdvanceTime();
    void Pace(std::chrono::steady_clock::time_point frameStart);

    RuntimeOptions options_;
    std::unique_ptr<PlatformBackend> backend_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* keepScene_ = nullptr;
    std::vector<Component*> components_;
    std::vector<std::shared_ptr<Object>> graveyard_;
    struct Service {
        ServiceId id;
        std::function<void()> run;
    };
    std::vector<Service> services_;
    ServiceId nextServiceId_ = 1;
    std::vector<std::function<void()>> shutdownCallbacks_;
    std::vector<FrameObserver*> frameObservers_;
    TimeState time_;
    std::chrono::steady_clock::time_point startedAt_, lastFrameAt_;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    int exitCode_ = 0;
};

}  // namespace Engine

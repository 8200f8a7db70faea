/*
 * Drives the engine's frame loop and holds what lives through it: backend, scenes, components,
 * services and objects awaiting release. Step advances the clock, then takes input, component
 * updates, services, late updates, drawing, cleanup and pacing in that order. Buried objects stay
 * allocated until the cleanup phase, which keeps raw component pointers usable for the rest of the
 * frame. One runtime may run at a time, and it stays current throughout its own teardown.
 */
#include "engine/runtime.hpp"

#include <algorithm>
#include <thread>

#include "base/log.hpp"
#include "base/profiler.hpp"
#include "engine/application.hpp"
#include "engine/component_hooks.hpp"
#include "engine/node.hpp"

namespace Engine {

namespace {
Runtime* current = nullptr;
constexpr double kMaximumDeltaTime = 1.0 / 3.0;
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), backend_(std::make_unique<PlatformBackend>()) {
    // Throwing before current is assigned leaves the running instance registered, since a
    // constructor that throws never reaches its destructor.
    if (current) throw InvalidOperationException("An engine runtime is already running.");
    current = this;
    Log::SetMainThread();
    Log::OpenEarlyLines();
    std::filesystem::path logFile;
    if (options_.logToFile) logFile = Application::PersistentDataPath() / "Player.log";
    Log::ConfigureSinks(options_.logToStderr, logFile);

    keepScene_ = &CreateScene("DontDestroyOnLoad");
    activeScene_ = &CreateScene("Start");
    startedAt_ = lastFrameAt_ = std::chrono::steady_clock::now();
}

Runtime::~Runtime() {
    // Does nothing when Run has already shut down. current is cleared last, so code that runs
    // while scenes and objects are released can still reach the runtime.
    Shutdown();
    Log::FlushRepeats();
    Log::CloseEarlyLines();
    components_.clear();
    graveyard_.clear();
    scenes_.clear();
    current = nullptr;
}

Runtime& Runtime::Current() {
    if (!current) throw InvalidOperationException("No engine runtime is running.");
    return *current;
}

Runtime* Runtime::CurrentOrNull() noexcept {
    return current;
}

int Runtime::Run(std::optional<std::int64_t> maxFrames) {
    std::int64_t frames = 0;
    // The limit and the quit flag are tested between frames only, so a frame that has begun is
    // completed. With a limit of 0 no frame runs, but Shutdown still does.
    while (!quitRequested_ && (!maxFrames || frames < *maxFrames)) {
        Step();
        ++frames;
    }
    Shutdown();
    return exitCode_;
}

void Runtime::Step() {
    // AdvanceTime raises frameCount later in this step; adding 1 here gives observers the number
    // the frame is about to have.
    const std::int64_t frame = time_.frameCount + 1;
    for (FrameObserver* observer : frameObservers_)
        observer->FrameBegins(frame);
    // Both flags are read once, so switching the profiler on in mid-frame cannot record a span
    // whose begin was never taken.
    const bool profiled = Profiler::Enabled();
    const bool observed = !frameObservers_.empty();
    const std::int64_t begin = profiled || observed ? Profiler::Now() : 0;
    FramePhaseMarks marks{};
    std::size_t next = 0;
    // Each phase is a span of its own in a profile; observers get where each one began.
    auto phase = [&](auto&& run) {
        // The first mark reuses begin, so the time spent in AdvanceTime counts towards the first
        // phase.
        if (observed) marks[next] = next == 0 ? begin : Profiler::Now();
        ProfileScope scope(kFramePhases[next++]);
        run();
    };
    auto frameStart = std::chrono::steady_clock::now();
    AdvanceTime();
    phase([&] { backend_->PumpEvents(*this); });
    phase([&] { RunUpdatePass(); });
    phase([&] { RunServices(); });
    phase([&] { RunLatePass(); });
    phase([&] { backend_->Render(*this); });
    phase([&] { EndOfFrame(); });
    // Start-up is over: whoever wanted its lines has taken them.
    if (frame == 1) Log::CloseEarlyLines();
    phase([&] { Pace(frameStart); });
    if (!profiled && !observed) return;
    const std::int64_t end = Profiler::Now();
    if (profiled) Profiler::Record("Frame", begin, end);
    // The slot after the last phase holds the frame's end, so phase i lasts from marks[i] to
    // marks[i + 1].
    marks[kFramePhases.size()] = end;
    for (FrameObserver* observer : frameObservers_) {
        observer->FramePhases(frame, marks);
        observer->FrameEnded(frame, begin, end);
    }
}

void Runtime::AddFrameObserver(FrameObserver* observer) {
    frameObservers_.push_back(observer);
}

void Runtime::RemoveFrameObserver(FrameObserver* observer) {
    std::erase(frameObservers_, observer);
}

void Runtime::AdvanceTime() {
    auto now = std::chrono::steady_clock::now();
    double unscaled;
    if (options_.fixedDeltaTime) {
        unscaled = *options_.fixedDeltaTime;
    } else {
        // A stall is capped: after a 2 s pause unscaledTime grows by about 0.333 s, and with a
        // timeScale of 0.5 time grows by about 0.167 s. The rest is dropped, not caught up. A
        // fixed step bypasses the cap.
        unscaled = std::min(std::chrono::duration<double>(now - lastFrameAt_).count(), kMaximumDeltaTime);
    }
    lastFrameAt_ = now;
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.unscaledTime += unscaled;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
}

void Runtime::RunUpdatePass() {
    // Components added during the pass wait for the next frame; index access survives reallocation.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        // Start is put off until the first pass that finds the component active. It may switch the
        // component off again, in which case Update is skipped.
        if (!ComponentHooks::Started(*c)) {
            ComponentHooks::Start(*c);
            if (!c->IsActiveAndEnabled()) continue;
        }
        ComponentHooks::Update(*c);
    }
}

void Runtime::RunServices() {
    const std::size_t count = services_.size();
    // The second bound ends the loop early when services are removed during the pass and the list
    // shrinks below the count.
    for (std::size_t i = 0; i < count && i < services_.size(); ++i) {
        auto run = services_[i].run;  // a service may remove itself while it runs
        try {
            run();
        } catch (const std::exception& e) {
            Log::UnhandledException(e, "engine service");
        }
    }
}

void Runtime::RunLatePass() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        // Components added since the update pass are in the list but not started, so they get no
        // LateUpdate before their Start.
        if (c->IsDestroyed() || !ComponentHooks::Started(*c) || !c->IsActiveAndEnabled()) continue;
        ComponentHooks::LateUpdate(*c);
    }
}

void Runtime::EndOfFrame() {
    if (graveyard_.empty()) return;
    // Pointers to destroyed components must go before the graveyard is emptied; afterwards
    // IsDestroyed would read freed memory.
    std::erase_if(components_, [](Component* c) { return c->IsDestroyed(); });
    // Destroying may bury more (a hook destroying another object); loop until nothing is left.
    while (!graveyard_.empty()) {
        // Moving the list out lets destructors call Bury without altering the container being
        // cleared.
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();
    }
}

void Runtime::Pace(std::chrono::steady_clock::time_point frameStart) {
    if (targetFrameRate <= 0) return;
    if (backend_->IsHeadless() && !options_.paceHeadless) return;
    // The deadline counts from the frame's start, so work is included: at 50 frames per second, 12
    // ms of work leaves 8 ms of sleep, and a late frame does not wait.
    auto deadline = frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(1.0 / targetFrameRate));
    std::this_thread::sleep_until(deadline);
}

void Runtime::Quit(int exitCode) {
    // The first request decides the exit code; later ones are ignored.
    if (!quitRequested_) exitCode_ = exitCode;
    quitRequested_ = true;
}

void Runtime::Shutdown() {
    if (shutDown_) return;
    // Set before any hook runs, so a nested call returns at once. Quit hooks run while the nodes
    // still exist, then the scenes are emptied, and callbacks come last. That lets the preference
    // store commit values set by the earlier hooks.
    shutDown_ = true;
    quitRequested_ = true;
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c->IsDestroyed()) ComponentHooks::Quit(*c);
    }
    for (auto& scene : scenes_) {
        // Destroy takes the root out of this list, so the front is read afresh each time instead
        // of iterating over a changing container.
        while (!scene->RootNodes().empty()) {
            Object::Destroy(scene->RootNodes().front().get());
        }
    }
    EndOfFrame();
    for (auto& callback : shutdownCallbacks_) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::UnhandledException(e, "shutdown callback");
        }
    }
    shutdownCallbacks_.clear();
}

void Runtime::AddShutdownCallback(std::function<void()> callback) {
    shutdownCallbacks_.push_back(std::move(callback));
}

Runtime::ServiceId Runtime::AddService(std::function<void()> service) {
    ServiceId id = nextServiceId_++;
    services_.push_back({id, std::move(service)});
    return id;
}

void Runtime::RemoveService(ServiceId id) {
    std::erase_if(services_, [id](const Service& s) { return s.id == id; });
}

void Runtime::SetBackend(std::unique_ptr<PlatformBackend> backend) {
    // A null argument selects the headless base, so backend_ can be used without a null test.
    backend_ = backend ? std::move(backend) : std::make_unique<PlatformBackend>();
}

std::unique_ptr<PlatformBackend> Runtime::ReleaseBackend() {
    auto released = std::move(backend_);
    backend_ = std::make_unique<PlatformBackend>();
    return released;
}

Scene& Runtime::CreateScene(std::string name) {
    // Scenes are held by pointer, so references to them stay valid when the list grows.
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    return *scenes_.back();
}

void Runtime::SetActiveScene(Scene& scene) {
    if (&scene != keepScene_) activeScene_ = &scene;
}

void Runtime::UnloadScene(Scene& scene) {
    // Unloading either would leave keepScene_ or activeScene_ dangling; make another scene active
    // first.
    if (&scene == keepScene_ || &scene == activeScene_) {
        throw InvalidOperationException(
            "The active scene and the keep-across-loads scene cannot be unloaded.");
    }
    while (!scene.RootNodes().empty())
        Object::Destroy(scene.RootNodes().front().get());
    scene.loaded_ = false;
    std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
}

void Runtime::SetTimeScale(double scale) {
    // Zero is allowed: deltaTime becomes 0 and time stands still, while updates and unscaledTime
    // go on.
    if (scale < 0) throw ArgumentOutOfRangeException("timeScale", "Time scale must not be negative.");
    time_.timeScale = scale;
}

double Runtime::RealtimeSinceStartup() const {
    // Read from the clock directly, so unlike unscaledTime it includes stalls beyond the cap and
    // moves within a frame.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
}

void Runtime::Register(Component* component) {
    components_.push_back(component);
}

void Runtime::Bury(std::shared_ptr<Object> object) {
    graveyard_.push_back(std::move(object));
}

}  // namespace Engine

/*
 * Builds a headless engine runtime for each test, advances it only when Frames is called, and
 * keeps its data, cache, resources and content in separate subfolders of the test's temporary
 * folder.
 */
#include "support/runtime_fixture.hpp"

namespace TestSupport {

Engine::RuntimeOptions TestRuntimeOptions(const TempDir& dir, double fixedDt) {
    Engine::RuntimeOptions options;
    options.headless = true;
    options.fixedDeltaTime = fixedDt;
    options.persistentDataDir = dir.Path() / "data";
    options.temporaryCacheDir = dir.Path() / "cache";
    options.resourcesDir = dir.Path() / "resources";
    options.streamingAssetsDir = dir.Path() / "content";
    options.logToStderr = false;
    options.logToFile = false;
    return options;
}

void RuntimeTest::SetUp() {
    runtime = std::make_unique<Engine::Runtime>(TestRuntimeOptions(dir));
}

void RuntimeTest::TearDown() {
    // Destroys the runtime before dir's destructor removes the folders it was given.
    runtime.reset();
}

void RuntimeTest::Frames(int n) {
    for (int i = 0; i < n; ++i)
        runtime->Step();
}

}  // namespace TestSupport

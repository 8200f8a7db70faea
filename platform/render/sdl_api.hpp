#pragma once

// Every file that calls SDL includes this header instead of <SDL.h>. libSDL2 and the fifty-odd
// libraries below it (X11, Wayland, PulseAudio, D-Bus ...) cost milliseconds to load, and a headless
// run that draws nothing never calls SDL, so the library is not linked: it is opened from
// libSDL2-2.0.so.0 on the first call. The macros at the end send each SDL call in the host through
// the table below, so call sites read as plain SDL; a call that misses the table names the real
// function and fails to link, which is the check that the list is complete (so does taking an
// address, `&SDL_FreeSurface`: take `Engine::SdlApi().SDL_FreeSurface` instead). A program that links
// SDL itself (a pixel probe in a test) shares the one loaded library: dlopen of its soname returns it.

#include <SDL.h>

#include <string>

#define KESTRUNE_SDL_FUNCTIONS(X)     \
    X(SDL_CreateRGBSurfaceWithFormat) \
    X(SDL_CreateRenderer)             \
    X(SDL_CreateSoftwareRenderer)     \
    X(SDL_CreateTexture)              \
    X(SDL_CreateTextureFromSurface)   \
    X(SDL_CreateWindow)               \
    X(SDL_ConvertSurfaceFormat)       \
    X(SDL_DestroyRenderer)            \
    X(SDL_DestroyTexture)             \
    X(SDL_DestroyWindow)              \
    X(SDL_DisableScreenSaver)         \
    X(SDL_EnableScreenSaver)          \
    X(SDL_FreeSurface)                \
    X(SDL_GL_GetCurrentContext)       \
    X(SDL_GL_GetProcAddress)          \
    X(SDL_GetCPUCount)                \
    X(SDL_GetClipboardText)           \
    X(SDL_GetCurrentDisplayMode)      \
    X(SDL_GetCurrentVideoDriver)      \
    X(SDL_GetDisplayDPI)              \
    X(SDL_GetDisplayMode)             \
    X(SDL_GetDisplayOrientation)      \
    X(SDL_GetDisplayUsableBounds)     \
    X(SDL_GetError)                   \
    X(SDL_GetNumDisplayModes)         \
    X(SDL_GetNumTouchDevices)         \
    X(SDL_GetPlatform)                \
    X(SDL_GetPowerInfo)               \
    X(SDL_GetRendererInfo)            \
    X(SDL_GetRendererOutputSize)      \
    X(SDL_GetSystemRAM)               \
    X(SDL_GetVersion)                 \
    X(SDL_GetWindowBrightness)        \
    X(SDL_GetWindowDisplayIndex)      \
    X(SDL_GetWindowFlags)             \
    X(SDL_GetWindowSize)              \
    X(SDL_InitSubSystem)              \
    X(SDL_MaximizeWindow)             \
    X(SDL_OpenURL)                    \
    X(SDL_PollEvent)                  \
    X(SDL_QueryTexture)               \
    X(SDL_QuitSubSystem)              \
    X(SDL_RWFromConstMem)             \
    X(SDL_RenderClear)                \
    X(SDL_RenderCopy)                 \
    X(SDL_RenderFillRect)             \
    X(SDL_RenderGeometry)             \
    X(SDL_RenderPresent)              \
    X(SDL_RenderReadPixels)           \
    X(SDL_RenderSetClipRect)          \
    X(SDL_SetClipboardText)           \
    X(SDL_SetHint)                    \
    X(SDL_SetRelativeMouseMode)       \
    X(SDL_SetRenderDrawBlendMode)     \
    X(SDL_SetRenderDrawColor)         \
    X(SDL_SetTextureAlphaMod)         \
    X(SDL_SetTextureBlendMode)        \
    X(SDL_SetTextureColorMod)         \
    X(SDL_SetWindowBrightness)        \
    X(SDL_SetWindowFullscreen)        \
    X(SDL_SetWindowGrab)              \
    X(SDL_SetWindowSize)              \
    X(SDL_ShowCursor)                 \
    X(SDL_StartTextInput)             \
    X(SDL_StopTextInput)              \
    X(SDL_UpdateTexture)              \
    X(SDL_free)

namespace Engine {

struct SdlFunctions {
#define KESTRUNE_SDL_SLOT(name) decltype(&::name) name = nullptr;
    KESTRUNE_SDL_FUNCTIONS(KESTRUNE_SDL_SLOT)
#undef KESTRUNE_SDL_SLOT
};

// Loads SDL once per process. Null when it could not be; then `error` (when given) says why, naming
// the library.
const SdlFunctions* LoadSdl(std::string* error = nullptr);

// The loaded table; throws InvalidOperationException ("SDL could not be loaded: <soname>: <reason>")
// when the library is missing, so the first SDL call of a window run fails its start-up with one line.
const SdlFunctions& LoadSdlOrThrow();

inline const SdlFunctions& SdlApi() {
    static const SdlFunctions& functions = LoadSdlOrThrow();
    return functions;
}

}  // namespace Engine

// clang-format off
#define SDL_CreateRGBSurfaceWithFormat(...) ::Engine::SdlApi().SDL_CreateRGBSurfaceWithFormat(__VA_ARGS__)
#define SDL_CreateRenderer(...) ::Engine::SdlApi().SDL_CreateRenderer(__VA_ARGS__)
#define SDL_CreateSoftwareRenderer(...) ::Engine::SdlApi().SDL_CreateSoftwareRenderer(__VA_ARGS__)
#define SDL_CreateTexture(...) ::Engine::SdlApi().SDL_CreateTexture(__VA_ARGS__)
#define SDL_CreateTextureFromSurface(...) ::Engine::SdlApi().SDL_CreateTextureFromSurface(__VA_ARGS__)
#define SDL_ConvertSurfaceFormat(...) ::Engine::SdlApi().SDL_ConvertSurfaceFormat(__VA_ARGS__)
#define SDL_CreateWindow(...) ::Engine::SdlApi().SDL_CreateWindow(__VA_ARGS__)
#define SDL_DestroyRenderer(...) ::Engine::SdlApi().SDL_DestroyRenderer(__VA_ARGS__)
#define SDL_DestroyTexture(...) ::Engine::SdlApi().SDL_DestroyTexture(__VA_ARGS__)
#define SDL_DestroyWindow(...) ::Engine::SdlApi().SDL_DestroyWindow(__VA_ARGS__)
#define SDL_DisableScreenSaver(...) ::Engine::SdlApi().SDL_DisableScreenSaver(__VA_ARGS__)
#define SDL_EnableScreenSaver(...) ::Engine::SdlApi().SDL_EnableScreenSaver(__VA_ARGS__)
#define SDL_FreeSurface(...) ::Engine::SdlApi().SDL_FreeSurface(__VA_ARGS__)
#define SDL_GL_GetCurrentContext(...) ::Engine::SdlApi().SDL_GL_GetCurrentContext(__VA_ARGS__)
#define SDL_GL_GetProcAddress(...) ::Engine::SdlApi().SDL_GL_GetProcAddress(__VA_ARGS__)
#define SDL_GetCPUCount(...) ::Engine::SdlApi().SDL_GetCPUCount(__VA_ARGS__)
#define SDL_GetClipboardText(...) ::Engine::SdlApi().SDL_GetClipboardText(__VA_ARGS__)
#define SDL_GetCurrentDisplayMode(...) ::Engine::SdlApi().SDL_GetCurrentDisplayMode(__VA_ARGS__)
#define SDL_GetCurrentVideoDriver(...) ::Engine::SdlApi().SDL_GetCurrentVideoDriver(__VA_ARGS__)
#define SDL_GetDisplayDPI(...) ::Engine::SdlApi().SDL_GetDisplayDPI(__VA_ARGS__)
#define SDL_GetDisplayMode(...) ::Engine::SdlApi().SDL_GetDisplayMode(__VA_ARGS__)
#define SDL_GetDisplayOrientation(...) ::Engine::SdlApi().SDL_GetDisplayOrientation(__VA_ARGS__)
#define SDL_GetDisplayUsableBounds(...) ::Engine::SdlApi().SDL_GetDisplayUsableBounds(__VA_ARGS__)
#define SDL_GetError(...) ::Engine::SdlApi().SDL_GetError(__VA_ARGS__)
#define SDL_GetNumDisplayModes(...) ::Engine::SdlApi().SDL_GetNumDisplayModes(__VA_ARGS__)
#define SDL_GetNumTouchDevices(...) ::Engine::SdlApi().SDL_GetNumTouchDevices(__VA_ARGS__)
#define SDL_GetPlatform(...) ::Engine::SdlApi().SDL_GetPlatform(__VA_ARGS__)
#define SDL_GetPowerInfo(...) ::Engine::SdlApi().SDL_GetPowerInfo(__VA_ARGS__)
#define SDL_GetRendererInfo(...) ::Engine::SdlApi().SDL_GetRendererInfo(__VA_ARGS__)
#define SDL_GetRendererOutputSize(...) ::Engine::SdlApi().SDL_GetRendererOutputSize(__VA_ARGS__)
#define SDL_GetSystemRAM(...) ::Engine::SdlApi().SDL_GetSystemRAM(__VA_ARGS__)
#define SDL_GetVersion(...) ::Engine::SdlApi().SDL_GetVersion(__VA_ARGS__)
#define SDL_GetWindowBrightness(...) ::Engine::SdlApi().SDL_GetWindowBrightness(__VA_ARGS__)
#define SDL_GetWindowDisplayIndex(...) ::Engine::SdlApi().SDL_GetWindowDisplayIndex(__VA_ARGS__)
#define SDL_GetWindowFlags(...) ::Engine::SdlApi().SDL_GetWindowFlags(__VA_ARGS__)
#define SDL_GetWindowSize(...) ::Engine::SdlApi().SDL_GetWindowSize(__VA_ARGS__)
#define SDL_InitSubSystem(...) ::Engine::SdlApi().SDL_InitSubSystem(__VA_ARGS__)
#define SDL_MaximizeWindow(...) ::Engine::SdlApi().SDL_MaximizeWindow(__VA_ARGS__)
#define SDL_OpenURL(...) ::Engine::SdlApi().SDL_OpenURL(__VA_ARGS__)
#define SDL_PollEvent(...) ::Engine::SdlApi().SDL_PollEvent(__VA_ARGS__)
#define SDL_QueryTexture(...) ::Engine::SdlApi().SDL_QueryTexture(__VA_ARGS__)
#define SDL_QuitSubSystem(...) ::Engine::SdlApi().SDL_QuitSubSystem(__VA_ARGS__)
#define SDL_RWFromConstMem(...) ::Engine::SdlApi().SDL_RWFromConstMem(__VA_ARGS__)
#define SDL_RenderClear(...) ::Engine::SdlApi().SDL_RenderClear(__VA_ARGS__)
#define SDL_RenderCopy(...) ::Engine::SdlApi().SDL_RenderCopy(__VA_ARGS__)
#define SDL_RenderGeometry(...) ::Engine::SdlApi().SDL_RenderGeometry(__VA_ARGS__)
#define SDL_RenderFillRect(...) ::Engine::SdlApi().SDL_RenderFillRect(__VA_ARGS__)
#define SDL_RenderPresent(...) ::Engine::SdlApi().SDL_RenderPresent(__VA_ARGS__)
#define SDL_RenderReadPixels(...) ::Engine::SdlApi().SDL_RenderReadPixels(__VA_ARGS__)
#define SDL_RenderSetClipRect(...) ::Engine::SdlApi().SDL_RenderSetClipRect(__VA_ARGS__)
#define SDL_SetClipboardText(...) ::Engine::SdlApi().SDL_SetClipboardText(__VA_ARGS__)
#define SDL_SetHint(...) ::Engine::SdlApi().SDL_SetHint(__VA_ARGS__)
#define SDL_SetRelativeMouseMode(...) ::Engine::SdlApi().SDL_SetRelativeMouseMode(__VA_ARGS__)
#define SDL_SetRenderDrawBlendMode(...) ::Engine::SdlApi().SDL_SetRenderDrawBlendMode(__VA_ARGS__)
#define SDL_SetRenderDrawColor(...) ::Engine::SdlApi().SDL_SetRenderDrawColor(__VA_ARGS__)
#define SDL_SetTextureAlphaMod(...) ::Engine::SdlApi().SDL_SetTextureAlphaMod(__VA_ARGS__)
#define SDL_SetTextureBlendMode(...) ::Engine::SdlApi().SDL_SetTextureBlendMode(__VA_ARGS__)
#define SDL_SetTextureColorMod(...) ::Engine::SdlApi().SDL_SetTextureColorMod(__VA_ARGS__)
#define SDL_SetWindowBrightness(...) ::Engine::SdlApi().SDL_SetWindowBrightness(__VA_ARGS__)
#define SDL_SetWindowFullscreen(...) ::Engine::SdlApi().SDL_SetWindowFullscreen(__VA_ARGS__)
#define SDL_SetWindowGrab(...) ::Engine::SdlApi().SDL_SetWindowGrab(__VA_ARGS__)
#define SDL_SetWindowSize(...) ::Engine::SdlApi().SDL_SetWindowSize(__VA_ARGS__)
#define SDL_ShowCursor(...) ::Engine::SdlApi().SDL_ShowCursor(__VA_ARGS__)
#define SDL_StartTextInput(...) ::Engine::SdlApi().SDL_StartTextInput(__VA_ARGS__)
#define SDL_StopTextInput(...) ::Engine::SdlApi().SDL_StopTextInput(__VA_ARGS__)
#define SDL_UpdateTexture(...) ::Engine::SdlApi().SDL_UpdateTexture(__VA_ARGS__)
#define SDL_free(...) ::Engine::SdlApi().SDL_free(__VA_ARGS__)
// clang-format on

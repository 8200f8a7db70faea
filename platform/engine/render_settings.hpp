#pragma once

#include <cstdint>
#include <memory>

#include "engine/material.hpp"

namespace Engine {

// Scene-wide drawing settings: the sky material and the ambient light derived from it. Kept by the
// platform backend, so each engine run starts from the defaults.
class RenderSettings {
  public:
    // The sky material, or nullptr; the settings keep a set material alive.
    Material* Skybox() const;
    void Skybox(std::shared_ptr<Material> material);
    void Skybox(Material* material);

    Color AmbientLight() const noexcept { return ambientLight_; }
    void AmbientLight(Color color) { ambientLight_ = color; }
    float AmbientIntensity() const noexcept { return ambientIntensity_; }
    void AmbientIntensity(float intensity) { ambientIntensity_ = intensity; }

    // Recomputes the ambient light from the sky material's colour and the intensity; without a sky
    // material the ambient light stays as it is. Counts the recomputations.
    void UpdateEnvironment();
    std::uint64_t EnvironmentUpdates() const noexcept { return environmentUpdates_; }

  private:
    std::shared_ptr<Material> skybox_;
    Color ambientLight_{0.212f, 0.227f, 0.259f, 1};
    float ambientIntensity_ = 1;
    std::uint64_t environmentUpdates_ = 0;
};

}  // namespace Engine

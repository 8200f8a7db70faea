/*
 * Shares ownership of the sky material and derives the ambient light from its colour on request.
 */
#include "engine/render_settings.hpp"

namespace Engine {

Material* RenderSettings::Skybox() const {
    return skybox_ && !skybox_->IsDestroyed() ? skybox_.get() : nullptr;
}

void RenderSettings::Skybox(std::shared_ptr<Material> material) {
    skybox_ = std::move(material);
}

void RenderSettings::Skybox(Material* material) {
    skybox_ = material ? std::static_pointer_cast<Material>(material->shared_from_this()) : nullptr;
}

void RenderSettings::UpdateEnvironment() {
    ++environmentUpdates_;
    const Material* sky = Skybox();
    if (!sky) return;
    float k = ambientIntensity_;
    // The products are not clamped: red 0.8 at intensity 2 gives 1.6. Alpha is fixed at 1.
    ambientLight_ = Color(sky->color.r * k, sky->color.g * k, sky->color.b * k, 1);
}

}  // namespace Engine

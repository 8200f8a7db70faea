/*
 * Makes materials as shared pointers through a private constructor, and ends one by marking it
 * destroyed without releasing anything else.
 */
#include "engine/material.hpp"

namespace Engine {

Material::Material(std::string name, std::string shader_, Color color_)
    : Object(std::move(name)), shader(std::move(shader_)), color(color_) {}

std::shared_ptr<Material> Material::Create(std::string name, std::string shader, Color color) {
    return std::shared_ptr<Material>(new Material(std::move(name), std::move(shader), color));
}

void Material::DestroyNow() {
    MarkDestroyed();
}

}  // namespace Engine

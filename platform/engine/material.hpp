#pragma once

#include <memory>
#include <string>

#include "base/value_types.hpp"
#include "engine/object.hpp"

namespace Engine {

// A drawing material: a shader name and a main colour. The sky material's colour is what the ambient
// light is recomputed from.
class Material final : public Object {
  public:
    static std::shared_ptr<Material> Create(std::string name, std::string shader = "Skybox/Procedural",
                                            Color color = Color::White());
    std::string shader;
    Color color = Color::White();

  protected:
    void DestroyNow() override;

  private:
    Material(std::string name, std::string shader, Color color);
};

}  // namespace Engine

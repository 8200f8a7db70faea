#pragma once

#include <memory>

#include "core/node_pool_provider.hpp"

namespace Core {

// The default node provider: copies of the node templates of the built-in resources
// (Engine::Resources::LoadTemplate).
class ResourcesProvider : public INodeProvider {
  public:
    static const std::shared_ptr<ResourcesProvider>& Inst();

    // nullptr for an empty path or a path without a template; nothing is logged.
    Engine::Node* Load(const std::string& path) override;
    void UnLoad(Engine::Node* node) override;
};

}  // namespace Core

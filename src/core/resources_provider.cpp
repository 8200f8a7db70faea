#include "core/resources_provider.hpp"

#include "content/resources.hpp"
#include "engine/node.hpp"

namespace Core {

const std::shared_ptr<ResourcesProvider>& ResourcesProvider::Inst() {
    static const std::shared_ptr<ResourcesProvider> inst = std::make_shared<ResourcesProvider>();
    return inst;
}

Engine::Node* ResourcesProvider::Load(const std::string& path) {
    if (path.empty()) return nullptr;
    Engine::Node* node = Engine::Resources::LoadTemplate(path);
    return node ? Engine::Node::Instantiate(*node) : nullptr;
}

void ResourcesProvider::UnLoad(Engine::Node* node) {
    if (node) Engine::Object::Destroy(node);
}

}  // namespace Core

#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/node_pool_provider.hpp"
#include "engine/node.hpp"

namespace Core {

// Hidden scene nodes kept for reuse, one first-in-first-out queue per template path. The provider
// makes and destroys the nodes; the active handler shows and hides them. Nodes are held by handle:
// a pooled node destroyed elsewhere simply drops out of its queue. Main thread only.
class NodePool {
  public:
    using ActiveHandler = std::function<void(Engine::Node*, bool show)>;
    static constexpr int DEFAULT_MAX_SIZE = 64;

    NodePool();
    explicit NodePool(int maxSize);
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    static NodePool& Global();

    void SetProvider(std::shared_ptr<INodeProvider> provider);
    void SetActiveHandler(ActiveHandler handler);
    int MaxSize() const noexcept { return maxSize; }

    int GetPoolCount(const std::string& path);
    Engine::Node* Pop(const std::string& path);
    template <typename T>
    T* Pop(const std::string& path) {
        Engine::Node* node = Pop(path);
        return node ? node->GetComponent<T>() : nullptr;
    }
    void Push(Engine::Node* node, const std::string& path);
    // Gives a node back under the path it was made for; a node this pool did not make is ignored.
    void Push(Engine::Node* node);
    void Add(const std::string& path, int count);
    void Remove(const std::string& path, int count);
    void RemoveAll(const std::string& path);
    // Destroys every hidden node and drops the provider and handler; the pool does nothing afterwards.
    void Dispose();

  private:
    using Queue = std::deque<Engine::Handle<Engine::Node>>;
    Queue& GetQueue(const std::string& path);
    void DestroyNode(Engine::Node* node);
    void Show(Engine::Node* node, bool show);

    std::unordered_map<std::string, Queue> poolMap;
    std::unordered_map<int, std::string> pathMap;
    int maxSize = DEFAULT_MAX_SIZE;
    std::shared_ptr<INodeProvider> provider;
    ActiveHandler activeHandler;
    bool disposed = false;
};

}  // namespace Core

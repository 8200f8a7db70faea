/*
 * Reuses scene nodes by template path: Pop takes the longest-waiting node of a path or loads a new
 * one, and Push hides a node and queues it. poolMap holds the waiting nodes, while pathMap records
 * by instance id the path a node was loaded for. That record stays while the node is out, which is
 * how the one-argument Push finds the right queue. Once Dispose has run, popping, pushing, adding
 * and removing do nothing.
 */
#include "core/node_pool.hpp"

#include <algorithm>

#include "core/node_util.hpp"
#include "core/resources_provider.hpp"

namespace Core {

NodePool::NodePool() : provider(ResourcesProvider::Inst()), activeHandler(&NodeUtil::SetActive) {}

NodePool::NodePool(int maxSize_) : NodePool() {
    maxSize = maxSize_;
}

NodePool& NodePool::Global() {
    static NodePool global;
    return global;
}

void NodePool::SetProvider(std::shared_ptr<INodeProvider> provider_) {
    provider = std::move(provider_);
}

void NodePool::SetActiveHandler(ActiveHandler handler) {
    activeHandler = std::move(handler);
}

// Creates an empty queue for a path not seen before. The reference outlives later insertions of
// other paths, because unordered_map does not move its elements when it rehashes.
NodePool::Queue& NodePool::GetQueue(const std::string& path) {
    Queue& queue = poolMap[path];
    // Nodes destroyed while pooled are forgotten.
    std::erase_if(queue, [](const auto& h) { return h.IsEmpty(); });
    return queue;
}

void NodePool::Show(Engine::Node* node, bool show) {
    if (activeHandler) activeHandler(node, show);
}

int NodePool::GetPoolCount(const std::string& path) {
    if (path.empty() || disposed) return 0;
    // Looks the path up first, since GetQueue would add an empty queue for a path that was merely
    // asked about.
    auto it = poolMap.find(path);
    if (it == poolMap.end()) return 0;
    return static_cast<int>(GetQueue(path).size());
}

Engine::Node* NodePool::Pop(const std::string& path) {
    if (path.empty() || disposed) return nullptr;
    Queue& queue = GetQueue(path);
    if (!queue.empty()) {
        // Not null: GetQueue has just removed the handles whose nodes are gone.
        Engine::Node* node = queue.front().Get();
        queue.pop_front();
        Show(node, true);
        return node;
    }
    Engine::Node* node = provider ? provider->Load(path) : nullptr;
    if (node) pathMap[node->GetInstanceID()] = path;
    return node;
}

void NodePool::Push(Engine::Node* node, const std::string& path) {
    if (!node || node->IsDestroyed() || path.empty() || disposed) return;
    Queue& queue = GetQueue(path);
    // With a limit of 64 and 64 nodes waiting, the returned node is destroyed instead of queued.
    if (static_cast<int>(queue.size()) >= maxSize) {
        DestroyNode(node);
        return;
    }
    Show(node, false);
    queue.emplace_back(node);
}

void NodePool::Push(Engine::Node* node) {
    if (!node || disposed) return;
    auto it = pathMap.find(node->GetInstanceID());
    if (it == pathMap.end()) return;
    std::string path = it->second;  // Push may forget the entry while it runs
    Push(node, path);
}

void NodePool::Add(const std::string& path, int count) {
    if (path.empty() || disposed) return;
    Queue& queue = GetQueue(path);
    // Limits the request to the room left: count 10 with a limit of 64 and 60 waiting gives 4. A
    // full queue gives 0 and the loop does not run.
    int n = std::min(count, maxSize - static_cast<int>(queue.size()));
    for (int i = 0; i < n; ++i) {
        Engine::Node* node = provider ? provider->Load(path) : nullptr;
        // A failed load still uses up its turn, so fewer than n nodes may be added.
        if (!node) continue;
        Show(node, false);
        queue.emplace_back(node);
        pathMap[node->GetInstanceID()] = path;
    }
}

void NodePool::Remove(const std::string& path, int count) {
    if (path.empty() || disposed) return;
    auto it = poolMap.find(path);
    if (it == poolMap.end()) return;
    Queue& queue = GetQueue(path);
    for (int i = 0; i < count && !queue.empty(); ++i) {
        Engine::Node* node = queue.front().Get();
        queue.pop_front();
        DestroyNode(node);
    }
}

void NodePool::RemoveAll(const std::string& path) {
    if (path.empty() || disposed) return;
    auto it = poolMap.find(path);
    if (it == poolMap.end()) return;
    // This size may still count destroyed nodes that Remove is about to prune; Remove stops at an
    // empty queue, so a count too high does no harm.
    Remove(path, static_cast<int>(it->second.size()));
}

void NodePool::DestroyNode(Engine::Node* node) {
    if (!node || node->IsDestroyed()) return;
    pathMap.erase(node->GetInstanceID());
    if (provider) provider->UnLoad(node);
}

void NodePool::Dispose() {
    if (disposed) return;
    for (auto& [path, queue] : poolMap) {
        for (auto& handle : queue) {
            // Only waiting nodes are destroyed; those handed out by Pop stay with their holders.
            // DestroyNode is not needed, as pathMap is cleared whole below.
            if (Engine::Node* node = handle.Get(); node && provider) provider->UnLoad(node);
        }
    }
    poolMap.clear();
    pathMap.clear();
    provider.reset();
    activeHandler = nullptr;
    disposed = true;
}

}  // namespace Core

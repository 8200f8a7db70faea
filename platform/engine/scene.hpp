#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Node;

// A loaded scene: a name and its root nodes in order.
class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const noexcept { return name_; }
    const std::vector<std::shared_ptr<Node>>& RootNodes() const noexcept { return roots_; }
    std::size_t RootCount() const noexcept { return roots_.size(); }
    bool IsLoaded() const noexcept { return loaded_; }

    // Moves a root node in; used by Node when it changes owner.
    void AddRoot(std::shared_ptr<Node> node, int index = -1);
    std::shared_ptr<Node> RemoveRoot(const Node* node);
    int RootIndex(const Node* node) const;

  private:
    friend class Runtime;
    std::string name_;
    std::vector<std::shared_ptr<Node>> roots_;
    bool loaded_ = true;
};

}  // namespace Engine

#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "base/delegate.hpp"

namespace Core::Log {

// The console's visibility event. Handlers are added and removed with a compare-and-swap on an
// immutable handler list, so any thread may do it; raising walks a snapshot.
class SwitchEventList {
  public:
    using Handler = Engine::Delegate<void(bool)>;

    void Add(Handler handler);
    // Removes one occurrence (the last added first).
    void Remove(const Handler& handler);
    void Clear();
    std::size_t Count() const;
    void Invoke(bool visible) const;

  private:
    using List = std::vector<Handler>;
    std::atomic<std::shared_ptr<const List>> handlers{std::make_shared<const List>()};
};

}  // namespace Core::Log

#include <vector>

#include "core/singleton.hpp"

namespace Core {

namespace {
std::vector<void (*)()>& Created() {
    static std::vector<void (*)()> created;
    return created;
}
}  // namespace

void Singletons::Record(void (*destroy)()) {
    Created().push_back(destroy);
}

void Singletons::DestroyAll() {
    auto& created = Created();
    while (!created.empty()) {
        auto destroy = created.back();
        created.pop_back();
        destroy();
    }
}

}  // namespace Core

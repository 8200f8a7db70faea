/*
 * Numbers new objects from an atomic counter starting at 1, and ignores destruction of null or
 * already destroyed ones.
 */
#include "engine/object.hpp"

#include <atomic>

namespace Engine {

namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object(std::string name) : instanceId_(nextInstanceId.fetch_add(1)), name_(std::move(name)) {}

void Object::Destroy(Object* object) {
    if (object && !object->destroyed_) object->DestroyNow();
}

}  // namespace Engine

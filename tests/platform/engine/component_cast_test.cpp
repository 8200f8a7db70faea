#include "engine/component_cast.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An interface that lies after the component in its implementers (a non-zero offset), as the UI's
// layout-size interface does.
struct Sized {
    virtual ~Sized() = default;
    virtual int Size() const = 0;
};
struct Padding {
    char bytes[24] = {};
    virtual ~Padding() = default;
};

struct Plain : Engine::Component {};
struct SizedLabel : Engine::Component, Sized {
    int Size() const override { return 7; }
};
struct PaddedSized : Padding, Engine::Component, Sized {
    int Size() const override { return 9; }
};
struct DerivedLabel : SizedLabel {
    int Size() const override { return 11; }
};

// Each cast, of every type in turn and again (answers taken from the table), matches dynamic_cast.
TEST(ComponentCast, AgreesWithDynamicCastForEveryTypeAndEveryTime) {
    std::vector<std::shared_ptr<Engine::Component>> components = {
        std::make_shared<Plain>(),        std::make_shared<SizedLabel>(), std::make_shared<PaddedSized>(),
        std::make_shared<DerivedLabel>(), std::make_shared<Plain>(),      std::make_shared<PaddedSized>()};
    for (int round = 0; round < 3; ++round) {
        for (const auto& component : components) {
            Engine::Component* c = component.get();
            EXPECT_EQ(Engine::ComponentCast<Sized>(c), dynamic_cast<Sized*>(c));
            EXPECT_EQ(Engine::ComponentCast<const Sized>(c), dynamic_cast<const Sized*>(c));
            EXPECT_EQ(Engine::ComponentCast<SizedLabel>(c), dynamic_cast<SizedLabel*>(c));
            EXPECT_EQ(Engine::ComponentCast<Plain>(c), dynamic_cast<Plain*>(c));
            if (auto* sized = Engine::ComponentCast<Sized>(c)) {
                EXPECT_EQ(sized->Size(), dynamic_cast<Sized*>(c)->Size());
            }
        }
    }
    EXPECT_EQ(Engine::ComponentCast<Sized>(nullptr), nullptr);
}

}  // namespace

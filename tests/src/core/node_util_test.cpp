/*
 * Checks small helpers for parenting, layers, visibility, lookup and placement of nodes. Each test
 * builds a little hierarchy, calls a helper and reads the node back. Several helpers do nothing
 * when the node already has the wanted state, so the tests first plant a value that an unneeded
 * write would wipe out. Null nodes, null types and unknown names are tried as well.
 */
#include <gtest/gtest.h>

#include "core/node_util.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

using namespace Engine;
using Core::NodeUtil;

namespace {

class Tag : public Component {};
class OtherTag : public Component {};

using NodeUtilTest = TestSupport::RuntimeTest;

TEST_F(NodeUtilTest, SetParentToTheCurrentParentResetsNothing) {
    Node* parent = Node::Create("Parent");
    Node* child = Node::Create("Child", parent);
    child->LocalPosition({1, 2, 3});
    child->LocalEulerAngles({0, 0, 30});
    child->LocalScale({2, 2, 2});
    // The last argument asks for a reset, but the parent is unchanged, so the call ends before the
    // position and scale are touched.
    NodeUtil::SetParent(child, parent, true);
    EXPECT_EQ(child->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(child->LocalScale(), Vector3(2, 2, 2));

    Node* other = Node::Create("Other");
    other->LocalPosition({10, 0, 0});
    NodeUtil::SetParent(child, other, false);  // keeps the world position
    EXPECT_EQ(child->Parent(), other);
    // The child was at world x 1 under a parent at the origin. Under Other, at x 10, its local x
    // has to become -9 for the world x to stay 1.
    EXPECT_NEAR(child->Position().x, 1, 1e-5);
    NodeUtil::SetParent(child, parent, true);
    EXPECT_EQ(child->Parent(), parent);
    EXPECT_EQ(child->LocalPosition(), Vector3::Zero());
    EXPECT_EQ(child->LocalRotation(), Quaternion::Identity());
    EXPECT_EQ(child->LocalScale(), Vector3::One());
    NodeUtil::SetParent(nullptr, parent, true);
    // A null parent is ignored and does not detach the child.
    NodeUtil::SetParent(child, nullptr, true);
    EXPECT_EQ(child->Parent(), parent);
}

TEST_F(NodeUtilTest, SetLayerReachesInactiveDescendantsUnlessTheRootHasIt) {
    const int ui = Layers::NameToLayer("UI");
    Node* root = Node::Create("Root");
    Node* hidden = Node::Create("Hidden", root);
    hidden->SetActive(false);
    // Deep can be reached only through the inactive node, so a walk that skipped inactive nodes
    // would miss it.
    Node* deep = Node::Create("Deep", hidden);
    NodeUtil::SetLayer(root, "UI");
    EXPECT_EQ(root->Layer(), ui);
    EXPECT_EQ(hidden->Layer(), ui);
    EXPECT_EQ(deep->Layer(), ui);

    deep->Layer(0);
    NodeUtil::SetLayer(root, "UI");  // the root already has it: children stay as they are
    EXPECT_EQ(deep->Layer(), 0);

    TestSupport::LogCapture log;
    NodeUtil::SetLayer(root, "NoSuchLayer");
    // An unknown layer name is logged and leaves the old layer in place.
    EXPECT_EQ(root->Layer(), ui);
    EXPECT_EQ(log.CountContaining("NoSuchLayer"), 1u);
}

TEST_F(NodeUtilTest, ShowHideAndScaleOnlyWhenDifferent) {
    Node* n = Node::Create("N");
    NodeUtil::SetActive(n, false);
    EXPECT_FALSE(n->ActiveSelf());
    // The node is inactive by now, and its scale still changes: this helper works on the scale
    // alone.
    NodeUtil::SetActiveScale(n, false);
    EXPECT_EQ(n->LocalScale(), Vector3::Zero());
    NodeUtil::SetActiveScale(n, true);
    EXPECT_EQ(n->LocalScale(), Vector3::One());
    n->LocalScale({1.0000001f, 1, 1});  // equal to the engine: left alone
    NodeUtil::SetScale(n, 1);
    // This compares exact floats, so it would fail if SetScale had written a plain 1 over the
    // nearly equal value.
    EXPECT_EQ(n->LocalScale().x, 1.0000001f);
    NodeUtil::SetScale(n, 3);
    EXPECT_EQ(n->LocalScale(), Vector3(3, 3, 3));
    NodeUtil::SetActive(nullptr, true);
    NodeUtil::SetScale(nullptr, 1);
}

TEST_F(NodeUtilTest, GetComponentFindsTheNodeByName) {
    Node* n = Node::Create("Holder");
    Tag* tag = n->AddComponent<Tag>();
    EXPECT_EQ(NodeUtil::GetComponent<Tag>("Holder"), tag);
    EXPECT_EQ(NodeUtil::GetComponent("Holder", &typeid(Tag)), tag);
    // A type the node lacks, a null type, an empty name and an unknown name all give null.
    EXPECT_EQ(NodeUtil::GetComponent("Holder", &typeid(OtherTag)), nullptr);
    EXPECT_EQ(NodeUtil::GetComponent("Holder", nullptr), nullptr);
    EXPECT_EQ(NodeUtil::GetComponent("", &typeid(Tag)), nullptr);
    EXPECT_EQ(NodeUtil::GetComponent<Tag>("Nobody"), nullptr);
}

TEST_F(NodeUtilTest, LocationsSetPositionAndLocalAngles) {
    Node* parent = Node::Create("P");
    parent->LocalPosition({100, 0, 0});
    Node* child = Node::Create("C", parent);
    NodeUtil::SetLocalLocation(child, {1, 0, 0}, {0, 90, 0});
    EXPECT_EQ(child->LocalPosition(), Vector3(1, 0, 0));
    EXPECT_NEAR(child->LocalEulerAngles().y, 90, 1e-3);
    NodeUtil::SetLocation(child, {5, 0, 0}, {0, 0, 45});
    EXPECT_NEAR(child->Position().x, 5, 1e-4);
    // The position is taken in world space: with the parent at x 100, world x 5 is local 5 - 100 =
    // -95. The angles are still local.
    EXPECT_NEAR(child->LocalPosition().x, -95, 1e-4);
    EXPECT_NEAR(child->LocalEulerAngles().z, 45, 1e-3);
}

}  // namespace

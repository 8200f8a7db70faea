/*
 * Checks the node tree: lifetime, search, activity, transforms, component hooks, copying, scene
 * moves and the layout-stale flag. Each test builds a small tree in the fixture's runtime, changes
 * it and reads the result back, running frames only where an effect is due at a frame's end or
 * comes from a hook. One helper component records its hook calls in a list owned by the test, and
 * the other can be cloned and carries a pointer into its own tree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "support/runtime_fixture.hpp"

using namespace Engine;

namespace {

// Logs each hook by name. It does not override Clone, and Instantiate therefore leaves it out of
// copies.
struct Recorder : Component {
    std::vector<std::string>* events = nullptr;
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnDisable() override { Record("OnDisable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnApplicationQuit() override { Record("Quit"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void Record(const char* e) {
        // Awake runs inside AddComponent, before the caller has the pointer through which it sets
        // the list, so a null list has to be accepted.
        if (events) events->push_back(e);
    }
};

// Copying takes two steps. Clone copies the raw target, which at that point still leads into the
// source tree; RemapAfterClone then exchanges it for the matching node of the copy. Without the
// second step the copy would keep pointing at the original's child.
struct Copyable : Component {
    int value = 0;
    Node* target = nullptr;
    std::shared_ptr<Component> Clone() const override {
        auto c = std::make_shared<Copyable>();
        c->value = value;
        c->target = target;
        return c;
    }
    void RemapAfterClone(const CloneMap& map) override { target = map.Map(target); }
};

using NodeTest = TestSupport::RuntimeTest;

TEST_F(NodeTest, HandlesTestEmptyAtOnceAfterDestroyAndStorageGoesAtEndOfFrame) {
    Node* parent = Node::Create("parent");
    Node* child = Node::Create("child", parent);
    Handle<Node> parentHandle(parent), childHandle(child);
    // A weak pointer watches the storage without keeping it alive, whereas the handles report
    // whether the node still counts as existing. The two part ways between Destroy and the end of
    // the frame.
    std::weak_ptr<Object> weakChild = child->shared_from_this();

    Object::Destroy(parent);
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(Node::Find("child"), nullptr);
    EXPECT_EQ(runtime->ActiveScene().RootCount(), 0u);
    EXPECT_FALSE(weakChild.expired()) << "storage is kept until the frame's safe point";
    Frames(1);
    EXPECT_TRUE(weakChild.expired());
    EXPECT_THROW(parentHandle->Name(), NullReferenceException);
}

TEST_F(NodeTest, HierarchyFindAndSiblingOrder) {
    Node* root = Node::Create("root");
    Node* a = Node::Create("a", root);
    Node* b = Node::Create("b", root);
    Node* c = Node::Create("c", b);
    // FindChild takes a path below the node, without the node's own name; Node::Find takes either
    // a bare name or a path that starts at the root.
    EXPECT_EQ(root->FindChild("b/c"), c);
    EXPECT_EQ(Node::Find("c"), c);
    EXPECT_EQ(Node::Find("root/b/c"), c);
    // The order a, b becomes b, a, which moves a from index 0 to 1 though nothing was called on
    // it.
    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->SiblingIndex(), 1);
    b->SetActive(false);
    EXPECT_EQ(Node::Find("c"), nullptr) << "search finds active nodes only";
    EXPECT_FALSE(c->ActiveInHierarchy());
    EXPECT_TRUE(c->ActiveSelf());
    // c lies below root, so this parent would close the tree into a cycle.
    EXPECT_THROW(root->SetParent(c), ArgumentException);
    EXPECT_THROW(root->GetChild(5), ArgumentOutOfRangeException);
}

// Active in the hierarchy follows every change that can move it: own flag, an ancestor's, a new parent,
// a copy, a move between scenes.
TEST_F(NodeTest, ActiveInHierarchyFollowsFlagsParentsAndCopies) {
    Node* top = Node::Create("top");
    Node* middle = Node::Create("middle", top);
    Node* leaf = Node::Create("leaf", middle);
    Node* elsewhere = Node::Create("elsewhere");
    top->SetActive(false);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    leaf->SetParent(elsewhere);
    EXPECT_TRUE(leaf->ActiveInHierarchy()) << "moved out from under the inactive node";
    elsewhere->SetActive(false);
    // Switched off while its parent is off as well; when the parent comes back on, only the leaf's
    // own flag holds it inactive.
    leaf->SetActive(false);
    elsewhere->SetActive(true);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "its own flag is off";
    leaf->SetActive(true);
    leaf->SetParent(middle);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "under the inactive top again";
    // The copy takes over top's own flag, which is off, so its leaf starts inactive although the
    // copy has no inactive parent.
    Node* copy = Node::Instantiate(*top);
    EXPECT_FALSE(copy->FindChild("middle/leaf")->ActiveInHierarchy());
    copy->SetActive(true);
    EXPECT_TRUE(copy->FindChild("middle/leaf")->ActiveInHierarchy());
    // The source is inactive only because of top; its own flag is on, so the copy follows its new,
    // active parent.
    Node* inCopy = Node::Instantiate(*middle, copy);
    EXPECT_TRUE(inCopy->FindChild("leaf")->ActiveInHierarchy()) << "a copy under an active parent";
    top->SetActive(true);
    top->DontDestroyOnLoad();
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    Object::Destroy(top);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
}

TEST_F(NodeTest, WorldTransformFollowsParentAndSurvivesReparenting) {
    Node* parent = Node::Create("parent");
    parent->LocalPosition({10, 0, 0});
    parent->LocalEulerAngles({0, 0, 90});
    parent->LocalScale({2, 2, 2});
    Node* child = Node::Create("child", parent);
    // The parent's scale turns (1, 0, 0) into (2, 0, 0), its quarter turn about z makes that (0,
    // 2, 0), and its position adds 10 to x: the world position is (10, 2, 0).
    child->LocalPosition({1, 0, 0});
    Vector3 world = child->Position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.y, 2, 1e-4);

    // With true the node keeps its place in the world, so its local values take in what the parent
    // used to contribute, the scale of 2 included.
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->LocalPosition().x, 10, 1e-4);
    EXPECT_NEAR(child->LocalPosition().y, 2, 1e-4);
    EXPECT_NEAR(child->LocalScale().x, 2, 1e-4);
}

TEST_F(NodeTest, ComponentHooksRunInOrder) {
    std::vector<std::string> events;
    Node* node = Node::Create("n");
    auto* r = node->AddComponent<Recorder>();
    r->events = &events;  // Awake ran before this could be set
    EXPECT_TRUE(events.empty());

    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"Start", "Update", "LateUpdate", "Update", "LateUpdate"}));
    events.clear();
    node->SetActive(false);
    // A frame with the node inactive must add nothing between the two entries; the entries
    // themselves come from SetActive.
    Frames(1);
    node->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"OnDisable", "OnEnable"}));
    events.clear();
    runtime->Shutdown();
    EXPECT_EQ(events, (std::vector<std::string>{"Quit", "OnDisable", "OnDestroy"}));
}

TEST_F(NodeTest, InstantiateCopiesTreeAndRemapsInternalReferences) {
    Node* original = Node::Create("template");
    Node* inner = Node::Create("inner", original);
    inner->Layer(5);
    auto* comp = original->AddComponent<Copyable>();
    comp->value = 7;
    comp->target = inner;
    original->AddComponent<Recorder>();  // not copyable: left out

    Node* copy = Node::Instantiate(*original);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->Name(), "template");
    Node* copiedInner = copy->FindChild("inner");
    ASSERT_NE(copiedInner, nullptr);
    EXPECT_EQ(copiedInner->Layer(), 5);
    auto* copiedComp = copy->GetComponent<Copyable>();
    ASSERT_NE(copiedComp, nullptr);
    EXPECT_EQ(copiedComp->value, 7);
    EXPECT_EQ(copiedComp->target, copiedInner);
    EXPECT_EQ(copy->GetComponent<Recorder>(), nullptr);
}

TEST_F(NodeTest, KeepAcrossLoadsMovesRootIntoItsScene) {
    Node* root = Node::Create("root");
    Node* child = Node::Create("child", root);
    // Called on the child, yet the root is marked too: the tree moves as a whole and is not torn
    // apart.
    child->DontDestroyOnLoad();
    EXPECT_TRUE(root->KeepAcrossSceneLoads());
    EXPECT_TRUE(child->KeepAcrossSceneLoads());
    Scene& next = runtime->CreateScene("next");
    Scene& old = runtime->ActiveScene();
    // Created while the old scene is still active, so it belongs to that scene and goes with it.
    // The other tree has already left and survives the unload.
    Node::Create("doomed");
    runtime->SetActiveScene(next);
    runtime->UnloadScene(old);
    EXPECT_EQ(Node::Find("doomed"), nullptr);
    EXPECT_EQ(Node::Find("child"), child);
}

TEST_F(NodeTest, LayerNames) {
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("nope"), -1);
    EXPECT_EQ(Layers::LayerToName(5), "UI");
}

}  // namespace

// The layout-stale flag: each change a layout reads marks the node and every ancestor, and a node that
// is not stale has no stale descendant.
TEST_F(NodeTest, LayoutRelevantChangesMarkTheAncestorsStale) {
    Node* root = Node::Create("root");
    Node* a = Node::Create("a", root);
    Node* b = Node::Create("b", a);
    Node* other = Node::Create("other", root);
    // Clears children before their parents, so that among these four no cleared node stands above
    // a stale one, wherever b hangs at the time.
    auto clearAll = [&] {
        for (Node* n : {b, a, other, root})
            n->ClearLayoutStale();
    };
    // The order matters, because the entries share one tree: the removal takes away the component
    // added just before, the destroyed child is the one just created, and the second move undoes
    // the first. From the activity entry on b stays inactive, so the later entries also show that
    // inactive nodes are marked.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"local scale",
         [&] {
             b->LocalScale({2, 2, 1});
         }},
        {"activity", [&] { b->SetActive(!b->ActiveSelf()); }},
        {"sibling order", [&] { b->SetAsFirstSibling(); }},
        {"a component added", [&] { b->AddComponent<Copyable>(); }},
        {"a component removed", [&] { Object::Destroy(b->Components().back().get()); }},
        {"a new child", [&] { Node::Create("c", b); }},
        {"a child destroyed", [&] { Object::Destroy(b->GetChild(0)); }},
        {"reparenting", [&] { b->SetParent(other, false); }},
        {"reparenting back", [&] { b->SetParent(a, true); }},
        {"a subsystem's own value", [&] { b->MarkLayoutStale(); }},
    };
    for (const auto& [what, change] : changes) {
        clearAll();
        change();
        EXPECT_TRUE(b->LayoutStale()) << what;
        EXPECT_TRUE(b->Parent()->LayoutStale()) << what;
        EXPECT_TRUE(root->LayoutStale()) << what;
        // Worked out after the change, since b may have a new parent by now. For the two moves
        // this is the parent that b left, whose flag is not checked.
        Node* uncle = b->Parent() == a ? other : a;
        if (std::string(what) != "reparenting" && std::string(what) != "reparenting back") {
            EXPECT_FALSE(uncle->LayoutStale()) << what << ": only the ancestors";
        }
    }
    clearAll();
    // Writes the present values back.
    b->LocalScale(b->LocalScale());
    b->SetActive(b->ActiveSelf());
    EXPECT_FALSE(root->LayoutStale()) << "unchanged values mark nothing";
}

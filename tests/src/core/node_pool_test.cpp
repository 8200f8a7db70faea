/*
 * Checks how a node pool makes, keeps, hands back and destroys nodes. Pools built by the fixture's
 * helper get a counting provider, so a test can tell a reused node from a new one by the load
 * count and read the names of those destroyed. Nodes enter a path's queue through Push or Add and
 * leave it through Pop, Remove, RemoveAll or Dispose. The last test uses the pool's defaults
 * instead and runs on a registered template.
 */
#include <gtest/gtest.h>

#include <map>

#include "content/resources.hpp"
#include "core/node_pool.hpp"
#include "core/node_util.hpp"
#include "core/resources_provider.hpp"
#include "support/runtime_fixture.hpp"

using namespace Engine;
using Core::NodePool;

namespace {

// Makes numbered nodes and remembers which it was asked to destroy.
class CountingProvider : public Core::INodeProvider {
  public:
    Node* Load(const std::string& path) override {
        // A failed load leaves the counter alone, so loads counts only the nodes really made.
        if (failing) return nullptr;
        ++loads;
        // The number runs on across paths: three loads of Row followed by two of Cell give Row#1
        // to Row#3, then Cell#4 and Cell#5.
        return Node::Create(path + "#" + std::to_string(loads));
    }
    void UnLoad(Node* node) override {
        // The name is copied before Destroy, while the node is still alive to be asked.
        unloaded.push_back(node->Name());
        Object::Destroy(node);
    }
    bool failing = false;
    int loads = 0;
    std::vector<std::string> unloaded;
};

class Marker : public Component {
  public:
    std::shared_ptr<Component> Clone() const override { return std::make_shared<Marker>(); }
};

class NodePoolTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        provider = std::make_shared<CountingProvider>();
    }
    std::unique_ptr<NodePool> Pool(int max = NodePool::DEFAULT_MAX_SIZE) {
        // With the default argument the pool comes from its default constructor, so those tests
        // also check the limit which that constructor sets.
        auto pool = max == NodePool::DEFAULT_MAX_SIZE ? std::make_unique<NodePool>()
                                                      : std::make_unique<NodePool>(max);
        pool->SetProvider(provider);
        return pool;
    }
    std::shared_ptr<CountingProvider> provider;
};

TEST_F(NodePoolTest, PopMakesAndPushPopReusesTheSameNode) {
    auto pool = Pool();
    Node* a = pool->Pop("Row");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(provider->loads, 1);
    EXPECT_TRUE(a->ActiveSelf());
    pool->Push(a);  // by the path recorded for it
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool->GetPoolCount("Row"), 1);
    EXPECT_EQ(pool->Pop("Row"), a);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(provider->loads, 1);
    EXPECT_EQ(pool->GetPoolCount("Row"), 0);
    EXPECT_EQ(pool->GetPoolCount(""), 0);
    EXPECT_EQ(pool->GetPoolCount("Never"), 0);
    EXPECT_EQ(pool->Pop(""), nullptr);
}

TEST_F(NodePoolTest, QueuesAreOldestFirstAndBoundedByMaxSize) {
    auto pool = Pool(2);
    Node* a = pool->Pop("Row");
    Node* b = pool->Pop("Row");
    Node* c = pool->Pop("Row");
    pool->Push(a, "Row");
    pool->Push(b, "Row");
    pool->Push(c, "Row");  // the third is one too many
    // The limit is 2 and Row#1 and Row#2 already wait, so the push of Row#3 goes to the provider
    // for destruction instead of the queue.
    EXPECT_EQ(provider->unloaded, std::vector<std::string>{"Row#3"});
    EXPECT_EQ(pool->GetPoolCount("Row"), 2);
    EXPECT_EQ(pool->Pop("Row"), a);
    EXPECT_EQ(pool->Pop("Row"), b);
}

TEST_F(NodePoolTest, PushOfAForeignNodeIsIgnored) {
    auto pool = Pool();
    Node* stranger = Node::Create("Stranger");
    // The pool did not make this node and has no path recorded for it, so a push without a path
    // must leave it active and undestroyed.
    pool->Push(stranger);
    EXPECT_TRUE(stranger->ActiveSelf());
    pool->Push(nullptr, "Row");
    pool->Push(stranger, "");
    EXPECT_EQ(pool->GetPoolCount("Row"), 0);
    EXPECT_TRUE(provider->unloaded.empty());
}

TEST_F(NodePoolTest, AddFillsUpToTheMaximumAndCountsFailedAttempts) {
    auto pool = Pool();
    pool->Add("Row", 60);
    EXPECT_EQ(pool->GetPoolCount("Row"), 60);
    // Only 4 of the 10 fit, since 60 + 4 = 64. The load count below shows that the other 6 were
    // never made, rather than made and thrown away.
    pool->Add("Row", 10);
    EXPECT_EQ(pool->GetPoolCount("Row"), 64);
    EXPECT_EQ(provider->loads, 64);
    pool->Add("Other", -3);
    EXPECT_EQ(pool->GetPoolCount("Other"), 0);

    // Added nodes are hidden and known to the pool.
    Node* first = pool->Pop("Row");
    EXPECT_TRUE(first->ActiveSelf());
    // The Pop took the count from 64 to 63, so there is room for the node to come back.
    pool->Push(first);
    EXPECT_FALSE(first->ActiveSelf());

    provider->failing = true;
    // Each attempt gives null. Add must still come to an end, and no null may enter the queue, or
    // a later Pop would hand it out as a node.
    pool->Add("Failing", 5);
    EXPECT_EQ(pool->GetPoolCount("Failing"), 0);
    EXPECT_EQ(pool->Pop("Failing"), nullptr);
}

TEST_F(NodePoolTest, RemoveDestroysOldestFirstAndDisposeEverything) {
    auto pool = Pool();
    pool->Add("Row", 3);
    pool->Add("Cell", 2);
    // Takes the older of the two cells, Cell#4, so only Cell#5 is still in the pool when Dispose
    // runs.
    Node* handedOut = pool->Pop("Cell");
    pool->Remove("Row", 2);
    EXPECT_EQ(provider->unloaded, (std::vector<std::string>{"Row#1", "Row#2"}));
    pool->RemoveAll("Row");
    EXPECT_EQ(pool->GetPoolCount("Row"), 0);
    provider->unloaded.clear();

    pool->Dispose();
    EXPECT_EQ(provider->unloaded, std::vector<std::string>{"Cell#5"});
    EXPECT_FALSE(handedOut->IsDestroyed());  // not given back: not touched
    EXPECT_EQ(pool->Pop("Cell"), nullptr);   // unusable, but harmless
    pool->Push(handedOut, "Cell");
    EXPECT_EQ(pool->GetPoolCount("Cell"), 0);
}

TEST_F(NodePoolTest, ANodeDestroyedWhilePooledIsNeverHandedOut) {
    auto pool = Pool();
    Node* a = pool->Pop("Row");
    Node* b = pool->Pop("Row");
    pool->Push(a);
    pool->Push(b);
    Object::Destroy(a);
    // The destroyed node no longer counts although it was pushed first, and the Pop below skips it
    // and returns the next live one.
    EXPECT_EQ(pool->GetPoolCount("Row"), 1);
    EXPECT_EQ(pool->Pop("Row"), b);
}

TEST_F(NodePoolTest, TheHandlerDecidesHowNodesHide) {
    auto pool = Pool();
    pool->SetActiveHandler(&Core::NodeUtil::SetActiveScale);
    Node* a = pool->Pop("Row");
    pool->Push(a);
    // With this handler a hidden node stays active and is scaled to zero instead; Pop brings the
    // scale back to one.
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(a->LocalScale(), Vector3::Zero());
    pool->Pop("Row");
    EXPECT_EQ(a->LocalScale(), Vector3::One());
}

TEST_F(NodePoolTest, ResourcesProviderCopiesRegisteredTemplates) {
    Node* templ = Node::Create("Item");
    templ->AddComponent<Marker>();
    Node::Create("Label", templ);
    ASSERT_TRUE(Resources::RegisterTemplate("UI/Item", templ));

    NodePool pool;  // the defaults: ResourcesProvider and SetActive
    Node* copy = pool.Pop("UI/Item");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, templ);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_NE(copy->FindChild("Label"), nullptr);
    // The first copy is still handed out, so this Pop needs another one. The typed form returns
    // the component on the node and gives null when there is no node.
    EXPECT_NE(pool.Pop<Marker>("UI/Item"), nullptr);
    EXPECT_EQ(pool.Pop<Marker>("UI/Missing"), nullptr);
    EXPECT_EQ(Core::ResourcesProvider::Inst()->Load(""), nullptr);

    Core::ResourcesProvider::Inst()->UnLoad(copy);
    EXPECT_TRUE(copy->IsDestroyed());
    Core::ResourcesProvider::Inst()->UnLoad(nullptr);
    EXPECT_EQ(&NodePool::Global(), &NodePool::Global());
    EXPECT_EQ(NodePool::Global().MaxSize(), 64);
}

}  // namespace

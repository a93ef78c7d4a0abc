/*
 * Checks that a scene's object tree answers path lookups correctly and stays consistent through
 * activation, sibling moves and reparenting. SetUp builds the same small tree before each case;
 * the cases then fetch objects by path, change them and read the tree back through names, paths
 * and roots. No frame is run here, so each expectation must hold straight after the calls before
 * it.
 */
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::GameObject;
using Platform::Scene;
using SceneTest::SceneFixture;

class SceneTreeTest : public SceneFixture {
public:
    // Root/{A/{A1, Twin}, B, Twin(2nd)} with a second root "Other".
    void SetUp() override {
        GameObject& root = GetScene().CreateObject("Root");
        GameObject& a = GetScene().CreateObject("A", &root);
        GetScene().CreateObject("A1", &a);
        // Switched off from the start, so the cases can tell an object's own flag from the state
        // of its ancestors.
        GetScene().CreateObject("Twin", &a).SetActive(false);
        GetScene().CreateObject("B", &root);
        GetScene().CreateObject("Twin", &root);
        GetScene().CreateObject("Other");
    }

    // Lists the direct children in sibling order. The path must name an existing object, because
    // the result of Find is dereferenced at once.
    std::vector<std::string> ChildNames(const std::string& path) {
        std::vector<std::string> names;
        for (const auto& child : GetScene().Find(path)->Children()) {
            names.push_back(child->Name());
        }
        return names;
    }
};

TEST_F(SceneTreeTest, FindByPath) {
    const struct {
        const char* path;
        const char* found; // the found object's own path, nullptr for none
    } cases[] = {
        {"Root", "Root"},
        {"Other", "Other"},
        {"Root/A/A1", "Root/A/A1"},
        {"Root/A/Twin", "Root/A/Twin"}, // inactive objects are found
        {"Root/Twin", "Root/Twin"},
        {"Root/A1", nullptr}, // only direct children at each level
        {"A", nullptr},
        {"Root/", nullptr},
        {"/Root", nullptr},
        {"Root//A", nullptr},
        {"", nullptr},
        {"Root/A/A1/Deeper", nullptr},
    };
    for (const auto& c : cases) {
        const GameObject* found = GetScene().Find(c.path);
        if (c.found == nullptr) {
            EXPECT_EQ(found, nullptr) << c.path;
        } else {
            ASSERT_NE(found, nullptr) << c.path;
            EXPECT_EQ(found->Path(), c.found) << c.path;
        }
    }
    // A search from an object starts below it, so its own name is left out of the path.
    EXPECT_EQ(GetScene().Find("Root")->Find("A/A1"), GetScene().Find("Root/A/A1"));
}

TEST_F(SceneTreeTest, ActiveInHierarchyFollowsEveryAncestor) {
    GameObject& root = *GetScene().Find("Root");
    GameObject& a = *GetScene().Find("Root/A");
    GameObject& a1 = *GetScene().Find("Root/A/A1");
    a.SetActive(false);
    EXPECT_FALSE(a1.ActiveInHierarchy());
    EXPECT_TRUE(a1.ActiveSelf());
    // The root goes off before A comes back on, which leaves A1 with an active parent under an
    // inactive grandparent. Looking only one level up would give the wrong answer here.
    root.SetActive(false);
    a.SetActive(true);
    EXPECT_FALSE(a1.ActiveInHierarchy()) << "the root is still off";
    root.SetActive(true);
    EXPECT_TRUE(a1.ActiveInHierarchy());
    EXPECT_FALSE(GetScene().Find("Root/A/Twin")->ActiveInHierarchy()) << "its own flag is still off";
}

TEST_F(SceneTreeTest, SiblingOrder) {
    GameObject& twin = *GetScene().Find("Root/Twin");
    twin.SetAsFirstSibling();
    EXPECT_EQ(ChildNames("Root"), (std::vector<std::string>{"Twin", "A", "B"}));
    EXPECT_EQ(twin.SiblingIndex(), 0U);
    twin.SetAsLastSibling();
    EXPECT_EQ(ChildNames("Root"), (std::vector<std::string>{"A", "B", "Twin"}));
    // The index counts without the moved object: taking A out of {A, B, Twin} leaves {B, Twin},
    // and inserting at 1 gives {B, A, Twin}.
    GetScene().Find("Root/A")->SetSiblingIndex(1);
    EXPECT_EQ(ChildNames("Root"), (std::vector<std::string>{"B", "A", "Twin"}));
    // An index past the end is clamped, so 99 means last.
    GetScene().Find("Root/B")->SetSiblingIndex(99);
    EXPECT_EQ(ChildNames("Root"), (std::vector<std::string>{"A", "Twin", "B"}));
    GetScene().Find("Other")->SetAsFirstSibling();
    EXPECT_EQ(GetScene().Roots()[0]->Name(), "Other");
}

TEST_F(SceneTreeTest, ReparentingKeepsTheTreeSound) {
    GameObject& root = *GetScene().Find("Root");
    GameObject& a = *GetScene().Find("Root/A");
    GameObject& other = *GetScene().Find("Other");
    EXPECT_FALSE(root.SetParent(GetScene().Find("Root/A/A1"))) << "not into its own subtree";
    EXPECT_FALSE(a.SetParent(&a));
    Scene elsewhere;
    EXPECT_FALSE(a.SetParent(&elsewhere.CreateObject("Foreign")));

    ASSERT_TRUE(a.SetParent(&other));
    EXPECT_EQ(a.Parent(), &other);
    EXPECT_EQ(GetScene().Find("Other/A/A1")->Path(), "Other/A/A1");
    EXPECT_EQ(ChildNames("Root"), (std::vector<std::string>{"B", "Twin"}));

    ASSERT_TRUE(a.SetParent(nullptr));
    // A null parent turns the object into a root, added after the existing ones.
    EXPECT_EQ(GetScene().Roots().back().get(), &a);

    GameObject& gone = *GetScene().Find("Root/B");
    // The reference is used after Destroy, so the object must outlive that call; it just can't
    // take part in reparenting any more, as parent or as child.
    gone.Destroy();
    EXPECT_FALSE(a.SetParent(&gone));
    EXPECT_FALSE(gone.SetParent(&root));
}

} // namespace

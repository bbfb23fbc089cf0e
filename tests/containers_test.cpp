// The generic containers: the set that may stand for every value, the
// pointer container that owns its elements, and the insertion-ordered list.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nuviset.h"
#include "nuvpriorityset.h"
#include "nuvptrcontainer.h"

namespace {

using Names = std::set<std::string>;
using NameSet = NUVISet<std::string>;

// Starting from false matters when values is empty: inserting an empty range into a universal set
// would leave it universal, while this stays a finite set without elements.
NameSet finite(const Names& values) {
    NameSet s(false);
    s.insert(values.begin(), values.end());
    return s;
}

TEST(NUVISet, InsertingIntoTheUniversalSetMakesItFinite) {
    NameSet s(true);
    auto [position, added] = s.insert("p");
    EXPECT_TRUE(added);
    EXPECT_EQ(*position, "p");
    EXPECT_FALSE(s.universal);
    EXPECT_EQ(s.elements, Names{"p"});
    // A repeated value is reported through the false flag, as std::set does.
    EXPECT_FALSE(s.insert("p").second);
}

// The container builds its set part without arguments; it must stand for
// every value until something is inserted.
TEST(NUVISet, ThePartOfAPointerContainerStartsUniversal) {
    // Ownership 1 makes the container delete its elements, so the string allocated below needs no
    // delete here.
    NUVPtrContainer<NUVISet<std::string*>> subtrees(1);
    EXPECT_TRUE(subtrees.universal);
    // isEmpty speaks of the values the set stands for, not of those stored, so a universal set is
    // not empty although elements is.
    EXPECT_FALSE(subtrees.isEmpty());
    EXPECT_TRUE(subtrees.elements.empty());
    subtrees.insert(new std::string("p"));
    EXPECT_FALSE(subtrees.universal);
}

TEST(NUVISet, RangeInsertKeepsUniversalOnlyWhenNothingWentIn) {
    const Names none;
    const Names some{"q", "p"};
    NameSet stays(true);
    stays.insert(none.begin(), none.end());
    EXPECT_TRUE(stays.universal);
    EXPECT_FALSE(stays.isEmpty());

    NameSet narrows(true);
    narrows.insert(some.begin(), some.end());
    EXPECT_FALSE(narrows.universal);
    EXPECT_EQ(narrows.elements, some);
}

// One row of the table below. A side marked universal is built without its elements, so those are
// left as {} there.
struct IntersectCase {
    const char* what;
    bool universal;
    Names elements;
    bool otherUniversal;
    Names otherElements;
    bool resultUniversal;
    Names result;
    bool notEmpty;
};

class NUVISetIntersect : public testing::TestWithParam<IntersectCase> {};

TEST_P(NUVISetIntersect, NarrowsInPlace) {
    const IntersectCase& c = GetParam();
    NameSet a = c.universal ? NameSet(true) : finite(c.elements);
    NameSet b = c.otherUniversal ? NameSet(true) : finite(c.otherElements);
    // The return value tells whether the result still stands for some value. Overlapping cuts {p,
    // q, r} to {q} and gives true, Disjoint ends as {} and gives false, and two universal sets
    // give true with nothing stored.
    EXPECT_EQ(a.intersectWith(b), c.notEmpty);
    EXPECT_EQ(a.universal, c.resultUniversal);
    EXPECT_EQ(a.elements, c.result);
    // Only the left set may be narrowed; the argument has to come out as it went in.
    EXPECT_EQ(b.universal, c.otherUniversal);
    EXPECT_EQ(b.elements, c.otherUniversal ? Names{} : c.otherElements);
}

// Interleaved makes a merged walk skip on both sides: a and e are found only on the right, b and f
// only on the left, d and h match, and z is left over at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, NUVISetIntersect,
    testing::Values(IntersectCase{"UniversalWithFinite", true, {}, false, {"p", "q"}, false, {"p", "q"}, true},
                    IntersectCase{"FiniteWithUniversal", false, {"p", "q"}, true, {}, false, {"p", "q"}, true},
                    IntersectCase{"EmptyWithUniversal", false, {}, true, {}, false, {}, false},
                    IntersectCase{"UniversalWithUniversal", true, {}, true, {}, true, {}, true},
                    IntersectCase{"UniversalWithEmpty", true, {}, false, {}, false, {}, false},
                    IntersectCase{"Overlapping", false, {"p", "q", "r"}, false, {"q", "s"}, false, {"q"}, true},
                    IntersectCase{"Disjoint", false, {"p"}, false, {"s"}, false, {}, false},
                    IntersectCase{"Interleaved", false, {"b", "d", "f", "h"}, false, {"a", "d", "e", "h", "z"},
                                  false, {"d", "h"}, true},
                    IntersectCase{"FiniteWithEmpty", false, {"p"}, false, {}, false, {}, false}),
    [](const testing::TestParamInfo<IntersectCase>& info) { return std::string(info.param.what); });

TEST(NUVISet, IntersectionWithItselfChangesNothing) {
    NameSet a = finite({"p", "q", "r"});
    // The argument is the very set being narrowed, so erasing during the walk must not upset the
    // reading side.
    EXPECT_TRUE(a.intersectWith(a));
    EXPECT_EQ(a.elements, (Names{"p", "q", "r"}));

    NameSet all(true);
    EXPECT_TRUE(all.intersectWith(all));
    EXPECT_TRUE(all.universal);
}

// The merged walk must follow the set's own order, not the values' natural one.
TEST(NUVISet, IntersectionFollowsTheSetsOrder) {
    NUVISet<int, std::greater<int>> a(false);
    NUVISet<int, std::greater<int>> b(false);
    // Stored in descending order, the sets begin with 9 and 8. A walk using < would take 8 as the
    // one to skip, run through the right side to its end and miss both 7 and 2.
    for (int v : {9, 7, 4, 2}) a.insert(v);
    for (int v : {8, 7, 3, 2, 1}) b.insert(v);
    EXPECT_TRUE(a.intersectWith(b));
    EXPECT_EQ(a.elements, (std::set<int, std::greater<int>>{7, 2}));
}

// Each element records its deletion, so double or missing deletes show.
class Tracked {
public:
    // The vector is held by reference and must outlive the element.
    Tracked(int id, std::vector<int>& deleted) : id(id), deleted(deleted) {}
    virtual ~Tracked() = default;
    const int id;

protected:
    std::vector<int>& deleted;
};

// Deleting through the base pointer must reach the derived destructor.
class TrackedChild : public Tracked {
public:
    using Tracked::Tracked;
    ~TrackedChild() override { deleted.push_back(id); }
};

struct ById {
    // A null counts as -1, so it is never dereferenced and sorts before the ids 1 to 3 used here.
    bool operator()(const Tracked* a, const Tracked* b) const { return (a ? a->id : -1) < (b ? b->id : -1); }
};

template <class Cont>
void add(Cont& c, Tracked* element) {
    // The choice is made at compile time, so a container lacking push_back, such as NUVISet, still
    // compiles and takes insert.
    if constexpr (requires { c.push_back(element); })
        c.push_back(element);
    else
        c.insert(element);
}

template <class Cont>
class NUVPtrContainerTest : public testing::Test {
protected:
    // Fills a container with ids 3, 1, 2 and a null, and returns the ids in
    // the container's own order.
    std::vector<int> fill(NUVPtrContainer<Cont>& c) {
        for (int id : {3, 1, 2}) {
            add(c, new TrackedChild(id, deleted));
            // The null goes in after id 1. The vector then holds 3, 1, null, 2 and yields 3, 1, 2,
            // while the set ordered by ById yields 1, 2, 3.
            if (id == 1) add(c, nullptr);
        }
        std::vector<int> order;
        for (Tracked* t : c)
            if (t) order.push_back(t->id);
        return order;
    }

    // As a fixture member this outlives the containers local to a test body, whose elements write
    // to it when destroyed.
    std::vector<int> deleted;
};

using Containers =
    testing::Types<std::vector<Tracked*>, std::deque<Tracked*>, NUVISet<Tracked*, ById>,
                   NUVPrioritySet<Tracked*, std::equal_to<Tracked*>>>;
TYPED_TEST_SUITE(NUVPtrContainerTest, Containers);

TYPED_TEST(NUVPtrContainerTest, OwnerDeletesEachElementOnceInOrder) {
    std::vector<int> order;
    {
        NUVPtrContainer<TypeParam> c(1);
        order = this->fill(c);
    }
    // Without this check, two empty vectors would compare equal below and prove nothing.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(this->deleted, order);
}

TYPED_TEST(NUVPtrContainerTest, OtherOwnershipDeletesNothing) {
    for (uint32_t ownership : {0u, 2u}) {
        std::vector<Tracked*> kept;
        {
            NUVPtrContainer<TypeParam> c(ownership);
            this->fill(c);
            // The pointers are copied out before the container goes, since the test must free the
            // elements itself. The null among them is harmless to delete.
            kept.assign(c.begin(), c.end());
        }
        EXPECT_TRUE(this->deleted.empty()) << "ownership " << ownership;
        for (Tracked* t : kept) delete t;
        // The deletes just made were recorded too, and would fail the next round's check.
        this->deleted.clear();
    }
}

using Keyed = std::pair<int, char>;
struct SameKey {
    // The second member is ignored, so a lookup with 'x' can match, and the letter found shows
    // which element was returned.
    bool operator()(const Keyed& a, const Keyed& b) const { return a.first == b.first; }
};

TEST(NUVPrioritySet, FindReturnsTheFirstEqualElementOrEnd) {
    NUVPrioritySet<Keyed, SameKey> list;
    EXPECT_EQ(list.find({1, 'x'}), list.end());

    list.push_back({2, 'a'});
    list.push_back({1, 'b'});
    list.push_back({1, 'c'});
    auto found = list.find({1, 'x'});
    ASSERT_NE(found, list.end());
    EXPECT_EQ(found->second, 'b');
    EXPECT_EQ(list.find({5, 'x'}), list.end());
}

TEST(NUVPrioritySet, ClearLeavesTheObjectsAlive) {
    std::vector<int> deleted;
    Tracked* a = new TrackedChild(1, deleted);
    Tracked* b = new TrackedChild(2, deleted);
    {
        // With no NUVPtrContainer around it, neither clear nor the list's destructor may delete
        // what the pointers refer to.
        NUVPrioritySet<Tracked*, std::equal_to<Tracked*>> list;
        list.push_back(a);
        list.push_back(b);
        list.clear();
        EXPECT_TRUE(list.empty());
    }
    EXPECT_TRUE(deleted.empty());
    delete a;
    delete b;
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
}

}  // namespace

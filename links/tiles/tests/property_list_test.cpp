/*
 * Checks the nodes of a property list through the IPropertyList interface: each node carries a
 * name, an ordered list of items, and links to siblings and a first child. The tests build small
 * chains in memory, change them and read them back, so the order of the calls inside a test
 * matters. A Chain owns its head node, while nodes made with a plain new are handed to that chain
 * or to a parent. Much of what is pinned down concerns edge cases such as repeated keys, missing
 * keys, null arguments and nodes that are already linked.
 */
#include "tiles/property_list.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Hands the head to DeleteNodeChain rather than using a plain delete, since siblings appended to
// it are held by raw pointers that the tests do not delete themselves.
struct NodeDeleter {
  void operator()(IPropertyList* node) const { DeleteNodeChain(node); }
};
using Chain = std::unique_ptr<IPropertyList, NodeDeleter>;

Chain NamedNode(const char* name) {
  Chain node(new CPropertyList);
  node->SetName(name);
  return node;
}

TEST(PropertyListTest, ValuesKeepTheirOrderTypeAndFirstMatch) {
  Chain node = NamedNode("1");
  node->SetValue("Left", "10", false, "integer");
  // With false as the third argument an existing key is not replaced, so the node now holds "10"
  // and "99" under one key. Reads ignore case and answer with the first.
  node->SetValue("left", "99", false, nullptr);  // a second item of the same key
  std::string value;
  EXPECT_TRUE(node->GetValue("LEFT", value));
  EXPECT_EQ(value, "10");
  EXPECT_FALSE(node->GetValue("top", value));
  // A failed read must clear the result, or the "10" of the read before would still be there.
  EXPECT_EQ(value, "");

  node->SetInteger("left", 42, true, "real");  // replaces the first, keeps its type
  IPropertyItem* first = node->GetFirstItem();
  EXPECT_STREQ(first->GetValue(), "42");
  EXPECT_STREQ(first->GetType(), "integer");
  EXPECT_STREQ(first->GetNext()->GetValue(), "99");

  node->PrependValue("width", "7", false, nullptr);
  EXPECT_STREQ(node->GetFirstItem()->GetName(), "width");
  // Reals are written with ten decimals, so code that compares stored texts sees "1.5000000000"
  // and not "1.5".
  node->SetReal("scale", 1.5, false, nullptr);
  node->GetValue("scale", value);
  EXPECT_EQ(value, "1.5000000000");
}

// An untyped item can be read both as an integer and as a real, and a leading number is enough:
// "12abc" gives 12, and "1.5" read as an integer gives 1. A typed item is read only under a
// matching type, whatever its case, so "2.5" typed as text is refused by both reads.
TEST(PropertyListTest, NumbersReadOnlyUnderTheirTypes) {
  Chain node = NamedNode("n");
  node->SetValue("count", "12abc", false, nullptr);
  node->SetValue("typed", "3", false, "Integer");
  node->SetValue("real", "1.5", false, nullptr);
  node->SetValue("long", "7", false, "LONG");
  node->SetValue("word", "2.5", false, "text");
  struct Case {
    const char* key;
    bool isInteger;
    long integer;
    bool isReal;
    double real;
  } cases[] = {
      {"count", true, 12, true, 12.0},
      {"typed", true, 3, false, PROPERTY_REAL_UNSET},
      {"real", true, 1, true, 1.5},
      {"long", true, 7, false, PROPERTY_REAL_UNSET},
      {"word", false, 0, false, PROPERTY_REAL_UNSET},
      {"missing", false, 0, false, PROPERTY_REAL_UNSET},
  };
  for (const Case& c : cases) {
    // Starts at a value that no case expects, which shows that a refused read writes 0 and does
    // not leave the variable as it was.
    long integer = -1;
    double real = 0;
    EXPECT_EQ(node->GetInteger(c.key, integer), c.isInteger) << c.key;
    EXPECT_EQ(integer, c.integer) << c.key;
    EXPECT_EQ(node->GetReal(c.key, real), c.isReal) << c.key;
    EXPECT_DOUBLE_EQ(real, c.real) << c.key;
  }
}

// Runs of digits compare as numbers, so P9 comes before P10. A plain text comparison would put P10
// first, because '1' sorts before '9'.
TEST(PropertyListTest, ValuesAndNamesCompareInNaturalOrder) {
  Chain a = NamedNode("P9");
  Chain b = NamedNode("P10");
  Chain c = NamedNode("Q1");
  a->SetValue("id", "P9", false, nullptr);
  b->SetValue("id", "P10", false, nullptr);
  c->SetValue("id", "Q1", false, nullptr);
  EXPECT_EQ(a->CompareValues(b.get(), "id"), -1);
  EXPECT_EQ(b->CompareValues(c.get(), "id"), -1);
  EXPECT_EQ(c->CompareValues(a.get(), "id"), 1);
  // Without a key the names of the nodes are compared instead.
  EXPECT_EQ(a->CompareValues(b.get(), nullptr), -1);
  // A null node counts as equal, so the caller gets 0 and no order.
  EXPECT_EQ(a->CompareValues(nullptr, "id"), 0);
  EXPECT_EQ(a->CompareValues(b.get(), "none"), 0);  // both empty
}

TEST(PropertyListTest, ChainsFindAppendRemoveAndCount) {
  Chain root = NamedNode("Root");
  auto* second = new CPropertyList;
  second->SetName("Second");
  auto* third = new CPropertyList;
  third->SetName("third");
  auto* unnamed = new CPropertyList;
  // The unnamed node stands before the others, so the search for "SECOND" has to get past a node
  // whose name was never set.
  root->AppendNode(unnamed);
  root->AppendNode(second);
  root->AppendNode(third);
  root->AppendNode(second);  // already linked to a next sibling: nothing
  // Linking the head to itself would close the chain into a ring. The count stays at 4: root,
  // unnamed, second and third.
  root->AppendNode(root.get());
  EXPECT_EQ(root->CountNodes(), 4);
  EXPECT_EQ(root->FindNode("SECOND"), second);
  EXPECT_EQ(root->FindNode("nothing"), nullptr);
  EXPECT_EQ(root->GetNodeAt(3), third);
  EXPECT_EQ(root->GetNodeAt(4), nullptr);
  root->RemoveNode(second);
  EXPECT_EQ(root->CountNodes(), 3);
  // Positions count from 0 at the root, so removing the node at 2 moves third from 3 to 2.
  EXPECT_EQ(root->GetNodeAt(2), third);
  root->RemoveNode(root.get());  // not itself
  EXPECT_EQ(root->CountNodes(), 3);
}

TEST(PropertyListTest, ItemsAreRemovedWithTheirEndsFixed) {
  Chain node = NamedNode("n");
  node->SetValue("a", "1", false, nullptr);
  node->SetValue("b", "2", false, nullptr);
  IPropertyItem* last = node->GetFirstItem()->GetNext();
  // Removing the last item must also move the list's end back to "a". Otherwise the next append
  // would hang "c" on an item that is gone.
  node->RemoveItem(last);
  node->SetValue("c", "3", false, nullptr);  // appended after the new last item
  EXPECT_STREQ(node->GetFirstItem()->GetNext()->GetName(), "c");
  CPropertyItem stranger;
  // The item belongs to no list and lives on the stack, so RemoveItem must neither unlink nor free
  // it.
  node->RemoveItem(&stranger);
  node->RemoveItem(node->GetFirstItem());
  EXPECT_STREQ(node->GetFirstItem()->GetName(), "c");
  EXPECT_EQ(node->GetFirstItem()->GetNext(), nullptr);
}

TEST(PropertyListTest, ClonesCopyValuesAndChildrenButNotTypesOrSiblings) {
  Chain node = NamedNode("column");
  node->SetValue("left", "4", false, "integer");
  auto* child = new CPropertyList;
  child->SetName("row");
  child->SetValue("top", "8", false, nullptr);
  node->SetFirstChild(child);
  // A sibling that the clone has to leave behind, as the null GetNext of the copy shows.
  node->AppendNode(new CPropertyList);
  Chain copy(node->Clone());
  EXPECT_EQ(copy->GetNext(), nullptr);
  EXPECT_EQ(copy->GetFirstItem()->GetType(), nullptr);
  EXPECT_TRUE(copy->GetFirstChild()->IsEqual(child, nullptr));
  EXPECT_FALSE(copy->IsEqual(node.get(), nullptr));  // the type went
  // Once the original loses its type as well, nothing else differs, which shows that the type was
  // the sole cause of the inequality.
  node->GetFirstItem()->SetType(nullptr);
  EXPECT_TRUE(copy->IsEqual(node.get(), nullptr));
}

// The ignored items stand at different places, "modified" in the middle of one node and
// "processed" at the end of the other, so the comparison must skip them on both sides and not pair
// items by position.
TEST(PropertyListTest, EqualityCanIgnoreNamedProperties) {
  Chain a = NamedNode("1");
  Chain b = NamedNode("1");
  a->SetValue("left", "4", false, nullptr);
  a->SetValue("modified", "1", false, nullptr);
  a->SetValue("top", "8", false, nullptr);
  b->SetValue("left", "4", false, nullptr);
  b->SetValue("top", "8", false, nullptr);
  b->SetValue("processed", "1", false, nullptr);
  Chain ignore = NamedNode("ignore");
  ignore->SetValue("modified", "1", false, nullptr);
  EXPECT_FALSE(a->IsEqual(b.get(), ignore.get()));
  // Only the names in the ignore list count: "yes" here does not match the "1" stored in the node,
  // and the item is still ignored.
  ignore->SetValue("processed", "yes", false, nullptr);
  EXPECT_TRUE(a->IsEqual(b.get(), ignore.get()));
  EXPECT_FALSE(a->IsEqual(b.get(), nullptr));
  Chain renamed = NamedNode("2");
  EXPECT_FALSE(a->IsEqual(renamed.get(), ignore.get()));
  // Even an empty child counts as a difference when the other node has none.
  a->SetFirstChild(new CPropertyList);
  EXPECT_FALSE(a->IsEqual(b.get(), ignore.get()));  // the children differ
}

}  // namespace

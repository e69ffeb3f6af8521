/*
 * Stores properties as text in singly linked chains: a node holds a chain of items and a chain of
 * child nodes, and is itself linked to its next sibling. The typed setters format to text and end
 * in AddItem, while the typed getters find the item and parse its text again. Lookups ignore case
 * and stop at the first match, so of several items with one name the earliest counts. Deleting a
 * node takes its items and its whole subtree but leaves its siblings alone, so whoever holds the
 * head of a chain frees it with DeleteNodeChain.
 */
#include "tiles/property_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/text.h"
#include "core/strings.h"

namespace {

bool SameText(const char* a, const char* b) {
  // With at least one null this is true only when both are null, so a missing text differs from an
  // empty one.
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

// Unlike SameText, a null matches nothing, not even another null; an unnamed node can't be found
// by passing a null name.
bool SameName(const char* a, const char* b) { return a && b && base::EqualsIgnoringCase(a, b); }

// A type under which a value reads as a number of the kind asked for.
bool TypeAllows(const char* type, const char* name, const char* otherName) {
  // An absent or empty type accepts either kind of read. An item typed "real" is refused by
  // GetInteger, whatever its text looks like.
  return !type || !*type || base::EqualsIgnoringCase(type, name) || base::EqualsIgnoringCase(type, otherName);
}

// Whether the ignore node names the item's property with a non-empty value.
bool IsIgnored(const IPropertyList* ignore, const IPropertyItem* item) {
  // The value in the ignore node works as a switch: "date" = "1" there skips the property, while
  // "date" = "" leaves it in the comparison.
  std::string value;
  return ignore && ignore->GetValue(item->GetName(), value) && !value.empty();
}

// Steps over ignored items from the given one on; null means that nothing that counts is left.
const IPropertyItem* SkipIgnored(const IPropertyList* ignore, const IPropertyItem* item) {
  while (item && IsIgnored(ignore, item)) item = item->GetNext();
  return item;
}

}  // namespace

// ---- items --------------------------------------------------------------------------------------

void CPropertyItem::SetType(const char* type) {
  if (type) type_ = type;
  else type_.reset();
}

// Item names are compared with their case here, although FindItem looks them up without it.
bool CPropertyItem::IsEqual(const IPropertyItem* other) const {
  return other && SameText(GetName(), other->GetName()) && SameText(GetValue(), other->GetValue()) &&
         SameText(GetType(), other->GetType());
}

void DeleteItemChain(IPropertyItem* first) {
  while (first) {
    // The link lives in the item, so it has to be read before the item is deleted.
    IPropertyItem* next = first->GetNext();
    delete first;
    first = next;
  }
}

// ---- nodes: properties --------------------------------------------------------------------------

CPropertyList::~CPropertyList() {
  DeleteItemChain(items_.first);
  // Each child's own destructor frees the level below it, so the recursion goes as deep as the
  // tree, while siblings are freed in a loop.
  DeleteNodeChain(firstChild_);
}

void DeleteNodeChain(IPropertyList* first) {
  while (first) {
    IPropertyList* next = first->GetNext();
    delete first;
    first = next;
  }
}

IPropertyItem* CPropertyList::FindItem(const char* key) const {
  for (IPropertyItem* item = items_.first; item; item = item->GetNext()) {
    if (SameName(item->GetName(), key)) return item;
  }
  return nullptr;
}

bool CPropertyList::GetValue(const char* key, std::string& value) const {
  const IPropertyItem* item = FindItem(key);
  // The output is overwritten even when the key is missing, so a caller may skip the result and
  // work with an empty text, as CompareValues does.
  value = item ? item->GetValue() : "";
  return item != nullptr;
}

bool CPropertyList::GetInteger(const char* key, long& value) const {
  value = 0;
  const IPropertyItem* item = FindItem(key);
  if (!item || !TypeAllows(item->GetType(), "integer", "long")) return false;
  // Parsing stops at the first character that doesn't fit: "12 mm" gives 12, and "abc" gives 0,
  // still with a true result. False means only a missing item or a type that doesn't allow the
  // read.
  value = std::strtol(item->GetValue(), nullptr, 10);
  return true;
}

bool CPropertyList::GetReal(const char* key, double& value) const {
  // Set before the lookup, so that a failed read leaves this marker and not a plausible number.
  value = PROPERTY_REAL_UNSET;
  const IPropertyItem* item = FindItem(key);
  if (!item || !TypeAllows(item->GetType(), "real", "double")) return false;
  value = std::strtod(item->GetValue(), nullptr);
  return true;
}

// With `replace`, an existing item gets only the new value: it keeps its type and its place in the
// chain, and `atFront` doesn't matter. Without it, a second item of the same name is added.
void CPropertyList::AddItem(const char* key, const char* value, bool replace, const char* type, bool atFront) {
  if (replace) {
    if (IPropertyItem* item = FindItem(key)) {
      item->SetValue(value);
      return;
    }
  }
  auto* item = new CPropertyItem;
  item->SetName(key);
  item->SetValue(value);
  item->SetType(type);
  if (atFront) {
    item->SetNext(items_.first);
    items_.first = item;
    // The first item of an empty chain is also its last; without this the next append would lose
    // the items already there.
    if (!items_.last) items_.last = item;
  } else {
    if (items_.last) items_.last->SetNext(item);
    else items_.first = item;
    items_.last = item;
  }
}

void CPropertyList::SetValue(const char* key, const char* value, bool replace, const char* type) {
  AddItem(key, value, replace, type, false);
}

void CPropertyList::PrependValue(const char* key, const char* value, bool replace, const char* type) {
  AddItem(key, value, replace, type, true);
}

void CPropertyList::SetInteger(const char* key, int value, bool replace, const char* type) {
  SetLong(key, value, replace, type);
}

void CPropertyList::SetLong(const char* key, long value, bool replace, const char* type) {
  SetValue(key, std::to_string(value).c_str(), replace, type);
}

void CPropertyList::SetReal(const char* key, double value, bool replace, const char* type) {
  char text[64];
  // Ten decimals are kept, so 0.1 is stored as "0.1000000000" and whatever lies beyond the tenth
  // is rounded away.
  std::snprintf(text, sizeof text, "%.10f", value);
  SetValue(key, text, replace, type);
}

// Finds the item by its address, not its name, so one of several namesakes can be removed. The
// item is deleted and the caller's pointer is dead afterwards; an item of another node is left
// untouched.
void CPropertyList::RemoveItem(IPropertyItem* item) {
  IPropertyItem* previous = nullptr;
  for (IPropertyItem* at = items_.first; at; previous = at, at = at->GetNext()) {
    if (at != item) continue;
    if (previous) previous->SetNext(at->GetNext());
    else items_.first = at->GetNext();
    // Removing the last item moves the end back to its predecessor, or to null when the chain
    // becomes empty, which AddItem relies on.
    if (items_.last == at) items_.last = previous;
    delete at;
    return;
  }
}

// Gives an order for sorting nodes: by name when `key` is null, otherwise by that property's text,
// a missing property counting as empty. A null `other` compares as equal.
int CPropertyList::CompareValues(const IPropertyList* other, const char* key) const {
  if (!other) return 0;
  if (!key) {
    const char* mine = GetName();
    const char* theirs = other->GetName();
    return CompareNatural(mine ? mine : "", theirs ? theirs : "");
  }
  std::string mine;
  std::string theirs;
  GetValue(key, mine);
  other->GetValue(key, theirs);
  return CompareNatural(mine.c_str(), theirs.c_str());
}

// Walks both trees in step, so the order of items and children matters. Ignored items are passed
// over on either side: with "x" ignored, a, b equals a, x, b, because b meets x, only the second
// side advances, and b then meets b.
bool CPropertyList::IsEqual(const IPropertyList* other, const IPropertyList* ignore) const {
  if (!other || !SameText(GetName(), other->GetName())) return false;
  const IPropertyItem* mine = items_.first;
  const IPropertyItem* theirs = other->GetFirstItem();
  while (mine && theirs) {
    const bool skipMine = IsIgnored(ignore, mine);
    const bool skipTheirs = IsIgnored(ignore, theirs);
    if (skipMine) mine = mine->GetNext();
    if (skipTheirs) theirs = theirs->GetNext();
    if (skipMine || skipTheirs) continue;
    if (!mine->IsEqual(theirs)) return false;
    mine = mine->GetNext();
    theirs = theirs->GetNext();
  }
  // One side may have run out while the other still holds ignored items; only an item that counts
  // makes them differ.
  if (SkipIgnored(ignore, mine) || SkipIgnored(ignore, theirs)) return false;
  const IPropertyList* myChild = firstChild_;
  const IPropertyList* theirChild = other->GetFirstChild();
  for (; myChild && theirChild; myChild = myChild->GetNext(), theirChild = theirChild->GetNext()) {
    if (!myChild->IsEqual(theirChild, ignore)) return false;
  }
  return !myChild && !theirChild;
}

// ---- nodes: the chain ---------------------------------------------------------------------------

IPropertyList* CPropertyList::FindNode(const char* name) {
  // The search covers this node and the siblings after it, neither earlier ones nor children.
  for (IPropertyList* node = this; node; node = node->GetNext()) {
    if (SameName(node->GetName(), name)) return node;
  }
  return nullptr;
}

IPropertyList* CPropertyList::GetNodeAt(int index) {
  // Index 0 is this node itself. A negative index, or one past the end, such as 3 in a chain of
  // three, gives null.
  IPropertyList* node = index >= 0 ? this : nullptr;
  for (; node && index > 0; --index) node = node->GetNext();
  return node;
}

void CPropertyList::AppendNode(IPropertyList* node) {
  // A node that already has a follower is refused, since linking it would bring the rest of its
  // chain along.
  if (!node || node == this || node->GetNext()) return;
  IPropertyList* last = this;
  while (last->GetNext()) last = last->GetNext();
  last->SetNext(node);
}

void CPropertyList::RemoveNode(IPropertyList* node) {
  // The head can't remove itself, because the method runs on it and its holder's pointer would be
  // left dangling.
  if (!node || node == this) return;
  for (IPropertyList* at = this; at->GetNext(); at = at->GetNext()) {
    if (at->GetNext() != node) continue;
    at->SetNext(node->GetNext());
    node->SetNext(nullptr);
    delete node;
    return;
  }
}

int CPropertyList::CountNodes() const {
  int count = 0;
  for (const IPropertyList* node = this; node; node = node->GetNext()) ++count;
  return count;
}

IPropertyList* CPropertyList::Clone() const {
  auto* copy = new CPropertyList;
  if (name_) copy->SetName(name_->c_str());
  for (const IPropertyItem* item = items_.first; item; item = item->GetNext()) {
    // Adding without replacing carries namesakes over one by one in their order; replacing would
    // fold them into one item.
    copy->SetValue(item->GetName(), item->GetValue(), false, nullptr);
  }
  copy->SetFirstChild(CloneNodeChain(firstChild_));
  return copy;
}

// Copies a node and its following siblings, while Clone copies one node with its subtree; the two
// call each other to go down the tree. The caller owns the copy.
IPropertyList* CloneNodeChain(const IPropertyList* first) {
  IPropertyList* head = nullptr;
  IPropertyList* last = nullptr;
  for (const IPropertyList* node = first; node; node = node->GetNext()) {
    IPropertyList* copy = node->Clone();
    if (last) last->SetNext(copy);
    else head = copy;
    last = copy;
  }
  return head;
}

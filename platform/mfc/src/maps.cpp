/*
 * Looks up strings by key and walks the entries by numbered position. Adding or removing entries
 * during a walk can change which entry a position means.
 */
#include "mfc/maps.h"

#include <iterator>

// A position is the entry's place in the walk, counted from 1.
namespace {
POSITION PositionOf(size_t index) { return reinterpret_cast<POSITION>(index + 1); }
size_t IndexOf(POSITION position) { return reinterpret_cast<size_t>(position) - 1; }
}  // namespace

BOOL CMapStringToString::Lookup(const char* key, CString& value) const {
  auto found = entries_.find(CString(key).str());
  // A miss leaves the caller's value as it was.
  if (found == entries_.end()) return FALSE;
  value = found->second;
  return TRUE;
}

POSITION CMapStringToString::GetStartPosition() const { return entries_.empty() ? nullptr : PositionOf(0); }

void CMapStringToString::GetNextAssoc(POSITION& position, CString& key, CString& value) const {
  // For a null position the subtraction wraps to the largest index; the test below stops before it
  // is used.
  size_t index = IndexOf(position);
  if (!position || index >= entries_.size()) {
    position = nullptr;
    return;
  }
  auto entry = std::next(entries_.begin(), static_cast<long>(index));
  key = entry->first;
  value = entry->second;
  position = index + 1 < entries_.size() ? PositionOf(index + 1) : nullptr;
}

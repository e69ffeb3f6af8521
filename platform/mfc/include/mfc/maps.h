// CMapStringToString: texts keyed by texts. The keys compare exactly; the
// order in which GetNextAssoc yields the entries is not promised.
#pragma once

#include <unordered_map>

#include "mfc/collections.h"
#include "mfc/cstring.h"

class CMapStringToString {
 public:
  int GetCount() const { return static_cast<int>(entries_.size()); }
  int GetSize() const { return GetCount(); }
  bool IsEmpty() const { return entries_.empty(); }

  BOOL Lookup(const char* key, CString& value) const;
  void SetAt(const char* key, const char* value) { entries_[CString(key).str()] = CString(value); }
  CString& operator[](const char* key) { return entries_[CString(key).str()]; }
  BOOL RemoveKey(const char* key) { return entries_.erase(CString(key).str()) > 0; }
  void RemoveAll() { entries_.clear(); }

  // Walks every entry: a null position after the last.
  POSITION GetStartPosition() const;
  void GetNextAssoc(POSITION& position, CString& key, CString& value) const;

 private:
  using Entries = std::unordered_map<std::string, CString>;
  Entries entries_;
};

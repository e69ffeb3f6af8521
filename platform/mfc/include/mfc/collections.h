// The framework's collections of texts: CStringList (a doubly linked list
// walked by POSITION) and CStringArray (an indexed array).
#pragma once

#include <vector>

#include "mfc/cstring.h"
#include "mfc/types.h"

// A place in a list; null before the head and after the tail.
struct PositionTag;
using POSITION = PositionTag*;

class CStringList {
 public:
  CStringList() = default;
  CStringList(const CStringList& other);
  CStringList& operator=(const CStringList& other);
  ~CStringList();

  int GetCount() const { return count_; }
  int GetSize() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  CString& GetHead();
  const CString& GetHead() const;
  CString& GetTail();
  const CString& GetTail() const;

  POSITION AddHead(const CString& text);
  POSITION AddTail(const CString& text);
  void AddTail(const CStringList& other);
  CString RemoveHead();
  CString RemoveTail();
  void RemoveAll();

  POSITION GetHeadPosition() const;
  POSITION GetTailPosition() const;
  // The text at `position`; `position` moves to the next (previous) place.
  CString& GetNext(POSITION& position);
  const CString& GetNext(POSITION& position) const;
  CString& GetPrev(POSITION& position);
  const CString& GetPrev(POSITION& position) const;
  CString& GetAt(POSITION position);
  const CString& GetAt(POSITION position) const;
  void SetAt(POSITION position, const CString& text);
  void RemoveAt(POSITION position);
  POSITION InsertBefore(POSITION position, const CString& text);  // null: at the head
  POSITION InsertAfter(POSITION position, const CString& text);   // null: at the tail

  // Exact comparison, starting after `startAfter` (null: from the head).
  POSITION Find(const char* text, POSITION startAfter = nullptr) const;
  POSITION FindIndex(int index) const;

 private:
  struct Node;
  static Node* AsNode(POSITION position);
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;
};

class CStringArray {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  void SetSize(int size) { items_.resize(size > 0 ? static_cast<size_t>(size) : 0); }

  const CString& GetAt(int index) const { return items_.at(static_cast<size_t>(index)); }
  CString& ElementAt(int index) { return items_.at(static_cast<size_t>(index)); }
  void SetAt(int index, const CString& text) { items_.at(static_cast<size_t>(index)) = text; }
  const CString& operator[](int index) const { return GetAt(index); }
  CString& operator[](int index) { return ElementAt(index); }

  int Add(const CString& text) {
    items_.push_back(text);
    return GetUpperBound();
  }
  void InsertAt(int index, const CString& text);
  void RemoveAt(int index, int count = 1);
  void RemoveAll() { items_.clear(); }

 private:
  std::vector<CString> items_;
};

#include "mfc/collections.h"

#include <stdexcept>

struct CStringList::Node {
  CString text;
  Node* prev = nullptr;
  Node* next = nullptr;
};

CStringList::Node* CStringList::AsNode(POSITION position) {
  if (!position) throw std::out_of_range("CStringList: null POSITION");
  return reinterpret_cast<Node*>(position);
}

static POSITION AsPosition(void* node) { return reinterpret_cast<POSITION>(node); }

CStringList::CStringList(const CStringList& other) { AddTail(other); }

CStringList& CStringList::operator=(const CStringList& other) {
  if (this != &other) {
    RemoveAll();
    AddTail(other);
  }
  return *this;
}

CStringList::~CStringList() { RemoveAll(); }

CString& CStringList::GetHead() { return AsNode(AsPosition(head_))->text; }
const CString& CStringList::GetHead() const { return AsNode(AsPosition(head_))->text; }
CString& CStringList::GetTail() { return AsNode(AsPosition(tail_))->text; }
const CString& CStringList::GetTail() const { return AsNode(AsPosition(tail_))->text; }

POSITION CStringList::AddHead(const CString& text) { return InsertBefore(GetHeadPosition(), text); }
POSITION CStringList::AddTail(const CString& text) { return InsertAfter(GetTailPosition(), text); }

void CStringList::AddTail(const CStringList& other) {
  // Counted, so that adding a list to itself ends.
  Node* node = other.head_;
  for (int left = other.count_; left > 0; --left, node = node->next) AddTail(node->text);
}

CString CStringList::RemoveHead() {
  CString text = GetHead();
  RemoveAt(GetHeadPosition());
  return text;
}

CString CStringList::RemoveTail() {
  CString text = GetTail();
  RemoveAt(GetTailPosition());
  return text;
}

void CStringList::RemoveAll() {
  while (head_) {
    Node* next = head_->next;
    delete head_;
    head_ = next;
  }
  tail_ = nullptr;
  count_ = 0;
}

POSITION CStringList::GetHeadPosition() const { return AsPosition(head_); }
POSITION CStringList::GetTailPosition() const { return AsPosition(tail_); }

CString& CStringList::GetNext(POSITION& position) {
  Node* node = AsNode(position);
  position = AsPosition(node->next);
  return node->text;
}

const CString& CStringList::GetNext(POSITION& position) const {
  Node* node = AsNode(position);
  position = AsPosition(node->next);
  return node->text;
}

CString& CStringList::GetPrev(POSITION& position) {
  Node* node = AsNode(position);
  position = AsPosition(node->prev);
  return node->text;
}

const CString& CStringList::GetPrev(POSITION& position) const {
  Node* node = AsNode(position);
  position = AsPosition(node->prev);
  return node->text;
}

CString& CStringList::GetAt(POSITION position) { return AsNode(position)->text; }
const CString& CStringList::GetAt(POSITION position) const { return AsNode(position)->text; }
void CStringList::SetAt(POSITION position, const CString& text) { AsNode(position)->text = text; }

void CStringList::RemoveAt(POSITION position) {
  Node* node = AsNode(position);
  (node->prev ? node->prev->next : head_) = node->next;
  (node->next ? node->next->prev : tail_) = node->prev;
  delete node;
  --count_;
}

POSITION CStringList::InsertBefore(POSITION position, const CString& text) {
  Node* next = position ? AsNode(position) : head_;
  Node* node = new Node{text, next ? next->prev : tail_, next};
  (node->prev ? node->prev->next : head_) = node;
  (next ? next->prev : tail_) = node;
  ++count_;
  return AsPosition(node);
}

POSITION CStringList::InsertAfter(POSITION position, const CString& text) {
  Node* prev = position ? AsNode(position) : tail_;
  Node* node = new Node{text, prev, prev ? prev->next : head_};
  (node->next ? node->next->prev : tail_) = node;
  (prev ? prev->next : head_) = node;
  ++count_;
  return AsPosition(node);
}

POSITION CStringList::Find(const char* text, POSITION startAfter) const {
  Node* node = startAfter ? AsNode(startAfter)->next : head_;
  for (; node; node = node->next) {
    if (node->text == text) return AsPosition(node);
  }
  return nullptr;
}

POSITION CStringList::FindIndex(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  Node* node = head_;
  while (index-- > 0) node = node->next;
  return AsPosition(node);
}

void CStringArray::InsertAt(int index, const CString& text) {
  if (index < 0 || index > GetSize()) throw std::out_of_range("CStringArray::InsertAt");
  items_.insert(items_.begin() + index, text);
}

void CStringArray::RemoveAt(int index, int count) {
  if (index < 0 || count < 0 || index + count > GetSize()) throw std::out_of_range("CStringArray::RemoveAt");
  items_.erase(items_.begin() + index, items_.begin() + index + count);
}

// Property lists: a small tree of named nodes, each with an ordered list of
// named text properties that may carry a type text. The tile layout records
// its columns, rows and tiles as nodes of one sibling chain and keeps their
// geometry in properties.
//
// Ownership: a node owns its items and the chain of its children, never its
// next sibling; a sibling chain is freed by DeleteNodeChain on its first node.
// Names found by name compare without regard to case; IsEqual compares names,
// values and types exactly (two missing texts are equal); CompareValues uses
// the natural order of point identifiers (P9 < P10 < Q1).
#pragma once

#include <optional>
#include <string>

// The value GetReal leaves in its output when it fails.
constexpr double PROPERTY_REAL_UNSET = -98765432.1;

class IPropertyItem {
 public:
  virtual ~IPropertyItem() = default;
  // Null while missing (a new item); name and value are never missing once set.
  virtual const char* GetValue() const = 0;
  virtual const char* GetName() const = 0;
  virtual const char* GetType() const = 0;
  virtual IPropertyItem* GetNext() const = 0;
  virtual void SetValue(const char* value) = 0;  // null stores the empty text
  virtual void SetName(const char* name) = 0;    // null stores the empty text
  virtual void SetType(const char* type) = 0;    // null leaves the type missing
  virtual void SetNext(IPropertyItem* next) = 0;
  virtual bool IsEqual(const IPropertyItem* other) const = 0;
};

class CPropertyItem : public IPropertyItem {
 public:
  const char* GetValue() const override { return Text(value_); }
  const char* GetName() const override { return Text(name_); }
  const char* GetType() const override { return Text(type_); }
  IPropertyItem* GetNext() const override { return next_; }
  void SetValue(const char* value) override { value_ = value ? value : ""; }
  void SetName(const char* name) override { name_ = name ? name : ""; }
  void SetType(const char* type) override;
  void SetNext(IPropertyItem* next) override { next_ = next; }
  bool IsEqual(const IPropertyItem* other) const override;

 private:
  static const char* Text(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

  std::optional<std::string> name_;
  std::optional<std::string> value_;
  std::optional<std::string> type_;
  IPropertyItem* next_ = nullptr;
};

// The items of one node, first to last.
struct CPropertyItemList {
  IPropertyItem* first = nullptr;
  IPropertyItem* last = nullptr;
};

class IPropertyList {
 public:
  virtual ~IPropertyList() = default;
  virtual void SetName(const char* name) = 0;
  virtual const char* GetName() const = 0;
  virtual bool GetInteger(const char* key, long& value) const = 0;
  virtual bool GetReal(const char* key, double& value) const = 0;
  virtual bool GetValue(const char* key, std::string& value) const = 0;
  virtual int CompareValues(const IPropertyList* other, const char* key) const = 0;
  virtual void SetReal(const char* key, double value, bool replace, const char* type) = 0;
  virtual void SetInteger(const char* key, int value, bool replace, const char* type) = 0;
  virtual void SetLong(const char* key, long value, bool replace, const char* type) = 0;
  virtual void SetValue(const char* key, const char* value, bool replace, const char* type) = 0;
  virtual void PrependValue(const char* key, const char* value, bool replace, const char* type) = 0;
  virtual bool IsEqual(const IPropertyList* other, const IPropertyList* ignore) const = 0;
  virtual IPropertyList* FindNode(const char* name) = 0;
  virtual IPropertyList* GetNodeAt(int index) = 0;
  virtual void AppendNode(IPropertyList* node) = 0;
  virtual void RemoveNode(IPropertyList* node) = 0;
  virtual int CountNodes() const = 0;
  virtual IPropertyItem* GetFirstItem() const = 0;
  virtual IPropertyList* GetFirstChild() const = 0;
  virtual void SetNext(IPropertyList* next) = 0;
  virtual void SetFirstChild(IPropertyList* child) = 0;
  virtual IPropertyList* GetNext() const = 0;
  virtual IPropertyList* Clone() const = 0;
  virtual void RemoveItem(IPropertyItem* item) = 0;
};

class CPropertyList : public IPropertyList {
 public:
  CPropertyList() = default;
  ~CPropertyList() override;
  CPropertyList(const CPropertyList&) = delete;
  CPropertyList& operator=(const CPropertyList&) = delete;

  void SetName(const char* name) override { name_ = name ? name : ""; }
  const char* GetName() const override { return name_ ? name_->c_str() : nullptr; }
  // Output 0; true with the value read as a long when the key exists and its
  // type is missing, empty, "integer" or "long".
  bool GetInteger(const char* key, long& value) const override;
  // Output PROPERTY_REAL_UNSET; true with the value read as a double when the
  // key exists and its type is missing, empty, "real" or "double".
  bool GetReal(const char* key, double& value) const override;
  // The first value of the key; false and the empty text when it is missing.
  bool GetValue(const char* key, std::string& value) const override;
  int CompareValues(const IPropertyList* other, const char* key) const override;
  void SetReal(const char* key, double value, bool replace, const char* type) override;
  void SetInteger(const char* key, int value, bool replace, const char* type) override;
  void SetLong(const char* key, long value, bool replace, const char* type) override;
  // With `replace` an existing item's value is replaced and its type kept;
  // otherwise a new item goes at the end, even when the key exists.
  void SetValue(const char* key, const char* value, bool replace, const char* type) override;
  void PrependValue(const char* key, const char* value, bool replace, const char* type) override;
  bool IsEqual(const IPropertyList* other, const IPropertyList* ignore) const override;
  IPropertyList* FindNode(const char* name) override;
  IPropertyList* GetNodeAt(int index) override;
  void AppendNode(IPropertyList* node) override;
  void RemoveNode(IPropertyList* node) override;
  int CountNodes() const override;
  IPropertyItem* GetFirstItem() const override { return items_.first; }
  IPropertyList* GetFirstChild() const override { return firstChild_; }
  void SetNext(IPropertyList* next) override { next_ = next; }
  void SetFirstChild(IPropertyList* child) override { firstChild_ = child; }
  IPropertyList* GetNext() const override { return next_; }
  IPropertyList* Clone() const override;
  void RemoveItem(IPropertyItem* item) override;

  // The first item whose name is the key, without regard to case.
  IPropertyItem* FindItem(const char* key) const;

 private:
  void AddItem(const char* key, const char* value, bool replace, const char* type, bool atFront);

  CPropertyItemList items_;
  IPropertyList* firstChild_ = nullptr;
  IPropertyList* next_ = nullptr;
  std::optional<std::string> name_;
};

// Deletes every node of a sibling chain, each with its items and children.
void DeleteNodeChain(IPropertyList* first);
void DeleteItemChain(IPropertyItem* first);
// A copy of every node of the chain, linked in the same order.
IPropertyList* CloneNodeChain(const IPropertyList* first);

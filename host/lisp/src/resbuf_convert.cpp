/*
 * Converts between Lisp values and the host's linked chains of result buffers. There are two
 * formats: the general one brackets lists with RTLB and RTLE, while the DXF one holds one group
 * code and its value per buffer. Towards the host, the Append functions add to a ChainBuilder,
 * whose finished chain then belongs to the caller. From the host, ReadValue and ReadList share a
 * cursor that moves along the chain, and the DXF functions go buffer by buffer. A value or buffer
 * type without a counterpart raises LispError.
 */
#include "lisp/resbuf_convert.h"

#include <cstdio>
#include <limits>
#include <string>

#include "lisp/error.h"
#include "lisp/printer.h"

namespace lisp {

namespace {

// Appends buffers to a chain; releases what it built unless handed over, so
// an error halfway leaks nothing.
class ChainBuilder {
 public:
  ChainBuilder() = default;
  ChainBuilder(const ChainBuilder&) = delete;
  ChainBuilder& operator=(const ChainBuilder&) = delete;
  ~ChainBuilder() { acutRelRb(head_); }

  // `tail_` points at the link to fill next: `head_` at first, then the last buffer's rbnext, so
  // the first buffer needs no special case. The new buffer is linked before its value is set,
  // which lets the destructor reach it if a later step throws.
  resbuf* Add(int restype) {
    resbuf* rb = acutNewRb(restype);
    if (!rb) throw LispError("out of memory");
    *tail_ = rb;
    tail_ = &rb->rbnext;
    return rb;
  }
  void AddString(int restype, const std::string& text) {
    resbuf* rb = Add(restype);
    // The chain owns its strings, so it gets a copy from the host's allocator and not a pointer
    // into the value.
    rb->resval.rstring = acad_strdup(text.c_str());
  }
  resbuf* Release() {
    resbuf* head = head_;
    head_ = nullptr;
    // Without this reset a later Add would still append to the chain that was given away.
    tail_ = &head_;
    return head;
  }

 private:
  resbuf* head_ = nullptr;
  resbuf** tail_ = &head_;
};

// Lists nested deeper than this have no result-buffer form: converting them
// would exhaust the stack.
constexpr int MAX_NESTING = 1000;

[[noreturn]] void ThrowTooDeep() { throw LispError("list nested too deeply for the host"); }

bool FitsShort(int32_t value) {
  return value >= std::numeric_limits<short>::min() && value <= std::numeric_limits<short>::max();
}

// A proper list of 2 or 3 numbers (only reals when `points` asks for that).
bool IsPointList(const Value& value, PointForm points) {
  // Rules out nil and dotted lists before the items are collected.
  if (!value.IsCons() || !value.IsProperList()) return false;
  std::vector<Value> items = value.Items();
  if (items.size() != 2 && items.size() != 3) return false;
  for (const Value& item : items) {
    bool fits = points == PointForm::RealsOnly ? item.IsReal() : item.IsNumber();
    if (!fits) return false;
  }
  return true;
}

// Expects two or three numbers. A missing third coordinate becomes 0.0, so (1 2) is stored as 1.0,
// 2.0, 0.0.
void FillPoint(resbuf* rb, const std::vector<Value>& items) {
  for (size_t i = 0; i < 3; ++i) rb->resval.rpoint[i] = i < items.size() ? items[i].AsNumber() : 0.0;
}

void AppendValue(const Value& value, PointForm points, int depth, ChainBuilder& chain);

void AppendList(const Value& list, PointForm points, int depth, ChainBuilder& chain) {
  if (depth > MAX_NESTING) ThrowTooDeep();
  // A point takes a single buffer without brackets. Its numbers come back as reals, which is why
  // the caller chooses through `points` whether integers may be treated this way.
  if (IsPointList(list, points)) {
    std::vector<Value> items = list.Items();
    FillPoint(chain.Add(items.size() == 2 ? RTPOINT : RT3DPOINT), items);
    return;
  }
  // As an example, ("a" . 5) becomes RTLB, RTSTR, RTDOTE, RTSHORT, RTLE.
  chain.Add(RTLB);
  const Value* cell = &list;
  // The loop follows the list and recursion follows the nesting, so a long flat list does not
  // reach the limit.
  for (; cell->IsCons(); cell = &cell->Cdr()) AppendValue(cell->Car(), points, depth + 1, chain);
  if (!cell->IsNil()) {
    chain.Add(RTDOTE);
    AppendValue(*cell, points, depth + 1, chain);
  }
  chain.Add(RTLE);
}

void AppendValue(const Value& value, PointForm points, int depth, ChainBuilder& chain) {
  switch (value.kind()) {
    case Kind::Nil: chain.Add(RTNIL); return;
    case Kind::Int:
      // Integers from -32768 to 32767 travel as RTSHORT, others, such as 40000, as RTLONG.
      if (FitsShort(value.AsInt())) chain.Add(RTSHORT)->resval.rint = static_cast<short>(value.AsInt());
      else chain.Add(RTLONG)->resval.rlong = value.AsInt();
      return;
    case Kind::Real: chain.Add(RTREAL)->resval.rreal = value.AsReal(); return;
    case Kind::String: chain.AddString(RTSTR, value.AsString()); return;
    case Kind::Symbol:
      // Apart from t, symbols have no buffer type and end in the error below.
      if (value.IsSymbol("t")) {
        chain.Add(RTT);
        return;
      }
      break;
    case Kind::Cons: AppendList(value, points, depth, chain); return;
    case Kind::Entity: {
      resbuf* rb = chain.Add(RTENAME);
      rb->resval.rlname[0] = value.AsEntity().id[0];
      rb->resval.rlname[1] = value.AsEntity().id[1];
      return;
    }
    case Kind::Selection: {
      resbuf* rb = chain.Add(RTPICKS);
      rb->resval.rlname[0] = value.AsSelection().id[0];
      rb->resval.rlname[1] = value.AsSelection().id[1];
      return;
    }
    case Kind::Function:
    case Kind::File: break;
  }
  throw LispError("bad argument type: cannot pass to the host: " + ToPrin1(value));
}

// A long can be wider than the 32 bits of a Lisp integer; such a value raises an error and is not
// cut off.
int32_t IntFromLong(long value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    throw LispError("integer out of range: " + std::to_string(value));
  return static_cast<int32_t>(value);
}

// `count` is 2 or 3, the number of coordinates the buffer type defines.
Value PointValue(const resbuf* rb, int count) {
  std::vector<Value> items;
  for (int i = 0; i < count; ++i) items.push_back(Value::Real(rb->resval.rpoint[i]));
  return Value::List(items);
}

// Reads the value that starts at *cursor and moves past it.
Value ReadValue(const resbuf*& cursor, int depth);

// Starts with the cursor just behind RTLB and leaves it behind the matching RTLE. If the chain
// ends first, the list ends there too.
Value ReadList(const resbuf*& cursor, int depth) {
  if (depth > MAX_NESTING) ThrowTooDeep();
  std::vector<Value> items;
  Value tail;
  while (cursor && cursor->restype != RTLE) {
    if (cursor->restype == RTDOTE) {
      cursor = cursor->rbnext;
      // The value after the dot becomes the tail; with nothing between RTDOTE and RTLE the tail
      // stays nil.
      if (cursor && cursor->restype != RTLE) tail = ReadValue(cursor, depth + 1);
      break;
    }
    items.push_back(ReadValue(cursor, depth + 1));
  }
  if (cursor && cursor->restype == RTLE) cursor = cursor->rbnext;
  // Builds from the last item back to the first, so a dotted tail ends up in the last cell.
  for (auto it = items.rbegin(); it != items.rend(); ++it) tail = Value::Cons(*it, std::move(tail));
  return tail;
}

Value ReadValue(const resbuf*& cursor, int depth) {
  const resbuf* rb = cursor;
  // Moved before the switch, because ReadList expects the cursor behind the opening bracket. The
  // cursor must not be null on entry.
  cursor = cursor->rbnext;
  switch (rb->restype) {
    case RTSHORT: return Value::Int(rb->resval.rint);
    case RTLONG: return Value::Int(IntFromLong(rb->resval.rlong));
    case RTREAL:
    case RTANG:
    case RTORINT: return Value::Real(rb->resval.rreal);
    // A null string pointer reads as "".
    case RTSTR: return Value::String(rb->resval.rstring ? rb->resval.rstring : "");
    case RTPOINT: return PointValue(rb, 2);
    case RT3DPOINT: return PointValue(rb, 3);
    case RTENAME: return Value::Entity(rb->resval.rlname);
    case RTPICKS: return Value::Selection(rb->resval.rlname);
    case RTT: return Value::True();
    case RTNIL:
    case RTNONE: return Value();
    case RTVOID: return Value::Quiet();
    case RTLB: return ReadList(cursor, depth);
    default: break;
  }
  // An RTLE or RTDOTE outside a list also ends here.
  throw LispError("unexpected result buffer type " + std::to_string(rb->restype));
}

// ---- DXF group-code lists ----------------------------------------------------

constexpr int X_DATA_START = -3;
// This group code carries an application's name and opens its groups.
constexpr int X_DATA_APPLICATION = 1001;

// Writes two hex digits per byte: the bytes 01 and FF give "01FF". The cast keeps a high byte from
// being extended to a negative int, which would print more digits.
std::string HexText(const ads_binary& binary) {
  std::string text;
  char digits[4];
  for (int i = 0; i < binary.clen; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(binary.buf[i]));
    text += digits;
  }
  return text;
}

// One group as (code . value), or (code x y z) for a point.
Value GroupValue(const resbuf* rb) {
  Value code = Value::Int(rb->restype);
  // The group code alone decides which member of the union holds the value.
  switch (acutValueKind(rb->restype)) {
    case ResbufValueKind::Real: return Value::Cons(code, Value::Real(rb->resval.rreal));
    // The code is put in front of the coordinate list, which gives (10 1.0 2.0 3.0) and not a pair
    // holding a list.
    case ResbufValueKind::Point: return Value::Cons(code, PointValue(rb, 3));
    case ResbufValueKind::Short: return Value::Cons(code, Value::Int(rb->resval.rint));
    case ResbufValueKind::Long: return Value::Cons(code, Value::Int(IntFromLong(rb->resval.rlong)));
    case ResbufValueKind::String: return Value::Cons(code, Value::String(rb->resval.rstring ? rb->resval.rstring : ""));
    case ResbufValueKind::Name: return Value::Cons(code, Value::Entity(rb->resval.rlname));
    case ResbufValueKind::Binary: return Value::Cons(code, Value::String(HexText(rb->resval.rbinary)));
    case ResbufValueKind::None: break;
  }
  // A code without a value becomes a list of one element.
  return Value::List({code});
}

// The groups after -3: ("APP" groups...) per application.
Value XDataValue(const resbuf* rb) {
  std::vector<Value> applications;
  std::vector<Value> current;
  // Closes the application being collected. At the first name nothing has been collected yet, and
  // the test avoids an empty entry.
  auto flush = [&]() {
    if (!current.empty()) applications.push_back(Value::List(current));
    current.clear();
  };
  for (; rb; rb = rb->rbnext) {
    if (rb->restype == X_DATA_APPLICATION) {
      flush();
      current.push_back(Value::String(rb->resval.rstring ? rb->resval.rstring : ""));
    } else {
      current.push_back(GroupValue(rb));
    }
  }
  // No further name follows the last application, so it is closed here. The groups 1001 "APP" and
  // 1070 with 5 give (-3 ("APP" (1070 . 5))).
  flush();
  return Value::Cons(Value::Int(X_DATA_START), Value::List(applications));
}

[[noreturn]] void ThrowBadGroup(const Value& group) { throw LispError("bad DXF group: " + ToPrin1(group)); }

// Each case checks the value before it adds a buffer, so the chain holds only groups that passed.
void AppendGroup(const Value& group, ChainBuilder& chain) {
  if (!group.IsCons() || !group.Car().IsInt()) ThrowBadGroup(group);
  int code = group.Car().AsInt();
  // The whole rest of the group: a single value for (40 . 2.5), the coordinate list for (10 1.0
  // 2.0).
  const Value& value = group.Cdr();
  switch (acutValueKind(code)) {
    case ResbufValueKind::Real:
      if (!value.IsNumber()) ThrowBadGroup(group);
      // Integers are accepted as well: (40 . 5) is stored as 5.0.
      chain.Add(code)->resval.rreal = value.AsNumber();
      return;
    case ResbufValueKind::Point: {
      // (10 x y z), (10 x y), or (10 . (x y z)), which is the same list.
      if (!IsPointList(value, PointForm::AnyNumbers)) ThrowBadGroup(group);
      FillPoint(chain.Add(code), value.Items());
      return;
    }
    case ResbufValueKind::Short:
      // A number that does not fit is refused, since the cast would change it silently.
      if (!value.IsInt() || !FitsShort(value.AsInt())) ThrowBadGroup(group);
      chain.Add(code)->resval.rint = static_cast<short>(value.AsInt());
      return;
    case ResbufValueKind::Long:
      if (!value.IsInt()) ThrowBadGroup(group);
      chain.Add(code)->resval.rlong = value.AsInt();
      return;
    case ResbufValueKind::String:
      if (!value.IsString()) ThrowBadGroup(group);
      chain.AddString(code, value.AsString());
      return;
    case ResbufValueKind::Name: {
      // Entity names and selection sets are both pairs of longs, and both are accepted for a group
      // that holds a name.
      const long* name = value.IsEntity()      ? value.AsEntity().id
                         : value.IsSelection() ? value.AsSelection().id
                                               : nullptr;
      if (!name) ThrowBadGroup(group);
      resbuf* rb = chain.Add(code);
      rb->resval.rlname[0] = name[0];
      rb->resval.rlname[1] = name[1];
      return;
    }
    // Binary groups can be read as hex text by GroupValue but are refused here.
    case ResbufValueKind::Binary:
    case ResbufValueKind::None: break;
  }
  ThrowBadGroup(group);
}

// The reverse of XDataValue: the -3 marker once, then for each application its name under 1001,
// followed by its groups.
void AppendXData(const Value& applications, ChainBuilder& chain) {
  chain.Add(X_DATA_START);
  for (const Value& application : applications.Items()) {
    if (!application.IsCons() || !application.Car().IsString()) ThrowBadGroup(application);
    chain.AddString(X_DATA_APPLICATION, application.Car().AsString());
    for (const Value& group : application.Cdr().Items()) AppendGroup(group, chain);
  }
}

}  // namespace

namespace {
// Has to accept the same values as AppendValue, limit included: SyncVariables relies on it to
// decide what it can convert without an exception.
bool HasResbufForm(const Value& value, int depth) {
  switch (value.kind()) {
    case Kind::Symbol: return value.IsSymbol("t");
    case Kind::Function:
    case Kind::File: return false;
    case Kind::Cons: {
      if (depth > MAX_NESTING) return false;
      const Value* cell = &value;
      for (; cell->IsCons(); cell = &cell->Cdr())
        if (!HasResbufForm(cell->Car(), depth + 1)) return false;
      // The tail is nil for a proper list, which passes; a dotted tail is tested like an element.
      return HasResbufForm(*cell, depth + 1);
    }
    default: return true;
  }
}
}  // namespace

bool HasResbufForm(const Value& value) { return HasResbufForm(value, 0); }

// The caller owns the chain. If a part cannot be converted, the exception leaves nothing behind,
// as the builder releases what it has.
resbuf* ToResbuf(const Value& value, PointForm points) {
  ChainBuilder chain;
  AppendValue(value, points, 0, chain);
  return chain.Release();
}

// The values follow each other without brackets, as an argument list does. No values give a null
// chain.
resbuf* ToResbufChain(const std::vector<Value>& values, PointForm points) {
  ChainBuilder chain;
  for (const Value& value : values) AppendValue(value, points, 0, chain);
  return chain.Release();
}

// The reverse of ToResbufChain; a null chain gives an empty vector.
std::vector<Value> FromResbufChain(const resbuf* chain) {
  std::vector<Value> values;
  const resbuf* cursor = chain;
  while (cursor) values.push_back(ReadValue(cursor, 0));
  return values;
}

// A function may return several values without brackets, and these become one list: RTSHORT 1 and
// RTSHORT 2 give (1 2). No buffer at all gives nil, and a single value is returned as it is.
Value ResultFromResbuf(const resbuf* chain) {
  std::vector<Value> values = FromResbufChain(chain);
  if (values.empty()) return Value();
  if (values.size() == 1) return values.front();
  return Value::List(values);
}

Value FromDxfChain(const resbuf* chain) {
  std::vector<Value> groups;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    if (rb->restype == X_DATA_START) {
      // XDataValue reads to the end of the chain, so the loop has to stop afterwards or those
      // groups would appear twice.
      groups.push_back(XDataValue(rb->rbnext));
      break;
    }
    groups.push_back(GroupValue(rb));
  }
  return Value::List(groups);
}

resbuf* ToDxfChain(const Value& list) {
  if (!list.IsList()) ThrowBadArgumentType("listp", list);
  ChainBuilder chain;
  for (const Value& group : list.Items()) {
    // The rest of a -3 group is a list of applications and not a value, so AppendGroup cannot
    // handle it.
    if (group.IsCons() && group.Car().IsInt() && group.Car().AsInt() == X_DATA_START) AppendXData(group.Cdr(), chain);
    else AppendGroup(group, chain);
  }
  return chain.Release();
}

}  // namespace lisp

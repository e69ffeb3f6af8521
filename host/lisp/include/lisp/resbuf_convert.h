// Values to and from the host's result buffers. Integers that fit 16 bits
// travel as RTSHORT, others as RTLONG; reals as RTREAL; strings as RTSTR; nil
// as RTNIL and T as RTT; entity names and selection sets as RTENAME and
// RTPICKS; lists as RTLB ... RTLE with RTDOTE before the tail of a dotted
// pair. Every buffer comes from the host allocator; the caller releases the
// chains it receives with acutRelRb.
#pragma once

#include <vector>

#include "arx/ads.h"
#include "lisp/value.h"

namespace lisp {

// Owns a chain and releases it with acutRelRb.
class OwnedChain {
 public:
  explicit OwnedChain(resbuf* chain = nullptr) : chain_(chain) {}
  ~OwnedChain() {
    if (chain_) acutRelRb(chain_);
  }
  OwnedChain(const OwnedChain&) = delete;
  OwnedChain& operator=(const OwnedChain&) = delete;
  resbuf* get() const { return chain_; }
  resbuf** receive() { return &chain_; }  // for the host functions that hand out a chain

 private:
  resbuf* chain_;
};

// Which lists travel as points (RTPOINT for two numbers, RT3DPOINT for three).
enum class PointForm {
  AnyNumbers,  // arguments and results: every list of 2 or 3 numbers
  RealsOnly,   // stored variables: only lists of reals, so the value reads back unchanged
};

// False for values that have no result-buffer form: symbols other than T,
// functions, files, lists nested too deeply.
bool HasResbufForm(const Value& value);

// One value as a chain (a single buffer, or RTLB ... RTLE); throws LispError
// for a value without a result-buffer form.
resbuf* ToResbuf(const Value& value, PointForm points);
// Several values, one after the other, as one chain (nullptr for none).
resbuf* ToResbufChain(const std::vector<Value>& values, PointForm points);

// The values of a chain, in order.
std::vector<Value> FromResbufChain(const resbuf* chain);
// A function's result: the single value of the chain, a list when it holds
// several, nil for RTNONE or an empty chain; RTVOID prints nothing.
Value ResultFromResbuf(const resbuf* chain);

// Entity lists: a DXF group-code chain (what acdbEntGet gives) as an
// association list ((0 . "LINE") (10 x y z) ... (-3 ("APP" (1000 . "x")))),
// and back (for acdbEntMod, acdbEntMake and selection filters).
Value FromDxfChain(const resbuf* chain);
resbuf* ToDxfChain(const Value& list);

}  // namespace lisp

// Helpers of the host's tests: LISP values as text, module calls, the test
// modules' folder, and the fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "arx/ads.h"
#include "arx/host.h"
#include "arx_test/host_test.h"

namespace arx_test {

struct ResbufRelease {
  void operator()(resbuf* list) const { acutRelRb(list); }
};
using Resbuf = std::unique_ptr<resbuf, ResbufRelease>;

// A LISP value as text: (1 "two" 2.5 T nil), points as <1 2 3>, names as <ename 7 8>.
inline std::string Describe(const resbuf* rb) {
  std::string text;
  auto add = [&text](const std::string& token) {
    if (!text.empty() && text.back() != '(' && token != ")") text += ' ';
    text += token;
  };
  char buffer[128];
  for (; rb; rb = rb->rbnext) {
    switch (rb->restype) {
      case RTSHORT: add(std::to_string(rb->resval.rint)); break;
      case RTLONG: add(std::to_string(rb->resval.rlong) + "L"); break;
      case RTREAL:
        std::snprintf(buffer, sizeof buffer, "%g", rb->resval.rreal);
        add(buffer);
        break;
      case RTSTR: add("\"" + std::string(rb->resval.rstring ? rb->resval.rstring : "") + "\""); break;
      case RTENAME:
      case RTPICKS:
        add(std::string(rb->restype == RTENAME ? "<ename " : "<picks ") + std::to_string(rb->resval.rlname[0]) + " " +
            std::to_string(rb->resval.rlname[1]) + ">");
        break;
      case RTPOINT:
      case RT3DPOINT:
        std::snprintf(buffer, sizeof buffer, rb->restype == RTPOINT ? "<%g %g>" : "<%g %g %g>", rb->resval.rpoint[0],
                      rb->resval.rpoint[1], rb->resval.rpoint[2]);
        add(buffer);
        break;
      case RTLB: add("("); break;
      case RTLE: add(")"); break;
      case RTDOTE: add("."); break;
      case RTNIL: add("nil"); break;
      case RTT: add("T"); break;
      case RTVOID: add("<void>"); break;
      case RTNONE: add("<none>"); break;
      default: add("<" + std::to_string(rb->restype) + ">"); break;
    }
  }
  return text;
}

// Calls a module function in the current document; the value is released by the holder.
inline int Call(const std::string& name, const resbuf* args, Resbuf& value) {
  resbuf* result = nullptr;
  int status = arx::CallModuleFunction(name, args, &result);
  value.reset(result);
  return status;
}

inline std::string TestModule(const std::string& name) { return std::string(ARX_TEST_MODULE_DIR) + "/" + name; }

}  // namespace arx_test

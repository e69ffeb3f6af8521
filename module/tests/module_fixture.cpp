/*
 * Loads the module into the test process, calls its LISP function as a drawing session would, and
 * turns the value returned into text that a test can compare. Set-up runs from the base fixture
 * outwards: the command table is emptied, the module loaded, the input queue attached and the
 * allocation count noted. Derived fixtures add their commands only after that. Tear-down detaches
 * the queue and unloads the module before the base fixture finishes.
 */
#include "module_fixture.h"

#include <cstdlib>
#include <cstdio>

#include "prompting/smart_prompting.h"

std::string DescribeLisp(const resbuf* value) {
  std::string text;
  char buffer[128];
  for (; value; value = value->rbnext) {
    // No space at the start, after "(" or before ")": RTLB, 1, "two", RTLE becomes (1 "two").
    if (!text.empty() && text.back() != '(' && value->restype != RTLE) text += ' ';
    switch (value->restype) {
      case RTSHORT: text += std::to_string(value->resval.rint); break;
      case RTLONG: text += std::to_string(value->resval.rlong); break;
      case RTREAL:
        std::snprintf(buffer, sizeof buffer, "%g", value->resval.rreal);
        text += buffer;
        break;
      case RTSTR: text += "\"" + std::string(value->resval.rstring) + "\""; break;
      case RTENAME:
        text +=
            "<ename " + std::to_string(value->resval.rlname[0]) + " " + std::to_string(value->resval.rlname[1]) + ">";
        break;
      case RTLB: text += "("; break;
      case RTLE: text += ")"; break;
      case RTNIL: text += "nil"; break;
      case RTNONE: text += "<none>"; break;
      default: text += "<" + std::to_string(value->restype) + ">"; break;
    }
  }
  return text;
}

void ModuleFixture::SetUp() {
  HostFixture::SetUp();
  // Commands put into the table before this point are lost, so derived fixtures call this SetUp
  // first.
  GisCommands() = GisCommandTable{};
  std::string error;
  ASSERT_TRUE(arx::LoadModuleEntry("geoatt.arx", acrxEntryPoint, &error)) << error;
  arx::SetInputSource(&input_);
  arx::ClearTranscript();
  // Counted after the load, so what the module allocates while loading is not taken for a leak.
  allocationsBefore_ = arx::LiveAllocationCount();
}

void ModuleFixture::TearDown() {
  // The queue is a member of the fixture and must not stay attached once the fixture is gone.
  arx::SetInputSource(nullptr);
  arx::UnloadModule("geoatt.arx");
  GisCommands() = GisCommandTable{};
  HostFixture::TearDown();
}

// Takes ownership of the arguments and frees them whether or not the call succeeds. A successful
// call without a value gives an empty text, a failed one "<call failed>".
std::string ModuleFixture::Call(resbuf* arguments) {
  resbuf* value = nullptr;
  int status = arx::CallModuleFunction("kf:gis_smart_prompting", arguments, &value);
  acutRelRb(arguments);
  std::string text = status == RTNORM ? DescribeLisp(value) : "<call failed>";
  acutRelRb(value);
  return text;
}

resbuf* ModuleFixture::PromptingArguments(const char* folder, const std::string& templatePath,
                                          const std::string& outputPath, const char* key, const ads_name entity,
                                          const char* feature, short showsForm) {
  return acutBuildList(RTSHORT, 1, RTSTR, folder, RTSTR, templatePath.c_str(), RTSTR, outputPath.c_str(), RTSTR,
                       "PT_ID", RTSTR, key, RTREAL, 1.0, RTREAL, 2.0, RTREAL, 3.0, RTENAME, entity, RTSTR, feature,
                       RTSHORT, showsForm, 0);
}

void ModuleFixture::MakeLine(ads_name line) {
  ads_point start = {0, 0, 0};
  ads_point end = {1, 1, 0};
  // A failed ASSERT leaves only this helper; the calling test or SetUp goes on.
  ASSERT_EQ(MakeEntity("LINE", acutBuildList(8, "0", 10, start, 11, end, 0), line), RTNORM);
}

void PromptingOperationFixture::SetUp() {
  ModuleFixture::SetUp();
  ::setenv("GEOATT_REGISTRY_FILE", PathOf("registry.reg").c_str(), 1);
  // Set after the base SetUp, which empties the table.
  GisCommands().runSmartPrompting = RunSmartPrompting;
  MakeLine(line_);
}

void PromptingOperationFixture::TearDown() {
  ::unsetenv("GEOATT_REGISTRY_FILE");
  ModuleFixture::TearDown();
}

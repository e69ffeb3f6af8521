#include <string>
#include <vector>

#include "host_test_support.h"

using arx_test::Describe;
using arx_test::HostTest;

namespace {

using HostCommands = HostTest;

TEST_F(HostCommands, RegenAndZoomSucceed) {
  arx::Document* document = arx::NewDocument();
  ads_point centre{10, 20, 0};
  EXPECT_EQ(acedCommand(RTSTR, "_.REGEN", RTNONE), RTNORM);
  EXPECT_EQ(acedCommand(RTSTR, "_.ZOOM", RTSTR, "_E", RTNONE), RTNORM);
  EXPECT_EQ(acedCommand(RTSTR, "_.ZOOM", RTSTR, "_C", RT3DPOINT, centre, RTREAL, 25.0, 0), RTNORM);
  arx::View view = arx::DocumentView(document);
  EXPECT_DOUBLE_EQ(view.centre[0], 10);
  EXPECT_DOUBLE_EQ(view.centre[1], 20);
  EXPECT_DOUBLE_EQ(view.height, 25);
  EXPECT_EQ(acedCommand(RTSTR, "_.ZOOM", RTSTR, "_C", RTSTR, "here", 0), RTERROR);
  EXPECT_EQ(acedCommand(RTNONE), RTNORM) << "nothing to run";
  EXPECT_TRUE(arx::Transcript().empty());
}

TEST_F(HostCommands, UnknownCommandIsReported) {
  EXPECT_EQ(acedCommand(RTSTR, "_.FROB", RTSTR, "x", RTNONE), RTERROR);
  EXPECT_NE(arx::Transcript().find("Unknown command \"_.FROB\""), std::string::npos);
  EXPECT_EQ(acedCommand(RTSHORT, 1, RTNONE), RTERROR) << "a command starts with its name";
}

TEST_F(HostCommands, RegisteredCommandGetsTheArgumentsAfterItsName) {
  std::vector<std::string> calls;
  arx::RegisterHostCommand("_.LAYER", [&calls](const resbuf* args) {
    calls.push_back(Describe(args));
    return RTNORM;
  });
  EXPECT_TRUE(arx::IsHostCommand("layer"));
  EXPECT_TRUE(arx::IsHostCommand("._Layer"));
  ads_point origin{0, 0, 0};
  EXPECT_EQ(acedCommand(RTSTR, "_.LAYER", RTSTR, "_M", RTSTR, "Walls", RTSTR, "_C", RTSHORT, 3,
                        RTSTR, "Walls", RTSTR, "", RTNONE),
            RTNORM);
  EXPECT_EQ(acedCommand(RTSTR, "layer", RT3DPOINT, origin, RTNONE), RTNORM);
  arx_test::Resbuf list(acutBuildList(RTSTR, "LAYER", RTSTR, "_T", 0));
  EXPECT_EQ(acedCmd(list.get()), RTNORM);
  EXPECT_EQ(calls, (std::vector<std::string>{"\"_M\" \"Walls\" \"_C\" 3 \"Walls\" \"\"", "<0 0 0>",
                                             "\"_T\""}));

  arx::RegisterHostCommand("LAYER", [](const resbuf*) { return RTCAN; });
  EXPECT_EQ(acedCommand(RTSTR, "_.LAYER", RTNONE), RTCAN) << "registering again replaces";
  arx::RegisterHostCommand("LAYER", [](const resbuf*) { return RTNORM; });
}

}  // namespace

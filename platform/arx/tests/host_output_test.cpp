/*
 * Checks what the host shows and reports: printed text, alerts, the progress meter, the mapping
 * from pixels to the drawing, the user coordinate system and the window handles. Output passes
 * through hooks that the tests install, and is compared with the state the host records itself.
 * The hooks capture local variables by reference, so each test clears its hook before it returns.
 */
#include <string>
#include <vector>

#include "host_test_support.h"

using arx_test::HostTest;

namespace {

using Output = HostTest;

TEST_F(Output, PrintfGoesToTheSinkAndTheTranscript) {
  std::string sink;
  arx::SetOutputSink([&sink](const std::string& text) { sink += text; });
  // acutPrintf returns the length of the formatted text, so the expected result is spelled out and
  // measured.
  std::string printed = "\nError: unable to read file a.mdb (7, 1.500)";
  EXPECT_EQ(acutPrintf("\nError: unable to read file %s (%d, %.3f)", "a.mdb", 7, 1.5),
            static_cast<int>(printed.size()));
  EXPECT_EQ(acedPrompt("\nPrompt: "), RTNORM);
  acdbFail("\nAutomation call failed");
  std::string expected = printed + "\nPrompt: \nAutomation call failed";
  EXPECT_EQ(sink, expected);
  EXPECT_EQ(arx::Transcript(), expected);
  // Long enough to overrun a small fixed buffer; the text must come through uncut.
  std::string longText(10000, 'x');
  EXPECT_EQ(acutPrintf("%s", longText.c_str()), 10000);
  EXPECT_EQ(arx::Transcript().size(), expected.size() + 10000);
  arx::ClearTranscript();
  EXPECT_TRUE(arx::Transcript().empty());
  arx::SetOutputSink(nullptr);
}

TEST_F(Output, AlertsAreRecordedAndShown) {
  std::vector<std::string> shown;
  arx::SetAlertHandler([&shown](const std::string& text) { shown.push_back(text); });
  EXPECT_EQ(acedAlert("no active instance"), RTNORM);
  // A null text is refused and leaves no trace, as both lists below hold just the first alert.
  EXPECT_EQ(acedAlert(nullptr), RTERROR);
  EXPECT_EQ(arx::Alerts(), std::vector<std::string>{"no active instance"});
  EXPECT_EQ(shown, std::vector<std::string>{"no active instance"});
  arx::ClearAlerts();
  EXPECT_TRUE(arx::Alerts().empty());
  arx::SetAlertHandler(nullptr);
}

TEST_F(Output, ProgressMeterStateAndHook) {
  std::vector<int> positions;
  arx::SetProgressMeterHook(
      [&positions](const arx::ProgressMeter& m) { positions.push_back(m.active ? m.position : -1); });
  EXPECT_EQ(acedSetStatusBarProgressMeterPos(3), -1) << "no meter yet";
  EXPECT_EQ(acedSetStatusBarProgressMeter("Exporting", 0, 10), 0);
  EXPECT_EQ(arx::ProgressMeterState().label, "Exporting");
  EXPECT_EQ(acedSetStatusBarProgressMeterPos(4), 0);
  EXPECT_EQ(acedSetStatusBarProgressMeterPos(40), 0);
  EXPECT_EQ(arx::ProgressMeterState().position, 10) << "kept within the range";
  acedRestoreStatusBar();
  EXPECT_FALSE(arx::ProgressMeterState().active);
  EXPECT_EQ(acedSetStatusBarProgressMeter("bad", 5, 1), -1);
  // 0 comes from the start, 4 from the first move, 10 from the move to 40 cut to the range, and -1
  // from the restore. The two refused calls, one with no meter and one with its range reversed, do
  // not reach the hook.
  EXPECT_EQ(positions, (std::vector<int>{0, 4, 10, -1}));
  arx::SetProgressMeterHook(nullptr);
}

using View = HostTest;

TEST_F(View, PixelsMapToTheWorldThroughTheView) {
  arx::Document* document = arx::NewDocument();
  arx::View view;
  view.centre[0] = 100;
  view.centre[1] = 200;
  view.height = 50;
  view.pixelWidth = 800;
  view.pixelHeight = 500;
  arx::SetDocumentView(document, view);
  EXPECT_EQ(acedGetWinNum(400, 250), 1);
  // Pixels count from 0, so with a width of 800 the last column is 799 and 800 lies outside.
  EXPECT_EQ(acedGetWinNum(800, 0), 0);
  ads_point world;
  ASSERT_EQ(acedCoordFromPixelToWorld(1, 400, 250, world), RTNORM);
  EXPECT_DOUBLE_EQ(world[0], 100);
  EXPECT_DOUBLE_EQ(world[1], 200);
  // One pixel is 50 / 500 = 0.1 units. The corner is 400 pixels left of the centre, 100 - 40 = 60,
  // and 250 above it, 200 + 25 = 225, because pixel rows count downwards while Y grows upwards.
  ASSERT_EQ(acedCoordFromPixelToWorld(1, 0, 0, world), RTNORM);
  EXPECT_DOUBLE_EQ(world[0], 60);
  EXPECT_DOUBLE_EQ(world[1], 225);
  EXPECT_EQ(acedCoordFromPixelToWorld(0, 0, 0, world), RTERROR);
  arx::View bad;
  bad.height = 0;
  arx::SetDocumentView(document, bad);
  EXPECT_DOUBLE_EQ(arx::DocumentView(document).height, 50) << "an empty view is refused";
}

TEST_F(View, UcsIsTheWcsUntilSet) {
  arx::NewDocument();
  ads_point from{3, 4, 5}, to;
  ASSERT_EQ(acdbWcs2Ucs(from, to, false), RTNORM);
  EXPECT_DOUBLE_EQ(to[0], 3);
  EXPECT_DOUBLE_EQ(to[2], 5);

  ads_point origin{10, 0, 0}, xAxis{0, 2, 0}, yAxis{-1, 0, 0};
  // The X axis has length 2 and has to be normalised; otherwise the result of 1 below would come
  // out scaled.
  ASSERT_TRUE(arx::SetUcs(origin, xAxis, yAxis));
  ads_point wcs{10, 1, 0};
  ASSERT_EQ(acdbWcs2Ucs(wcs, to, false), RTNORM);
  // Less the origin, the point is (0, 1, 0), which lies one unit along the X axis (0, 1, 0) and
  // none along Y.
  EXPECT_NEAR(to[0], 1, 1e-12);
  EXPECT_NEAR(to[1], 0, 1e-12);
  ASSERT_EQ(acdbWcs2Ucs(wcs, to, true), RTNORM) << "a vector ignores the origin";
  EXPECT_NEAR(to[0], 1, 1e-12);
  // Without the origin taken off, (10, 1, 0) projects to 1 on the X axis and to -10 on the Y axis
  // (-1, 0, 0).
  EXPECT_NEAR(to[1], -10, 1e-12);
  ads_point back;
  ASSERT_EQ(acdbUcs2Wcs(to, back, true), RTNORM);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], wcs[i], 1e-12);
  ads_point parallel{0, 4, 0};
  // Parallel axes span no plane, so they are refused.
  EXPECT_FALSE(arx::SetUcs(origin, xAxis, parallel));
  arx::ResetUcs();
  ASSERT_EQ(acdbWcs2Ucs(wcs, to, false), RTNORM);
  EXPECT_DOUBLE_EQ(to[0], 10);
}

TEST_F(View, WindowHandlesAreDistinctAndReplaceable) {
  void* main = adsw_acadMainWnd();
  void* doc = adsw_acadDocWnd();
  EXPECT_NE(main, nullptr);
  EXPECT_NE(doc, nullptr);
  EXPECT_NE(main, doc);
  EXPECT_NE(acedGetAcadDockCmdLine(), main);
  // Only the addresses matter: they serve as three distinct handles.
  int a, b, c;
  arx::SetHostWindows(&a, &b, &c);
  EXPECT_EQ(adsw_acadMainWnd(), &a);
  EXPECT_EQ(adsw_acadDocWnd(), &b);
  EXPECT_EQ(acedGetAcadDockCmdLine(), &c);
  // Nulls bring the default handles back, and the host no longer holds addresses of locals that
  // are about to end.
  arx::SetHostWindows(nullptr, nullptr, nullptr);
  EXPECT_EQ(adsw_acadMainWnd(), main);
}

}  // namespace

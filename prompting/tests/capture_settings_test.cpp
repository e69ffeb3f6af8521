// The camera's "Settings" dialog over the in-process capture module: the
// four kinds of reply, the X and Y pairs, the saved choices; and the reply
// and settings texts on their own.
#include "prompting/capture_settings.h"

#include "capture_stand_in.h"
#include "image_rows_fixture.h"
#include "prompting/capture.h"
#include "test_support/dialog_reading.h"

namespace {

using test_support::ItemText;
using test_support::ListItems;

using Settings = CCaptureSettingsDlg;

// A test plants the module's replies by query number, presses the buttons that ask for them, and
// compares the lists, the boxes and the setting saved by OK. Queries 1 and 2 give the X and Y of
// the resolutions, 3 and 4 those of the scalings, 5 the brightness and 6 the contrast.
class CaptureSettings : public ImageRowsTest {
 protected:
  void SetUp() override {
    ImageRowsTest::SetUp();
    ASSERT_TRUE(capture_test::Load());
  }

  void TearDown() override {
    capture_test::Unload();
    ImageRowsTest::TearDown();
  }

  // Has to be called before the button that sends the query is clicked. A later reply for the same
  // query replaces the earlier one.
  static void Reply(int query, const char* reply) { capture_test::State().replies[query] = reply; }

  // Runs the dialog with `actions`, then OK; the saved settings.
  std::string RunThenOk(std::function<void(CDialog&)> actions) {
    // The references stay valid because the queued action runs inside DoModal, before this method
    // returns.
    prompting_.Then([&](CDialog& dialog) {
      actions(dialog);
      Click(dialog, IDOK);
    });
    // A new dialog for each run, so a second run starts again with the unfilled lists and has to
    // query before it can select.
    Settings dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(prompting_.ErrorText(), "");
    return ReadModuleSetting(SETTING_CAPTURE_SETTINGS).str();
  }
};

}  // namespace

TEST_F(CaptureSettings, TheListsWaitForTheirButtonsAndOkAloneChangesNothing) {
  std::vector<std::string> hint;
  // Starts as true so that the check below fails if the action never ran.
  bool enabled = true;
  std::vector<std::string> texts;
  std::string caption;
  std::string saved = RunThenOk([&](CDialog& dialog) {
    CString title;
    dialog.GetWindowText(title);
    caption = title.str();
    // The four buttons come first, then the labels, in the same order as the expected texts below.
    for (int id : {1004, 1005, 1006, 1007, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1065})
      texts.push_back(ItemText(dialog, id));
    EXPECT_NE(dialog.GetIcon(TRUE), nullptr);
    hint = ListItems(dialog, IDC_CAPTURE_CONTRAST_LIST);
    enabled = dialog.GetDlgItem(IDC_CAPTURE_RESOLUTION_LIST)->IsWindowEnabled();
    EXPECT_TRUE(dialog.GetDlgItem(IDC_CAPTURE_BRIGHTNESS_BOX)->GetStyle() & ES_READONLY);
  });
  EXPECT_EQ(caption, "Settings");
  EXPECT_EQ(texts,
            (std::vector<std::string>{"Return X x Y &Resolutions", "Return X x Y &Scalings",
                                      "Return &Brightness Values", "Return Co&ntrast Values",
                                      "Current X x Y resolution:", "Current X x Y scaling:", "Current brightness:",
                                      "Current Contrast:", "Resolutions:", "Scalings:", "Brightness:", "Contrast:"}));
  const DialogTemplate* resource = GetModuleInstance()->FindDialog(IDD_CAPTURE_SETTINGS);
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->rect, CRect(0, 0, 416, 183));
  EXPECT_EQ(hint, (std::vector<std::string>{"", "", "", "Press button", "to retreive the values!"}));
  EXPECT_FALSE(enabled);
  // OK without a choice saves four NULLs and not an empty text. CaptureArguments turns both into
  // the same six NULL values.
  EXPECT_EQ(saved, "NULL|NULL|NULL|NULL");
  // Opening the dialog and pressing OK must not query the camera. Only the buttons do.
  EXPECT_TRUE(capture_test::State().calls.empty());
}

TEST_F(CaptureSettings, AListedBrightnessIsSavedAsItsPosition) {
  // Kind 2 is a list: the count 3, the current position 1 counted from 0, then the values. The
  // current value is therefore 20, and choosing 30 saves position 2.
  Reply(5, "2|3|1|10|20|30");
  std::vector<std::string> items;
  std::string box;
  std::string saved = RunThenOk([&](CDialog& dialog) {
    Click(dialog, IDC_CAPTURE_RETURN_BRIGHTNESS);
    items = ListItems(dialog, IDC_CAPTURE_BRIGHTNESS_LIST);
    box = ItemText(dialog, IDC_CAPTURE_BRIGHTNESS_BOX);
    EXPECT_EQ(userinput::SelectItemText(dialog, IDC_CAPTURE_BRIGHTNESS_LIST, "30"), "");
  });
  EXPECT_EQ(items, (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_EQ(box, "20");
  EXPECT_EQ(saved, "NULL|NULL|2|NULL");
  EXPECT_EQ(capture_test::State().calls, std::vector<std::string>{"3 5"});
  // Entry 2 holds the choice as it is saved, a position, while entry 6 holds the current value as
  // text.
  EXPECT_EQ(g_captureSettings[2], "2");
  EXPECT_EQ(g_captureSettings[6], "20");
  // Picking the current value again keeps the camera's own.
  saved = RunThenOk([&](CDialog& dialog) {
    Click(dialog, IDC_CAPTURE_RETURN_BRIGHTNESS);
    // 30 is selected first so that going back to 20 is a real change, which must turn the choice
    // back into NULL.
    EXPECT_EQ(userinput::SelectItemText(dialog, IDC_CAPTURE_BRIGHTNESS_LIST, "30"), "");
    EXPECT_EQ(userinput::SelectItemText(dialog, IDC_CAPTURE_BRIGHTNESS_LIST, "20"), "");
  });
  EXPECT_EQ(saved, "NULL|NULL|NULL|NULL");
}

TEST_F(CaptureSettings, RepliesOfEveryKindFillTheListAndTheBox) {
  struct Case {
    const char* reply;
    std::vector<std::string> items;
    const char* box;
  } cases[] = {
      {"3|0|100|25|40|", {"0", "25", "50", "75", "100", "40"}, "40"},
      {"1|55.500", {"55.5"}, "55.5"},
      {"1|640.000000", {"640"}, "640"},
      {"2|2|0|1.50|7", {"1.5", "7"}, "1.5"},
      {"2|5|1|10|20", {"10", "20"}, "20"},  // fewer values than counted
      {"2|2|0|a|b|c", {"a", "b|c"}, "a"},   // the last one runs to the end
      {"3|0|100|0|40|", {"40"}, "40"},      // a step that does not advance
      {"3|0|100|-5||", {""}, ""},
      {"0|", {""}, ""},
      {"9|whatever", {""}, ""},
  };
  // Kind 1 is a single value, kind 2 a list, kind 3 a range of lowest, highest, step and current.
  // 0 to 100 by 25 gives five values, and the current 40, which is not among them, is added at the
  // end. Zeros at the end of a fraction are dropped, so 55.500 shows as 55.5. Kind 0 or an unknown
  // kind leaves one empty item.
  for (const Case& c : cases) {
    Reply(6, c.reply);
    std::vector<std::string> items;
    std::string box;
    RunThenOk([&](CDialog& dialog) {
      Click(dialog, IDC_CAPTURE_RETURN_CONTRAST);
      items = ListItems(dialog, IDC_CAPTURE_CONTRAST_LIST);
      box = ItemText(dialog, IDC_CAPTURE_CONTRAST_BOX);
      // The list starts disabled and is enabled by the query, even when the reply held no usable
      // value.
      EXPECT_TRUE(dialog.GetDlgItem(IDC_CAPTURE_CONTRAST_LIST)->IsWindowEnabled());
    });
    EXPECT_EQ(items, c.items) << c.reply;
    EXPECT_EQ(box, c.box) << c.reply;
  }
}

TEST_F(CaptureSettings, ARangedBrightnessIsSavedAsItsValue) {
  Reply(5, "3|0|100|25|40|");
  std::string saved = RunThenOk([&](CDialog& dialog) {
    Click(dialog, IDC_CAPTURE_RETURN_BRIGHTNESS);
    EXPECT_EQ(userinput::SelectItemText(dialog, IDC_CAPTURE_BRIGHTNESS_LIST, "75"), "");
  });
  // A range saves the value itself: 75, not its position 3. A listed brightness saves the
  // position, so the same number means different things depending on the kind of reply.
  EXPECT_EQ(saved, "NULL|NULL|75|NULL");
}

TEST_F(CaptureSettings, ResolutionsPairTheXAndYValuesAndAreSavedAsText) {
  // X and Y are paired by position, so 640 goes with 480 and so on. Both replies name position 1
  // as current, which makes 800x600 the current resolution.
  Reply(1, "2|3|1|640|800|1024");
  Reply(2, "2|3|1|480|600|768");
  Reply(3, "3|1|3|1|2|");
  Reply(4, "3|2|4|1|3|");
  std::vector<std::string> resolutions, scalings;
  std::string resolution, scaling;
  std::string saved = RunThenOk([&](CDialog& dialog) {
    Click(dialog, IDC_CAPTURE_RETURN_RESOLUTIONS);
    Click(dialog, IDC_CAPTURE_RETURN_SCALINGS);
    resolutions = ListItems(dialog, IDC_CAPTURE_RESOLUTION_LIST);
    scalings = ListItems(dialog, IDC_CAPTURE_SCALING_LIST);
    resolution = ItemText(dialog, IDC_CAPTURE_RESOLUTION_BOX);
    scaling = ItemText(dialog, IDC_CAPTURE_SCALING_BOX);
    EXPECT_EQ(userinput::SelectItemText(dialog, IDC_CAPTURE_RESOLUTION_LIST, "1024x768"), "");
    EXPECT_EQ(userinput::SelectItemText(dialog, IDC_CAPTURE_SCALING_LIST, "3x4"), "");
  });
  EXPECT_EQ(resolutions, (std::vector<std::string>{"640x480", "800x600", "1024x768"}));
  EXPECT_EQ(resolution, "800x600");
  // The ranges 1 to 3 and 2 to 4 pair up as 1x2, 2x3 and 3x4. The current pair 2x3 is listed first
  // and not repeated in its place.
  EXPECT_EQ(scalings, (std::vector<std::string>{"2x3", "1x2", "3x4"}));
  EXPECT_EQ(scaling, "2x3");
  // A pair is saved as its text even when it came from a list, where a brightness would be saved
  // as a position.
  EXPECT_EQ(saved, "1024x768|3x4|NULL|NULL");
  // Each button sends two queries, X before Y.
  EXPECT_EQ(capture_test::State().calls, (std::vector<std::string>{"3 1", "3 2", "3 3", "3 4"}));
  // The capture sends such a choice as its two values.
  std::array<CString, 6> values = CaptureArguments(saved.c_str());
  // The pairs are split at the x, and the two choices left alone stay NULL.
  EXPECT_EQ(std::vector<CString>(values.begin(), values.end()),
            (std::vector<CString>{"1024", "768", "3", "4", "NULL", "NULL"}));
}

TEST_F(CaptureSettings, FailedQueriesLeaveAnEnabledListAndTheBox) {
  struct Case {
    const char* x;
    const char* y;
  } cases[] = {
      {"2|2|0|640|800", "2|1|0|480"},  // counts differ
      {"3|1|3|1|2|", "3|1|9|1|2|"},    // ranges of different lengths
      {"1|640", "2|640"},              // kinds differ
      {"0|", "0|"},
      {nullptr, nullptr},  // no reply at all
  };
  // X and Y can only be paired when both replies have the same kind and the same number of values.
  // The ranges 1 to 3 and 1 to 9 give three against nine, so no pair is listed at all, not even
  // the first three.
  for (const Case& c : cases) {
    // Without this the last case would still find the replies planted by the case before it.
    capture_test::State().replies.clear();
    Reply(5, "1|50");
    if (c.x) Reply(1, c.x);
    if (c.y) Reply(2, c.y);
    std::vector<std::string> items, brightness;
    std::string box;
    RunThenOk([&](CDialog& dialog) {
      Click(dialog, IDC_CAPTURE_RETURN_RESOLUTIONS);
      items = ListItems(dialog, IDC_CAPTURE_RESOLUTION_LIST);
      box = ItemText(dialog, IDC_CAPTURE_RESOLUTION_BOX);
      EXPECT_TRUE(dialog.GetDlgItem(IDC_CAPTURE_RESOLUTION_LIST)->IsWindowEnabled());
      // A repeated query replaces the list.
      Click(dialog, IDC_CAPTURE_RETURN_BRIGHTNESS);
      Click(dialog, IDC_CAPTURE_RETURN_BRIGHTNESS);
      brightness = ListItems(dialog, IDC_CAPTURE_BRIGHTNESS_LIST);
    });
    // The hint text is gone as well: a failed query empties the list instead of leaving what was
    // there.
    EXPECT_TRUE(items.empty()) << (c.x ? c.x : "none");
    EXPECT_EQ(box, "");
    EXPECT_EQ(brightness, std::vector<std::string>{"50"});
  }
}

TEST_F(CaptureSettings, WithoutTheModuleTheBoxKeepsItsText) {
  Reply(5, "1|50");
  std::vector<std::string> items;
  std::string box;
  std::string saved = RunThenOk([&](CDialog& dialog) {
    Click(dialog, IDC_CAPTURE_RETURN_BRIGHTNESS);
    // The module goes away between two clicks on the same button. The second click must keep the
    // 50 from the first, unlike a loaded module that gives no reply, which empties the list.
    capture_test::Unload();
    Click(dialog, IDC_CAPTURE_RETURN_BRIGHTNESS);
    items = ListItems(dialog, IDC_CAPTURE_BRIGHTNESS_LIST);
    box = ItemText(dialog, IDC_CAPTURE_BRIGHTNESS_BOX);
  });
  EXPECT_EQ(items, std::vector<std::string>{"50"});
  EXPECT_EQ(box, "50");
  EXPECT_EQ(saved, "NULL|NULL|NULL|NULL");
}

TEST_F(CaptureSettings, EnterInACurrentBoxKeepsTheDialogOpen) {
  Reply(5, "1|50");
  // Starts as true so that the test also fails if the queued action never runs.
  bool endedInBox = true;
  prompting_.Then([&](CDialog& dialog) {
    EXPECT_EQ(userinput::Focus(dialog, IDC_CAPTURE_BRIGHTNESS_BOX), "");
    userinput::PressKey(dialog, VK_RETURN);
    // Read before the second Enter, which does end the dialog. That Enter on OK is also what lets
    // DoModal return.
    endedInBox = dialog.IsModalEnded();
    EXPECT_EQ(userinput::Focus(dialog, IDOK), "");
    userinput::PressKey(dialog, VK_RETURN);
  });
  Settings dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(endedInBox);
}

TEST(CaptureTexts, SettingsGiveSixValuesWithNullForTheMissingOnes) {
  struct Case {
    const char* settings;
    std::vector<CString> values;
  } cases[] = {
      {"", {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
      {"640x480|NULL|50|60", {"640", "480", "NULL", "NULL", "50", "60"}},
      {"NULL|NULL|NULL|NULL", {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
      {"x|1x|3|", {"NULL", "NULL", "1", "NULL", "3", "NULL"}},
      {"640x480", {"NULL", "NULL", "NULL", "NULL", "NULL", "640x480"}},
  };
  // In "x|1x|3|" a side of a pair that is empty becomes NULL by itself, so 1x gives 1 and NULL.
  // "640x480" has no bar, so the whole text counts as the last field and goes unsplit into the
  // sixth value.
  for (const Case& c : cases) {
    std::array<CString, 6> values = CaptureArguments(c.settings);
    EXPECT_EQ(std::vector<CString>(values.begin(), values.end()), c.values) << c.settings;
  }
}

TEST(CaptureTexts, NamePartsLoseSeparatorsAndDots) {
  EXPECT_EQ(SafeFileNamePart("TREE (A):1"), "TREE (A)_1");
  // One character becomes one underscore and runs are not merged: the two dots and the backslash
  // give three. Different names can thus end up the same, as a/b and a.b both give a_b.
  EXPECT_EQ(SafeFileNamePart("..\\a/b\tc*?"), "___a_b_c__");
  EXPECT_EQ(SafeFileNamePart("1204"), "1204");
}

TEST(CaptureTexts, AHugeRangeIsCutShort) {
  CaptureReply reply = ParseCaptureReply("3|0|2000000000|1|5|");
  // The range would give two billion values. The list stops after 1000 of them, 0 to 999.
  EXPECT_EQ(reply.values.size(), 1000u);
  EXPECT_EQ(reply.values.back(), "999");
  reply = ParseCaptureReply("3|2147483600|2147483647|40|5|");
  // 2147483640 plus the step 40 would pass the largest int, 2147483647, so the count has to stop
  // before adding. The current value 5 is not in values either: ParseCaptureReply returns the
  // steps alone.
  EXPECT_EQ(reply.values, (std::vector<CString>{"2147483600", "2147483640"})) << "no overflow past the maximum";
}

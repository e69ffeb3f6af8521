// Captures from the prompting dialog through an in-process capture module:
// the file names, the rows they fill, the JPEG conversion and what happens
// to the bitmap, the values sent from the saved settings, camera choice.
#include <filesystem>
#include <fstream>

#include "capture_stand_in.h"
#include "image_rows_fixture.h"
#include "prompting/capture.h"

namespace fs = std::filesystem;

namespace {

class CameraCapture : public ImageRowsTest {
 protected:
  void SetUp() override {
    ImageRowsTest::SetUp();
    // A failure here ends the setup and gtest skips the test body, so no test runs against a
    // module that did not load.
    ASSERT_TRUE(capture_test::Load());
  }

  void TearDown() override {
    capture_test::Unload();
    ImageRowsTest::TearDown();
  }

  static capture_test::StandIn& Module() { return capture_test::State(); }

  // ASSERT_TRUE returns from this helper only. The calling test goes on, with the failure
  // recorded.
  void UseFormat(const char* format) { ASSERT_TRUE(WriteModuleSetting(format, SETTING_IMAGE_FORMAT)); }

  // Captures `count` times (F2 the first time) and notes the image rows' captions.
  std::vector<std::string> Capture(int count = 1) {
    std::vector<std::string> captions;
    // The action is only queued here and runs inside RunSmartPrompting below, while captions is
    // still alive to be filled by reference.
    prompting_.Then([&, count](CDialog& dialog) {
      userinput::PressKey(dialog, VK_F2);
      // Starts at 1 because F2 made the first capture: Capture(2) is one key press and one click.
      for (int i = 1; i < count; ++i) Click(dialog, IDC_PROMPT_CAPTURE);
      // The image rows begin at row 2 and the last row counts too. A record without pictures
      // therefore gives an empty vector.
      for (int row = 2; row <= GridGetMaxRows(Grid(dialog)); ++row) captions.push_back(Caption(dialog, row));
      // The controls are locked during a capture, so both checks prove that they were released
      // afterwards.
      EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
      EXPECT_TRUE(CWnd::FromHandle(Grid(dialog))->IsWindowEnabled());
    });
    prompting_.Click(IDCANCEL);
    RunSmartPrompting();
    EXPECT_EQ(prompting_.ErrorText(), "");
    return captions;
  }

  // Tells an empty text from no text at all: "" means the variable holds an empty string, "<no
  // text>" that it is missing or of another type. The text is copied before the resbuf that
  // acedGetSym allocated is released.
  std::string PathVariable() const {
    resbuf* value = nullptr;
    acedGetSym("path_image_KGIS", &value);
    std::string text = value && value->restype == RTSTR ? value->resval.rstring : "<no text>";
    acutRelRb(value);
    return text;
  }
};

}  // namespace

TEST_F(CameraCapture, ABitmapCaptureIsKeptAsItWasWritten) {
  UseFormat("BMP");
  std::string target = PathOf("TREE_17_1.bmp");
  EXPECT_EQ(Capture(), std::vector<std::string>{target});
  EXPECT_EQ(Module().targets, std::vector<std::string>{target});
  CImageFile image;
  EXPECT_TRUE(image.Open(target.c_str()));
  EXPECT_EQ(image.GetWidth(), 64);
  EXPECT_EQ(PathVariable(), "") << "emptied after a capture that named its file";
  EXPECT_FALSE(fs::exists(PathOf("TREE_17_1.jpg")));
}

TEST_F(CameraCapture, AJpegCaptureReplacesItsBitmap) {
  UseFormat("JPG");
  EXPECT_EQ(Capture(), std::vector<std::string>{PathOf("TREE_17_1.jpg")});
  CImageFile jpeg;
  EXPECT_TRUE(jpeg.Open(PathOf("TREE_17_1.jpg").c_str()));
  EXPECT_EQ(ImageFormatOfPath(PathOf("TREE_17_1.jpg").c_str()), IMAGE_FORMAT_JPG);
  EXPECT_EQ(jpeg.GetHeight(), 48);
  EXPECT_FALSE(fs::exists(PathOf("TREE_17_1.bmp")));
}

// A picture unlinked from its row (Delete) keeps its file; a capture into
// that slot takes a name of its own.
TEST_F(CameraCapture, ACaptureNeverWritesOverAPictureAlreadyThere) {
  // A name counts as taken by either extension. With BMP chosen, an earlier TREE_17_1.jpg still
  // moves the new picture to TREE_17_1-2.bmp.
  for (const char* format : {"BMP", "JPG"}) {
    for (const char* earlier : {"TREE_17_1.bmp", "TREE_17_1.jpg"}) {
      // The four passes share one folder, so the files of the pass before must go or the suffix
      // would not be -2 again. Removing a file that does not exist is no error.
      fs::remove(PathOf("TREE_17_1.bmp"));
      fs::remove(PathOf("TREE_17_1.jpg"));
      fs::remove(PathOf("TREE_17_1-2.bmp"));
      fs::remove(PathOf("TREE_17_1-2.jpg"));
      std::string kept = PathOf(earlier);
      { std::ofstream(kept, std::ios::binary) << "the earlier picture"; }
      UseFormat(format);
      std::string expected = PathOf(std::string("TREE_17_1-2.") + (std::string(format) == "BMP" ? "bmp" : "jpg"));
      EXPECT_EQ(Capture(), std::vector<std::string>{expected}) << format << " " << earlier;
      EXPECT_EQ(ReadFile(kept), "the earlier picture") << format << " " << earlier;
      // The module is asked for a .bmp even when JPG is set, since the conversion comes after the
      // capture. The targets pile up over the passes, so only the last one belongs to this pass.
      EXPECT_EQ(Module().targets.back(), PathOf("TREE_17_1-2.bmp"));
    }
  }
}

TEST_F(CameraCapture, ABitmapThatCannotBecomeAJpegStaysInTheRow) {
  UseFormat("JPG");
  // A directory does not make the name count as taken: the capture keeps the plain TREE_17_1,
  // where a file would have led to TREE_17_1-2.
  fs::create_directories(PathOf("TREE_17_1.jpg"));  // no file can be written there
  EXPECT_EQ(Capture(), std::vector<std::string>{PathOf("TREE_17_1.bmp")});
  EXPECT_TRUE(fs::exists(PathOf("TREE_17_1.bmp")));
  EXPECT_NE(arx::Transcript().find("cannot be written as"), std::string::npos);
}

TEST_F(CameraCapture, TheRecordCannotChangeWhileThePictureIsTaken) {
  std::vector<int> enabled;
  CDialog* shown = nullptr;
  // The module calls this in the middle of a capture, that is inside the Click below. shown must
  // be set before that click.
  Module().whileTaking = [&] {
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (int id : {IDOK, IDCANCEL, static_cast<int>(IDC_PROMPT_NEW_IMAGE), static_cast<int>(IDC_PROMPT_UPDATE_IMAGE),
                   static_cast<int>(IDC_PROMPT_DELETE_IMAGE), static_cast<int>(IDC_PROMPT_FEATURE_COMBO),
                   static_cast<int>(IDC_PROMPT_CAPTURE), static_cast<int>(IDC_PROMPT_PICK_CAMERA),
                   static_cast<int>(IDC_PROMPT_GRID)})
      enabled.push_back(shown->GetDlgItem(id)->IsWindowEnabled());
  };
  prompting_.Then([&](CDialog& dialog) {
    shown = &dialog;
    Click(dialog, IDC_PROMPT_CAPTURE);
    EXPECT_TRUE(dialog.GetDlgItem(IDC_PROMPT_PICK_CAMERA)->IsWindowEnabled());
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  // Nine zeros, one for each control above, also prove that the hook ran exactly once. An empty
  // vector would mean that it never ran.
  EXPECT_EQ(enabled, std::vector<int>(9, 0));
}

TEST_F(CameraCapture, ABitmapTheModuleNamesElsewhereIsNeverDeleted) {
  UseFormat("JPG");
  fs::create_directories(PathOf("camera"));
  Module().picture = capture_test::Picture::Elsewhere;
  Module().elsewhere = PathOf("camera/shot.BMP");
  // The JPEG is written beside the bitmap the module named, with the extension replaced whatever
  // its case. The bitmap stays, unlike one written under the name the dialog asked for.
  EXPECT_EQ(Capture(), std::vector<std::string>{PathOf("camera/shot.jpg")});
  EXPECT_TRUE(fs::exists(PathOf("camera/shot.jpg")));
  EXPECT_TRUE(fs::exists(PathOf("camera/shot.BMP")));
  EXPECT_FALSE(fs::exists(PathOf("TREE_17_1.bmp")));
}

TEST_F(CameraCapture, CapturesFillTheFreeSlotFirstThenTakeTheNextNumber) {
  UseFormat("BMP");
  std::string a = MakeImage("a.jpg", 10, 10);
  std::string c = MakeImage("c.jpg", 10, 10);
  // Slot 2 is empty and slot 3 holds c, so the two captures take 2 and then 4. The number in the
  // file name is the slot's number.
  MakeRecord({a, "", c});
  EXPECT_EQ(Capture(2), (std::vector<std::string>{a, PathOf("TREE_17_2.bmp"), c, PathOf("TREE_17_4.bmp")}));
  EXPECT_EQ(Module().targets, (std::vector<std::string>{PathOf("TREE_17_2.bmp"), PathOf("TREE_17_4.bmp")}));
}

TEST_F(CameraCapture, NoPathFromTheModuleAddsNoRow) {
  struct Case {
    capture_test::Picture picture;
    const char* variableAfter;
  } cases[] = {{capture_test::Picture::EmptyPath, ""}, {capture_test::Picture::NoText, "<no text>"}};
  // An empty path leaves the variable as an empty string, while a result that is no text leaves it
  // without one. Neither may add a row.
  for (const Case& c : cases) {
    Module().picture = c.picture;
    EXPECT_TRUE(Capture().empty());
    EXPECT_EQ(PathVariable(), c.variableAfter);
  }
}

TEST_F(CameraCapture, TheSavedSettingsGiveTheSixValues) {
  struct Case {
    const char* settings;
    const char* call;
  } cases[] = {
      {"", "1 NULL NULL NULL NULL NULL NULL"},
      {"640x480|NULL|50|60", "1 640 480 NULL NULL 50 60"},
      {"NULL|2x3|2|NULL", "1 NULL NULL 2 3 2 NULL"},
      {"1|2", "1 NULL NULL NULL NULL NULL 2"},
  };
  // A call reads as request 1 followed by the six values. In "1|2" the text after the last bar
  // becomes the sixth value, and "1" has no x to split at, so the resolution stays NULL NULL.
  for (const Case& c : cases) {
    Module().calls.clear();
    // The case without settings writes nothing and so has to come first, before another case has
    // saved a text.
    if (*c.settings) {
      ASSERT_TRUE(WriteModuleSetting(c.settings, SETTING_CAPTURE_SETTINGS));
    }
    Capture();
    EXPECT_EQ(Module().calls, std::vector<std::string>{c.call}) << c.settings;
  }
}

TEST_F(CameraCapture, CapturedFilesAreNamedByFeatureKeyAndNumberInASafeForm) {
  UseFormat("BMP");
  SetArguments("7/../x");
  Capture();
  // The four characters "/../" each become an underscore, so the key cannot lead out of the
  // folder.
  EXPECT_EQ(Module().targets, std::vector<std::string>{PathOf("TREE_7____x_1.bmp")});
  // For a data source the pictures go to the last image folder, else the user folder.
  ReleaseMallocText(SmartPromptArgs.outputDatabase);
  SmartPromptArgs.outputDatabase = acad_strdup("ODBC;DSN=SURVEY");
  EXPECT_EQ(CaptureFolder(SmartPromptArgs.outputDatabase), (folder_ + "/").c_str());
  ASSERT_TRUE(WriteModuleSetting("/srv/pictures/", SETTING_LAST_IMAGE_FOLDER));
  EXPECT_EQ(CaptureFolder(SmartPromptArgs.outputDatabase), "/srv/pictures/");
  // The last image folder is still set here, yet a database file's own folder wins over it.
  EXPECT_EQ(CaptureFolder("/jobs/survey.mdb"), "/jobs/");
  EXPECT_EQ(CaptureTargetPath(CaptureFolder("/jobs/survey.mdb"), "TREE", "1204", 1), "/jobs/TREE_1204_1.bmp");
  // A path with backslashes keeps them, and the file name is joined on without a slash of the
  // other kind.
  EXPECT_EQ(CaptureTargetPath(CaptureFolder("D:\\Jobs\\survey.mdb"), "TREE", "1204", 1), "D:\\Jobs\\TREE_1204_1.bmp");
}

TEST_F(CameraCapture, WithoutTheModuleNothingHappens) {
  capture_test::Unload();
  MakeRecord({MakeImage("a.jpg", 10, 10)});
  std::vector<std::string> captions = Capture();
  EXPECT_EQ(captions, std::vector<std::string>{PathOf("a.jpg")});
  EXPECT_TRUE(prompting_.MessageBoxes().empty());
  EXPECT_TRUE(Module().calls.empty());
}

TEST_F(CameraCapture, PickCameraAsksTheModuleAndSetCameraOpensTheSettings) {
  prompting_.Then([&](CDialog& dialog) {
    Click(dialog, IDC_PROMPT_PICK_CAMERA);
    EXPECT_TRUE(dialog.GetDlgItem(IDC_PROMPT_CAPTURE)->IsWindowEnabled());
    Click(dialog, IDC_PROMPT_SET_CAMERA);
  });
  // The actions are queued in the order the dialogs close: Settings, opened by the click above,
  // and then the prompting dialog.
  prompting_.In(IDD_CAPTURE_SETTINGS).Click(IDCANCEL);
  prompting_.In(IDD_SMART_PROMPTING).Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  // Request 2 is the only call, so opening the settings asked the module for nothing.
  EXPECT_EQ(Module().calls, std::vector<std::string>{"2"});
  std::vector<std::string> captions;
  for (const auto& shown : prompting_.Dialogs()) captions.push_back(shown.caption.str());
  EXPECT_EQ(std::count(captions.begin(), captions.end(), "Settings"), 1);
  EXPECT_EQ(ReadModuleSetting(SETTING_CAPTURE_SETTINGS), "") << "Cancel writes nothing";
}

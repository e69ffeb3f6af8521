// The image rows of the prompting dialog: the picture frame, the counter,
// New / Update / Delete, the steps through the images, the label box, the
// format boxes and the save of the rows.
#include <filesystem>

#include "grid/gridinput.h"
#include "image_rows_fixture.h"

namespace {

using FeatureImages = ImageRowsTest;

// Appends the lowest byte first whatever the byte order of the machine: 70 in four bytes becomes
// 46 00 00 00 in hexadecimal.
void PutLittleEndian(std::string& bytes, unsigned value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 4 x 2 bitmap of 8 bits per pixel with a colour table of two entries.
std::string PalettedBitmap() {
  // The file size adds up the file header of 14 bytes, the info header of 40, two colour entries
  // of 4 and 8 pixel bytes, 70 in all. The pixels start after the colour table, at 62. A change to
  // the table or the picture size must be carried into both sums.
  std::string bytes = "BM";
  PutLittleEndian(bytes, 14 + 40 + 8 + 8, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 14 + 40 + 8, 4);
  // The info header opens with its own size, then the width of 4 and the height of 2.
  for (unsigned value : {40u, 4u, 2u}) PutLittleEndian(bytes, value, 4);
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, 8, 2);
  // No compression, 8 bytes of pixels, no resolution given, two colours used and no count of
  // important ones.
  for (unsigned value : {0u, 8u, 0u, 0u, 2u, 0u}) PutLittleEndian(bytes, value, 4);
  // A colour entry is stored as blue, green, red and a spare byte, so these two values are red and
  // blue.
  PutLittleEndian(bytes, 0x00FF0000, 4);
  PutLittleEndian(bytes, 0x000000FF, 4);
  // The explicit length is needed because the data begins with a zero byte, at which a plain C
  // string would end. Rows of a bitmap are padded to four bytes; a width of 4 at one byte per
  // pixel needs no padding.
  bytes += std::string("\0\1\0\1\1\0\1\0", 8);
  return bytes;
}

}  // namespace

// An image at least as wide as it is high takes the full width of 158: 640 x 480 gives 158 * 480 /
// 640 = 118.5, cut to 118. A taller one takes the height of 146: 146 * 480 / 640 = 109.5, cut to
// 109. The drawing leaves a border of one pixel on each side, hence 156x116 at 1,1.
TEST_F(FeatureImages, TheFrameTakesTheImagesShapeAndTheImageIsDrawnInsideIt) {
  struct Case {
    const char* name;
    int width, height;
    const char* frame;
    const char* drawing;
  } cases[] = {
      {"wide.jpg", 640, 480, "158x118", "Stretch 156x116 at 1,1"},
      {"tall.bmp", 480, 640, "109x146", "Stretch 107x144 at 1,1"},
      {"square.png", 500, 500, "158x158", "Stretch 156x156 at 1,1"},
  };
  for (const Case& c : cases) {
    // The output of the previous case is removed first, so that its record cannot show up in this
    // one.
    std::filesystem::remove(outputPath_);
    MakeRecord({MakeImage(c.name, c.width, c.height)});
    std::string frame, drawing, initialFrame;
    // The steps are queued before RunSmartPrompting and run while it has the dialog open. The
    // closing Click(IDCANCEL) lets it return, and the values noted through the references are
    // compared after that.
    prompting_.Then([&](CDialog& dialog) {
      frame = FrameSize(dialog);
      drawing = FrameDrawing(dialog);
    });
    prompting_.Click(IDCANCEL);
    RunSmartPrompting();
    EXPECT_EQ(prompting_.ErrorText(), "");
    EXPECT_EQ(frame, c.frame) << c.name;
    EXPECT_EQ(drawing, c.drawing) << c.name;
  }
}

TEST_F(FeatureImages, AColourTableIsRealizedBeforeTheImageIsDrawn) {
  std::string path = PathOf("paletted.bmp");
  WriteFile(path, PalettedBitmap());
  MakeRecord({path});
  std::vector<std::string> operations;
  std::string frame;
  prompting_.Then([&](CDialog& dialog) {
    // The operations are noted in the order of painting, because the order is what this test is
    // about: a palette has to be selected and realized before the drawing that relies on its
    // colours.
    for (const PaintRecord& record : Frame(dialog).painted) operations.push_back(record.operation.str());
    frame = FrameSize(dialog);
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(operations, (std::vector<std::string>{"SelectPalette", "RealizePalette", "StretchImage"}));
  // The 4 x 2 picture follows the same rule of shape: 158 * 2 / 4 = 79.
  EXPECT_EQ(frame, "158x79");
}

TEST_F(FeatureImages, AnUnreadableImageKeepsTheWholeBoxAndDrawsNothing) {
  std::string broken = PathOf("broken.jpg");
  WriteFile(broken, "not a picture");
  MakeRecord({broken});
  std::string frame, drawing, counter;
  prompting_.Then([&](CDialog& dialog) {
    frame = FrameSize(dialog);
    drawing = FrameDrawing(dialog);
    counter = Counter(dialog);
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  // Without a readable size there is no shape to follow, so the frame stays at the full 158 x 146.
  EXPECT_EQ(frame, "158x146");
  EXPECT_EQ(drawing, "nothing");
  EXPECT_EQ(counter, "1 / 1") << "the file exists, so it counts";
}

TEST_F(FeatureImages, NewFillsTheFirstFreeSlotOrAppendsTheNextNumber) {
  std::string a = MakeImage("a.jpg", 64, 48);
  std::string b = MakeImage("b.jpg", 64, 48);
  std::string added = MakeImage("added.jpg", 40, 30);
  // In the second case the empty slot 2 is filled and no row is added, so the new image stands
  // between a and b and counts as 2 / 3. In the third no slot is free and the number after the
  // last one is appended.
  struct Case {
    std::vector<std::string> images;
    std::vector<std::string> labelsAfter;  // column 1 of the image rows
    std::vector<std::string> captionsAfter;
    const char* counter;
  } cases[] = {
      {{}, {"IMAGE_KGIS/1"}, {added}, "1 / 1"},
      {{a, "", b}, {"IMAGE_KGIS/1", "IMAGE_KGIS/2", "IMAGE_KGIS/3"}, {a, added, b}, "2 / 3"},
      {{a, b}, {"IMAGE_KGIS/1", "IMAGE_KGIS/2", "IMAGE_KGIS/3"}, {a, b, added}, "3 / 3"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(outputPath_);
    // The first case runs without a record, so New has to make the first image row itself.
    if (!c.images.empty()) MakeRecord(c.images);
    std::vector<std::string> labels, captions, values;
    std::string counter, current;
    prompting_.Then([&](CDialog& dialog) {
      Click(dialog, IDC_PROMPT_NEW_IMAGE);
      labels = ImageColumn(dialog, 1);
      values = ImageColumn(dialog, 2);
      // Row 1 of the grid holds the field of the feature, so the image rows start at 2.
      for (int row = 2; row <= GridGetMaxRows(Grid(dialog)); ++row) captions.push_back(Caption(dialog, row));
      counter = Counter(dialog);
      current = g_currentImagePath.str();
      // The list of paths must grow together with the grid, whether New fills a slot or appends a
      // row.
      EXPECT_EQ(g_promptImagePaths.GetSize(), GridGetMaxRows(Grid(dialog)));
      EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDC_PROMPT_IMAGE_LABEL);
    });
    prompting_.AnswerFile(added.c_str());
    prompting_.Click(IDCANCEL);
    RunSmartPrompting();
    EXPECT_EQ(prompting_.ErrorText(), "");
    EXPECT_EQ(labels, c.labelsAfter);
    EXPECT_EQ(captions, c.captionsAfter);
    EXPECT_EQ(counter, c.counter);
    EXPECT_EQ(current, added);
    // Column 2 of an image row reads "1" when checked and "0" when not. Since New checks the added
    // image, the one shown before has to lose its check.
    EXPECT_EQ(std::count(values.begin(), values.end(), "1"), 1) << "only the new image is checked";
  }
  // The dialog opens in the folder of the last image and remembers the new one's.
  ASSERT_FALSE(prompting_.FileDialogs().empty());
  // The fixture's list of file dialogs runs on over the three cases, so back() is the one from the
  // last case.
  EXPECT_EQ(prompting_.FileDialogs().back().request.filter,
            "JPEG Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif||");
  EXPECT_EQ(ReadModuleSetting(SETTING_LAST_IMAGE_FOLDER), (folder_ + "/").c_str());
  EXPECT_EQ(prompting_.FileDialogs().back().request.initialFolder, (folder_ + "/").c_str());
}

TEST_F(FeatureImages, ACancelledFileDialogChangesNothing) {
  MakeRecord({MakeImage("a.jpg", 10, 10)});
  std::vector<std::string> before, after;
  prompting_.Then([&](CDialog& dialog) {
    before = ImageColumn(dialog, 1);
    Click(dialog, IDC_PROMPT_NEW_IMAGE);
    Click(dialog, IDC_PROMPT_UPDATE_IMAGE);
    after = ImageColumn(dialog, 1);
    EXPECT_EQ(Caption(dialog, 2), PathOf("a.jpg"));
  });
  // Two cancellations are queued because New and Update each open a file dialog of their own.
  prompting_.CancelFile();
  prompting_.CancelFile();
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  EXPECT_EQ(before, after);
}

TEST_F(FeatureImages, UpdateReplacesTheCheckedImageAndEmptiesItsLabel) {
  std::string old = MakeImage("old.jpg", 640, 480);
  std::string replacement = MakeImage("new.bmp", 480, 640);
  MakeRecord({old}, {"bark"});
  std::string labelBefore, caption, frame, current;
  prompting_.Then([&](CDialog& dialog) {
    // The label is read ahead of the click, since Update empties it along with the exchange of the
    // image.
    labelBefore = LabelBox(dialog);
    Click(dialog, IDC_PROMPT_UPDATE_IMAGE);
    caption = Caption(dialog, 2);
    frame = FrameSize(dialog);
    current = g_currentImagePath.str();
    EXPECT_EQ(g_promptImageLabels[1], "");
    EXPECT_EQ(GridGetValue(Grid(dialog), 2, 2), "1");
  });
  prompting_.AnswerFile(replacement.c_str());
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  EXPECT_EQ(labelBefore, "bark");
  EXPECT_EQ(caption, replacement);
  // The frame is shaped anew for the replacement: the old 640 x 480 image had 158x118, the new one
  // is upright and gets 109x146.
  EXPECT_EQ(frame, "109x146");
  EXPECT_EQ(current, replacement);
}

TEST_F(FeatureImages, UpdateAndDeleteWantACheckedImage) {
  MakeRecord({MakeImage("a.jpg", 10, 10)});
  prompting_.Then([&](CDialog& dialog) {
    // A loaded record comes up with its first image checked, so one toggle leaves none checked.
    // The counter then shows position 0 but still counts the image. Both commands must stop at the
    // message, before a file dialog opens.
    EXPECT_EQ(gridinput::ToggleCellCheck(dialog, IDC_PROMPT_GRID, 2, 2), "");
    EXPECT_EQ(Counter(dialog), "0 / 1");
    Click(dialog, IDC_PROMPT_UPDATE_IMAGE);
    Click(dialog, IDC_PROMPT_DELETE_IMAGE);
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"Please check an image from table!", "Please check an image from table!"}));
  for (const auto& box : prompting_.MessageBoxes()) {
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  }
}

// Delete empties the slot but keeps its row and its check, which is why New can fill that slot
// again later.
TEST_F(FeatureImages, DeleteLeavesACheckedFreeSlotAndTheFile) {
  std::string a = MakeImage("a.jpg", 10, 10);
  std::string b = MakeImage("b.jpg", 10, 10);
  MakeRecord({a, b}, {"first", "second"});
  std::string counter, caption, drawing, label;
  prompting_.Then([&](CDialog& dialog) {
    Click(dialog, IDC_PROMPT_DELETE_IMAGE);
    counter = Counter(dialog);
    caption = Caption(dialog, 2);
    drawing = FrameDrawing(dialog);
    label = LabelBox(dialog);
    EXPECT_EQ(GridGetValue(Grid(dialog), 2, 2), "1");
    EXPECT_EQ(g_currentImagePath, "");
    EXPECT_EQ(g_promptImageLabels[1], "");
    // The labels of the first and second image sit at indexes 1 and 3, not side by side, and
    // deleting the first must leave the other alone.
    EXPECT_EQ(g_promptImageLabels[3], "second");
    // A repaint clears the frame at the size it had when the dialog opened.
    dialog.RedrawWindow();
    ASSERT_EQ(Frame(dialog).painted.size(), 1u);
    // The cleared area is 158 x 146, although the frame of a square image such as this 10 x 10 one
    // is 158 x 158.
    EXPECT_EQ(Frame(dialog).painted[0].rect, CRect(0, 0, 158, 146));
    // The row is still checked but has no image now, so this second Delete ends in "Invalid
    // selection!" and not in the request to check an image.
    Click(dialog, IDC_PROMPT_DELETE_IMAGE);
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  // Image b still counts, while the emptied slot has no position among the images.
  EXPECT_EQ(counter, "0 / 1");
  EXPECT_EQ(caption, "No image!");
  EXPECT_EQ(drawing, "Fill");
  EXPECT_EQ(label, "");
  // Delete drops the reference in the record; the picture itself stays on disk.
  EXPECT_TRUE(std::filesystem::exists(a));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Invalid selection!"});
}

TEST_F(FeatureImages, TheStepsGoThroughTheImagesWithoutWrapping) {
  std::string a = MakeImage("a.jpg", 10, 10);
  std::string b = MakeImage("b.jpg", 20, 10);
  std::string c = MakeImage("c.jpg", 10, 20);
  // The empty slot takes a grid row but no number: b stands in row 4 and is image 2 of 3.
  MakeRecord({a, "", b, c}, {"A", "", "B", "C"});
  std::vector<std::string> counters, labels;
  std::string checked;
  // Counter and label are noted together, so the same index in both lists belongs to the same
  // step.
  auto note = [&](CDialog& dialog) {
    counters.push_back(Counter(dialog));
    labels.push_back(LabelBox(dialog));
  };
  prompting_.Then([&](CDialog& dialog) {
    note(dialog);                              // 1 / 3, loaded
    Click(dialog, IDC_PROMPT_PREVIOUS_IMAGE);  // nothing before the first
    note(dialog);
    Click(dialog, IDC_PROMPT_NEXT_IMAGE);  // the free slot is passed
    note(dialog);
    userinput::PressKey(dialog, VK_F8);  // the last
    note(dialog);
    Click(dialog, IDC_PROMPT_NEXT_IMAGE);  // nothing after the last
    note(dialog);
    // F7 steps back and F6 forward like the buttons, while F5 jumps to the first image and F8 to
    // the last. From 3 / 3 the three keys that follow give 2 / 3, 1 / 3 and 2 / 3.
    userinput::PressKey(dialog, VK_F7);
    note(dialog);
    userinput::PressKey(dialog, VK_F5);
    note(dialog);
    userinput::PressKey(dialog, VK_F6);
    note(dialog);
    // Rows 2 to 5 are joined into one string; "0010" says that row 4, image b, is the one checked.
    for (int row = 2; row <= 5; ++row) checked += GridGetValue(Grid(dialog), 2, row).str();
    EXPECT_EQ(g_currentImagePath, b.c_str());
    // Switching the shown image off empties the frame; Next then starts at the first.
    EXPECT_EQ(gridinput::ToggleCellCheck(dialog, IDC_PROMPT_GRID, 2, 4), "");
    note(dialog);
    EXPECT_EQ(FrameDrawing(dialog), "Fill");
    EXPECT_EQ(g_currentImagePath, "");
    // With nothing shown Previous has no place to step back from, so the counter stays at 0 / 3,
    // whereas Next goes to 1 / 3.
    Click(dialog, IDC_PROMPT_PREVIOUS_IMAGE);
    note(dialog);
    Click(dialog, IDC_PROMPT_NEXT_IMAGE);
    note(dialog);
    // The space bar on another row shows that one and unchecks the shown one.
    EXPECT_EQ(gridinput::ToggleCellCheck(dialog, IDC_PROMPT_GRID, 2, 5), "");
    note(dialog);
    EXPECT_EQ(GridGetValue(Grid(dialog), 2, 2), "0");
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  EXPECT_EQ(counters, (std::vector<std::string>{"1 / 3", "1 / 3", "2 / 3", "3 / 3", "3 / 3", "2 / 3", "1 / 3", "2 / 3",
                                                "0 / 3", "0 / 3", "1 / 3", "3 / 3"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"A", "A", "B", "C", "C", "B", "A", "B", "", "", "A", "C"}));
  EXPECT_EQ(checked, "0010");
}

TEST_F(FeatureImages, WithoutImagesTheCounterIsZeroAndTheStepsDoNothing) {
  std::vector<std::string> counters;
  prompting_.Then([&](CDialog& dialog) {
    counters.push_back(Counter(dialog));
    for (UINT key : {VK_F5, VK_F6, VK_F7, VK_F8}) {
      userinput::PressKey(dialog, key);
      counters.push_back(Counter(dialog));
    }
    EXPECT_EQ(FrameSize(dialog), "158x146");
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  // Five readings: one as the dialog opens and one after each of the four keys.
  EXPECT_EQ(counters, std::vector<std::string>(5, "0 / 0"));
}

TEST_F(FeatureImages, TheLabelBoxKeepsTheLabelOfTheCheckedImage) {
  MakeRecord({MakeImage("a.jpg", 10, 10), MakeImage("b.jpg", 10, 10)}, {"old", "other"});
  prompting_.Then([&](CDialog& dialog) {
    EXPECT_EQ(userinput::TypeText(dialog, IDC_PROMPT_IMAGE_LABEL, "typed"), "");
    // The focus is moved away before the stored label is read, so the check sees what leaving the
    // box has done with the typed text.
    EXPECT_EQ(userinput::Focus(dialog, IDOK), "");
    EXPECT_EQ(g_promptImageLabels[1], "typed");
    // Emptying the box does not clear a stored label. Update and Delete are the commands that
    // these tests show emptying it.
    EXPECT_EQ(userinput::TypeText(dialog, IDC_PROMPT_IMAGE_LABEL, ""), "");
    EXPECT_EQ(userinput::Focus(dialog, IDOK), "");
    EXPECT_EQ(g_promptImageLabels[1], "typed") << "an emptied box keeps the label";
    EXPECT_EQ(g_promptImageLabels[3], "other");
    userinput::PressKey(dialog, VK_F3);
    int col = 0, row = 0;
    GridGetActiveCell(Grid(dialog), &col, &row);
    // F3 leads back to the grid, to the value cell of the first field: column 2, row 1.
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(2, 1));
    EXPECT_EQ(::GetFocus(), Grid(dialog));
    Click(dialog, IDOK);
  });
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  // The save writes the image rows and their labels.
  EXPECT_EQ(Rows(outputPath_, "SELECT [IMAGE_KGIS/1], [IMAGE_KGIS/2], [LABEL/1], [LABEL/2] FROM [TREE]"),
            std::vector<std::string>{PathOf("a.jpg") + "|" + PathOf("b.jpg") + "|typed|other"});
}

TEST_F(FeatureImages, ANewImageIsSavedWithItsLabel) {
  std::string added = MakeImage("added.bmp", 30, 20);
  // No record is made beforehand, so this save has to create the row from the typed name, the new
  // image and its label.
  prompting_.Then([&](CDialog& dialog) {
    EXPECT_EQ(gridinput::TypeCellText(dialog, IDC_PROMPT_GRID, 2, 1, "ELM"), "");
    Click(dialog, IDC_PROMPT_NEW_IMAGE);
    EXPECT_EQ(userinput::TypeText(dialog, IDC_PROMPT_IMAGE_LABEL, "crown"), "");
    EXPECT_EQ(userinput::Focus(dialog, IDOK), "");
    Click(dialog, IDOK);
  });
  // The answer must be waiting before the run starts, because the file dialog opens in the middle
  // of the queued step.
  prompting_.AnswerFile(added.c_str());
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  EXPECT_EQ(g_lispResultCode, 1);
  EXPECT_EQ(Rows(outputPath_, "SELECT [NAME], [IMAGE_KGIS/1], [LABEL/1] FROM [TREE]"),
            std::vector<std::string>{"ELM|" + added + "|crown"});
}

TEST_F(FeatureImages, ExactlyOneFormatBoxIsCheckedAndTheSettingFollows) {
  // The setting is written before the dialog opens, so the first reading checks that the boxes
  // follow it.
  ASSERT_TRUE(WriteModuleSetting("JPG", SETTING_IMAGE_FORMAT));
  std::vector<std::string> states;
  auto note = [&](CDialog& dialog) {
    // Each state reads as the BMP box, the JPG box and the stored setting, so "10 BMP" means that
    // BMP is checked and saved.
    states.push_back(std::to_string(dialog.IsDlgButtonChecked(IDC_PROMPT_BMP)) +
                     std::to_string(dialog.IsDlgButtonChecked(IDC_PROMPT_JPG)) + " " +
                     ReadModuleSetting(SETTING_IMAGE_FORMAT).str());
  };
  prompting_.Then([&](CDialog& dialog) {
    note(dialog);
    Click(dialog, IDC_PROMPT_BMP);
    note(dialog);
    // A second click on the checked BMP box switches over to JPG, so there is no state with both
    // boxes empty.
    Click(dialog, IDC_PROMPT_BMP);
    note(dialog);
    Click(dialog, IDC_PROMPT_JPG);
    note(dialog);
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(states, (std::vector<std::string>{"01 JPG", "10 BMP", "01 JPG", "10 BMP"}));
}

TEST_F(FeatureImages, AnUnusableFeatureNameStopsTheImageCommands) {
  MakeRecord({MakeImage("a.jpg", 10, 10)});
  prompting_.Then([&](CDialog& dialog) {
    // The name is changed while the dialog is open, so each command has to check it anew. New does
    // so before it asks for a file, which is why no file dialog may be recorded, and Delete before
    // it touches the row.
    dialog.SetDlgItemText(IDC_PROMPT_FEATURE_EDIT, "TREE.1");
    Click(dialog, IDC_PROMPT_NEW_IMAGE);
    Click(dialog, IDC_PROMPT_DELETE_IMAGE);
    EXPECT_EQ(Caption(dialog, 2), PathOf("a.jpg"));
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>(2, "Invalid character \".\" in feature name!"));
  EXPECT_TRUE(prompting_.FileDialogs().empty());
}

TEST_F(FeatureImages, TheValueColumnGrowsForANewPathAndShrinksAfterADelete) {
  // The file name alone has 94 characters. At 8 pixels each plus 24 that makes 776 pixels, and the
  // folder adds to it.
  std::string longName = std::string(90, 'p') + ".jpg";
  std::string added = MakeImage(longName, 10, 10);
  int free = 0, afterNew = 0, afterDelete = 0;
  prompting_.Then([&](CDialog& dialog) {
    CRect client;
    CWnd::FromHandle(Grid(dialog))->GetClientRect(&client);
    int label = 0;
    GridGetColWidthInPixels(Grid(dialog), 1, &label);
    // What the label column and a fixed 18 pixels leave of the grid's width belongs to the value
    // column.
    free = client.Width() - label - 17 - 1;
    Click(dialog, IDC_PROMPT_NEW_IMAGE);
    GridGetColWidthInPixels(Grid(dialog), 2, &afterNew);
    Click(dialog, IDC_PROMPT_DELETE_IMAGE);
    GridGetColWidthInPixels(Grid(dialog), 2, &afterDelete);
  });
  prompting_.AnswerFile(added.c_str());
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  // If the path fitted into the free width, the growth could not be told from the normal width, so
  // the test stops here in that case.
  ASSERT_GT(8 * static_cast<int>(added.size()) + 24, free) << "the path must be wider than the grid";
  EXPECT_EQ(afterNew, 8 * static_cast<int>(added.size()) + 24);
  // After the delete the column returns to the free width, but never below 130 pixels.
  EXPECT_EQ(afterDelete, std::max(free, 130));
}

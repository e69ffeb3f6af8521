// Tests of the image group and the camera: the prompting dialog over a
// feature of one field, a record whose image columns the test chooses, and
// image files made in the test's folder.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/module_settings.h"
#include "grid/grid.h"
#include "image/image.h"
#include "mfc/userinput.h"
#include "prompting/prompt_state.h"
#include "prompting/smart_prompting.h"
#include "prompting_driver.h"
#include "prompting_fixture.h"

class ImageRowsTest : public PromptingDialogFixture {
 protected:
  using Dlg = CSmartPromptDlg;

  void SetUp() override {
    PromptingDialogFixture::SetUp();
    AddField("TREE", "NAME", "Tree name");
    SetArguments("17");
  }

  void SetArguments(const char* key) { PromptingDialogFixture::SetArguments(key, "TREE"); }

  // An image file of width x height pixels (its format by extension).
  std::string MakeImage(const std::string& name, int width, int height) {
    PixelImage pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.pixels.assign(static_cast<size_t>(width) * height, 0xFF336699u);
    CImageFile image;
    image.SetPixels(std::move(pixels));
    std::string path = PathOf(name);
    EXPECT_TRUE(image.SaveAs(path.c_str())) << path;
    return path;
  }

  // The record of key 17 with one image column per entry: its path, or ""
  // for a free slot; LABEL/ columns for the labels given.
  void MakeRecord(const std::vector<std::string>& images, const std::vector<std::string>& labels = {}) {
    std::vector<std::pair<const char*, short>> columns = {{"PT_ID", dbText}, {"GIS_KEY", dbText}, {"NAME", dbText}};
    std::vector<std::string> names;
    for (size_t i = 0; i < images.size(); ++i) names.push_back("IMAGE_KGIS/" + std::to_string(i + 1));
    for (size_t i = 0; i < labels.size(); ++i) names.push_back("LABEL/" + std::to_string(i + 1));
    for (const std::string& name : names) columns.emplace_back(name.c_str(), dbText);
    MakeTable(outputPath_, "TREE", columns);
    std::string sql = "INSERT INTO [TREE] VALUES ('17', 'TREE', 'OAK'";
    std::vector<COleVariant> values;
    for (const auto* list : {&images, &labels}) {
      for (const std::string& value : *list) {
        sql += ", ?";
        values.emplace_back(value.c_str());
      }
    }
    Execute(outputPath_, (sql + ")").c_str(), values);
  }

  static Dlg& Prompt(CDialog& dialog) { return static_cast<Dlg&>(dialog); }
  static HWND Grid(CDialog& dialog) { return Prompt(dialog).GridHandle(); }

  static std::string Counter(CDialog& dialog) {
    CString text;
    dialog.GetDlgItemText(IDC_PROMPT_IMAGE_COUNTER, text);
    return text.str();
  }

  static std::string LabelBox(CDialog& dialog) {
    CString text;
    dialog.GetDlgItemText(IDC_PROMPT_IMAGE_LABEL, text);
    return text.str();
  }

  // Column `col` of the image rows (the rows after the one field row).
  static std::vector<std::string> ImageColumn(CDialog& dialog, int col) {
    std::vector<std::string> texts;
    for (int row = 2; row <= GridGetMaxRows(Grid(dialog)); ++row)
      texts.push_back(GridGetText(Grid(dialog), col, row).str());
    return texts;
  }

  static std::string Caption(CDialog& dialog, int row) {
    GridCellType type;
    GridGetCellType(Grid(dialog), 2, row, &type);
    return type.kind == GRID_KIND_CHECKBOX ? type.caption.str() : "<no check box>";
  }

  static WindowModel& Frame(CDialog& dialog) { return *dialog.GetDlgItem(IDC_PROMPT_PICTURE)->Model(); }

  // The last drawing of the picture frame: "Stretch WxH at X,Y" or "Fill".
  static std::string FrameDrawing(CDialog& dialog) {
    const auto& painted = Frame(dialog).painted;
    if (painted.empty()) return "nothing";
    const PaintRecord& last = painted.back();
    if (last.operation == "FillSolidRect") return "Fill";
    if (last.operation != "StretchImage") return last.operation.str();
    return "Stretch " + std::to_string(last.rect.Width()) + "x" + std::to_string(last.rect.Height()) + " at " +
           std::to_string(last.rect.left) + "," + std::to_string(last.rect.top);
  }

  static std::string FrameSize(CDialog& dialog) {
    const CRect& rect = Frame(dialog).rect;
    return std::to_string(rect.Width()) + "x" + std::to_string(rect.Height());
  }

  static void Click(CDialog& dialog, int id) { EXPECT_EQ(userinput::Click(dialog, id), "") << id; }
};

// Title-block tests: a fresh document, user folder and registry store, the
// module's resources and the scripted driver; tables written by other
// programs (GDAL for dBASE, xlwt for Excel).
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "arx/ads.h"
#include "dialog_fixture.h"
#include "odbc_test_support.h"
#include "test_support/dialog_reading.h"

using test_support::ItemText;
using test_support::ListItems;

// The scripted driver with actions of the test's own: each dialog that shows
// runs the next queued action (a dialog opened from an action takes the one
// after it), then the queued steps.
class TitleBlockDriver : public ui::ScriptedDriver {
 public:
  using Action = std::function<void(CDialog&)>;
  TitleBlockDriver& Then(Action action) {
    actions_.push_back(std::move(action));
    return *this;
  }
  void RunModalLoop(CDialog& dialog) override {
    if (!actions_.empty()) {
      Action action = std::move(actions_.front());
      actions_.pop_front();
      action(dialog);
    }
    if (!dialog.IsModalEnded()) ScriptedDriver::RunModalLoop(dialog);
  }

 private:
  std::deque<Action> actions_;
};

class TitleBlockFixture : public DialogFixture {
 protected:
  // How the dialogs show paths.
  static std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

  // A block definition with attribute definitions of these tags (flag 2
  // when there are any).
  static void DefineBlock(const char* name, const std::vector<const char*>& tags) {
    ads_point origin = {0, 0, 0};
    resbuf* block = acutBuildList(RTDXF0, "BLOCK", 2, name, 70, tags.empty() ? 0 : 2, 10, origin, 0);
    ASSERT_EQ(acdbEntMake(block), RTNORM);
    acutRelRb(block);
    for (const char* tag : tags) {
      resbuf* definition = acutBuildList(RTDXF0, "ATTDEF", 10, origin, 40, 1.0, 1, "", 3, tag, 2, tag, 70, 0, 0);
      ASSERT_EQ(acdbEntMake(definition), RTNORM);
      acutRelRb(definition);
    }
    resbuf* end = acutBuildList(RTDXF0, "ENDBLK", 0);
    ASSERT_EQ(acdbEntMake(end), RTNORM);
    acutRelRb(end);
  }

  // The items of a dialog's list box, and the text of a control.

  // Runs a script with Debian's Python, whose modules the tests need.
  static bool RunPython(const std::string& script) { return odbc_test::Run({"/usr/bin/python3", "-c", script}) == 0; }

  // A dBASE table written by GDAL in Windows-1252: a text, an integer, a
  // real and a date column, three records, of which the middle one is
  // deleted.
  bool MakeGdalDbf(const std::string& path) {
    return RunPython(
        "from osgeo import ogr\n"
        "ds = ogr.GetDriverByName('ESRI Shapefile').CreateDataSource('" +
        path +
        "')\n"
        "layer = ds.CreateLayer('t', geom_type=ogr.wkbNone, options=['ENCODING=CP1252'])\n"
        "for name, kind, width, precision in [('SHEET_NO', ogr.OFTString, 10, 0), ('COPIES', ogr.OFTInteger, 5, 0),\n"
        "    ('SCALE', ogr.OFTReal, 12, 3), ('ISSUED', ogr.OFTDate, 8, 0)]:\n"
        "    field = ogr.FieldDefn(name, kind); field.SetWidth(width); field.SetPrecision(precision)\n"
        "    layer.CreateField(field)\n"
        "for values in [('A-101', 3, 0.5, '2024/05/01'), ('GONE', 1, 1.0, None), ('Qu\u00e9bec-7  ', None, 250.25, "
        "None)]:\n"
        "    feature = ogr.Feature(layer.GetLayerDefn())\n"
        "    for i, value in enumerate(values):\n"
        "        if value is not None: feature.SetField(i, value)\n"
        "    layer.CreateFeature(feature)\n"
        "layer.DeleteFeature(1)\n"
        "ds = None\n");
  }

  // A workbook written by xlwt: a sheet "Sheets" whose first row names the
  // columns, then two rows.
  bool MakeXls(const std::string& path) {
    return RunPython(
        "import xlwt, datetime\n"
        "book = xlwt.Workbook()\n"
        "sheet = book.add_sheet('Sheets')\n"
        "dates = xlwt.easyxf(num_format_str='YYYY-MM-DD')\n"
        "for c, name in enumerate(['DWG_NO', 'TITLE', 'SCALE', 'DRAWN']): sheet.write(0, c, name)\n"
        "sheet.write(1, 0, 'D-1'); sheet.write(1, 1, 'Site plan   '); sheet.write(1, 2, 500)\n"
        "sheet.write(1, 3, datetime.date(2024, 5, 1), dates)\n"
        "sheet.write(2, 0, 'D-2'); sheet.write(2, 2, 0.25)\n"
        "book.save('" +
        path + "')\n");
  }

  TitleBlockDriver ui_;
  CUiDriverScope uiScope_{ui_};
};

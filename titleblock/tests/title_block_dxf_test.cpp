// A title-block sheet that another CAD program drew (ezdxf writes it: a block
// of attribute definitions and two references) filled from tables that other
// programs wrote: an Excel workbook (xlwt), a dBASE table (GDAL) and an
// SQLite table (Python's sqlite3); the saved drawing read back by ezdxf.
#include "update_fixture.h"

namespace {

class TitleBlockDxf : public UpdateFixture {
 protected:
  void SetUp() override {
    UpdateFixture::SetUp();
    if (!RunPython("import ezdxf")) GTEST_SKIP() << "ezdxf is not installed";
  }

  // Runs the script in the test folder; what it printed.
  std::string RunScript(const std::string& script) {
    // The script goes to a file of its own, so its quotes and line breaks need no escaping inside
    // the wrapper that executes it.
    WriteFile(PathOf("script.py"), script);
    // Changing to the test folder lets the scripts use bare names such as sheet.dxf. The with
    // block closes script.out before Python ends, so the text is complete when it is read below.
    const bool ran = RunPython("import contextlib, os\nos.chdir('" + folder_ +
                               "')\nwith open('script.out', 'w') as out, contextlib.redirect_stdout(out):\n"
                               "    exec(open('script.py').read())");
    // An ASSERT cannot be used here, since it returns without a value and this method returns a
    // string; the test goes on with whatever was printed.
    EXPECT_TRUE(ran) << script;
    return ReadFile(PathOf("script.out"));
  }
};

TEST_F(TitleBlockDxf, ASheetOfAnotherProgramIsFilledFromThreeKindsOfTableAndReadsBack) {
  // The raw string needs the delimiter py because the SQL in it contains a closing parenthesis
  // followed by a quote, which would end a plain raw string.
  RunScript(R"py(import ezdxf, sqlite3, xlwt
from osgeo import ogr
doc = ezdxf.new()
block = doc.blocks.new(name="SHEET_A3")
tags = ["DWG_NO", "TITLE", "SCALE", "COPIES", "CLIENT"]
for i, tag in enumerate(tags):
    block.add_attdef(tag, (0, -5 * i), dxfattribs={"height": 2.5})
for n, number in enumerate(["D-1", "D-2"]):
    reference = doc.modelspace().add_blockref("SHEET_A3", (100 * n, 0))
    reference.add_auto_attribs({tag: (number if tag == "DWG_NO" else "-") for tag in tags})
doc.saveas("sheet.dxf")

book = xlwt.Workbook()
sheet = book.add_sheet("Register")
for c, name in enumerate(["DWG_NO", "TITLE", "SCALE"]): sheet.write(0, c, name)
for r, row in enumerate([("D-1", "Site plan", 12.5), ("D-2", "Sections and elevations", 100)]):
    for c, value in enumerate(row): sheet.write(r + 1, c, value)
book.save("register.xls")

source = ogr.GetDriverByName("ESRI Shapefile").CreateDataSource("copies.dbf")
layer = source.CreateLayer("copies", geom_type=ogr.wkbNone)
for name, kind, width, precision in [("DWG_NO", ogr.OFTString, 10, 0), ("COPIES", ogr.OFTReal, 8, 2)]:
    field = ogr.FieldDefn(name, kind); field.SetWidth(width); field.SetPrecision(precision)
    layer.CreateField(field)
for number, copies in [("D-1", 3), ("D-2", 12.5)]:
    feature = ogr.Feature(layer.GetLayerDefn())
    feature.SetField(0, number); feature.SetField(1, copies)
    layer.CreateFeature(feature)
source = None

db = sqlite3.connect("clients.mdb")
db.execute("CREATE TABLE CLIENTS (DWG_NO TEXT, CLIENT TEXT)")
db.executemany("INSERT INTO CLIENTS VALUES (?, ?)", [("D-1", "Council"), ("D-2", "Harbour board")])
db.commit()
)py");
  const std::string xls = PathOf("register.xls"), dbf = PathOf("copies.dbf"), mdb = PathOf("clients.mdb");
  // Each line reads block, attribute, key field, table, field, file. All four links share the key
  // field DWG_NO but lead to three files, so one key value has to be found in each of them.
  WriteFile(PathOf("kgisblk.ini"), "SHEET_A3|TITLE|DWG_NO|REGISTER|TITLE|" + xls +
                                       "\r\nSHEET_A3|SCALE|DWG_NO|REGISTER|SCALE|" + xls +
                                       "\r\nSHEET_A3|COPIES|DWG_NO|COPIES|COPIES|" + dbf +
                                       "\r\nSHEET_A3|CLIENT|DWG_NO|CLIENTS|CLIENT|" + mdb + "\r\n");
  std::string error;
  arx::Document* sheet = arx::OpenDocument(PathOf("sheet.dxf"), &error);
  ASSERT_NE(sheet, nullptr) << error;
  SetUserFolder(folder_ + "/");  // each document has its own LISP variables
  // The update works on selected references, so the whole drawing is filtered for INSERT entities
  // into the global selection set before it runs. The filter list belongs to the caller and is
  // released after the call.
  resbuf* inserts = acutBuildList(RTDXF0, "INSERT", 0);
  ASSERT_EQ(acedSSGet("X", nullptr, nullptr, inserts, g_selectionSet), RTNORM);
  acutRelRb(inserts);

  std::vector<std::string> keys;
  // The dialog is modal, so its script is queued before RunUpdate; keys is filled by reference
  // while the dialog is open.
  ui_.Then([&](CDialog& dialog) {
    Pick(dialog, UpdateDlg::IDC_BLOCK_LIST, "QTY:   2\tSHEET_A3");
    keys = ListItems(dialog, UpdateDlg::IDC_KEY_VALUE_LIST);
    // No link writes DWG_NO in this block, so the attribute that holds the key is picked by hand.
    Pick(dialog, UpdateDlg::IDC_KEY_ATTRIBUTE_LIST, "DWG_NO");
    Press(dialog, IDOK);
  });
  RunUpdate();
  EXPECT_EQ(keys, (std::vector<std::string>{"D-1", "D-2"}));
  EXPECT_EQ(arx::Transcript().find("No record"), std::string::npos) << arx::Transcript();
  ASSERT_TRUE(arx::SaveDocument(sheet, PathOf("filled.dxf"), &error)) << error;

  const std::string seen = RunScript(R"(import ezdxf
doc = ezdxf.readfile("filled.dxf")
for reference in doc.modelspace().query("INSERT"):
    print(reference.dxf.name, " | ".join(a.dxf.tag + "=" + a.dxf.text for a in reference.attribs))
)");
  // Numbers arrive without padding: COPIES is stored with two decimals, yet 3 is written as 3 and
  // 12.5 as 12.5. The attributes keep the order of their definitions.
  EXPECT_EQ(seen,
            "SHEET_A3 DWG_NO=D-1 | TITLE=Site plan | SCALE=12.5 | COPIES=3 | CLIENT=Council\n"
            "SHEET_A3 DWG_NO=D-2 | TITLE=Sections and elevations | SCALE=100 | COPIES=12.5 | CLIENT=Harbour board\n");
}

}  // namespace

// Operation 17 tests: a coordinate file of points, the TREES table of the
// output database, the TREE block (a circle and its attribute definitions),
// and a driver whose actions of the test's own run on the showing dialog.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arx/dbobjects.h"
#include "coordfile/coord_handle.h"
#include "grid/gridinput.h"
#include "links/insert_blocks.h"
#include "links_fixture.h"
#include "mfc/userinput.h"
#include "prompting_driver.h"
#include "test_support/dialog_reading.h"

using test_support::ItemText;
using test_support::ListItems;

using Dlg = CInsertBlocksDlg;

// The id is borrowed: its text must outlive the WriteCrd call.
struct CrdPoint {
  const char* id;
  double x;
  double y;
};

struct AttributeDefinition {
  std::string tag;
  std::string defaultText;
  double x = 0;
  double y = 0;
  bool constant = false;
};

// What a reference of the drawing holds.
struct InsertedAttribute {
  std::string tag;
  std::string text;
  AcGePoint3d position;
  double height = 0;
};
struct InsertedReference {
  std::string block;
  std::string layer;
  AcGePoint3d position;
  double rotation = 0;
  AcGeScale3d scale;
  std::vector<InsertedAttribute> attributes;
};

// Goes through the global g_coordFile, so no other coordinate file may be open there at the time.
// A failed ASSERT returns from this function only; the caller goes on.
inline void WriteCrd(const std::string& path, const std::vector<CrdPoint>& points) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 1, COORD_FORMAT_NEW_CRD));
  for (const CrdPoint& p : points) {
    CoordPoint point(p.x, p.y, 0, p.id, "", "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&point, 1));
  }
  g_coordFile.CloseCoordFile();
}

// A block with a circle (when `withOther`) and the attribute definitions.
inline void DefineBlockOf(const std::string& name, const std::vector<AttributeDefinition>& definitions,
                          bool withOther) {
  // The host collects what is made between BLOCK and ENDBLK into the definition, so the order of
  // the Make calls matters. Flag 2 in group 70 says that the block has attribute definitions.
  GroupList begin("BLOCK");
  begin.Text(2, name).Point(10, 0, 0).Short(70, definitions.empty() ? 0 : 2);
  ASSERT_EQ(begin.Make(), RTNORM);
  if (withOther) {
    GroupList circle("CIRCLE");
    circle.Point(10, 0, 0).Real(40, 0.5);
    ASSERT_EQ(circle.Make(), RTNORM);
  }
  // In an ATTDEF, flag 2 of group 70 marks the attribute as constant. The tag serves as the prompt
  // too.
  for (const AttributeDefinition& d : definitions) {
    GroupList definition("ATTDEF");
    definition.Point(10, d.x, d.y)
        .Real(40, 0.25)
        .Text(1, d.defaultText)
        .Text(3, d.tag)
        .Text(2, d.tag)
        .Short(70, d.constant ? 2 : 0);
    ASSERT_EQ(definition.Make(), RTNORM);
  }
  GroupList end("ENDBLK");
  ASSERT_EQ(end.Make(), RTNORM);
}

// TREE: a circle, SPECIES at (1, 0), HEIGHT at (1, -1) and the constant OWNER.
inline void DefineTreeBlock() {
  DefineBlockOf("TREE", {{"SPECIES", "UNKNOWN", 1, 0}, {"HEIGHT", "0", 1, -1}, {"OWNER", "CITY", 0, 1, true}}, true);
}

// The columns of the TREES table.
inline const std::vector<std::pair<const char*, short>> TREES_COLUMNS = {
    {"PT_ID", dbText}, {"GIS_KEY", dbText}, {"SPECIES", dbText}, {"HGT", dbText}, {"DIAM", dbDouble}};

// Shared set-up of the insertion tests: a coordinate file with points 1, 2 and 3, the TREE block
// and an empty TREES table. A test adds records, queues the dialog's steps on ui_, calls Run and
// then reads the drawing with References.
class InsertBlocksFixture : public LinksFixture {
 protected:
  void SetUp() override {
    LinksFixture::SetUp();
    // Put in place after the base fixture's set-up and so taken down before its tear-down.
    scope_ = std::make_unique<CUiDriverScope>(ui_);
    crdPath_ = PathOf("points.crd");
    WriteCrd(crdPath_, {{"1", 1000, 5000}, {"2", 1010, 5020}, {"3", 1030, 5040}});
    WriteModuleSetting(crdPath_.c_str(), SETTING_CRD_FILE);
    DefineTreeBlock();
    MakeTable(outputPath_, "TREES", TREES_COLUMNS);
  }

  void TearDown() override {
    scope_.reset();
    // These globals outlive a test, so a test that stopped half-way must not hand its choices to
    // the next.
    g_insertBlocksPairs.clear();
    g_insertBlocksCarry.RemoveAll();
    LinksFixture::TearDown();
  }

  // A null argument becomes an empty COleVariant rather than an empty string, so tests can tell a
  // missing value from a blank one.
  void AddTree(const char* id, const char* species, const char* height) {
    Execute(outputPath_, "INSERT INTO [TREES] ([PT_ID], [SPECIES], [HGT]) VALUES (?, ?, ?)",
            {id ? COleVariant(id) : COleVariant(), species ? COleVariant(species) : COleVariant(),
             height ? COleVariant(height) : COleVariant()});
  }

  // Runs operation 17 with `act` on the first opening of the dialog, then
  // the queued steps; the selection set is the dispatcher's.
  void Run(std::function<void(CDialog&)> act = nullptr) {
    if (act) ui_.Then(std::move(act));
    // With both names null acedSSAdd makes a new, empty set. A test that runs the operation more
    // than once frees the former set first.
    acedSSAdd(nullptr, nullptr, g_selectionSet);
    InsertBlocksFromGisData();
    EXPECT_TRUE(ui_.Errors().empty()) << ui_.ErrorText();
    // Steps left in the queue mean that the operation ended sooner than the test expected.
    EXPECT_EQ(ui_.PendingSteps(), 0u);
    EXPECT_TRUE(g_insertBlocksPairs.empty());
    EXPECT_TRUE(g_insertBlocksCarry.IsEmpty());
  }

  // The person's usual choice: the TREE block, the TREES table, layer 0,
  // SPECIES and HGT mapped, then Draw.
  ui::ScriptedDriver& ChooseTrees(const char* layer = "0") {
    // The block comes first because the grid's rows are its tags: row 1 is SPECIES and row 2
    // HEIGHT, with the field in column 2. The driver is returned so that the caller can add its
    // own steps before the closing click.
    ui_.In(IDD_INSERT_BLOCKS)
        .Select(Dlg::IDC_BLOCK_LIST, "TREE")
        .Select(Dlg::IDC_TABLE_LIST, "TREES")
        .Type(Dlg::IDC_LAYER, layer)
        .PickCell(Dlg::IDC_GRID, 2, 1, "SPECIES")
        .PickCell(Dlg::IDC_GRID, 2, 2, "HGT");
    return ui_;
  }
  void AnswerLinkOffer(int answer) { ui_.In(IDD_ALERT).Click(answer); }

  static bool Enabled(const CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }

  // The references of model space in drawing order, with their attributes.
  static std::vector<InsertedReference> References() {
    std::vector<InsertedReference> references;
    AcDbBlockTable* blocks = nullptr;
    AcDbBlockTableRecord* model = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getBlockTable(blocks, AcDb::kForRead);
    blocks->getAt(ACDB_MODEL_SPACE, model, AcDb::kForRead);
    blocks->close();
    AcDbBlockTableRecordIterator* it = nullptr;
    model->newIterator(it);
    for (; !it->done(); it->step()) {
      AcDbEntity* entity = nullptr;
      // The continue still runs it->step(), so an entity that can't be opened is passed over.
      if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
      // The cast gives null for circles and other entities, which are closed unread below.
      if (auto* reference = AcDbBlockReference::cast(entity)) {
        InsertedReference r;
        AcDbBlockTableRecord* block = nullptr;
        if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk) {
          r.block = block->getName();
          block->close();
        }
        r.layer = reference->layer();
        r.position = reference->position();
        r.rotation = reference->rotation();
        r.scale = reference->scaleFactors();
        AcDbObjectIterator* attributes = reference->attributeIterator();
        for (attributes->start(); !attributes->done(); attributes->step()) {
          AcDbAttribute* attribute = nullptr;
          if (acdbOpenObject(attribute, attributes->objectId(), AcDb::kForRead) != Acad::eOk) continue;
          r.attributes.push_back(
              {attribute->tag(), attribute->textString(), attribute->position(), attribute->height()});
          attribute->close();
        }
        // The iterators belong to the caller and must be deleted; opened objects are closed
        // instead.
        delete attributes;
        references.push_back(std::move(r));
      }
      entity->close();
    }
    delete it;
    model->close();
    return references;
  }

  static std::vector<std::string> Texts(const InsertedReference& reference) {
    std::vector<std::string> texts;
    for (const InsertedAttribute& a : reference.attributes) texts.push_back(a.tag + "=" + a.text);
    return texts;
  }

  // Declared before scope_, which refers to it: members are destroyed in reverse order, so the
  // driver outlives the scope.
  PromptingDriver ui_;
  std::unique_ptr<CUiDriverScope> scope_;
  std::string crdPath_;
};

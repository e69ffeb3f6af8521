/*
 * Runs host commands through acedCommand and acedCmd and checks the result through the drawing,
 * the system variables and the transcript. A command arrives as a list of type and value pairs
 * whose first entry is its name; the host finds the handler by that name and passes on the rest.
 * The tests cover a view change, an unknown name, a handler registered by the test, layer changes,
 * and the insertion of a block read from a drawing file written on the spot. Objects opened to
 * check a result are closed again before a later command has to work on them.
 */
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "arx/dbobjects.h"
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
  // The list can end in 0 as well as RTNONE. The arguments are variadic, so the value after RTREAL
  // must be written as a double; a plain 25 would be passed as an int and misread.
  EXPECT_EQ(acedCommand(RTSTR, "_.ZOOM", RTSTR, "_C", RT3DPOINT, centre, RTREAL, 25.0, 0), RTNORM);
  arx::View view = arx::DocumentView(document);
  EXPECT_DOUBLE_EQ(view.centre[0], 10);
  EXPECT_DOUBLE_EQ(view.centre[1], 20);
  EXPECT_DOUBLE_EQ(view.height, 25);
  // "_C" needs a point next, so text in its place is refused.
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
  arx::RegisterHostCommand("_.BOUNDARY", [&calls](const resbuf* args) {
    calls.push_back(Describe(args));
    return RTNORM;
  });
  // Lookup ignores case and the leading "_" and "." in either order, so "_.BOUNDARY", "boundary"
  // and "._Boundary" name one command.
  EXPECT_TRUE(arx::IsHostCommand("boundary"));
  EXPECT_TRUE(arx::IsHostCommand("._Boundary"));
  ads_point origin{0, 0, 0};
  EXPECT_EQ(acedCommand(RTSTR, "_.BOUNDARY", RTSTR, "_M", RTSTR, "Walls", RTSTR, "_C", RTSHORT, 3, RTSTR, "Walls",
                        RTSTR, "", RTNONE),
            RTNORM);
  EXPECT_EQ(acedCommand(RTSTR, "boundary", RT3DPOINT, origin, RTNONE), RTNORM);
  arx_test::Resbuf list(acutBuildList(RTSTR, "BOUNDARY", RTSTR, "_T", 0));
  EXPECT_EQ(acedCmd(list.get()), RTNORM);
  // The handler sees its arguments without the command name, and the empty string is kept as an
  // argument of its own. The third entry came through acedCmd with a built list and has the same
  // form.
  EXPECT_EQ(calls, (std::vector<std::string>{"\"_M\" \"Walls\" \"_C\" 3 \"Walls\" \"\"", "<0 0 0>", "\"_T\""}));

  // Replacing the handler also drops the one that refers to the local `calls`, which does not
  // outlive this test.
  arx::RegisterHostCommand("BOUNDARY", [](const resbuf*) { return RTCAN; });
  EXPECT_EQ(acedCommand(RTSTR, "_.BOUNDARY", RTNONE), RTCAN) << "registering again replaces";
  arx::RegisterHostCommand("BOUNDARY", [](const resbuf*) { return RTNORM; });
}

TEST_F(HostCommands, LayerMakesSetsThawsAndColoursALayer) {
  arx::NewDocument();
  // "_M" makes the layer and sets it current, "_C" takes a colour and then a layer name, and the
  // empty string ends the command.
  EXPECT_EQ(acedCommand(RTSTR, "_.LAYER", RTSTR, "_M", RTSTR, "ROAD EDGES", RTSTR, "_C", RTSHORT, 3, RTSTR,
                        "ROAD EDGES", RTSTR, "", RTNONE),
            RTNORM);
  auto current = [] {
    resbuf value;
    EXPECT_EQ(acedGetVar("CLAYER", &value), RTNORM);
    // The string returned by acedGetVar belongs to the caller, so it is copied before it is freed.
    std::string name = value.resval.rstring;
    acad_free(value.resval.rstring);
    return name;
  };
  EXPECT_EQ(current(), "ROAD EDGES");
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(arx::CurrentDatabase()->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
  AcDbLayerTableRecord* record = nullptr;
  ASSERT_EQ(layers->getAt("ROAD EDGES", record, AcDb::kForWrite), Acad::eOk);
  // "ROAD" would exist if the name had been split at its space.
  EXPECT_FALSE(layers->has("ROAD"));
  layers->close();
  EXPECT_EQ(record->color().colorIndex(), 3);
  record->setIsFrozen(true);
  // The record was open for write, so it has to be closed before the LAYER commands below can open
  // it themselves.
  record->close();
  EXPECT_EQ(acedCommand(RTSTR, "_.LAYER", RTSTR, "_S", RTSTR, "0", RTSTR, "", RTNONE), RTNORM);
  EXPECT_EQ(current(), "0");
  // Options in one call run in order: the layer is thawed first and then made current. The lower
  // case name shows that layer names match whatever their case.
  EXPECT_EQ(acedCommand(RTSTR, "_.LAYER", RTSTR, "_T", RTSTR, "road edges", RTSTR, "_S", RTSTR, "ROAD EDGES", RTSTR, "",
                        RTNONE),
            RTNORM);
  EXPECT_EQ(current(), "ROAD EDGES");
  ASSERT_EQ(arx::CurrentDatabase()->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(layers->getAt("ROAD EDGES", record, AcDb::kForRead), Acad::eOk);
  layers->close();
  EXPECT_FALSE(record->isFrozen());
  record->close();
  EXPECT_EQ(acedCommand(RTSTR, "_.LAYER", RTSTR, "_S", RTSTR, "MISSING", RTNONE), RTERROR);
  // The list stops after the colour, with no layer name, so the command fails.
  EXPECT_EQ(acedCommand(RTSTR, "_.LAYER", RTSTR, "_C", RTSHORT, 2, RTNONE), RTERROR);
  EXPECT_NE(arx::Transcript().find("\nLAYER cannot do \"_S\" here."), std::string::npos);
}

}  // namespace

namespace {

// A drawing file whose model space holds a circle and an attribute definition.
std::string WriteBlockDrawing(const std::string& path) {
  AcDbDatabase source;
  AcDbBlockTable* blocks = nullptr;
  AcDbBlockTableRecord* model = nullptr;
  EXPECT_EQ(source.getBlockTable(blocks, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(blocks->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite), Acad::eOk);
  blocks->close();
  auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1);
  auto* definition = new AcDbAttributeDefinition(AcGePoint3d(1, 0, 0), "P1", "NAME", "Name");
  // The casts give the list one element type. Once appended, an entity belongs to the database, so
  // it is closed here and not deleted.
  for (AcDbEntity* entity : {static_cast<AcDbEntity*>(circle), static_cast<AcDbEntity*>(definition)}) {
    EXPECT_EQ(model->appendAcDbEntity(entity), Acad::eOk);
    entity->close();
  }
  model->close();
  std::string error;
  EXPECT_TRUE(source.writeDxf(path, &error)) << error;
  return path;
}

// Gives the first value with this group code in the newest entity, or "" if there is no entity or
// no such code. It reads the string member of the value, so `code` must be one that carries text,
// such as 2 for a block name.
std::string LastEntityText(int code) {
  ads_name last;
  if (acdbEntLast(last) != RTNORM) return "";
  arx_test::Resbuf data(acdbEntGet(last));
  for (const resbuf* rb = data.get(); rb; rb = rb->rbnext)
    if (rb->restype == code) return rb->resval.rstring;
  return "";
}

}  // namespace

TEST_F(HostCommands, InsertDefinesABlockFromADrawingFileAndPlacesIt) {
  arx::NewDocument();
  // The space, ";" and "=" in the folder name check that the path is taken whole. The process id
  // keeps parallel runs out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("insert; a=b " + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = WriteBlockDrawing((folder / "Pump Station.dxf").string());
  ads_point at{10, 20, 0};
  EXPECT_EQ(
      acedCommand(RTSTR, "_.INSERT", RTSTR, path.c_str(), RT3DPOINT, at, RTREAL, 2.0, RTSTR, "", RTREAL, 90.0, RTNONE),
      RTNORM);
  EXPECT_EQ(LastEntityText(2), "Pump Station");
  ads_name reference;
  ASSERT_EQ(acdbEntLast(reference), RTNORM);
  AcDbObjectId id;
  ASSERT_EQ(acdbGetObjectId(id, reference), Acad::eOk);
  AcDbBlockReference* inserted = nullptr;
  ASSERT_EQ(acdbOpenObject(inserted, id, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(inserted->position().isEqualTo({10, 20, 0}));
  EXPECT_DOUBLE_EQ(inserted->scaleFactors().sy, 2.0) << "the Y scale follows the X scale";
  AcDbObjectIterator* attributes = inserted->attributeIterator();
  AcDbAttribute* attribute = nullptr;
  ASSERT_EQ(acdbOpenObject(attribute, attributes->objectId(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(attribute->textString(), "P1");
  // The definition sits at (1, 0, 0) in the block. Scaling by 2 gives (2, 0, 0), turning by 90
  // degrees gives (0, 2, 0), and moving to the insertion point gives (10, 22, 0). The tolerance
  // absorbs the rounding of the rotation.
  EXPECT_TRUE(attribute->position().isEqualTo({10, 22, 0}, 1e-9));
  attribute->close();
  // The iterator belongs to the caller.
  delete attributes;
  inserted->close();
  // A second INSERT reuses the block; a file that is not there is refused.
  EXPECT_EQ(acedCommand(RTSTR, "INSERT", RTSTR, path.c_str(), RT3DPOINT, at, RTSTR, "", RTSTR, "", RTSTR, "", RTNONE),
            RTNORM);
  EXPECT_EQ(acedCommand(RTSTR, "INSERT", RTSTR, (folder / "gone.dxf").string().c_str(), RT3DPOINT, at, RTNONE),
            RTERROR);
  // The refused INSERT left neither a new reference nor, as the next check shows, a block named
  // after the missing file.
  EXPECT_EQ(LastEntityText(2), "Pump Station");
  EXPECT_EQ(acdbTblSearch("BLOCK", "gone", 0), nullptr);
  std::filesystem::remove_all(folder);
}

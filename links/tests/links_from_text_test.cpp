// Operation 20 as a person runs it: the key mode, the selection, the dialog,
// the polylines the builder makes around the labels, and the records and
// links that come of them.
#include <gtest/gtest.h>

#include "text_links_fixture.h"

namespace {

using namespace text_link_ids;
using Strings = std::vector<std::string>;

// A test makes the entities, sets ringsToBuild_ when the builder is to run, queues Answer and the
// dialog clicks, and then calls Run, which must use up all that was queued.
class LinksFromTextTest : public TextLinksFixture {
 protected:
  void SetUp() override {
    TextLinksFixture::SetUp();
    // NAME is the sole key choice, since the catalogue leaves out PT_ID and GIS_KEY. This is why
    // the tests can press OK without picking a table or field.
    MakeTable(outputPath_, "PARCELS", {{"PT_ID", dbText}, {"GIS_KEY", dbText}, {"NAME", dbText}});
  }

  // Answers the key prompt with `mode` and the selection with the handles.
  void Answer(const std::string& mode, const std::vector<CString>& selection) {
    // Two entries in the order the command asks for them: the mode, then all handles as one answer
    // separated by blanks. Swapped, the handles would be taken as the mode.
    input_.Push(mode);
    std::string handles;
    for (const CString& handle : selection) handles += (handles.empty() ? "" : " ") + handle.str();
    input_.Push(handles);
  }

  void Run() {
    CreateLinksFromTextLabels();
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    EXPECT_EQ(driver_.PendingSteps(), 0u);
    EXPECT_EQ(input_.Pending(), 0u);
    // The command fills this list for its dialog and must empty it again, or the next run would
    // start with old choices.
    EXPECT_TRUE(g_linkTableFields.empty());
  }

  static bool Printed(const std::string& text) { return arx::Transcript().find(text) != std::string::npos; }
  static size_t Count(const std::string& text) {
    size_t count = 0;
    for (size_t at = arx::Transcript().find(text); at != std::string::npos; at = arx::Transcript().find(text, at + 1))
      ++count;
    return count;
  }
  static bool EndsWithDone() {
    const std::string& printed = arx::Transcript();
    // The length is tested first because size() is unsigned: for a transcript under 6 characters,
    // the subtraction would wrap to a huge position and compare would throw.
    return printed.size() >= 6 && printed.compare(printed.size() - 6, 6, "\nDone.") == 0;
  }
  std::vector<std::string> Link(const std::string& pointId) const { return LinkOf("PARCELS", pointId); }

  void TearDown() override {
    acedSSFree(selection_);
    TextLinksFixture::TearDown();
  }

  ads_name selection_ = {0, 0};  // the texts a test made
};

TEST_F(LinksFromTextTest, TheKeyPromptChoosesTheMode) {
  struct Case {
    bool cancel;
    const char* answer;
    const char* prompt;  // printed after the answer; null: nothing
  } cases[] = {{false, "", "\nSelect lines, polylines and text."},
               {false, "Handle", "\nSelect lines and polylines"},
               {false, "h", "\nSelect lines and polylines"},
               {false, "T", "\nSelect lines, polylines and text."},
               {true, "", nullptr}};
  for (const Case& c : cases) {
    arx::ClearTranscript();
    // A queue of its own for each case lets the check below count what that case left unread.
    arx::QueuedInput input;
    if (c.cancel) input.PushCancel();
    else input.Push(c.answer);
    input.PushCancel();  // the selection, when it is asked for
    arx::SetInputSource(&input);
    CreateLinksFromTextLabels();
    // The whole transcript is compared, so a cancelled selection must end the command without
    // "Done.", and a cancelled key prompt without any text. An empty answer chooses text mode.
    EXPECT_EQ(arx::Transcript(), c.prompt ? c.prompt : "") << c.answer;
    // One entry is left when the key prompt is cancelled, because the selection is then not asked
    // for.
    EXPECT_EQ(input.Pending(), c.cancel ? 1u : 0u) << c.answer;
  }
  // The queue of the last case is gone with its loop pass, so the source must point back to the
  // member.
  arx::SetInputSource(&input_);
}

TEST_F(LinksFromTextTest, AnOutputDatabaseWithoutTextFieldsIsReported) {
  // The table from SetUp has to go because its NAME would be a key choice. WELLS remains, so the
  // message appears although the database does have a table, one without a text field.
  Execute(outputPath_, "DROP TABLE [PARCELS]");
  MakeTable(outputPath_, "WELLS", {{"DEPTH", dbDouble}});
  Answer("Handle", {Polyline(Square(0, 0, 1))});
  Run();
  ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
  EXPECT_EQ(driver_.MessageBoxes()[0].text,
            "No Table found in Output Database.\nPlease create at least one table in the Output Database before "
            "running this routine.");
  EXPECT_EQ(driver_.MessageBoxes()[0].caption, "Error");
  // The selection has already been made by then, as Run finds no answer pending, but the dialog
  // does not open.
  EXPECT_TRUE(driver_.Dialogs().empty());
  EXPECT_TRUE(EndsWithDone());
}

TEST_F(LinksFromTextTest, HandleModeLinksEverySelectedPolylineByItsHandle) {
  const CString light = Polyline(Square(0, 0, 1));
  const CString heavy = HeavyPolyline(Square(2, 0, 1));
  GroupList line("LINE");
  line.Point(10, 0, 0).Point(11, 5, 5);
  ASSERT_EQ(line.Make(), RTNORM);
  ads_name lineName;
  acdbEntLast(lineName);
  Answer("Handle", {light, heavy, HandleOf(lineName)});
  driver_.Click(HANDLE_OK);
  Run();
  // The handle goes into NAME and the ids count up in selection order. The selected line gets
  // neither a record nor a link.
  EXPECT_EQ(Records("PARCELS"), (Strings{"1700000001|PARCELS|" + light.str(), "1700000002|PARCELS|" + heavy.str()}));
  EXPECT_EQ(LinkData(light), Link("1700000001"));
  EXPECT_EQ(LinkData(heavy), Link("1700000002"));
  EXPECT_TRUE(DataOf(lineName).empty());
  EXPECT_TRUE(builderCalls_.empty()) << "the builder runs only in text mode";
  EXPECT_TRUE(Printed("\rCreated 2 Polylines with GIS Links."));
  EXPECT_TRUE(EndsWithDone());
  // Linking also defines the feature in the template. PT_ID and GIS_KEY, though columns of the
  // table, do not become fields of it.
  EXPECT_EQ(Rows(templatePath_, "SELECT [FIELD_NAME] FROM [KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = 'PARCELS'"),
            (Strings{"NAME"}));
}

TEST_F(LinksFromTextTest, TextModeLinksEachBuiltPolylineToTheRecordOfItsLabel) {
  // This record has a name but no PT_ID. The label "lot 1" is upper-cased, finds it and gives it
  // an id, so three labels end with three records and not four.
  Execute(outputPath_, "INSERT INTO [PARCELS] ([NAME]) VALUES ('LOT 1')");
  const std::vector<CString> selection = {Text(5, 5, "lot 1", selection_), Text(25, 5, "LOT 2", selection_),
                                          Text(50, 10, "LOT 3", selection_)};
  // The square from 40,0 to 60,20 and the one from 45,5 to 55,15 both contain the label at 50,10.
  // The first built gets the link; the inner one and the square without a label make up the 2
  // reported as unlinked.
  ringsToBuild_ = {Square(0, 0, 10), Square(20, 0, 10), Square(40, 0, 20),  // holds LOT 3
                   Square(45, 5, 10),  // inside the one before, around the same label: left unlinked
                   Square(0, 40, 5)};  // no label
  Answer("", selection);
  // The blank in front of the typed layer name is dropped and the name upper-cased, giving PARCEL
  // LINES.
  driver_.Click(CREATE_NEW).Type(LAYER_EDIT, " parcel lines").Click(TEXT_OK);
  Run();
  // The builder is handed the positions of the three labels as pick points, in selection order.
  EXPECT_EQ(builderCalls_, (Strings{"short 1", "picks 3", "point 5,5,0", "point 25,5,0", "point 50,10,0"}));
  EXPECT_EQ(LayerColour("PARCEL LINES"), 7);
  ASSERT_EQ(built_.size(), 5u);
  for (const CString& polyline : built_) EXPECT_EQ(LayerOf(polyline), "PARCEL LINES");
  EXPECT_EQ(Records("PARCELS"),
            (Strings{"1700000001|PARCELS|LOT 1", "1700000002|PARCELS|LOT 2", "1700000003|PARCELS|LOT 3"}));
  EXPECT_EQ(LinkData(built_[0]), Link("1700000001"));
  EXPECT_EQ(LinkData(built_[1]), Link("1700000002"));
  EXPECT_EQ(LinkData(built_[2]), Link("1700000003"));
  EXPECT_TRUE(LinkData(built_[3]).empty());
  EXPECT_TRUE(LinkData(built_[4]).empty());
  EXPECT_TRUE(Printed("\n2 closed polylines without a text label were left unlinked."));
  EXPECT_TRUE(Printed("\rCreated 3 Polylines with GIS Links."));
  EXPECT_TRUE(EndsWithDone());
  EXPECT_FALSE(arx::ProgressMeterState().active);
}

TEST_F(LinksFromTextTest, DifferentLabelsInOnePolylineUndoTheBuildAndWriteNothing) {
  const std::vector<CString> selection = {Text(3, 5, "A1", selection_), Text(7.126, 5.5, "B2", selection_),
                                          Text(23, 5, "c3", selection_), Text(27, 5, "C3", selection_)};
  // The first square holds A1 and B2, which is a conflict. The second holds c3 and C3, which are
  // equal once upper-cased, so one error is counted and not two.
  ringsToBuild_ = {Square(0, 0, 10), Square(20, 0, 10)};
  Answer("", selection);
  driver_.Click(TEXT_OK);
  Run();
  EXPECT_EQ(Count("\nError: multiple text labels"), 1u) << "labels that differ only in case are the same";
  // The position is that of B2, the label named first, rounded to two decimals: 7.126 prints as
  // 7.13.
  EXPECT_TRUE(Printed("\nError: multiple text labels B2 and A1 found within area at 7.13,5.50"));
  EXPECT_EQ(arx::Alerts(), (Strings{"Error: multiple text labels found within same area"}));
  // One conflict undoes the whole build: the second square, which has no conflict of its own, is
  // deleted too, and no record is written for it.
  for (const CString& polyline : built_) EXPECT_FALSE(Exists(polyline));
  EXPECT_TRUE(Records("PARCELS").empty());
  EXPECT_TRUE(EndsWithDone());
}

TEST_F(LinksFromTextTest, AConflictAfterADuplicateDeletesEveryBuiltPolylineOnce) {
  const CString existing = Polyline(Square(0, 0, 10), selection_);
  const std::vector<CString> selection = {existing, Text(5, 5, "LOT 1", selection_), Text(23, 5, "A", selection_),
                                          Text(27, 5, "B", selection_)};
  ringsToBuild_ = {Square(0, 0, 10), Square(20, 0, 10)};  // the first duplicates the selected one
  Answer("", selection);
  driver_.Click(TEXT_OK);
  Run();
  ASSERT_EQ(built_.size(), 2u);
  // acdbEntDel on an entity already erased brings it back. The first square was deleted as a
  // duplicate before the conflict was found, so undoing the build must pass over it.
  EXPECT_FALSE(Exists(built_[0])) << "the deleted duplicate is not brought back";
  EXPECT_FALSE(Exists(built_[1]));
  EXPECT_TRUE(Exists(existing));
  EXPECT_TRUE(LinkData(existing).empty());
  EXPECT_TRUE(Records("PARCELS").empty());
}

TEST_F(LinksFromTextTest, LabelsDifferingOnlyInCaseShareOnePolyline) {
  const std::vector<CString> selection = {Text(23, 5, "c3", selection_), Text(27, 5, "C3", selection_)};
  ringsToBuild_ = {Square(20, 0, 10)};
  Answer("", selection);
  driver_.Click(TEXT_OK);
  Run();
  EXPECT_TRUE(arx::Alerts().empty());
  EXPECT_EQ(Records("PARCELS"), (Strings{"1700000001|PARCELS|C3"}));
  EXPECT_EQ(LinkData(built_[0]), Link("1700000001"));
}

TEST_F(LinksFromTextTest, ASelectedPolylineLikeABuiltOneReplacesItUnlessNewOnesAreAsked) {
  for (const bool createNew : {false, true}) {
    // The second pass needs an empty table, or the label would find the LOT 9 record of the first.
    Execute(outputPath_, "DELETE FROM [PARCELS]");
    built_.clear();
    const CString existing = Polyline(Square(0, 0, 10), selection_);
    const CString label = Text(5, 5, "LOT 9", selection_);
    ringsToBuild_ = {Square(0, 0, 10)};
    Answer("", {existing, label});
    if (createNew) driver_.Click(CREATE_NEW);
    driver_.Click(TEXT_OK);
    Run();
    ASSERT_EQ(built_.size(), 1u);
    EXPECT_EQ(Records("PARCELS"), (Strings{"1700000001|PARCELS|LOT 9"})) << createNew;
    // Without CREATE_NEW the built duplicate is deleted and the selected polyline takes the link.
    // With it the built one stays and is linked, and the selected one is left as it was.
    EXPECT_EQ(Exists(built_[0]), createNew);
    EXPECT_TRUE(Exists(existing));
    EXPECT_EQ(LinkData(existing), createNew ? Strings{} : Link("1700000001")) << createNew;
    if (createNew) {
      EXPECT_EQ(LinkData(built_[0]), Link("1700000001"));
    }
    EXPECT_EQ(builderCalls_.back(), "point 5,5,0");
    acedSSFree(selection_);
    // Zeroing tells AddToSet to start a new set; with the freed name left in, the next pass would
    // add to a set that no longer exists.
    selection_[0] = selection_[1] = 0;
  }
}

using MakeLayerCurrentTest = TextLinksFixture;

TEST_F(MakeLayerCurrentTest, MakesTheLayerCurrentAndCreatesAMissingOne) {
  MakeLayer("Roads", false, true);  // frozen
  struct Case {
    const char* name;
    int colour;
    const char* current;  // CLAYER afterwards
    int layerColour;      // of the upper-cased name's layer; 0: there is none
  } cases[] = {{"roads", 7, "ROADS", 7},
               {"clayer", 3, "ROADS", 0},  // the current layer: nothing changes
               {"new one", -1, "NEW ONE", 7},
               {"coloured", 3, "COLOURED", 3}};
  // The cases build on one another: "clayer" expects ROADS to be current because the case before
  // made it so.
  for (const Case& c : cases) {
    std::string name = c.name;
    // The name is upper-cased in the caller's buffer, so it needs a writable copy and not the
    // literal. A colour of -1 leaves a new layer at 7.
    MakeLayerCurrent(name.data(), c.colour);
    EXPECT_EQ(name, UpperCopy(c.name).str());
    EXPECT_EQ(CurrentLayer(), c.current) << c.name;
    EXPECT_EQ(LayerColour(name.c_str()), c.layerColour) << c.name;
  }
  // A frozen layer cannot be current, so it had to be thawed on the way.
  EXPECT_FALSE(LayerIsFrozen("ROADS"));
  resbuf regenMode;
  ASSERT_EQ(acedGetVar("REGENMODE", &regenMode), RTNORM);
  EXPECT_EQ(regenMode.resval.rint, 1) << "restored after a new layer";
}

}  // namespace

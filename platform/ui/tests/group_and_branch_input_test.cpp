// Arrow keys among the radio buttons of a group and the buttons of tree
// branches, driven through the scripted driver's steps.
#include <gtest/gtest.h>

#include "mfc/afxwin.h"
#include "mfc/userinput.h"
#include "ui/scripted_driver.h"

namespace {

// The styles and the order of the controls carry the test cases. WS_GROUP on 1101, 1105 and the
// tree marks where each run of radio buttons starts, so 1101 to 1104 form one group and 1105 to
// 1106 the next. 1103 is disabled to leave a gap in the first group. 1105 and 1106 are plain
// RADIOBUTTONs, so a click does not check them until the dialog does so itself.
const char* kScript = R"rc(
#define IDD_UNITS 520
IDD_UNITS DIALOGEX 0, 0, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Units"
FONT 8, "MS Sans Serif"
BEGIN
    AUTORADIOBUTTON "North",1101,4,4,50,10,WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "East",1102,4,16,50,10
    AUTORADIOBUTTON "Gone",1103,4,28,50,10,WS_DISABLED
    AUTORADIOBUTTON "South",1104,4,40,50,10
    RADIOBUTTON     "Metres",1105,80,4,50,10,WS_GROUP | WS_TABSTOP
    RADIOBUTTON     "Feet",1106,80,16,50,10
    CONTROL         "",1107,"SysTreeView32",TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER | WS_GROUP | WS_TABSTOP,4,56,120,50
    DEFPUSHBUTTON   "OK",IDOK,140,100,50,14,WS_GROUP
END
)rc";

// Handlers append one line to events for each notification or click, in arrival order. The tests
// compare the whole list, so an extra, absent or reordered notification fails them.
class CUnitsDlg : public CDialog {
 public:
  CUnitsDlg() : CDialog(520) {}
  std::vector<std::string> events;
  // Zero-based position within the group that starts at 1101, not a control ID: 1101 gives 0 and
  // 1102 gives 1.
  int m_direction = 0;
  bool takeDownKey = false;     // the dialog's PreTranslateMessage takes Down itself
  CString keptBranch;           // a branch the dialog keeps open
  std::vector<bool> openAtEnd;  // each top branch when the dialog was cancelled

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    HTREEITEM storm = tree().InsertItem("STORM");
    tree().InsertItem("INLET", storm);
    HTREEITEM water = tree().InsertItem("WATER");
    tree().InsertItem("VALVE", water);
    // Opening the branch from code adds nothing to events, which is why the expected lists hold no
    // line for WATER being opened.
    tree().Expand(water, TVE_EXPAND);
    // The second group has no DDX entry, so its starting choice is set here. The tests rely on
    // 1105 being the checked button until an arrow moves it.
    CheckRadioButton(1105, 1106, 1105);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, 1101, m_direction); }
  BOOL PreTranslateMessage(MSG* msg) override {
    // Returning TRUE ends the handling of the message before the base class can treat the arrow as
    // dialog navigation.
    if (takeDownKey && msg->message == WM_KEYDOWN && msg->wParam == VK_DOWN) {
      events.push_back("down taken");
      return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
  }
  void OnCancel() override {
    // The walk runs before the base OnCancel, while the dialog and its tree still exist. It
    // follows siblings only, so openAtEnd gets STORM and then WATER, without their children.
    for (HTREEITEM item = tree().GetRootItem(); item; item = tree().GetNextSiblingItem(item)) {
      // The cast relies on this library's HTREEITEM being a pointer to a TreeNode.
      openAtEnd.push_back(reinterpret_cast<TreeNode*>(item)->expanded);
    }
    CDialog::OnCancel();
  }
  void OnClicked(UINT id) {
    const int focus = GetFocus() ? GetFocus()->GetDlgCtrlID() : 0;
    // The check moves before the event line is built, so the line reports the state after the
    // click.
    if (id == 1105 || id == 1106) CheckRadioButton(1105, 1106, static_cast<int>(id));  // not automatic
    events.push_back("clicked " + std::to_string(id) + ", focus " + std::to_string(focus) + ", checked " +
                     std::to_string(GetCheckedRadioButton(1101, 1104)) + " " +
                     std::to_string(GetCheckedRadioButton(1105, 1106)));
  }
  void OnExpanding(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<NMTREEVIEW*>(header);
    const CString text = tree().GetItemText(change->itemNew);
    // This line is recorded before the answer is given, so a refused collapse still leaves its
    // "collapsing" entry.
    events.push_back((change->action == TVE_EXPAND ? "expanding " : "collapsing ") + text.str());
    *result = change->action == TVE_COLLAPSE && text == keptBranch;
  }
  void OnExpanded(NMHDR* header, LRESULT*) {
    const auto* change = reinterpret_cast<NMTREEVIEW*>(header);
    const HTREEITEM item = change->itemNew;
    // The flag prints as 1 or 0, so the line shows that the node has already changed when this
    // notification arrives.
    events.push_back("expanded " + tree().GetItemText(item).str() + " " +
                     std::to_string(reinterpret_cast<TreeNode*>(item)->expanded));
  }
  void OnSelected(NMHDR*, LRESULT*) {
    events.push_back("selected " + tree().GetItemText(tree().GetSelectedItem()).str());
  }

 private:
  CTreeCtrl& tree() { return *static_cast<CTreeCtrl*>(GetDlgItem(1107)); }
};

BEGIN_MESSAGE_MAP(CUnitsDlg, CDialog)
  ON_COMMAND_RANGE(1101, 1106, &CUnitsDlg::OnClicked)
  ON_NOTIFY(TVN_ITEMEXPANDING, 1107, &CUnitsDlg::OnExpanding)
  ON_NOTIFY(TVN_ITEMEXPANDED, 1107, &CUnitsDlg::OnExpanded)
  ON_NOTIFY(TVN_SELCHANGED, 1107, &CUnitsDlg::OnSelected)
END_MESSAGE_MAP()

class GroupAndBranchInput : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(resources.AddScript(kScript, "units.rc", error)) << error;
  }
  CResourceSet resources;
  // Declared after resources, and so destroyed before it, which keeps the pointer valid for as
  // long as the override is in place. The scope below depends on driver in the same way.
  CResourceHandleOverride guard{&resources};
  ui::ScriptedDriver driver;
  CUiDriverScope scope{driver};
};

TEST_F(GroupAndBranchInput, ArrowKeysGoRoundTheReachableRadioButtonsOfTheGroupAndClickThem) {
  struct Move {
    UINT key;
    int reached;  // focused and checked
  };
  // The disabled button is passed over; the group ends before the next WS_GROUP.
  const std::vector<Move> moves{{VK_DOWN, 1102}, {VK_RIGHT, 1104}, {VK_DOWN, 1101}, {VK_UP, 1104}, {VK_LEFT, 1102}};
  // Steps are queued here and played once DoModal runs, so the whole script must be in place
  // before the dialog opens.
  driver.In(520).Focus(1101);
  for (const Move& move : moves) driver.Key(move.key);
  driver.Key(VK_RETURN);
  CUnitsDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  std::vector<std::string> clicks;
  for (const Move& move : moves) {
    const std::string id = std::to_string(move.reached);
    // The trailing 1105 shows that moving within the first group leaves the second group's choice
    // alone.
    clicks.push_back("clicked " + id + ", focus " + id + ", checked " + id + " 1105");
  }
  EXPECT_EQ(dialog.events, clicks);
  // The last move, Left from 1104, skips 1103 and lands on 1102, the second button, hence index 1.
  EXPECT_EQ(dialog.m_direction, 1);
}

TEST_F(GroupAndBranchInput, ArrowsOnButtonsThatAreNotAutomaticTellTheDialogWhichChecksThem) {
  driver.In(520).Focus(1105).Key(VK_DOWN).Key(VK_DOWN).Key(VK_RETURN);
  CUnitsDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  // Down from Metres clicks Feet; down from Feet goes round to Metres.
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"clicked 1106, focus 1106, checked 1101 1106",
                                                     "clicked 1105, focus 1105, checked 1101 1105"}));
  EXPECT_EQ(dialog.m_direction, 0);
}

// With the message consumed, focus and check stay on 1101: no click is recorded and the direction
// remains 0.
TEST_F(GroupAndBranchInput, AnArrowTheDialogTakesFirstMovesNothing) {
  driver.In(520).Focus(1101).Key(VK_DOWN).Key(VK_RETURN);
  CUnitsDlg dialog;
  dialog.takeDownKey = true;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"down taken"}));
  EXPECT_EQ(dialog.m_direction, 0);
}

// A completed change gives an "expanding" or "collapsing" line and then an "expanded" one. When
// STORM closes, the selection moves from INLET between those two. WATER's collapse is refused
// through the result, so its list entry has no "expanded" line after it.
TEST_F(GroupAndBranchInput, BranchesOpenAndCloseWithTheTreesNotifications) {
  driver.In(520)
      .ExpandTree(1107, "STORM")
      .ExpandTree(1107, "STORM")  // already open: nothing to tell
      .SelectTree(1107, "STORM/INLET")
      .ExpandTree(1107, "STORM", false)
      .ExpandTree(1107, "WATER", false)  // the dialog keeps it open
      .Key(VK_ESCAPE);
  CUnitsDlg dialog;
  dialog.keptBranch = "WATER";
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  // Closing the branch that holds the selection selects the branch's item.
  EXPECT_EQ(dialog.events,
            (std::vector<std::string>{"expanding STORM", "expanded STORM 1", "selected INLET", "collapsing STORM",
                                      "selected STORM", "expanded STORM 0", "collapsing WATER"}));
  EXPECT_EQ(dialog.openAtEnd, (std::vector<bool>{false, true}));
}

TEST_F(GroupAndBranchInput, OnlyAnItemWithABranchOpens) {
  const std::vector<std::pair<CString, std::string>> cases{{"STORM/INLET", "\"STORM/INLET\" has no branch"},
                                                           {"SEWER", "has no item \"SEWER\""}};
  for (const auto& [path, failure] : cases) {
    ui::ScriptedDriver scripted;
    // This scope puts a fresh driver in place of the fixture's for one case, so errors from one
    // path cannot be counted against the next.
    CUiDriverScope inner(scripted);
    scripted.In(520).ExpandTree(1107, path).Key(VK_ESCAPE);
    CUnitsDlg dialog;
    dialog.DoModal();
    ASSERT_EQ(scripted.Errors().size(), 1u) << path.str();
    EXPECT_NE(scripted.Errors()[0].find(failure), std::string::npos) << scripted.Errors()[0];
    // A step that fails must not reach the dialog at all, not even as an "expanding" notification.
    EXPECT_TRUE(dialog.events.empty());
  }
}

TEST(UiScript, BranchStepsParse) {
  std::vector<ui::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ui::ParseScript("expand 1163 \"CAT\"\ncollapse 1163 \"CAT/SUB\"\n", steps, error)) << error;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].kind, ui::ScriptStep::Kind::ExpandTree);
  EXPECT_EQ(steps[0].control, 1163);
  EXPECT_EQ(steps[1].kind, ui::ScriptStep::Kind::CollapseTree);
  EXPECT_EQ(steps[1].text, "CAT/SUB");
  EXPECT_EQ(steps[1].Describe(), "collapse 1163 (line 2)");
  // Each text leaves out one of the two required parts: first the item path, then the control ID.
  for (const char* bad : {"expand 1163", "collapse \"CAT\""}) {
    std::vector<ui::ScriptStep> none;
    EXPECT_FALSE(ui::ParseScript(bad, none, error)) << bad;
  }
}

}  // namespace

/*
 * Runs the list values dialog and the special codes picker modally and drives them from inside
 * with simulated clicks and keys. Values travel through global lists: a test fills g_listValues or
 * g_pickList before a dialog opens, the dialog shows its content, and g_listValues is compared
 * again after it closes. Defaults, codes and modes travel through members of the dialog, set
 * before the run and read after it. Since the lists outlive a dialog, what one run leaves behind
 * is the starting state of the next.
 */
#include "editor_fixture.h"

namespace {

using List = CListValuesDlg;
using Codes = CSpecialCodesDlg;

// Reads the control in its displayed order. The cast relies on the caller passing the id of a list
// box.
std::vector<std::string> Items(CDialog& dialog, int id) {
  auto* list = static_cast<CListBox*>(dialog.GetDlgItem(id));
  std::vector<std::string> items;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString item;
    list->GetText(i, item);
    items.push_back(item.str());
  }
  return items;
}

// Gives the zero-based index of the selected entry, or -1 when nothing is selected.
int Selection(CDialog& dialog, int id) { return static_cast<CListBox*>(dialog.GetDlgItem(id))->GetCurSel(); }

CString Text(CDialog& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return text;
}

// Clears the global list first, so that values left by an earlier test do not mix with the new
// ones.
void SetList(std::vector<const char*> values) {
  g_listValues.RemoveAll();
  for (const char* value : values) g_listValues.AddTail(value);
}

std::vector<std::string> ListValues() {
  std::vector<std::string> values;
  // GetNext returns the current value and advances the position, which becomes null after the last
  // one. An empty list starts with a null position and gives an empty vector.
  for (POSITION at = g_listValues.GetHeadPosition(); at;) values.push_back(g_listValues.GetNext(at).str());
  return values;
}

}  // namespace

class PickersTest : public EditorFixture {
 protected:
  // The action is queued before DoModal, which returns only when the dialog has ended. The action
  // therefore has to close the dialog itself, with OK or Cancel.
  template <class Dialog>
  INT_PTR Run(Dialog& dialog, std::function<void(CDialog&)> act) {
    editor_.Then(std::move(act));
    return dialog.DoModal();
  }
};

TEST_F(PickersTest, TheListValuesButtonsFollowTheSelection) {
  struct Case {
    int select;
    bool up, down, remove, setDefault;
  };
  SetList({"A", "B", "C"});
  List dialog;
  Run(dialog, [](CDialog& d) {
    // The first value cannot move up and the last cannot move down. The loop ends with index 2
    // selected, and the steps after it start from there.
    for (const Case& c :
         {Case{0, false, true, true, true}, Case{1, true, true, true, true}, Case{2, true, false, true, true}}) {
      EXPECT_EQ(userinput::SelectItem(d, List::IDC_LIST, c.select), "");
      EXPECT_EQ(d.GetDlgItem(List::IDC_MOVE_UP)->IsWindowEnabled() != FALSE, c.up) << c.select;
      EXPECT_EQ(d.GetDlgItem(List::IDC_MOVE_DOWN)->IsWindowEnabled() != FALSE, c.down) << c.select;
      EXPECT_EQ(d.GetDlgItem(List::IDC_DELETE_VALUE)->IsWindowEnabled() != FALSE, c.remove) << c.select;
      EXPECT_EQ(d.GetDlgItem(List::IDC_SET_DEFAULT)->IsWindowEnabled() != FALSE, c.setDefault) << c.select;
    }
    // Moves C above B. The selection goes with the moved value, from index 2 to index 1.
    EXPECT_EQ(userinput::Click(d, List::IDC_MOVE_UP), "");
    EXPECT_EQ(Items(d, List::IDC_LIST), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(Selection(d, List::IDC_LIST), 1);
    // Deleting makes the newly selected value the default; the last one gone
    // leaves neither values nor default.
    EXPECT_EQ(userinput::Click(d, List::IDC_DELETE_VALUE), "");
    // C was deleted at index 1, where B now stands, so B becomes selected and the default.
    // Deleting B in turn leaves A.
    EXPECT_EQ(Text(d, List::IDC_DEFAULT), "B");
    EXPECT_EQ(userinput::Click(d, List::IDC_DELETE_VALUE), "");
    EXPECT_EQ(Text(d, List::IDC_DEFAULT), "A");
    // The one value left is already the default.
    EXPECT_FALSE(d.GetDlgItem(List::IDC_SET_DEFAULT)->IsWindowEnabled());
    EXPECT_EQ(userinput::Click(d, List::IDC_DELETE_VALUE), "");
    EXPECT_EQ(Items(d, List::IDC_LIST), std::vector<std::string>{});
    EXPECT_EQ(Text(d, List::IDC_DEFAULT), "");
    EXPECT_FALSE(d.GetDlgItem(List::IDC_DELETE_VALUE)->IsWindowEnabled());
    EXPECT_EQ(userinput::Click(d, IDCANCEL), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_TRUE(g_listValues.IsEmpty());  // Cancel empties the list
}

TEST_F(PickersTest, ADefaultThatIsNoValueGivesWayToTheFirstAndADuplicateIsRefused) {
  SetList({"OAK", "PINE"});
  List dialog;
  dialog.m_defaultValue = "ELM";
  // The first name entry is refused with the message and the second one, Ash, is accepted. Both
  // belong to a single click on the add button.
  editor_.Type(CNameInputDlg::IDC_NAME_EDIT, "PINE").Click(IDOK).AnswerMessageBox(IDOK, "Value already exist!");
  editor_.Type(CNameInputDlg::IDC_NAME_EDIT, "Ash").Click(IDOK);
  INT_PTR result = Run(dialog, [](CDialog& d) {
    EXPECT_EQ(Selection(d, List::IDC_LIST), 0);
    // The foreign default ELM is still shown while the dialog is open. Only OK replaces it with
    // the first value, OAK.
    EXPECT_EQ(Text(d, List::IDC_DEFAULT), "ELM");
    EXPECT_EQ(userinput::Click(d, List::IDC_ADD_VALUE), "");  // PINE refused, then Ash
    EXPECT_EQ(Items(d, List::IDC_LIST), (std::vector<std::string>{"OAK", "PINE", "Ash"}));
    // The added value goes to the end and is selected, but it does not become the default.
    EXPECT_EQ(Selection(d, List::IDC_LIST), 2);
    // Enter in the list does not close.
    EXPECT_EQ(userinput::Focus(d, List::IDC_LIST), "");
    EXPECT_EQ(userinput::PressKey(d, VK_RETURN), "");
    EXPECT_FALSE(d.IsModalEnded());
    EXPECT_EQ(userinput::Click(d, IDOK), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_defaultValue, "OAK");
  EXPECT_EQ(dialog.m_valueCount, 3);
  EXPECT_EQ(ListValues(), (std::vector<std::string>{"OAK", "PINE", "Ash"}));
  EXPECT_TRUE(g_pickList.IsEmpty());
}

TEST_F(PickersTest, ASpecialCodeReplacesTheListAndAValueBringsItBack) {
  SetList({"OAK"});
  List dialog;
  dialog.m_defaultValue = "OAK";
  // The picker is answered by the text of its entry, while the list dialog receives the code
  // $EQN=$HGT that belongs to it.
  editor_.Select(Codes::IDC_LIST, "ROD HEIGHT").Click(IDOK);
  INT_PTR result = Run(dialog, [](CDialog& d) {
    EXPECT_EQ(userinput::Click(d, List::IDC_SET_SPECIAL_CODE), "");
    EXPECT_EQ(Items(d, List::IDC_LIST), (std::vector<std::string>{"$EQN=$HGT"}));
    EXPECT_EQ(Text(d, List::IDC_DEFAULT), "$EQN=$HGT");
    EXPECT_EQ(userinput::Click(d, IDOK), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(dialog.m_specialCodeMode);
  // The code is handed back in its own member and as the default. The global list is not used for
  // it.
  EXPECT_EQ(dialog.m_specialCode, "$EQN=$HGT");
  EXPECT_EQ(dialog.m_defaultValue, "$EQN=$HGT");
  EXPECT_EQ(ListValues(), (std::vector<std::string>{"OAK"}));  // kept for a value added later

  // Reopens the dialog as it would be for a cell that holds a code. SetList is not called again:
  // OAK is still in the global list from the first run, and the items expected below depend on
  // that.
  List again;
  again.m_specialCodeMode = TRUE;
  again.m_specialCode = again.m_defaultValue = "$EQN=$HGT";
  editor_ = PromptingDriver();
  editor_.Type(CNameInputDlg::IDC_NAME_EDIT, "PINE").Click(IDOK);
  Run(again, [](CDialog& d) {
    EXPECT_EQ(userinput::Click(d, List::IDC_ADD_VALUE), "");
    EXPECT_EQ(Items(d, List::IDC_LIST), (std::vector<std::string>{"OAK", "PINE"}));
    // The old default was the code, which disappears with the code mode, so the added value takes
    // its place.
    EXPECT_EQ(Text(d, List::IDC_DEFAULT), "PINE");
    EXPECT_EQ(userinput::Click(d, IDOK), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_FALSE(again.m_specialCodeMode);
  EXPECT_EQ(again.m_defaultValue, "PINE");
  EXPECT_EQ(ListValues(), (std::vector<std::string>{"OAK", "PINE"}));
}

TEST_F(PickersTest, TheSpecialCodesPickerPreselectsClearsAndChoosesOnlyByItsButton) {
  // One opening of the picker: how it is set up, what it shows at the start, what is done in it
  // and what it hands back.
  struct Case {
    const char* what;
    BOOL listMode;
    const char* preselect;
    int selected;
    const char* shown;
    std::function<void(CDialog&)> act;
    const char* result;
  };
  auto ok = [](CDialog& d) { EXPECT_EQ(userinput::Click(d, IDOK), ""); };
  // Without a current code the first entry is highlighted but not taken, so OK returns an empty
  // string. In list mode the same start takes the first category, TREES. A code without an entry,
  // such as $EQN=$XYZ, selects nothing and is still returned as it came. Clear removes the
  // selection as well as the shown text.
  const std::vector<Case> cases = {
      {"the current code", FALSE, "$EQN=$HGT", 9, "$EQN=$HGT", ok, "$EQN=$HGT"},
      {"no current code", FALSE, "", 0, "", ok, ""},
      {"a code of no entry", FALSE, "$EQN=$XYZ", -1, "$EQN=$XYZ", ok, "$EQN=$XYZ"},
      {"a click then OK", FALSE, "", 0, "",
       [](CDialog& d) {
         EXPECT_EQ(userinput::SelectItem(d, Codes::IDC_LIST, 4), "");
         EXPECT_EQ(userinput::Click(d, IDOK), "");
       },
       "$EQN=$DAT"},
      {"Clear then OK", FALSE, "$EQN=$NOR", 0, "$EQN=$NOR",
       [](CDialog& d) {
         EXPECT_EQ(userinput::Click(d, Codes::IDC_CLEAR), "");
         EXPECT_EQ(Selection(d, Codes::IDC_LIST), -1);
         EXPECT_EQ(userinput::Click(d, IDOK), "");
       },
       ""},
      {"Enter in the list", FALSE, "$EQN=$NOR", 0, "$EQN=$NOR",
       [](CDialog& d) {
         EXPECT_EQ(userinput::Focus(d, Codes::IDC_LIST), "");
         EXPECT_EQ(userinput::PressKey(d, VK_RETURN), "");
         EXPECT_FALSE(d.IsModalEnded());
         EXPECT_EQ(userinput::Click(d, IDCANCEL), "");
       },
       "unchanged"},
      {"a category", TRUE, "WATER", 1, "WATER", ok, "WATER"},
      {"no category to start", TRUE, "", 0, "TREES", ok, "TREES"},
  };
  // Filled once for both category cases, which works because the picker leaves the list as it is.
  g_pickList.AddTail("TREES");
  g_pickList.AddTail("WATER");
  for (const Case& c : cases) {
    Codes dialog;
    // A marker that shows whether the dialog wrote a result. It survives Cancel, while Clear
    // followed by OK replaces it with an empty string.
    dialog.m_result = "unchanged";
    dialog.m_listMode = c.listMode;
    dialog.m_preselect = c.preselect;
    // Caption and label are set for both modes, but the checks below expect them only in list
    // mode. Otherwise the picker shows its own texts.
    dialog.m_caption = "Select Category";
    dialog.m_label = "Selected Category:";
    editor_ = PromptingDriver();
    CString title, label;
    Run(dialog, [&](CDialog& d) {
      EXPECT_EQ(Selection(d, Codes::IDC_LIST), c.selected) << c.what;
      EXPECT_EQ(Text(d, Codes::IDC_SELECTED), c.shown) << c.what;
      d.GetWindowText(title);
      label = Text(d, Codes::IDC_LABEL);
      EXPECT_EQ(Items(d, Codes::IDC_LIST).size(), c.listMode ? 2u : 13u) << c.what;
      c.act(d);
    });
    EXPECT_EQ(editor_.ErrorText(), "") << c.what;
    EXPECT_EQ(dialog.m_result, c.result) << c.what;
    EXPECT_EQ(title, c.listMode ? "Select Category" : "Special codes") << c.what;
    EXPECT_EQ(label, c.listMode ? "Selected Category:" : "Selected special code:") << c.what;
  }
}

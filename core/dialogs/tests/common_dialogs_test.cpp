/*
 * Runs the name box, the information notice and the alert under a scripted driver. Keys and clicks
 * are queued before DoModal, which plays them; the tests then compare the dialog's result members
 * with the driver's record of dialogs and message boxes. Window state has to be read while the
 * dialog is open, so probe classes override a handler and copy it there. The table tests give each
 * case its own driver, while g_pickList is global and has to be emptied between cases.
 */
#include <gtest/gtest.h>

#include "core/dialogs/common_dialogs.h"
#include "core/dialogs/mdb_chooser.h"
#include "dialog_fixture.h"

namespace {

constexpr const char* INVALID_NAME =
    "Invalid characters in Feature Name or string length more than 64 characters!\n\nValid characters:\n"
    "A-Z\n0-9\n_\n$\n#\n-\n:\n(\n)\n'space'";

class CommonDialogsTest : public DialogFixture {};

// The rows pin down the order of the checks. In mode 1 a listed name is matched without regard to
// case and comes back in the list's spelling, "tree" as "TREE", and this match comes before the
// character check, so "a%b" passes when "A%B" is listed. Mode 0 refuses the same match. Mode 2
// compares exactly, so "abc" passes beside "ABC" but not beside "abc". Trimming serves the check
// alone: " POLE (1) " is returned with its blanks.
TEST_F(CommonDialogsTest, NameBoxChecksByMode) {
  // The two lengths sit on either side of the limit: 63 characters are accepted and 64 are
  // refused.
  const CString name63(std::string(63, 'A'));
  const CString name64(std::string(64, 'B'));
  struct Case {
    const char* label;
    int mode;
    int useInitialText;
    std::vector<const char*> pickList;
    CString typed;
    const char* accepted;  // null: refused
    const char* message;   // the Error box, null for none
  } cases[] = {
      {"mode 1 takes a listed name", NAME_INPUT_ALLOW_DUPLICATE, 0, {"TREE"}, "tree", "TREE", nullptr},
      {"mode 0 refuses a listed name",
       NAME_INPUT_REFUSE_DUPLICATE,
       0,
       {"TREE"},
       "tree",
       nullptr,
       "Cannot rename this Feature!\nTREE\nFeature already exist!"},
      {"63 characters pass", NAME_INPUT_REFUSE_DUPLICATE, 0, {}, name63, name63, nullptr},
      {"64 characters do not", NAME_INPUT_REFUSE_DUPLICATE, 0, {}, name64, nullptr, INVALID_NAME},
      {"a bad character", NAME_INPUT_ALLOW_DUPLICATE, 0, {}, "A%B", nullptr, INVALID_NAME},
      {"blanks around are trimmed for the check",
       NAME_INPUT_ALLOW_DUPLICATE,
       0,
       {},
       " POLE (1) ",
       " POLE (1) ",
       nullptr},
      {"a listed bad name counts as a duplicate", NAME_INPUT_ALLOW_DUPLICATE, 0, {"A%B"}, "a%b", "A%B", nullptr},
      {"mode 2 keeps the case", NAME_INPUT_VALUE, 1, {"ABC"}, "abc", "abc", nullptr},
      {"mode 2 refuses an exact duplicate", NAME_INPUT_VALUE, 1, {"abc"}, "abc", nullptr, "Value already exist!"},
      {"initial text relaxes the characters", NAME_INPUT_ALLOW_DUPLICATE, 1, {}, "50%", "50%", nullptr},
      {"initial text wants some text", NAME_INPUT_ALLOW_DUPLICATE, 1, {}, "", nullptr, "Invalid string!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh driver starts with no recorded dialogs or boxes, so the counts and index 0 below
    // belong to this case.
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    g_pickList.RemoveAll();
    for (const char* item : c.pickList) g_pickList.AddTail(item);
    driver.In(IDD_NAME_INPUT).Type(CNameInputDlg::IDC_NAME_EDIT, c.typed).Key(VK_RETURN);
    // A refusal leaves the box open, so Escape has to end DoModal. An accepted name has already
    // closed it, and the step would find no dialog.
    if (!c.accepted) driver.In(IDD_NAME_INPUT).Key(VK_ESCAPE);

    CNameInputDlg dialog;
    dialog.m_caption = "Feature Name";
    dialog.m_mode = c.mode;
    dialog.m_useInitialText = c.useInitialText;
    INT_PTR result = dialog.DoModal();
    EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    // A refused name leaves m_result empty, even though text was typed.
    EXPECT_EQ(dialog.m_result, c.accepted ? c.accepted : "");
    EXPECT_EQ(driver.Dialogs().at(0).caption, "Feature Name");
    ASSERT_EQ(driver.MessageBoxes().size(), c.message ? 1u : 0u);
    if (c.message) {
      const auto& box = driver.MessageBoxes()[0];
      EXPECT_EQ(box.text, c.message);
      EXPECT_EQ(box.caption, "Error");
      EXPECT_EQ(box.flags, MB_ICONWARNING | MB_TOPMOST);
      EXPECT_TRUE(box.ownedByDialog);
    }
  }
}

TEST_F(CommonDialogsTest, NameBoxShowsTheInitialTextAndGivesTheEditTheFocusBackAfterARefusal) {
  // Space on the OK button would press it again; on the edit it does nothing.
  driver_.In(IDD_NAME_INPUT).Focus(IDOK).Key(VK_RETURN).Key(VK_SPACE).Key(VK_ESCAPE);
  // Nothing is typed in this test, so the refusal naming OLD shows that the initial text reached
  // the edit box and was checked against the list.
  g_pickList.AddTail("OLD");
  CNameInputDlg dialog;
  dialog.m_mode = NAME_INPUT_REFUSE_DUPLICATE;
  dialog.m_useInitialText = 1;
  dialog.m_initialText = "OLD";
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  // A second box would mean that Space had pressed OK again, with the focus still on the button.
  ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
  EXPECT_EQ(driver_.MessageBoxes()[0].text, "Cannot rename this Feature!\nOLD\nFeature already exist!");
}

// No step is scripted here: the notice has to end by itself, and it does so through OnOK, which is
// why the result is IDOK and the probe hooks in there.
TEST_F(CommonDialogsTest, InformationClosesItselfAfterItsTimer) {
  struct CProbe : CInformationDlg {
    CString shown;
    BOOL okVisible = TRUE;
    void OnOK() override {
      m_textStatic.GetWindowText(shown);
      okVisible = m_okButton.IsWindowVisible();
      CInformationDlg::OnOK();
    }
  } notice;
  notice.m_text = "Process done...";
  EXPECT_EQ(notice.DoModal(), IDOK);
  EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  EXPECT_EQ(notice.shown, "Process done...");
  EXPECT_FALSE(notice.okVisible);
  ASSERT_EQ(driver_.Dialogs().size(), 1u);
  EXPECT_EQ(driver_.Dialogs()[0].caption, "Information");
  // The driver's clock gives the time the notice stayed open, 300 between opening and closing.
  EXPECT_EQ(driver_.Dialogs()[0].closedAt - driver_.Dialogs()[0].openedAt, 300u);
  std::uint64_t due = 0;
  EXPECT_FALSE(AfxNextTimerDue(due));  // the timer went with the notice
}

// No is the Cancel button and holds the focus at the start, so a stray Enter cannot confirm a
// deletion. Yes is OK and needs a click or a move of the focus first.
TEST_F(CommonDialogsTest, AlertStartsOnNo) {
  struct Case {
    const char* label;
    std::function<void(ui::ScriptedDriver&)> script;
    INT_PTR result;
  } cases[] = {
      {"Enter at once answers No", [](ui::ScriptedDriver& d) { d.In(IDD_ALERT).Key(VK_RETURN); }, IDCANCEL},
      {"Shift+Tab to Yes, then Enter", [](ui::ScriptedDriver& d) { d.In(IDD_ALERT).Key(VK_TAB, true).Key(VK_RETURN); },
       IDOK},
      {"a click on Yes", [](ui::ScriptedDriver& d) { d.In(IDD_ALERT).Click(IDOK); }, IDOK},
      {"the close box", [](ui::ScriptedDriver& d) { d.In(IDD_ALERT).Close(); }, IDCANCEL},
      {"Escape", [](ui::ScriptedDriver& d) { d.In(IDD_ALERT).Key(VK_ESCAPE); }, IDCANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    c.script(driver);
    struct CProbe : CAlertDlg {
      CString shown;
      BOOL OnInitDialog() override {
        // The base class has to run first: it creates the control and fills in the message that is
        // read next.
        BOOL result = CAlertDlg::OnInitDialog();
        m_messageStatic.GetWindowText(shown);
        return result;
      }
    } alert;
    alert.m_message = "Are you sure you want to delete this file?";
    EXPECT_EQ(alert.DoModal(), c.result);
    EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
    EXPECT_EQ(alert.shown, "Are you sure you want to delete this file?");
    EXPECT_EQ(driver.Dialogs().at(0).caption, "Alert");
  }
}

TEST_F(CommonDialogsTest, TheIconIsDrawnCentredWhileMinimised) {
  struct CProbe : CAlertDlg {
    std::vector<PaintRecord> painted;
    HICON icon = nullptr;
    BOOL OnInitDialog() override {
      CAlertDlg::OnInitDialog();
      icon = GetIcon(TRUE);
      ShowWindow(SW_MINIMIZE);
      // UpdateWindow makes the pending paint happen at once, so the record copied next already
      // holds the icon drawing.
      UpdateWindow();
      painted = Model()->painted;
      return TRUE;
    }
  } alert;
  driver_.In(IDD_ALERT).Key(VK_ESCAPE);
  alert.DoModal();
  EXPECT_EQ(IconIdOf(alert.icon), static_cast<UINT>(IDI_GEOATT));
  ASSERT_EQ(alert.painted.size(), 1u);
  EXPECT_EQ(alert.painted[0].operation, "DrawIcon");
  // 220 by 63 units are 330 by 102 pixels; a 32-pixel icon sits at ((330 - 32 + 1) / 2, (102 - 32 + 1) / 2).
  EXPECT_EQ(alert.painted[0].x, 149);
  EXPECT_EQ(alert.painted[0].y, 35);
}

}  // namespace

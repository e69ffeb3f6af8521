// The dialog framework driven the way a person would, through the scripted driver.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "mfc/afxwin.h"
#include "mfc/userinput.h"
#include "ui/driver.h"
#include "ui/scripted_driver.h"

namespace {

// Templates that the tests share; the code repeats their ids as numbers. In form 500 the controls
// 1009 and 1010 are hidden and disabled so that steps on them are refused, the list and the combo
// box sort their items, and the edit turns text into capitals. Only 502 has a maximise box. 501 is
// small and serves several dialog classes.
const char* kScript = R"rc(
#define IDD_FORM 500
#define IDD_INNER 501
#define IDD_WIDE 502
129 ICON "app.ico"
IDD_FORM DIALOGEX 0, 0, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Form"
FONT 8, "MS Sans Serif"
BEGIN
    EDITTEXT        1001,4,4,100,12,ES_UPPERCASE | ES_AUTOHSCROLL
    PUSHBUTTON      "&Act",1003,110,4,40,14
    AUTOCHECKBOX    "&Check",1004,4,20,40,10
    AUTORADIOBUTTON "One",1005,4,32,40,10,WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "Two",1006,50,32,40,10
    LISTBOX         1007,4,44,80,40,LBS_SORT | LBS_NOTIFY | WS_TABSTOP
    COMBOBOX        1008,90,44,80,60,CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP
    PUSHBUTTON      "Hidden",1009,4,90,40,14,NOT WS_VISIBLE
    PUSHBUTTON      "Off",1010,50,90,40,14,WS_DISABLED
    DEFPUSHBUTTON   "OK",IDOK,100,100,40,14
    PUSHBUTTON      "Cancel",IDCANCEL,150,100,40,14
END
IDD_WIDE DIALOGEX 0, 0, 200, 100
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX
CAPTION "Wide"
BEGIN
    DEFPUSHBUTTON   "OK",IDOK,4,80,40,14
END
IDD_INNER DIALOG 0, 0, 100, 40
CAPTION "Inner"
BEGIN
    EDITTEXT        1001,4,4,90,12
    DEFPUSHBUTTON   "OK",IDOK,4,20,40,14
    PUSHBUTTON      "Cancel",IDCANCEL,50,20,40,14
END
)rc";

// Opened by CFormDlg's Act button to test nested dialogs. Its one value is the edit's text, which
// arrives in m_text when OK closes it.
class CInnerDlg : public CDialog {
 public:
  CInnerDlg() : CDialog(501) {}
  CString m_text;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1001, m_text); }
};

// Logs the notifications of its message map in events, in order, so a test can compare the whole
// list and notice a missing, extra or early one. timerPeriod and initialName are set before
// DoModal; the other values are read after it.
class CFormDlg : public CDialog {
 public:
  CFormDlg() : CDialog(500) {}
  std::vector<std::string> events;
  CString m_name;
  int m_check = 0;
  // -1 means that no button of the group is chosen. Otherwise it counts from the group's first
  // button, so Two gives 1.
  int m_radio = -1;
  CString m_listChoice;
  CString m_innerText;
  UINT timerPeriod = 0;
  CString initialName;  // set by the program, not typed
  CEdit m_nameEdit;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    auto* list = static_cast<CListBox*>(GetDlgItem(1007));
    // The list sorts, so the items end up as Apple 0, fig 1 and pear 2. The expected "list" events
    // rely on these indexes.
    for (const char* item : {"pear", "Apple", "fig"}) list->AddString(item);
    auto* combo = static_cast<CComboBox*>(GetDlgItem(1008));
    // Sorted as well: a becomes 0 and b 1.
    for (const char* item : {"b", "a"}) combo->AddString(item);
    // With a period of 0 there is no timer, and the dialog can end only through steps or an abort.
    if (timerPeriod) SetTimer(1, timerPeriod, nullptr);
    if (!initialName.IsEmpty()) SetDlgItemText(1001, initialName);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 1001, m_nameEdit);
    DDX_Text(dx, 1001, m_name);
    DDX_Check(dx, 1004, m_check);
    DDX_Radio(dx, 1005, m_radio);
    DDX_LBString(dx, 1007, m_listChoice);
  }
  void OnAct() {
    // Logged before the inner dialog opens, with the id of the focused control, or 0 if nothing
    // has the focus.
    events.push_back("act, focus " + std::to_string(GetFocus() ? GetFocus()->GetDlgCtrlID() : 0));
    CInnerDlg inner;
    // Runs a second modal loop inside this handler, and so inside the step that pressed the
    // button. The next steps go to the inner dialog until it closes. Cancelling it leaves
    // m_innerText empty.
    if (inner.DoModal() == IDOK) m_innerText = inner.m_text;
  }
  // Reads the control itself, which already has the new text; m_name follows only at the next data
  // exchange.
  void OnNameChange() { events.push_back("change " + m_nameEdit.Model()->text.str()); }
  void OnNameKillFocus() { events.push_back("killfocus"); }
  void OnListChange() {
    events.push_back("list " + std::to_string(static_cast<CListBox*>(GetDlgItem(1007))->GetCurSel()));
  }
  void OnListDoubleClick() { events.push_back("list dblclk"); }
  void OnComboChange() {
    events.push_back("combo " + std::to_string(static_cast<CComboBox*>(GetDlgItem(1008))->GetCurSel()));
  }
  void OnClose() {
    events.push_back("close");
    // The default handling does the cancelling. Without this call the close would be logged and
    // the dialog would stay open.
    CDialog::OnClose();
  }
  void OnTimer(UINT_PTR id) {
    events.push_back("timer " + std::to_string(id) + " at " + std::to_string(AfxTimerNow()));
    // Stopped before the dialog ends, so events gets a single timer line. The time in it is the
    // driver's virtual clock.
    KillTimer(id);
    EndDialog(IDOK);
  }
  void OnShowWindow(BOOL show, UINT) { events.push_back(show ? "shown" : "hidden"); }
};

// Ties control ids and codes to the handlers. A handler that is not listed is not called, and its
// line is then missing from events.
BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
  ON_BN_CLICKED(1003, &CFormDlg::OnAct)
  ON_EN_CHANGE(1001, &CFormDlg::OnNameChange)
  ON_EN_KILLFOCUS(1001, &CFormDlg::OnNameKillFocus)
  ON_LBN_SELCHANGE(1007, &CFormDlg::OnListChange)
  ON_LBN_DBLCLK(1007, &CFormDlg::OnListDoubleClick)
  ON_CBN_SELCHANGE(1008, &CFormDlg::OnComboChange)
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

class DialogFrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here also keeps the test body from running, so no test goes on without its
    // templates.
    ASSERT_TRUE(resources.AddScript(kScript, "form.rc", error)) << error;
  }
  // The order of these members matters. They are destroyed from the last to the first, so the
  // scope and the override go before the driver and the resources that they refer to.
  CResourceSet resources;
  CResourceHandleOverride guard{&resources};
  ui::ScriptedDriver driver;
  CUiDriverScope scope{driver};
};

// Enter on the edit presses the default button, OK, and so stores the data. The log has one
// killfocus, from the click on 1004; the focus returns to the edit before Enter, and pressing OK
// that way does not take it away again. The whole typed text gives one change event.
TEST_F(DialogFrameworkTest, TypingClickingAndEnterOnTheEditExchangeTheData) {
  driver.In(500).Type(1001, "abc").Click(1004).Click(1006).Select(1007, "fig").Focus(1001).Key(VK_RETURN);
  CFormDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK) << driver.ErrorText();
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  EXPECT_EQ(dialog.m_name, "ABC");  // the edit's upper-case style
  EXPECT_EQ(dialog.m_check, 1);
  EXPECT_EQ(dialog.m_radio, 1);
  EXPECT_EQ(dialog.m_listChoice, "fig");
  // Sorted without regard to case: Apple, fig, pear.
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"shown", "change ABC", "killfocus", "list 1"}));
  // Once DoModal has returned, neither the dialog nor the attached control may keep the handle of
  // a destroyed window.
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.m_nameEdit.m_hWnd, nullptr);
}

TEST_F(DialogFrameworkTest, TextTheProgramSetsFollowsTheEditsCaseRuleAsTypedTextDoes) {
  // Nothing is typed, so the capitals can only come from how the edit treats the text set in
  // OnInitDialog.
  driver.In(500).Key(VK_RETURN);
  CFormDlg dialog;
  dialog.initialName = "Trees";
  EXPECT_EQ(dialog.DoModal(), IDOK) << driver.ErrorText();
  EXPECT_EQ(dialog.m_name, "TREES");
}

TEST_F(DialogFrameworkTest, EnterOnAFocusedPushButtonPressesThatButtonNotTheDefault) {
  // The first Enter must open the inner dialog through 1003; if it pressed the default OK, the
  // form would end at once and the steps for 501 would stay unused. The second one presses the
  // inner OK, and Escape then cancels the form.
  driver.In(500).Focus(1003).Key(VK_RETURN).In(501).Type(1001, "inner").Key(VK_RETURN).In(500).Key(VK_ESCAPE);
  CFormDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  EXPECT_EQ(dialog.m_innerText, "inner");
  // The form's record comes first although it closes last, because records are added on opening.
  ASSERT_EQ(driver.Dialogs().size(), 2u);
  EXPECT_EQ(driver.Dialogs()[0].templateId, 500u);  // in the order they opened
  EXPECT_EQ(driver.Dialogs()[0].result, IDCANCEL);
  EXPECT_EQ(driver.Dialogs()[1].caption, "Inner");
  EXPECT_EQ(driver.Dialogs()[1].result, IDOK);
}

TEST_F(DialogFrameworkTest, AClickGivesTheFocusBeforeTheHandlerRuns) {
  // The inner dialog only has to be closed again; what counts is the order of the log up to its
  // opening.
  driver.In(500).Click(1003).In(501).Key(VK_ESCAPE).In(500).Key(VK_ESCAPE);
  CFormDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  // The edit had the focus first and loses it to the button.
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"shown", "killfocus", "act, focus 1003"}));
}

TEST_F(DialogFrameworkTest, TheCloseBoxRunsTheHandlerAndDefaultProcessingCancels) {
  // events must end with "close", which shows that the handler ran, and the IDCANCEL comes from
  // the base class that it calls.
  driver.In(500).Close();
  CFormDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.events.back(), "close");
}

// Records each size it is told of, with the client size it has then.
class CWideDlg : public CDialog {
 public:
  CWideDlg() : CDialog(502) {}
  std::vector<std::string> sizes;
  CSize first;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    // The client size before any maximising, which restoring has to bring back.
    first = client.Size();
    return TRUE;
  }
  void OnSize(UINT type, int width, int height) {
    CRect client;
    GetClientRect(&client);
    // Gives entries such as "0 300x160". A client area that differs from the reported size adds
    // words to the entry, so a plain comparison of strings fails on it.
    sizes.push_back(std::to_string(type) + " " + std::to_string(width) + "x" + std::to_string(height) +
                    (client.Size() == CSize(width, height) ? "" : " but the client is other") +
                    (IsZoomed() ? " zoomed" : ""));
  }
};

BEGIN_MESSAGE_MAP(CWideDlg, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

TEST_F(DialogFrameworkTest, MaximisingFillsTheWorkAreaAndRestoringGivesTheSizeBack) {
  // Click(IDOK) comes last because Maximize and Restore leave the dialog open.
  driver.In(502).Maximize().Restore().Click(IDOK);
  CWideDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  CRect screen = driver.ScreenWorkArea();
  // One entry for each of the two window steps; opening the dialog adds none.
  ASSERT_EQ(dialog.sizes.size(), 2u);
  // The whole screen less the caption and the frame.
  int width = 0, height = 0;
  // The numbers are read out and the entry is built again from them, which proves that nothing but
  // " zoomed" follows the size. The leading 2 is SIZE_MAXIMIZED and the 0 below SIZE_RESTORED.
  ASSERT_EQ(std::sscanf(dialog.sizes[0].c_str(), "2 %dx%d", &width, &height), 2) << dialog.sizes[0];
  EXPECT_EQ(dialog.sizes[0], "2 " + std::to_string(width) + "x" + std::to_string(height) + " zoomed");
  // Bounds instead of exact numbers: frame and caption must take something, but less than 20
  // pixels across and 60 down.
  EXPECT_GT(width, screen.Width() - 20);
  EXPECT_LT(width, screen.Width());
  EXPECT_GT(height, screen.Height() - 60);
  EXPECT_LT(height, screen.Height());
  EXPECT_EQ(dialog.sizes[1], "0 " + std::to_string(dialog.first.cx) + "x" + std::to_string(dialog.first.cy));
}

TEST_F(DialogFrameworkTest, MaximiseAndRestoreNeedTheBoxAndTheState) {
  // The refused Maximize does not stop the script, so Click(IDOK) still closes the form.
  driver.In(500).Maximize().Click(IDOK);
  CFormDlg form;
  form.DoModal();
  // The same driver goes on with a second dialog, and its errors add up over both. Restore is
  // refused because nothing is maximised yet, the first Maximize works and the second finds it
  // already done.
  driver.In(502).Restore().Maximize().Maximize().Click(IDOK);
  CWideDlg wide;
  wide.DoModal();
  EXPECT_EQ(driver.ErrorText(),
            "maximize: dialog 500 has no maximise box\n"
            "restore: dialog 502 is not maximised\n"
            "maximize: dialog 502 is maximised already\n");
  // Refused steps send no size message, so only the one that worked is logged.
  EXPECT_EQ(wide.sizes.size(), 1u);
}

TEST_F(DialogFrameworkTest, TimersFireOnTheVirtualClockWithoutSteps) {
  // The queue is empty from the start. The driver moves its clock to the timer's due time instead
  // of failing, and the handler ends the dialog there, so no real waiting happens.
  CFormDlg dialog;
  dialog.timerPeriod = 300;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  EXPECT_EQ(dialog.events.back(), "timer 1 at 300");
  // Measured between opening and closing, so it shows that the clock moved by just the timer's
  // period.
  EXPECT_EQ(driver.Dialogs()[0].closedAt - driver.Dialogs()[0].openedAt, 300u);
}

// Its timer keeps firing and never closes the dialog, so only the driver's idle limit can end it.
class CTickingDlg : public CDialog {
 public:
  CTickingDlg() : CDialog(501) {}
  int ticks = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetTimer(7, 1000, nullptr);
    return TRUE;
  }
  void OnTimer(UINT_PTR) { ++ticks; }
};

BEGIN_MESSAGE_MAP(CTickingDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(DialogFrameworkTest, ATimerThatNeverEndsItsDialogRunsOutInsteadOfHanging) {
  CTickingDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // 3,600,000 ms divided by the period of 1000 ms; the tick that falls exactly on the limit still
  // counts. The next would be too late, so the driver reports the end of the script and cancels.
  EXPECT_EQ(dialog.ticks, 3600);  // an hour of virtual time
  ASSERT_EQ(driver.Errors().size(), 1u);
  EXPECT_NE(driver.Errors()[0].find("the script ended while dialog 501"), std::string::npos);
}

TEST_F(DialogFrameworkTest, ListAndComboNotificationsAndDoubleClick) {
  // Using the combo box takes the focus from the edit, hence the killfocus before "combo 1". A
  // double click selects its item first, so "list 2" comes before "list dblclk".
  driver.In(500).Select(1008, 1).DoubleClickItem(1007, 2).Key(VK_ESCAPE);
  CFormDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"shown", "killfocus", "combo 1", "list 2", "list dblclk"}));
}

TEST_F(DialogFrameworkTest, ActionsOnControlsAPersonCannotReachAreErrors) {
  // Four steps that a person could not do: a hidden button, a disabled one, an id that the
  // template lacks, and item 7 of a list with three. Each leaves one error, in the order of the
  // steps, and Escape still runs.
  driver.In(500).Click(1009).Click(1010).Click(4242).Select(1007, 7).Key(VK_ESCAPE);
  CFormDlg dialog;
  dialog.DoModal();
  ASSERT_EQ(driver.Errors().size(), 4u);
  EXPECT_NE(driver.Errors()[0].find("is hidden"), std::string::npos);
  EXPECT_NE(driver.Errors()[1].find("is disabled"), std::string::npos);
  EXPECT_NE(driver.Errors()[2].find("does not exist"), std::string::npos);
  EXPECT_NE(driver.Errors()[3].find("has no item 7"), std::string::npos);
}

TEST_F(DialogFrameworkTest, AStepForAnotherDialogOrAnEmptyScriptCancelsAndIsRecorded) {
  // The step names 501 while 500 shows. That aborts the run, and the driver cancels the form
  // without applying the click.
  driver.In(501).Click(1);
  CFormDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(driver.Errors().size(), 1u);
  EXPECT_NE(driver.Errors()[0].find("is for dialog 501, but dialog 500 \"Form\" is showing"), std::string::npos);

  ui::ScriptedDriver empty;
  // Puts the empty driver in place of the fixture's one, which has aborted and would cancel any
  // further dialog at once.
  CUiDriverScope inner(empty);
  CFormDlg second;
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  ASSERT_EQ(empty.Errors().size(), 1u);
  EXPECT_NE(empty.Errors()[0].find("the script ended while dialog 500"), std::string::npos);
}

TEST_F(DialogFrameworkTest, AMissingTemplateGivesMinusOne) {
  CDialog dialog(999);
  EXPECT_EQ(dialog.DoModal(), -1);
  // Without resources even an existing template id cannot be found; both cases give -1, which
  // differs from every button's result.
  CResourceHandleOverride none(nullptr);
  CFormDlg noResources;
  EXPECT_EQ(noResources.DoModal(), -1);
}

TEST_F(DialogFrameworkTest, MessageBoxesAreRecordedAndAnswered) {
  // No dialog is open here: message boxes take their answers straight from the front of the queue.
  driver.AnswerMessageBox(IDNO, "Sure?").AnswerMessageBox(IDYES, "Other text");
  EXPECT_EQ(AfxMessageBox("Sure?", MB_YESNO | MB_ICONQUESTION), IDNO);
  // The script expected another text. The box still gets its scripted IDYES, and the difference
  // becomes the single error checked below.
  EXPECT_EQ(AfxMessageBox("Really?", MB_YESNO), IDYES);
  EXPECT_EQ(AfxMessageBox("Done", MB_OK), IDOK);  // unscripted: the default button
  // The queue is empty by now, so the flags decide: the second of Yes and No is the default.
  EXPECT_EQ(AfxMessageBox("Go on?", MB_YESNO | MB_DEFBUTTON2), IDNO);
  ASSERT_EQ(driver.MessageBoxes().size(), 4u);
  EXPECT_EQ(driver.MessageBoxes()[0].flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(driver.MessageBoxes()[0].scripted);
  EXPECT_FALSE(driver.MessageBoxes()[2].scripted);
  ASSERT_EQ(driver.Errors().size(), 1u);  // the second box's text was not the one expected
  EXPECT_NE(driver.Errors()[0].find("\"Really?\", not \"Other text\""), std::string::npos);
}

TEST_F(DialogFrameworkTest, FileDialogsTakeTheScriptedAnswerAndCheckIt) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs at the same time out of each other's files.
  fs::path folder = fs::temp_directory_path() / ("geoatt_ui_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream((folder / "there.mdb").string()) << "x";
  const CString there = (folder / "there.mdb").string();
  const CString missing = (folder / "missing.mdb").string();
  const CString typed = (folder / "typed").string();

  // Five answers for the five DoModal calls below, in that order: two for opening, three for
  // saving. The dialogs take them from the front, so a call added or removed in between shifts all
  // that follow.
  driver.AnswerFile(there).AnswerFile(missing).AnswerFile(typed).AnswerFile(there).CancelFile();
  CFileDialog open(TRUE, "*.mdb", nullptr, OFN_FILEMUSTEXIST, "Databases (*.mdb)|*.mdb||", nullptr, 76);
  open.m_ofn.lpstrInitialDir = "/start";
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), there);
  EXPECT_EQ(open.GetFileName(), "there.mdb");
  EXPECT_EQ(open.GetFileTitle(), "there");
  EXPECT_EQ(open.GetFileExt(), "mdb");
  // The refused answer is used up and leaves an error, but does not abort, so the save dialogs
  // still get theirs.
  EXPECT_EQ(open.DoModal(), IDCANCEL);  // a missing file cannot be opened

  CFileDialog save(FALSE, "*.mdb", nullptr, OFN_OVERWRITEPROMPT, "Databases (*.mdb)|*.mdb||");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), typed + ".mdb");  // the default extension is added
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.DoModal(), IDCANCEL);

  ASSERT_EQ(driver.FileDialogs().size(), 5u);
  EXPECT_EQ(driver.FileDialogs()[0].request.initialFolder, "/start");
  EXPECT_EQ(driver.FileDialogs()[0].request.structSize, 76u);
  EXPECT_EQ(driver.FileDialogs()[0].request.filter, "Databases (*.mdb)|*.mdb||");
  // Overwriting is recorded only for a file that exists: "typed" is new, "there.mdb" was created
  // above.
  EXPECT_FALSE(driver.FileDialogs()[2].overwriteAsked);
  EXPECT_TRUE(driver.FileDialogs()[3].overwriteAsked);
  ASSERT_EQ(driver.Errors().size(), 1u);
  EXPECT_NE(driver.Errors()[0].find("does not exist"), std::string::npos);

  // Nothing is left in the queue. A file dialog without an answer is an error, not just a cancel,
  // hence the second entry.
  CFileDialog unanswered(TRUE);
  EXPECT_EQ(unanswered.DoModal(), IDCANCEL);
  EXPECT_EQ(driver.Errors().size(), 2u);
  fs::remove_all(folder);
}

TEST_F(DialogFrameworkTest, WindowRectanglesFollowTheTemplateInPixels) {
  struct CMoveDlg : CDialog {
    CMoveDlg() : CDialog(500) {}
    CRect before, after, mapped;
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      CWnd* button = GetDlgItem(1003);
      button->GetWindowRect(&before);
      // GetWindowRect works in screen coordinates; without the change to client coordinates the
      // result could not be compared with the template or passed to MoveWindow.
      ScreenToClient(&before);
      // Moves the button up by its own height, from 7 to 7 - 22 = -15. A position above the client
      // area must be kept as it is.
      button->MoveWindow(before.left, before.top - before.Height(), before.Width(), before.Height());
      button->GetWindowRect(&after);
      ScreenToClient(&after);
      // The button's place in the template, 110,4 with a size of 40 by 14, as left, top, right and
      // bottom. In pixels: 110 * 6 / 4 = 165, 4 * 13 / 8 = 6.5 and so 7, 150 * 6 / 4 = 225, 18 *
      // 13 / 8 = 29.25 and so 29.
      mapped = CRect(110, 4, 150, 18);
      MapDialogRect(&mapped);
      return TRUE;
    }
  } dialog;
  driver.In(500).Key(VK_ESCAPE);
  dialog.DoModal();
  EXPECT_EQ(dialog.before, dialog.mapped);
  EXPECT_EQ(dialog.mapped, CRect(165, 7, 225, 29));  // 6 by 13 pixels per 4 by 8 units
  EXPECT_EQ(dialog.after.top, dialog.before.top - dialog.before.Height());
  EXPECT_EQ(dialog.after.left, dialog.before.left);
}

TEST(UiScript, BatchFilesParseIntoSteps) {
  std::vector<ui::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(
      ui::ParseScript("# a session\n"
                      "dialog 146\n"
                      "click 1004\n"
                      "text 1107 \"A \\\"B\\\"\"\n"
                      "select 1062 2\nselect 1062 \"2\"\n"
                      "key shift+tab\nwait 300\nclose\nmaximize\nrestore\n"
                      "msgbox yes \"Sure?\"\n"
                      "file \"/tmp/a b.mdb\"\nfile cancel\n",
                      steps, error))
      << error;
  // Fourteen lines give twelve steps, since the comment and the dialog line make none.
  ASSERT_EQ(steps.size(), 12u);
  // The id comes from the dialog line above the step, not from the step's own line.
  EXPECT_EQ(steps[0].dialogId, 146u);
  EXPECT_EQ(steps[0].control, 1004);
  // After the C++ escapes the script holds "A \"B\"" with its outer quotes, and the parser removes
  // one more level.
  EXPECT_EQ(steps[1].text, "A \"B\"");
  EXPECT_EQ(steps[2].kind, ui::ScriptStep::Kind::SelectIndex);
  // The two select lines differ only in the quotes, which make the second a text.
  EXPECT_EQ(steps[3].kind, ui::ScriptStep::Kind::SelectText);
  EXPECT_EQ(steps[4].key, VK_TAB);
  EXPECT_TRUE(steps[4].shift);
  EXPECT_EQ(steps[5].milliseconds, 300u);
  EXPECT_EQ(steps[6].kind, ui::ScriptStep::Kind::Close);
  EXPECT_EQ(steps[7].kind, ui::ScriptStep::Kind::Maximize);
  EXPECT_EQ(steps[8].kind, ui::ScriptStep::Kind::Restore);
  EXPECT_EQ(steps[9].answer, IDYES);
  EXPECT_EQ(steps[9].text, "Sure?");
  EXPECT_EQ(steps[10].paths, (std::vector<CString>{"/tmp/a b.mdb"}));
  EXPECT_TRUE(steps[11].cancel);

  // One bad line for each kind of trouble: an unknown verb, a control that is no number, an
  // unknown key, an unknown answer, an open quote, a negative wait and a word too many.
  for (const char* bad :
       {"clik 1", "click x", "key hyper", "msgbox perhaps", "text 1107 \"open", "wait -1", "maximize 2"}) {
    std::vector<ui::ScriptStep> none;
    EXPECT_FALSE(ui::ParseScript(std::string("\n") + bad + "\n", none, error)) << bad;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    EXPECT_TRUE(none.empty());
  }
}

}  // namespace

namespace {

TEST_F(DialogFrameworkTest, ABatchFileDrivesTheDialogsOfARun) {
  namespace fs = std::filesystem;
  const fs::path script = fs::temp_directory_path() / ("geoatt_ui_script_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(script.string()) << "# a run\ndialog 500\ntext 1001 \"name\"\nclick 1006\nkey enter\n";
  std::string error;
  // Hides the fixture's driver of the same name, and the scope below makes this one current, so
  // the steps can come only from the file.
  std::unique_ptr<CUiDriver> driver = ui::MakeUiDriver("script:" + script.string(), error);
  ASSERT_TRUE(driver) << error;
  CUiDriverScope scope(*driver);
  CFormDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Typed as "name"; the capitals come from the edit's style, so the step went through the
  // control.
  EXPECT_EQ(dialog.m_name, "NAME");
  EXPECT_EQ(dialog.m_radio, 1);
  EXPECT_TRUE(static_cast<ui::ScriptedDriver&>(*driver).Errors().empty());
  // Removed here so that the same path serves next as a script that cannot be read.
  fs::remove(script);

  EXPECT_FALSE(ui::MakeUiDriver("script:" + script.string(), error));
  EXPECT_EQ(error, "cannot read the UI script " + script.string());
  EXPECT_FALSE(ui::MakeUiDriver("telepathy", error));
  // Headless runs never load the window toolkit.
  EXPECT_EQ(dlopen("libQt6Widgets.so.6", RTLD_NOLOAD | RTLD_LAZY), nullptr);
  EXPECT_EQ(error, "unknown UI driver 'telepathy' (use script:FILE or qt)");
  // "none" is a valid choice that also gives no driver. Only the empty error tells it from a
  // failure, and it shows that the message of the call before was cleared.
  EXPECT_FALSE(ui::MakeUiDriver("none", error));
  EXPECT_TRUE(error.empty());
}

}  // namespace

namespace {

TEST_F(DialogFrameworkTest, ControlsShowTheDialogFontUnlessGivenTheirOwn) {
  struct CFontDlg : CDialog {
    CFontDlg() : CDialog(500) {}
    // A member, so that the font lives as long as the button that shows it.
    CFont bold;
    LOGFONT labelFont, editFont;
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      LOGFONT base;
      GetFont()->GetLogFont(&base);
      // Starts from the dialog's own font and changes just the weight, so that face and size can
      // be expected to stay the same.
      base.lfWeight = FW_HEAVY;
      bold.CreateFontIndirect(&base);
      GetDlgItem(1003)->SetFont(&bold);
      GetDlgItem(1003)->GetFont()->GetLogFont(&labelFont);
      // The edit gets no font of its own and must report the dialog's.
      GetDlgItem(1001)->GetFont()->GetLogFont(&editFont);
      return TRUE;
    }
  } dialog;
  driver.In(500).Key(VK_ESCAPE);
  dialog.DoModal();
  EXPECT_STREQ(dialog.editFont.lfFaceName, "MS Sans Serif");
  // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67, rounded to 11; the minus sign marks a
  // character height, not a cell height.
  EXPECT_EQ(dialog.editFont.lfHeight, -11);  // 8 points
  EXPECT_EQ(dialog.editFont.lfWeight, FW_NORMAL);
  EXPECT_EQ(dialog.labelFont.lfWeight, FW_HEAVY);
  EXPECT_STREQ(dialog.labelFont.lfFaceName, "MS Sans Serif");
}

}  // namespace

namespace {

// The numbers that the grid sends and the dialog's message map listens for. Both sides use these
// constants, so they cannot drift apart.
constexpr UINT GRID_TEXT_CHANGED = 0x508;
constexpr UINT GRID_CHECKED_ON = 0x3b;

// A control of a class that code registers, made at run time, that takes
// every key and tells its parent about changes.
class CCellGrid : public CWnd {
 public:
  // Column and row as the grid passes them on. The receiver gets the address of this array, not a
  // copy.
  int cell[2] = {2, 3};

 protected:
  DECLARE_MESSAGE_MAP()
  UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }
  void OnKeyDown(UINT key, UINT, UINT) {
    CWnd* parent = GetParent();
    // SendMessage returns only after the parent has handled it, so the pointer to cell is valid
    // for the whole of the handler.
    if (key == VK_RETURN) parent->SendMessage(GRID_TEXT_CHANGED, 0, reinterpret_cast<LPARAM>(cell));
    // The usual form of a control's notification: the control's id in the low word and the code in
    // the high word, which is what ON_CONTROL matches.
    if (key == VK_SPACE) parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), GRID_CHECKED_ON), 0);
  }
};

BEGIN_MESSAGE_MAP(CCellGrid, CWnd)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CGridDlg : public CDialog {
 public:
  CGridDlg() : CDialog(501) {}
  std::vector<std::string> events;
  HWND grid = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // For a child window the menu argument carries the control id, here 1027, by which the steps
    // and the message map find it. The class name must be registered before the dialog opens.
    grid = CreateWindowEx(0, "CellGrid", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 100, 50, m_hWnd,
                          reinterpret_cast<HMENU>(1027), nullptr, nullptr);
    return TRUE;
  }
  LRESULT OnGridTextChanged(WPARAM, LPARAM cell) {
    // Turns the message's parameter back into the two numbers that the grid sent; they are copied
    // into the text at once.
    const int* at = reinterpret_cast<const int*>(cell);
    events.push_back("text " + std::to_string(at[0]) + "," + std::to_string(at[1]));
    return 0;
  }
  void OnGridCheckedOn() { events.push_back("checked"); }
};

BEGIN_MESSAGE_MAP(CGridDlg, CDialog)
  ON_MESSAGE(GRID_TEXT_CHANGED, &CGridDlg::OnGridTextChanged)
  ON_CONTROL(GRID_CHECKED_ON, 1027, &CGridDlg::OnGridCheckedOn)
END_MESSAGE_MAP()

TEST_F(DialogFrameworkTest, ARegisteredControlClassGetsItsKeysAndNotifiesItsDialog) {
  // Registered with a function that makes the object, so that CreateWindowEx can build the control
  // from the class name alone.
  AfxRegisterWindowClass("CellGrid", [] { return std::make_unique<CCellGrid>(); });
  // The click gives the grid the focus, and the keys after it go there because it asks for all of
  // them.
  driver.In(501).Click(1027).Key(VK_RETURN).Key(VK_SPACE).Key(VK_ESCAPE);
  CGridDlg dialog;
  // Escape too goes to the grid, which ignores it: the script then runs out.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"text 2,3", "checked"}));
  ASSERT_EQ(driver.Errors().size(), 1u);
  EXPECT_NE(driver.Errors()[0].find("the script ended"), std::string::npos);
  // The control made at run time must go together with its dialog.
  EXPECT_FALSE(IsWindow(dialog.grid));
}

}  // namespace

namespace {

// The & marks and the shortcut after the tab are part of the resource but not of the text by which
// a step chooses an item: "&New\tCtrl+N" is chosen as New.
const char* kMenuScript = R"rc(
600 MENU
BEGIN
    POPUP "&Template Database"
    BEGIN
        MENUITEM "&New\tCtrl+N", 32784
        MENUITEM "E&xit", 32787
    END
    POPUP "&Feature"
    BEGIN
        MENUITEM "&Delete", 32777
    END
END
)rc";

// Logs the opening of each popup besides the commands, so a test can see that a step opens the
// menu before it picks an item.
class CMenuDlg : public CDialog {
 public:
  CMenuDlg() : CDialog(501) {}
  std::vector<std::string> events;
  CMenu menu;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Menu 600 comes from kMenuScript, which the test has to add to the resources before DoModal.
    menu.LoadMenu(600);
    SetMenu(&menu);
    return TRUE;
  }
  // Nothing is selected, so the feature commands are off.
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL) {
    events.push_back("popup " + std::to_string(index));
    // Items are greyed at the moment their popup opens, so a step must send this message before it
    // looks at the item's state. Index 1 is the Feature popup.
    if (index == 1) popup->EnableMenuItem(32777, MF_BYCOMMAND | MF_GRAYED);
  }
  void OnTemplateNew() { events.push_back("new"); }
  void OnTemplateExit() { EndDialog(IDOK); }
};

BEGIN_MESSAGE_MAP(CMenuDlg, CDialog)
  ON_WM_INITMENUPOPUP()
  ON_COMMAND(32784, &CMenuDlg::OnTemplateNew)
  ON_COMMAND(32787, &CMenuDlg::OnTemplateExit)
END_MESSAGE_MAP()

TEST_F(DialogFrameworkTest, MenuItemsAreChosenByTheirShownTexts) {
  std::string error;
  ASSERT_TRUE(resources.AddScript(kMenuScript, "menu.rc", error)) << error;
  // Only the first and the last choice work. Delete is greyed, Rename is not in the menu, and a
  // popup alone is no command; these three leave errors and the dialog stays open.
  driver.In(501)
      .ChooseMenu("Template Database/New")
      .ChooseMenu("Feature/Delete")
      .ChooseMenu("Feature/Rename")
      .ChooseMenu("Template Database")
      .ChooseMenu("Template Database/Exit");
  CMenuDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Both failed choices under Feature still opened its popup. Naming only "Template Database"
  // opened nothing, so the last "popup 0" belongs to Exit.
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"popup 0", "new", "popup 1", "popup 1", "popup 0"}));
  ASSERT_EQ(driver.Errors().size(), 3u) << driver.ErrorText();
  EXPECT_NE(driver.Errors()[0].find("\"Feature/Delete\" is disabled"), std::string::npos);
  EXPECT_NE(driver.Errors()[1].find("has no item \"Feature/Rename\""), std::string::npos);
  EXPECT_NE(driver.Errors()[2].find("\"Template Database\" is no command"), std::string::npos);
}

}  // namespace

namespace {

// A list view with single selection, a tree and a progress bar, made through the general CONTROL
// form with their window class names.
const char* kViewsScript = R"rc(
700 DIALOG 0, 0, 300, 200
CAPTION "Views"
BEGIN
    CONTROL "",1000,"SysListView32",LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP,4,4,200,80
    CONTROL "",1163,"SysTreeView32",TVS_HASLINES | WS_BORDER | WS_TABSTOP,4,90,200,80
    CONTROL "",1160,"msctls_progress32",WS_BORDER,4,180,200,10
    PUSHBUTTON "Cancel",IDCANCEL,240,180,50,14
END
)rc";

// Fills its three controls on opening and notes their state on the way in treeOrder and steps;
// events gets the notifications that the script's selections cause.
class CViewsDlg : public CDialog {
 public:
  CViewsDlg() : CDialog(700) {}
  CListCtrl m_list;
  CTreeCtrl m_tree;
  CProgressCtrl m_progress;
  std::vector<std::string> events;
  std::vector<std::string> treeOrder;
  std::vector<int> steps;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 1000, m_list);
    DDX_Control(dx, 1163, m_tree);
    DDX_Control(dx, 1160, m_progress);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_list.InsertColumn(0, "Block Name");
    m_list.InsertColumn(1, "Attribute Name");
    for (const char* block : {"TITLE", "NOTE"}) {
      // Inserting at the current count appends, so TITLE is row 0 and NOTE row 1. The returned row
      // is used to fill the second column.
      int row = m_list.InsertItem(m_list.GetItemCount(), block);
      m_list.SetItemText(row, 1, "DATE");
    }
    // TVI_SORT puts each item in its place without regard to case, so the order of adding does not
    // show.
    for (const char* category : {"ROADS", "buildings", "Water"}) m_tree.InsertItem(category, 0, 0, TVI_ROOT, TVI_SORT);
    // Sorting may put any category first, so ROADS is looked up by its text in the walk over the
    // top items; the root is only the starting value.
    HTREEITEM roads = m_tree.GetRootItem();
    for (HTREEITEM at = m_tree.GetRootItem(); at; at = m_tree.GetNextSiblingItem(at)) {
      treeOrder.push_back(m_tree.GetItemText(at).str());
      if (m_tree.GetItemText(at) == "ROADS") roads = at;
    }
    m_tree.InsertItem("KERB", 1, 1, roads, TVI_SORT);
    m_progress.SetRange32(0, 30);
    m_progress.SetStep(10);
    // One step more than the range of 0 to 30 holds, to see what happens past the end.
    for (int i = 0; i < 4; ++i) {
      m_progress.StepIt();
      steps.push_back(m_progress.GetPos());
    }
    return TRUE;
  }
  void OnListChanged(NMHDR* header, LRESULT*) {
    // The header is the first member of the larger structure, so the pointer can be cast to the
    // type that belongs to this notification.
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    events.push_back("row " + std::to_string(change->iItem) + ((change->uNewState & LVIS_SELECTED) ? " on" : " off"));
  }
  void OnTreeChanged(NMHDR* header, LRESULT*) {
    auto* change = reinterpret_cast<NMTREEVIEW*>(header);
    // The parent is logged too, which proves that the path "ROADS/KERB" reached the child under
    // the right category.
    events.push_back("tree " + m_tree.GetItemText(change->itemNew).str() + " under " +
                     m_tree.GetItemText(m_tree.GetParentItem(change->itemNew)).str());
  }
};

BEGIN_MESSAGE_MAP(CViewsDlg, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, 1000, &CViewsDlg::OnListChanged)
  ON_NOTIFY(TVN_SELCHANGED, 1163, &CViewsDlg::OnTreeChanged)
END_MESSAGE_MAP()

TEST_F(DialogFrameworkTest, ListViewsTreesAndProgressBarsKeepTheirState) {
  std::string error;
  ASSERT_TRUE(resources.AddScript(kViewsScript, "views.rc", error)) << error;
  // Selects by index and by text in the same list, then walks down the tree by a path with
  // slashes.
  driver.In(700).Select(1000, 0).Select(1000, "NOTE").SelectTree(1163, "ROADS/KERB").Key(VK_ESCAPE);
  CViewsDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  EXPECT_EQ(dialog.treeOrder, (std::vector<std::string>{"buildings", "ROADS", "Water"}));
  EXPECT_EQ(dialog.steps, (std::vector<int>{10, 20, 30, 10}));  // past the top the bar starts again
  // One selection at a time: choosing NOTE takes it from TITLE first.
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"row 0 on", "row 0 off", "row 1 on", "tree KERB under ROADS"}));
}

}  // namespace

namespace {

// An edit bound to a number with limits, to test what happens when the data exchange refuses the
// input.
class CNumberDlg : public CDialog {
 public:
  CNumberDlg() : CDialog(501) {}
  int m_count = 7;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1001, m_count);
    // Checks the value that the line above has just read, so it must directly follow the exchange
    // of the same edit.
    DDV_MinMaxInt(dx, m_count, 1, 99);
  }
};

TEST_F(DialogFrameworkTest, DataExchangeRefusesABadNumberAndKeepsTheDialogOpen) {
  // Each answer stands right after the Enter that opens its box, because the box appears while
  // that key step is still running and looks at the front of the queue. After a refused value the
  // dialog stays open: "seven" is no integer, 100 is above 99, and 42 passes.
  driver.In(501)
      .Type(1001, "seven")
      .Focus(IDOK)
      .Key(VK_RETURN)
      .AnswerMessageBox(IDOK, "Please enter an integer.")
      .Key(VK_SPACE)  // the focus went back to the edit, where the space bar does nothing
      .Type(1001, "100")
      .Key(VK_RETURN)
      .AnswerMessageBox(IDOK, "Enter an integer between 1 and 99.")
      .Type(1001, "42")
      .Key(VK_RETURN);
  CNumberDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  EXPECT_EQ(dialog.m_count, 42);
  // One box for each refused value; the space bar and the good value caused none.
  EXPECT_EQ(driver.MessageBoxes().size(), 2u);
}

}  // namespace

#include <gtest/gtest.h>

#include "mfc/resource.h"

namespace {

const char* SCRIPT = R"rc(
#include "resource.h"
#define IDD_SAMPLE 300
#define IDC_NAME   1107
// an icon and a dialog
129 ICON "geoatt.ico"
IDD_SAMPLE DIALOGEX 0, 0, 231, 38
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Sample ""quoted"""
FONT 8, "MS Sans Serif", 0, 0, 0x1
BEGIN
    EDITTEXT        IDC_NAME,4,4,223,12,ES_UPPERCASE | ES_AUTOHSCROLL
    DEFPUSHBUTTON   "&OK",IDOK,45,20,50,14
    PUSHBUTTON      "&Cancel",IDCANCEL,136,20,50,14,NOT WS_TABSTOP
    LTEXT           "Line one\nline two",IDC_STATIC,4,30,100,8
    ICON            153,IDC_STATIC,4,4
    CONTROL         "",1027,"CellGrid",WS_BORDER | WS_TABSTOP,1,2,3,4
    CONTROL         "",1160,"msctls_progress32",PBS_SMOOTH,1,2,3,4
END
)rc";

TEST(ResourceScript, ReadsDialogsControlsStylesAndSymbols) {
  CResourceSet resources;
  std::string error;
  ASSERT_TRUE(resources.AddScript(SCRIPT, "sample.rc", error)) << error;
  const DialogTemplate* dialog = resources.FindDialog(300);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->caption, "Sample \"quoted\"");
  EXPECT_EQ(dialog->fontName, "MS Sans Serif");
  EXPECT_EQ(dialog->fontSize, 8);
  EXPECT_EQ(dialog->rect.right, 231);
  EXPECT_EQ(dialog->rect.bottom, 38);
  EXPECT_TRUE(dialog->style & WS_SYSMENU);
  ASSERT_EQ(dialog->controls.size(), 7u);

  const ControlTemplate& edit = dialog->controls[0];
  EXPECT_EQ(edit.id, 1107);
  EXPECT_EQ(edit.kind, ControlKind::Edit);
  EXPECT_EQ(edit.style, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_UPPERCASE | ES_AUTOHSCROLL);
  EXPECT_EQ(edit.rect.left, 4);
  EXPECT_EQ(edit.rect.right, 227);

  EXPECT_EQ(dialog->controls[1].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_FALSE(dialog->controls[2].style & WS_TABSTOP);  // NOT clears a default style
  EXPECT_EQ(dialog->controls[3].text, "Line one\nline two");
  EXPECT_EQ(dialog->controls[3].id, -1);
  EXPECT_EQ(dialog->controls[4].text, "153");
  EXPECT_EQ(dialog->controls[4].style & SS_TYPEMASK, SS_ICON);
  EXPECT_EQ(dialog->controls[5].kind, ControlKind::Custom);
  EXPECT_EQ(dialog->controls[5].className, "CellGrid");
  EXPECT_EQ(dialog->controls[6].kind, ControlKind::Progress);

  EXPECT_TRUE(resources.HasIcon(129));
  long value = 0;
  EXPECT_TRUE(resources.FindSymbol("IDC_NAME", value));
  EXPECT_EQ(value, 1107);
}

TEST(ResourceScript, ReadsMenusWithPopupsSeparatorsAndStates) {
  CResourceSet resources;
  std::string error;
  ASSERT_TRUE(
      resources.AddScript("#define IDR_MAIN 167\n"
                          "IDR_MAIN MENU\n"
                          "BEGIN\n"
                          "  POPUP \"&File\"\n"
                          "  BEGIN\n"
                          "    MENUITEM \"&New\\tCtrl+N\", 32784\n"
                          "    MENUITEM SEPARATOR\n"
                          "    MENUITEM \"E&xit\", 32787, GRAYED\n"
                          "  END\n"
                          "  MENUITEM \"&Help\", 32800, CHECKED\n"
                          "END\n",
                          "menu.rc", error))
      << error;
  const MenuTemplate* menu = resources.FindMenu(167);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 2u);
  const MenuItemTemplate& file = menu->items[0];
  EXPECT_TRUE(file.IsPopup());
  ASSERT_EQ(file.items.size(), 3u);
  EXPECT_EQ(file.items[0].text, "&New\tCtrl+N");
  EXPECT_EQ(file.items[0].id, 32784u);
  EXPECT_TRUE(file.items[1].separator);
  EXPECT_TRUE(file.items[2].grayed);
  EXPECT_TRUE(menu->items[1].checked);
  EXPECT_FALSE(menu->items[1].IsPopup());

  EXPECT_FALSE(resources.AddScript("1 MENU\nBEGIN\n  MENUITEM \"x\", 5, BOLD\nEND\n", "bad.rc", error));
  EXPECT_EQ(error, "bad.rc:3: unknown menu option 'BOLD'");
}

TEST(ResourceScript, ErrorsNameTheLineAndAddNothing) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"x\", UNKNOWN_ID, 1, 1, 1, 1\nEND\n",
       "t.rc:3: unknown name 'UNKNOWN_ID'"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 1, 1, 1, 1\nEND\n", "t.rc:3: unknown control 'SLIDER'"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n", "t.rc:3: END expected"},
      {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", "t.rc:2: ',' expected"},
      {"1 DIALOG 0, 0, 10, 10\nCAPTION \"open\nBEGIN\nEND\n", "t.rc:2: unterminated text"},
      {"1 ACCELERATORS\n", "t.rc:1: unknown resource type 'ACCELERATORS'"},
  };
  for (const auto& c : cases) {
    CResourceSet resources;
    std::string error;
    EXPECT_FALSE(resources.AddScript(c.script, "t.rc", error)) << c.script;
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(resources.DialogIds().empty());
  }
}

TEST(ResourceScript, ADialogIdDefinedTwiceIsRefused) {
  CResourceSet resources;
  std::string error;
  ASSERT_TRUE(resources.AddScript("5 DIALOG 0,0,1,1\nBEGIN\nEND\n", "a.rc", error));
  EXPECT_FALSE(resources.AddScript("\n5 DIALOG 0,0,2,2\nBEGIN\nEND\n", "b.rc", error));
  EXPECT_EQ(error, "b.rc:2: dialog 5 defined twice");
  EXPECT_EQ(resources.FindDialog(5)->rect.right, 1);
}

TEST(ResourceHandle, TheOverrideSwitchesInAndRestores) {
  CResourceSet first, second;
  AfxSetResourceHandle(&first);
  {
    CResourceHandleOverride guard(&second);
    EXPECT_EQ(AfxGetResourceHandle(), &second);
  }
  EXPECT_EQ(AfxGetResourceHandle(), &first);
  AfxSetResourceHandle(nullptr);
}

}  // namespace

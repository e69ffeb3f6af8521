#include <gtest/gtest.h>

#include "mfc/icomenu.h"

TEST(MenuMnemonics, TheCharacterAfterTheFirstSingleAmpersand) {
  struct Case {
    const char* text;
    char mnemonic;
  };
  for (const Case& c : {Case{"&New\tCtrl+N", 'N'}, Case{"E&xit", 'X'}, Case{"Save && &quit", 'Q'},
                        Case{"Fish && chips", 0}, Case{"Plain", 0}, Case{"Trailing&", 0}}) {
    EXPECT_EQ(MenuMnemonic(c.text), c.mnemonic) << c.text;
  }
}

TEST(MenuMnemonics, AnOwnerDrawnMenuAnswersForItsOwnPopupsOnly) {
  IcoMenu menu;
  ASSERT_TRUE(menu.CreateMenu());
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, 10, "&Open");
  popup.AppendMenu(MF_SEPARATOR);
  popup.AppendMenu(MF_STRING, 11, "E&xit");
  HMENU popupHandle = popup.Detach();
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popupHandle), "&File");
  EXPECT_EQ(FindMenuMnemonic(menu.Model(), 'f'), 0);
  EXPECT_EQ(menu.FindKeyboardShortcut('x', popupHandle), static_cast<LRESULT>(MAKEWPARAM(2, MNC_EXECUTE)));
  EXPECT_EQ(menu.FindKeyboardShortcut('q', popupHandle), static_cast<LRESULT>(MNC_IGNORE));
  CMenu other;
  ASSERT_TRUE(other.CreatePopupMenu());
  other.AppendMenu(MF_STRING, 12, "E&xit");
  EXPECT_FALSE(menu.IsMenu(other.m_hMenu));
  EXPECT_EQ(menu.FindKeyboardShortcut('x', other.m_hMenu), static_cast<LRESULT>(MNC_IGNORE));
}

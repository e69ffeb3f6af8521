// Fonts as windows use them: a description that a UI driver turns into its
// own font. Dialogs get theirs from the template; code makes others (a bold
// label font, a grid font) and hands them to windows with SetFont.
#pragma once

#include "mfc/wintypes.h"

constexpr int LF_FACESIZE = 32;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE FIXED_PITCH = 1;

struct LOGFONT {
  LONG lfHeight = 0;  // negative: the character height in pixels
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};

class CFont {
 public:
  BOOL CreateFontIndirect(const LOGFONT* font);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, const char* faceName);
  // The font of a dialog template: its face at `pointSize` points on a 96-dpi screen.
  BOOL CreatePointFont(int pointSize, const char* faceName);
  int GetLogFont(LOGFONT* font) const;
  BOOL DeleteObject();
  bool IsCreated() const { return created_; }

 private:
  LOGFONT font_;
  bool created_ = false;
};

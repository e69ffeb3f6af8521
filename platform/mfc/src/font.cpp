/*
 * Keeps a font as a plain LOGFONT description plus a flag that says whether it has been created.
 * The creating methods fill a description and pass it to CreateFontIndirect, the one place that
 * stores it.
 */
#include "mfc/font.h"

#include <cstring>

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
  if (!font) return FALSE;
  font_ = *font;
  // The face name may fill the array without a terminator, as strncpy leaves it for a long name,
  // so the last byte is forced to zero.
  font_.lfFaceName[LF_FACESIZE - 1] = '\0';
  created_ = true;
  return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const char* faceName) {
  LOGFONT font;
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfEscapement = escapement;
  font.lfOrientation = orientation;
  font.lfWeight = weight;
  font.lfItalic = italic;
  font.lfUnderline = underline;
  font.lfStrikeOut = strikeOut;
  font.lfCharSet = charSet;
  font.lfOutPrecision = outPrecision;
  font.lfClipPrecision = clipPrecision;
  font.lfQuality = quality;
  font.lfPitchAndFamily = pitchAndFamily;
  if (faceName) std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&font);
}

BOOL CFont::CreatePointFont(int pointSize, const char* faceName) {
  LOGFONT font;
  font.lfHeight = -((pointSize * 96 + 36) / 72);
  if (faceName) std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&font);
}

int CFont::GetLogFont(LOGFONT* font) const {
  // Zero bytes copied tells the caller that its structure was left untouched.
  if (!created_ || !font) return 0;
  *font = font_;
  return static_cast<int>(sizeof(LOGFONT));
}

BOOL CFont::DeleteObject() {
  BOOL was = created_;
  created_ = false;
  font_ = LOGFONT();
  return was;
}

/*
 * Holds the state that the prompting code shares. Entry r - 1 of the field lists describes grid
 * row r, so these lists must grow together.
 */
#include "prompting/prompt_state.h"

CString g_currentGisName;
CString g_currentFeatureName;
CString g_currentImagePath;
int g_daoReady = 0;
int g_templateTableCount = 0;
int g_imageDisplayEnabled = 1;
CString g_lastEquation;

CStringArray g_promptFieldNames;
std::vector<int> g_promptFieldTypes;
std::vector<int> g_promptFieldRequired;
CStringArray g_promptImagePaths;
// Pairs: a grid row number as text, then its code.
CStringArray g_promptSpecialCells;
CStringArray g_promptImageLabels;

void ClearPromptRowLists() {
  g_promptFieldNames.RemoveAll();
  g_promptFieldTypes.clear();
  g_promptFieldRequired.clear();
  g_promptImagePaths.RemoveAll();
  g_promptSpecialCells.RemoveAll();
  g_promptImageLabels.RemoveAll();
}

int ImageLabelIndex(const CString& label) {
  // A label stands at an even index with its text right after it.
  for (int i = 0; i + 1 < g_promptImageLabels.GetSize(); i += 2)
    if (g_promptImageLabels[i] == label) return i;
  return -1;
}

void SetImageLabelText(const CString& label, const CString& text, bool addMissing) {
  int pair = ImageLabelIndex(label);
  if (pair >= 0) {
    g_promptImageLabels.SetAt(pair + 1, text);
  } else if (addMissing) {
    g_promptImageLabels.Add(label);
    g_promptImageLabels.Add(text);
  }
}

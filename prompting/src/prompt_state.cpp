#include "prompting/prompt_state.h"

CString g_currentGisName;
CString g_currentFeatureName;
CString g_currentImagePath;
int g_daoReady = 0;
int g_templateTableCount = 0;
int g_imageDisplayEnabled = 0;
CString g_lastEquation;

CStringArray g_promptFieldNames;
std::vector<int> g_promptFieldTypes;
std::vector<int> g_promptFieldRequired;
CStringArray g_promptImagePaths;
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

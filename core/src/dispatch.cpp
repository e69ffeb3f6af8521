#include "core/dispatch.h"

#include <cstring>

int g_lispResultCode = 0;
int g_lispIntResult = 0;
double g_lispRealResult = 0.0;
ads_name g_lispEnameResult = {0, 0};

SmartPromptArguments SmartPromptArgs;

CString g_lspDir;
char* g_shpBasePath = nullptr;
int g_shpGeometryFields = 0;
ads_name g_selectionSet = {0, 0};
ads_name g_auditSelectionSet = {0, 0};
resbuf* g_shpImportList = nullptr;
int g_shpImportReturnList = 0;
CString g_chooserStartFolder;
char* g_chosenMdbPath = nullptr;
char* g_formsArgument = nullptr;
int g_accessVersion = 0;
char* g_automationResult = nullptr;
CStringList g_pickList;

void ReturnLispResult() {
  switch (g_lispResultCode) {
    case LISP_RESULT_INT: acedRetInt(g_lispIntResult); break;
    case LISP_RESULT_REAL: acedRetReal(g_lispRealResult); break;
    case LISP_RESULT_ENAME: acedRetName(g_lispEnameResult, RTENAME); break;
    case LISP_RESULT_NIL: acedRetNil(); break;
    case LISP_RESULT_LIST_DONE:
    case LISP_RESULT_STRING_DONE:
    case LISP_RESULT_AUTOMATION_DONE: break;
    default: acedRetInt(g_lispResultCode); break;
  }
}

char* MallocCopyOrNull(const CString& text) {
  if (text.IsEmpty()) return nullptr;
  char* copy = static_cast<char*>(acad_malloc(static_cast<size_t>(text.GetLength()) + 1));
  std::memcpy(copy, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
  return copy;
}

void ReleaseMallocText(char*& text) {
  acad_free(text);
  text = nullptr;
}

void ReleaseSmartPromptStrings() {
  SmartPromptArguments& args = SmartPromptArgs;
  for (char** text : {&args.moduleFolder, &args.templatePath, &args.outputDatabase, &args.keyField, &args.keyValue,
                      &args.pointDescription, &args.instrument})
    ReleaseMallocText(*text);
}

void ResetSmartPromptArgs() {
  ReleaseSmartPromptStrings();
  SmartPromptArgs = SmartPromptArguments();
}

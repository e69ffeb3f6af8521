/*
 * Checks a feature name against a fixed set of characters and turns the result into a message for
 * the user.
 */
#include "core/db/dbfeature_name.h"

#include <cstring>

int CheckFeatureName(CString name) {
  name.MakeUpper();
  name.Trim();
  if (name.IsEmpty()) return 0;
  static const char allowed[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-$(): ";
  for (int i = 0; i < name.GetLength(); ++i) {
    // strchr also finds the terminating zero, so a zero character needs its own test.
    if (!std::strchr(allowed, name[i]) || name[i] == '\0') return -1;
  }
  return 1;
}

CString FeatureNameErrorMessage(const CString& boxText) {
  if (boxText.Find('.') >= 0) return "Invalid character \".\" in feature name!";
  switch (CheckFeatureName(boxText)) {
    case 0: return "Feature name cannot be an empty string!";
    case -1: return "Invalid characters in feature name!\n\nValid characters:\nA-Z\n0-9\n_";
    default: return CString();
  }
}

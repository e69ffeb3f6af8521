// The check of the name of the table that receives a prompted record.
#pragma once

#include "mfc/cstring.h"

// 0 when the name is empty after trimming, -1 when it holds a character
// other than A-Z, 0-9, "_", "-", "$", "(", ")", ":" and the blank (letters in
// either case), 1 when it is valid.
int CheckFeatureName(CString name);

// The message for the text of the "Current Feature:" box, as the prompting
// dialog shows it, or "" for a valid name.
CString FeatureNameErrorMessage(const CString& boxText);

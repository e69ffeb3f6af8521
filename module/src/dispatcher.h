// The body of kf:gis_smart_prompting: one call runs one operation.
#pragma once

// Prepares the call, runs the operation that the first argument names with
// the arguments that follow it, and leaves the result in g_lispResultCode and
// its values. Always RTNORM.
int GisSmartPromptingDispatch();

// Prompts for the record that SmartPromptArgs describe; a saved record is
// linked to its entity and the dialog's forms request is passed on.
void PromptAndLinkRecord();

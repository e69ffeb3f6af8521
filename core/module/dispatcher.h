// The body of kf:gis_smart_prompting: one call runs one operation.
#pragma once

// Prepares the call, runs the operation that the first argument names with
// the arguments that follow it, and leaves the result in g_lispResultCode and
// its values. Always RTNORM.
int GisSmartPromptingDispatch();

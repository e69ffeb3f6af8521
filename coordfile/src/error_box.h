#pragma once

// The error message box of the automation calls, owned by the host window.
void ShowErrorBox(const char* text, const char* caption);

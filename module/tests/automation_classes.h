// The process's automation class table for tests whose files cannot include
// the automation layer beside the database layer.
#pragma once

// Forgets the class of `progId`, so that its library is registered again on
// the next call.
void ForgetAutomationClass(const char* progId);

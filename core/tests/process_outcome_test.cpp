/*
 * Runs real programs through RunProcessAndWait and checks the whole outcome for a normal end, an
 * error code, a kill, a timeout and a failed start.
 */
#include <gtest/gtest.h>

#include "core/process.h"

TEST(RunProcessAndWait, ReportsHowTheProgramEnded) {
  // An exit code of -1 stands for a kill, a timeout and a failed start alike; `started` and
  // `timedOut` tell them apart. A limit of 0 means none.
  struct Case {
    std::vector<std::string> argv;
    int timeLimitMs;
    bool started, timedOut;
    int exitCode;
    bool succeeded;
  };
  for (const Case& c : std::vector<Case>{
           {{"true"}, 0, true, false, 0, true},
           {{"sh", "-c", "exit 3"}, 0, true, false, 3, false},
           {{"sh", "-c", "kill -9 $$"}, 0, true, false, -1, false},
           {{"sleep", "5"}, 100, true, true, -1, false},
           {{"true"}, 5000, true, false, 0, true},
           {{"/nonexistent/program"}, 0, false, false, -1, false},
           {{}, 0, false, false, -1, false},
       }) {
    ProcessOutcome outcome = RunProcessAndWait(c.argv, c.timeLimitMs);
    const std::string what = c.argv.empty() ? "(empty)" : c.argv.back();
    EXPECT_EQ(outcome.started, c.started) << what;
    EXPECT_EQ(outcome.timedOut, c.timedOut) << what;
    EXPECT_EQ(outcome.exitCode, c.exitCode) << what;
    EXPECT_EQ(outcome.Succeeded(), c.succeeded) << what;
  }
}

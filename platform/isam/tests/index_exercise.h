// Runs every kind of index operation on a file once: what the damaged-file
// test and the fuzzer ask of an index that may be damaged.
#pragma once

#include <string>

namespace isam {

// Opens the index at `path` and, when it opens, walks its keys, looks them
// up, adds and removes a key and closes it; true when it opened.
bool ExerciseIndexFile(const std::string& path);

}  // namespace isam

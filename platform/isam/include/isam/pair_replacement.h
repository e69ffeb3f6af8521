// Replacing a data file and its index together.
//
// A data file and its index change together, but a folder changes one name at a
// time. So a new pair is first made complete and synced under staged names
// (".new" after each file's name); then a marker beside the pair (".replace"
// after the data file's name) records that the replacement is decided, with the
// size and time of both new files; only then are the staged files renamed over
// the pair, and the marker goes last. An open that finds a marker finishes the
// replacement before it reads anything, so a new index is never read beside the
// old data, and a replacement that was not decided leaves the old pair as it was.
#pragma once

#include <string>

namespace isam {

struct FilePair {
  std::string data, index;
};

// The name a new file of the pair is made under before it takes its place.
std::string StagedPath(const std::string& path);
// The marker of a decided replacement of `pair`.
std::string MarkerPath(const FilePair& pair);

// Removes the staged files of a replacement that was never decided; those of a
// decided one are the only copy of the new pair and stay.
void DiscardStaged(const FilePair& pair);

// Moves the files of `from` to the staged names of `pair`.
bool StageByRename(const FilePair& from, const FilePair& pair);

// Puts a decided replacement in place; true when none is pending any more. A
// staged file that is gone must already stand in its place (same size and
// time): otherwise the pair stays unopened rather than mixed.
bool FinishReplacement(const FilePair& pair);

enum class Placement {
  PLACED,      // the staged pair stands in the pair's place
  NOT_PLACED,  // the pair is as it was; the staged files are removed
  PENDING,     // decided but not finished; the next open of the pair finishes it
};

// Decides the replacement of `pair` by its staged files and puts them in place.
Placement PlaceStaged(const FilePair& pair);

}  // namespace isam

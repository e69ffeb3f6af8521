#include "isam/pair_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/files.h"
#include "isam/isam.h"

namespace isam {

std::string StagedPath(const std::string& path) { return path + ".new"; }
std::string MarkerPath(const FilePair& pair) { return pair.data + ".replace"; }

namespace {

bool PathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::string MarkerDraftPath(const FilePair& pair) { return MarkerPath(pair) + ".tmp"; }

// Tells a staged file from any other file of its name; a rename keeps both.
struct FileStamp {
  long long size = -1, seconds = 0, nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

bool StampOf(const std::string& path, FileStamp* stamp) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  *stamp = {static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
            static_cast<long long>(info.st_mtim.tv_nsec)};
  return true;
}

std::string MarkerText(const FileStamp stamps[2]) {
  std::string text;
  for (int i = 0; i < 2; ++i)
    text += std::to_string(stamps[i].size) + " " + std::to_string(stamps[i].seconds) + " " +
            std::to_string(stamps[i].nanoseconds) + "\n";
  return text;
}

bool ParseMarker(const std::string& text, FileStamp stamps[2]) {
  return sscanf(text.c_str(), "%lld %lld %lld %lld %lld %lld", &stamps[0].size, &stamps[0].seconds,
                &stamps[0].nanoseconds, &stamps[1].size, &stamps[1].seconds, &stamps[1].nanoseconds) == 6;
}

// Syncs and closes an open descriptor; false when either fails or there is none.
bool SyncAndClose(int fd) {
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}

bool SyncFile(const std::string& path) { return SyncAndClose(open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

bool WriteSyncedFile(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return SyncAndClose(fd) && written;
}

bool MoveOver(const std::string& from, const std::string& to, const char* step) {
  if (rename(from.c_str(), to.c_str()) != 0) return false;
  NotifyStep(step);
  return true;
}

// Decides the replacement: once the marker has its name, the staged pair takes
// the pair's place even when the process ends before the renames. The marker
// is written under another name first, so it is never found half written.
bool CommitReplacement(const FilePair& pair) {
  std::string stagedData = StagedPath(pair.data), stagedIndex = StagedPath(pair.index);
  std::string marker = MarkerPath(pair), draft = MarkerDraftPath(pair);
  FileStamp stamps[2];
  bool ready = SyncFile(stagedIndex) && SyncFile(stagedData) && StampOf(stagedIndex, &stamps[0]) &&
               StampOf(stagedData, &stamps[1]) && base::SyncFolderOf(pair.data) &&
               WriteSyncedFile(draft, MarkerText(stamps));
  if (ready && MoveOver(draft, marker, "pair.decided")) return true;
  unlink(draft.c_str());
  return false;
}

}  // namespace

void DiscardStaged(const FilePair& pair) {
  if (PathExists(MarkerPath(pair))) return;
  unlink(StagedPath(pair.data).c_str());
  unlink(StagedPath(pair.index).c_str());
  unlink(MarkerDraftPath(pair).c_str());
}

bool StageByRename(const FilePair& from, const FilePair& pair) {
  return MoveOver(from.index, StagedPath(pair.index), "pair.index-staged") &&
         MoveOver(from.data, StagedPath(pair.data), "pair.data-staged");
}

bool FinishReplacement(const FilePair& pair) {
  std::string marker = MarkerPath(pair), text;
  if (!PathExists(marker)) {
    DiscardStaged(pair);
    return true;
  }
  FileStamp wanted[2];
  if (!base::ReadWholeFile(marker, &text) || !ParseMarker(text, wanted) || !base::SyncFolderOf(pair.data)) return false;
  const std::string* targets[] = {&pair.index, &pair.data};
  const char* steps[] = {"pair.index-placed", "pair.data-placed"};
  for (int i = 0; i < 2; ++i) {
    std::string staged = StagedPath(*targets[i]);
    FileStamp found;
    if (StampOf(staged, &found) && (found != wanted[i] || !MoveOver(staged, *targets[i], steps[i]))) return false;
    if (!StampOf(*targets[i], &found) || found != wanted[i]) return false;
  }
  if (!base::SyncFolderOf(pair.data) || unlink(marker.c_str()) != 0) return false;
  NotifyStep("pair.finished");
  // Until the removal is durable the marker could come back after later writes
  // and no longer match the files.
  return base::SyncFolderOf(pair.data);
}

Placement PlaceStaged(const FilePair& pair) {
  if (!CommitReplacement(pair)) {
    DiscardStaged(pair);
    return Placement::NOT_PLACED;
  }
  return FinishReplacement(pair) ? Placement::PLACED : Placement::PENDING;
}

}  // namespace isam

// The indexed file manager: data files of fixed-length records with a free
// list, and B-tree index files that map fixed-width keys to record positions.
//
// Every operation answers true or false; a failure leaves its code in the
// file's lastError() and never ends the process. Each file is locked against a
// second writer (flock) for as long as it is open.
//
// Write order and crashes: every change is a short sequence of single writes
// (a record, the data file's header, one index transaction). Callers that
// replace a record write the new copy at a new position, move the key to it
// (ReplaceKey, one index transaction) and release the old position last, so a
// process killed between any two steps leaves the old or the new record
// reachable, never neither.
//
// Power failures: writes reach the disk in any order unless synced. Callers
// sync the data file (Sync) before a key points at a new record, and the index
// (Sync) before they release a record that a key pointed at; each index
// transaction keeps the index file whole by itself. Both files are synced on
// close. Every sync is reported as a step ("data.sync", "index.sync").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct MDB_env;

namespace isam {

enum Error : int {
  OK = 0,
  BAD_KEY = 1,        // a key of the wrong width
  NOT_FOUND = 2,      // no such key, or no key beyond the target
  DUPLICATE_KEY = 3,  // AddKey of a key that is already there
  BAD_POSITION = 4,   // a record position outside the file or not in use
  IO_ERROR = 5,       // a read, write, seek or sync failed
  CORRUPT = 6,        // the file is not a file of this manager, or damaged
  LOCKED = 7,         // another writer holds the file
  CANNOT_CREATE = 8,
  CANNOT_OPEN = 9,
  NOT_OPEN = 10,
  BAD_LENGTH = 11,  // a record buffer of the wrong length
  FULL = 12,        // the index reached its size limit
};

const char* ErrorText(int error);

using RecordPos = int64_t;

// Tests observe each durable step of a change through this hook (the name of
// the step that has just completed); nothing else sets it.
using StepObserver = std::function<void(const char* step)>;
void SetStepObserver(StepObserver observer);
// Tells the observer, when one is set, that a durable step has completed;
// stores built on these files report their own steps through it too.
void NotifyStep(const char* step);

// A data file: a small file header, then slots of one flag byte and the
// record. The first byte of the file is 'a', record 0 starts at offset 65 and
// the file is at least 256 bytes long, so the first record sits within the
// first 250 bytes of the file.
class DataFile {
 public:
  static constexpr int64_t FILE_HEADER_SIZE = 64;
  static constexpr int64_t FIRST_RECORD_OFFSET = FILE_HEADER_SIZE + 1;

  DataFile() = default;
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Creates a new, empty data file; fails when a file of that name exists.
  bool Create(const std::string& path, uint32_t recordLength);
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  uint32_t RecordLength() const { return recordLength_; }
  // Number of slots, released ones included.
  int64_t SlotCount() const;

  // A position for a new record: a released one or a new slot at the end.
  bool NewRecord(RecordPos* pos);
  bool ReleaseRecord(RecordPos pos);
  bool ReadRecord(RecordPos pos, std::string* record);
  bool WriteRecord(RecordPos pos, std::string_view record);
  bool Sync();

  int lastError() const { return lastError_; }

 private:
  bool Fail(int error);
  int64_t SlotOffset(RecordPos pos) const;
  bool ReadSlotFlag(RecordPos pos, char* flag);
  bool WriteFreeHead(int64_t head);

  int fd_ = -1;
  uint32_t recordLength_ = 0;
  int64_t freeHead_ = 0;  // slot number + 1 of the first released slot, 0 = none
  int64_t slotCount_ = 0;
  int lastError_ = OK;
};

// An index file: a B-tree of fixed-width keys in byte order, each with one
// record position. Changes are transactions of their own.
class IndexFile {
 public:
  IndexFile() = default;
  ~IndexFile();
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;

  // Creates a new, empty index; fails when a file of that name exists.
  bool Create(const std::string& path, uint32_t keyWidth);
  // A damaged or truncated file is refused with CORRUPT.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return env_ != nullptr; }

  uint32_t KeyWidth() const { return keyWidth_; }

  bool FindExact(std::string_view key, RecordPos* pos);
  bool FirstKey(std::string* key, RecordPos* pos);
  bool LastKey(std::string* key, RecordPos* pos);
  // The first key above the target, and the last key below it; the target need
  // not be in the index.
  bool NextGreater(std::string_view target, std::string* key, RecordPos* pos);
  bool Previous(std::string_view target, std::string* key, RecordPos* pos);
  bool AddKey(std::string_view key, RecordPos pos);
  // Points an existing key at another record, in one transaction.
  bool ReplaceKey(std::string_view key, RecordPos pos);
  bool DeleteKey(std::string_view key);
  bool KeyCount(int64_t* count);
  bool Sync();

  int lastError() const { return lastError_; }

 private:
  enum class Seek { First, Last, Above, Below };
  bool Fail(int error);
  bool MapLmdbError(int rc);
  bool CheckKey(std::string_view key);
  bool SeekKey(Seek how, std::string_view target, std::string* key, RecordPos* pos);
  bool PutKey(std::string_view key, RecordPos pos, bool mustBeNew);
  bool ReadWidth();
  bool OpenFile(const std::string& path, bool fresh);

  ::MDB_env* env_ = nullptr;
  unsigned int dbi_ = 0;
  int lockFd_ = -1;
  uint32_t keyWidth_ = 0;
  int lastError_ = OK;
};

}  // namespace isam

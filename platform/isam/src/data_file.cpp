/*
 * Keeps fixed-length records in numbered slots after a file header, each slot being one state byte
 * followed by the record. NewRecord hands out a slot, WriteRecord fills it, ReadRecord returns it
 * and ReleaseRecord puts it on a free list that runs through the released slots themselves. The
 * header holds the record length, the list's head and the slot count; the object mirrors them in
 * memory and updates its copy only after the file write succeeded. Create or Open must succeed
 * first, and a method that returns false leaves its reason in lastError_.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "isam/isam.h"

namespace isam {
namespace {

constexpr char MAGIC[] = "a isam data 1";  // starts with 'a', holds no 'X'
constexpr size_t MAGIC_LENGTH = sizeof(MAGIC) - 1;
constexpr int64_t LENGTH_OFFSET = 16;
// Holds the position plus one of the slot released last, so 0 can mean an empty list although
// position 0 is valid.
constexpr int64_t FREE_HEAD_OFFSET = 24;
constexpr int64_t SLOT_COUNT_OFFSET = 32;
// New files are never shorter than this, so that readers that recognise a data
// file by its first bytes always find them.
constexpr int64_t MINIMUM_FILE_SIZE = 256;

constexpr char SLOT_IN_USE = 'R';
// Handed out by NewRecord but not yet written: ReadRecord refuses such a slot, while WriteRecord
// and ReleaseRecord accept it.
constexpr char SLOT_ALLOCATED = 'A';
constexpr char SLOT_FREE = 'F';

void PutInt64(char* at, int64_t value) {
  // Lowest byte first whatever the machine's byte order: 258 is stored as 2, 1 and six zeros.
  for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

int64_t GetInt64(const char* at) {
  uint64_t value = 0;
  // Without the unsigned cast, a byte above 127 could be sign-extended and overwrite the higher
  // bits already gathered.
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(at[i]);
  return static_cast<int64_t>(value);
}

bool WriteAll(int fd, const char* data, size_t size, int64_t offset) {
  while (size > 0) {
    ssize_t n = pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool ReadAll(int fd, char* data, size_t size, int64_t offset) {
  while (size > 0) {
    ssize_t n = pread(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 is the end of the file, so a range that is only partly there fails as a whole.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// Opens and locks a file against a second writer; -1 with *error set.
int OpenLocked(const std::string& path, int flags, int* error) {
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = (flags & O_CREAT) ? CANNOT_CREATE : CANNOT_OPEN;
    return -1;
  }
  // LOCK_NB makes a file locked elsewhere fail at once instead of waiting for its holder.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    *error = LOCKED;
    return -1;
  }
  return fd;
}

}  // namespace

DataFile::~DataFile() { Close(); }

bool DataFile::Fail(int error) {
  lastError_ = error;
  return false;
}

bool DataFile::Create(const std::string& path, uint32_t recordLength) {
  Close();
  lastError_ = OK;
  if (recordLength < 8) return Fail(BAD_LENGTH);  // a released slot keeps its link in the record
  int error = OK;
  // O_EXCL refuses an existing file, so the unlink below can only remove a file this call made.
  int fd = OpenLocked(path, O_RDWR | O_CREAT | O_EXCL, &error);
  if (fd < 0) return Fail(error);
  char header[FILE_HEADER_SIZE] = {};
  memcpy(header, MAGIC, MAGIC_LENGTH);
  PutInt64(header + LENGTH_OFFSET, recordLength);
  PutInt64(header + FREE_HEAD_OFFSET, 0);
  PutInt64(header + SLOT_COUNT_OFFSET, 0);
  if (!WriteAll(fd, header, sizeof header, 0) || ftruncate(fd, MINIMUM_FILE_SIZE) != 0) {
    close(fd);
    unlink(path.c_str());
    return Fail(IO_ERROR);
  }
  fd_ = fd;
  recordLength_ = recordLength;
  freeHead_ = 0;
  slotCount_ = 0;
  return true;
}

bool DataFile::Open(const std::string& path) {
  Close();
  lastError_ = OK;
  int error = OK;
  int fd = OpenLocked(path, O_RDWR, &error);
  if (fd < 0) return Fail(error);
  char header[FILE_HEADER_SIZE];
  int64_t length = 0;
  int64_t freeHead = 0;
  int64_t slotCount = 0;
  bool valid = ReadAll(fd, header, sizeof header, 0) && memcmp(header, MAGIC, MAGIC_LENGTH) == 0;
  if (valid) {
    length = GetInt64(header + LENGTH_OFFSET);
    freeHead = GetInt64(header + FREE_HEAD_OFFSET);
    slotCount = GetInt64(header + SLOT_COUNT_OFFSET);
    // The head is a position plus one and may therefore equal the count: with 3 slots, 0 to 3 are
    // valid.
    valid = length >= 8 && length <= (1 << 24) && freeHead >= 0 && freeHead <= slotCount && slotCount >= 0;
  }
  // Every slot that the count takes in lies inside the file: a damaged count
  // would put the next record far beyond the end.
  struct stat info;
  if (valid && fstat(fd, &info) == 0) {
    // Counts whole slots only: at length 8 a slot takes 9 bytes, so 30 bytes after the header have
    // room for 3.
    int64_t room = (static_cast<int64_t>(info.st_size) - FILE_HEADER_SIZE) / (length + 1);
    valid = slotCount <= room;
  } else {
    valid = false;
  }
  if (!valid) {
    close(fd);
    return Fail(CORRUPT);
  }
  fd_ = fd;
  recordLength_ = static_cast<uint32_t>(length);
  freeHead_ = freeHead;
  slotCount_ = slotCount;
  return true;
}

void DataFile::Close() {
  // Makes a repeated Close harmless; Create, Open and the destructor call it whatever the state.
  if (fd_ < 0) return;
  fdatasync(fd_);
  close(fd_);  // also drops the lock
  fd_ = -1;
  recordLength_ = 0;
  freeHead_ = 0;
  slotCount_ = 0;
}

int64_t DataFile::SlotOffset(RecordPos pos) const {
  // The extra byte is the slot's state: at length 8, slot 2 starts 18 bytes after the header.
  return FILE_HEADER_SIZE + pos * (static_cast<int64_t>(recordLength_) + 1);
}

int64_t DataFile::SlotCount() const { return fd_ < 0 ? 0 : slotCount_; }

bool DataFile::ReadSlotFlag(RecordPos pos, char* flag) {
  if (pos < 0 || pos >= SlotCount()) return Fail(BAD_POSITION);
  if (!ReadAll(fd_, flag, 1, SlotOffset(pos))) return Fail(IO_ERROR);
  return true;
}

bool DataFile::WriteFreeHead(int64_t head) {
  char field[8];
  PutInt64(field, head);
  if (!WriteAll(fd_, field, sizeof field, FREE_HEAD_OFFSET)) return Fail(IO_ERROR);
  freeHead_ = head;
  return true;
}

bool DataFile::NewRecord(RecordPos* pos) {
  lastError_ = OK;
  if (fd_ < 0) return Fail(NOT_OPEN);
  std::string slot(recordLength_ + 1, '\0');
  slot[0] = SLOT_ALLOCATED;
  if (freeHead_ > 0) {
    RecordPos reused = freeHead_ - 1;
    std::string released(recordLength_ + 1, '\0');
    if (reused >= SlotCount()) return Fail(CORRUPT);
    if (!ReadAll(fd_, released.data(), released.size(), SlotOffset(reused))) return Fail(IO_ERROR);
    if (released[0] != SLOT_FREE) return Fail(CORRUPT);
    // Unlink first: a crash before the slot is marked leaves it unused, never
    // on the list and in use at once.
    if (!WriteFreeHead(GetInt64(released.data() + 1))) return false;
    NotifyStep("data.unlink");
    // Writes the whole slot, so neither the old link nor the rest of the released record survives.
    if (!WriteAll(fd_, slot.data(), slot.size(), SlotOffset(reused))) return Fail(IO_ERROR);
    *pos = reused;
  } else {
    // The slot is written before the count that takes it in: a slot cut short
    // by a crash lies beyond the count and is written over next time.
    RecordPos appended = slotCount_;
    char count[8];
    PutInt64(count, appended + 1);
    if (!WriteAll(fd_, slot.data(), slot.size(), SlotOffset(appended))) return Fail(IO_ERROR);
    NotifyStep("data.append");
    if (!WriteAll(fd_, count, sizeof count, SLOT_COUNT_OFFSET)) return Fail(IO_ERROR);
    slotCount_ = appended + 1;
    *pos = appended;
  }
  NotifyStep("data.allocate");
  return true;
}

bool DataFile::ReleaseRecord(RecordPos pos) {
  lastError_ = OK;
  if (fd_ < 0) return Fail(NOT_OPEN);
  char flag = 0;
  if (!ReadSlotFlag(pos, &flag)) return false;
  // Releasing a free slot again would link it into the list twice and could make the list loop.
  if (flag != SLOT_IN_USE && flag != SLOT_ALLOCATED) return Fail(BAD_POSITION);
  char link[9];
  link[0] = SLOT_FREE;
  // With an empty list, releasing 4 stores link 0 and head 5; releasing 2 then stores link 5 and
  // head 3. NewRecord next takes slot 2 and restores head 5.
  PutInt64(link + 1, freeHead_);
  // The link goes in before the head points here; a process that stops in between leaves this slot
  // unused and the existing list whole.
  if (!WriteAll(fd_, link, sizeof link, SlotOffset(pos))) return Fail(IO_ERROR);
  NotifyStep("data.release");
  if (!WriteFreeHead(pos + 1)) return false;
  NotifyStep("data.free-head");
  return true;
}

bool DataFile::ReadRecord(RecordPos pos, std::string* record) {
  lastError_ = OK;
  if (fd_ < 0) return Fail(NOT_OPEN);
  if (pos < 0 || pos >= slotCount_) return Fail(BAD_POSITION);
  std::string slot(recordLength_ + 1, '\0');
  if (!ReadAll(fd_, slot.data(), slot.size(), SlotOffset(pos))) return Fail(IO_ERROR);
  if (slot[0] != SLOT_IN_USE) return Fail(BAD_POSITION);
  record->assign(slot, 1, std::string::npos);
  return true;
}

bool DataFile::WriteRecord(RecordPos pos, std::string_view record) {
  lastError_ = OK;
  if (fd_ < 0) return Fail(NOT_OPEN);
  if (record.size() != recordLength_) return Fail(BAD_LENGTH);
  char flag = 0;
  if (!ReadSlotFlag(pos, &flag)) return false;
  if (flag != SLOT_IN_USE && flag != SLOT_ALLOCATED) return Fail(BAD_POSITION);
  std::string slot;
  slot.reserve(recordLength_ + 1);
  // State and record go out in the same write, which also turns an allocated slot into one in use.
  slot.push_back(SLOT_IN_USE);
  slot.append(record);
  if (!WriteAll(fd_, slot.data(), slot.size(), SlotOffset(pos))) return Fail(IO_ERROR);
  NotifyStep("data.write");
  return true;
}

bool DataFile::Sync() {
  lastError_ = OK;
  if (fd_ < 0) return Fail(NOT_OPEN);
  // Record and header writes are not flushed one by one; a caller that needs them durable before
  // its next step calls this.
  if (fdatasync(fd_) != 0) return Fail(IO_ERROR);
  NotifyStep("data.sync");
  return true;
}

}  // namespace isam

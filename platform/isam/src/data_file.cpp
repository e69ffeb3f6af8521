#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "isam/isam.h"

namespace isam {
namespace {

constexpr char kMagic[] = "a isam data 1";  // starts with 'a', holds no 'X'
constexpr size_t kMagicLength = sizeof(kMagic) - 1;
constexpr int64_t kLengthOffset = 16;
constexpr int64_t kFreeHeadOffset = 24;
constexpr int64_t kSlotCountOffset = 32;
// New files are never shorter than this, so that readers that recognise a data
// file by its first bytes always find them.
constexpr int64_t kMinimumFileSize = 256;

constexpr char kSlotInUse = 'R';
constexpr char kSlotAllocated = 'A';
constexpr char kSlotFree = 'F';

void PutInt64(char* at, int64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

int64_t GetInt64(const char* at) {
  uint64_t value = 0;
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
    *error = (flags & O_CREAT) ? kCannotCreate : kCannotOpen;
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    *error = kLocked;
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
  lastError_ = kOk;
  if (recordLength < 8) return Fail(kBadLength);  // a released slot keeps its link in the record
  int error = kOk;
  int fd = OpenLocked(path, O_RDWR | O_CREAT | O_EXCL, &error);
  if (fd < 0) return Fail(error);
  char header[kFileHeaderSize] = {};
  memcpy(header, kMagic, kMagicLength);
  PutInt64(header + kLengthOffset, recordLength);
  PutInt64(header + kFreeHeadOffset, 0);
  PutInt64(header + kSlotCountOffset, 0);
  if (!WriteAll(fd, header, sizeof header, 0) || ftruncate(fd, kMinimumFileSize) != 0) {
    close(fd);
    unlink(path.c_str());
    return Fail(kIoError);
  }
  fd_ = fd;
  recordLength_ = recordLength;
  freeHead_ = 0;
  slotCount_ = 0;
  return true;
}

bool DataFile::Open(const std::string& path) {
  Close();
  lastError_ = kOk;
  int error = kOk;
  int fd = OpenLocked(path, O_RDWR, &error);
  if (fd < 0) return Fail(error);
  char header[kFileHeaderSize];
  int64_t length = 0;
  int64_t freeHead = 0;
  int64_t slotCount = 0;
  bool valid = ReadAll(fd, header, sizeof header, 0) && memcmp(header, kMagic, kMagicLength) == 0;
  if (valid) {
    length = GetInt64(header + kLengthOffset);
    freeHead = GetInt64(header + kFreeHeadOffset);
    slotCount = GetInt64(header + kSlotCountOffset);
    valid = length >= 8 && length <= (1 << 24) && freeHead >= 0 && freeHead <= slotCount && slotCount >= 0;
  }
  // Every slot that the count takes in lies inside the file: a damaged count
  // would put the next record far beyond the end.
  struct stat info;
  if (valid && fstat(fd, &info) == 0) {
    int64_t room = (static_cast<int64_t>(info.st_size) - kFileHeaderSize) / (length + 1);
    valid = slotCount <= room;
  } else {
    valid = false;
  }
  if (!valid) {
    close(fd);
    return Fail(kCorrupt);
  }
  fd_ = fd;
  recordLength_ = static_cast<uint32_t>(length);
  freeHead_ = freeHead;
  slotCount_ = slotCount;
  return true;
}

void DataFile::Close() {
  if (fd_ < 0) return;
  fdatasync(fd_);
  close(fd_);  // also drops the lock
  fd_ = -1;
  recordLength_ = 0;
  freeHead_ = 0;
  slotCount_ = 0;
}

int64_t DataFile::SlotOffset(RecordPos pos) const {
  return kFileHeaderSize + pos * (static_cast<int64_t>(recordLength_) + 1);
}

int64_t DataFile::SlotCount() const { return fd_ < 0 ? 0 : slotCount_; }

bool DataFile::ReadSlotFlag(RecordPos pos, char* flag) {
  if (pos < 0 || pos >= SlotCount()) return Fail(kBadPosition);
  if (!ReadAll(fd_, flag, 1, SlotOffset(pos))) return Fail(kIoError);
  return true;
}

bool DataFile::WriteFreeHead(int64_t head) {
  char field[8];
  PutInt64(field, head);
  if (!WriteAll(fd_, field, sizeof field, kFreeHeadOffset)) return Fail(kIoError);
  freeHead_ = head;
  return true;
}

bool DataFile::NewRecord(RecordPos* pos) {
  lastError_ = kOk;
  if (fd_ < 0) return Fail(kNotOpen);
  std::string slot(recordLength_ + 1, '\0');
  slot[0] = kSlotAllocated;
  if (freeHead_ > 0) {
    RecordPos reused = freeHead_ - 1;
    std::string released(recordLength_ + 1, '\0');
    if (reused >= SlotCount()) return Fail(kCorrupt);
    if (!ReadAll(fd_, released.data(), released.size(), SlotOffset(reused))) return Fail(kIoError);
    if (released[0] != kSlotFree) return Fail(kCorrupt);
    // Unlink first: a crash before the slot is marked leaves it unused, never
    // on the list and in use at once.
    if (!WriteFreeHead(GetInt64(released.data() + 1))) return false;
    NotifyStep("data.unlink");
    if (!WriteAll(fd_, slot.data(), slot.size(), SlotOffset(reused))) return Fail(kIoError);
    *pos = reused;
  } else {
    // The slot is written before the count that takes it in: a slot cut short
    // by a crash lies beyond the count and is written over next time.
    RecordPos appended = slotCount_;
    char count[8];
    PutInt64(count, appended + 1);
    if (!WriteAll(fd_, slot.data(), slot.size(), SlotOffset(appended))) return Fail(kIoError);
    NotifyStep("data.append");
    if (!WriteAll(fd_, count, sizeof count, kSlotCountOffset)) return Fail(kIoError);
    slotCount_ = appended + 1;
    *pos = appended;
  }
  NotifyStep("data.allocate");
  return true;
}

bool DataFile::ReleaseRecord(RecordPos pos) {
  lastError_ = kOk;
  if (fd_ < 0) return Fail(kNotOpen);
  char flag = 0;
  if (!ReadSlotFlag(pos, &flag)) return false;
  if (flag != kSlotInUse && flag != kSlotAllocated) return Fail(kBadPosition);
  char link[9];
  link[0] = kSlotFree;
  PutInt64(link + 1, freeHead_);
  if (!WriteAll(fd_, link, sizeof link, SlotOffset(pos))) return Fail(kIoError);
  NotifyStep("data.release");
  if (!WriteFreeHead(pos + 1)) return false;
  NotifyStep("data.free-head");
  return true;
}

bool DataFile::ReadRecord(RecordPos pos, std::string* record) {
  lastError_ = kOk;
  if (fd_ < 0) return Fail(kNotOpen);
  if (pos < 0 || pos >= slotCount_) return Fail(kBadPosition);
  std::string slot(recordLength_ + 1, '\0');
  if (!ReadAll(fd_, slot.data(), slot.size(), SlotOffset(pos))) return Fail(kIoError);
  if (slot[0] != kSlotInUse) return Fail(kBadPosition);
  record->assign(slot, 1, std::string::npos);
  return true;
}

bool DataFile::WriteRecord(RecordPos pos, std::string_view record) {
  lastError_ = kOk;
  if (fd_ < 0) return Fail(kNotOpen);
  if (record.size() != recordLength_) return Fail(kBadLength);
  char flag = 0;
  if (!ReadSlotFlag(pos, &flag)) return false;
  if (flag != kSlotInUse && flag != kSlotAllocated) return Fail(kBadPosition);
  std::string slot;
  slot.reserve(recordLength_ + 1);
  slot.push_back(kSlotInUse);
  slot.append(record);
  if (!WriteAll(fd_, slot.data(), slot.size(), SlotOffset(pos))) return Fail(kIoError);
  NotifyStep("data.write");
  return true;
}

bool DataFile::Sync() {
  lastError_ = kOk;
  if (fd_ < 0) return Fail(kNotOpen);
  if (fdatasync(fd_) != 0) return Fail(kIoError);
  NotifyStep("data.sync");
  return true;
}

}  // namespace isam

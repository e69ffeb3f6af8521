#include <fcntl.h>
#include <lmdb.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "isam/isam.h"
#include "step_observer.h"

namespace isam {
namespace {

// The index is one file: no lock file beside it (MDB_NOLOCK; our own flock
// keeps a second writer out) and no sync per change (the files are synced on
// close, as the data file's writes are).
constexpr unsigned kEnvFlags = MDB_NOSUBDIR | MDB_NOLOCK | MDB_NOSYNC;
constexpr size_t kMapSize = size_t{4} << 30;
constexpr char kKeysName[] = "keys";
constexpr char kMetaName[] = "meta";
constexpr char kWidthKey[] = "key-width";

// A read or write transaction that aborts unless committed.
class Txn {
 public:
  Txn(MDB_env* env, bool write) { rc_ = mdb_txn_begin(env, nullptr, write ? 0 : MDB_RDONLY, &txn_); }
  ~Txn() {
    if (txn_) mdb_txn_abort(txn_);
  }
  int rc() const { return rc_; }
  MDB_txn* get() const { return txn_; }
  int Commit() {
    int rc = mdb_txn_commit(txn_);
    txn_ = nullptr;
    return rc;
  }

 private:
  MDB_txn* txn_ = nullptr;
  int rc_ = 0;
};

MDB_val Val(std::string_view text) { return MDB_val{text.size(), const_cast<char*>(text.data())}; }

bool DecodePos(const MDB_val& value, RecordPos* pos) {
  if (value.mv_size != sizeof(RecordPos)) return false;
  memcpy(pos, value.mv_data, sizeof(RecordPos));
  return true;
}

}  // namespace

IndexFile::~IndexFile() { Close(); }

bool IndexFile::Fail(int error) {
  lastError_ = error;
  return false;
}

bool IndexFile::MapLmdbError(int rc) {
  switch (rc) {
    case MDB_NOTFOUND: return Fail(kNotFound);
    case MDB_KEYEXIST: return Fail(kDuplicateKey);
    case MDB_MAP_FULL: return Fail(kFull);
    case MDB_CORRUPTED:
    case MDB_PAGE_NOTFOUND:
    case MDB_INVALID:
    case MDB_VERSION_MISMATCH: return Fail(kCorrupt);
    default: return Fail(kIoError);
  }
}

bool IndexFile::CheckKey(std::string_view key) {
  if (key.size() != keyWidth_) return Fail(kBadKey);
  return true;
}

bool IndexFile::Create(const std::string& path, uint32_t keyWidth) {
  Close();
  lastError_ = kOk;
  if (keyWidth == 0 || keyWidth > 511) return Fail(kBadKey);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(kCannotCreate);
  close(fd);
  if (!Open(path)) {
    int error = lastError_;
    unlink(path.c_str());
    return Fail(error == kCorrupt ? kCannotCreate : error);
  }
  Txn txn(env_, true);
  MDB_dbi meta;
  uint32_t width = keyWidth;
  MDB_val key = Val(kWidthKey);
  MDB_val value{sizeof width, &width};
  int rc = txn.rc();
  if (rc == 0) rc = mdb_dbi_open(txn.get(), kMetaName, MDB_CREATE, &meta);
  if (rc == 0) rc = mdb_put(txn.get(), meta, &key, &value, 0);
  if (rc == 0) rc = txn.Commit();
  if (rc != 0) {
    Close();
    unlink(path.c_str());
    return Fail(kCannotCreate);
  }
  keyWidth_ = keyWidth;
  return true;
}

bool IndexFile::Open(const std::string& path) {
  Close();
  lastError_ = kOk;
  int lockFd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (lockFd < 0) return Fail(kCannotOpen);
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    close(lockFd);
    return Fail(kLocked);
  }
  MDB_env* env = nullptr;
  int rc = mdb_env_create(&env);
  if (rc == 0) rc = mdb_env_set_maxdbs(env, 2);
  if (rc == 0) rc = mdb_env_set_mapsize(env, kMapSize);
  if (rc == 0) rc = mdb_env_open(env, path.c_str(), kEnvFlags, 0644);
  if (rc != 0) {
    if (env) mdb_env_close(env);
    close(lockFd);
    return rc == MDB_INVALID || rc == MDB_VERSION_MISMATCH || rc == MDB_CORRUPTED ? Fail(kCorrupt)
                                                                                  : Fail(kCannotOpen);
  }
  env_ = env;
  lockFd_ = lockFd;
  Txn txn(env_, true);
  rc = txn.rc();
  if (rc == 0) rc = mdb_dbi_open(txn.get(), kKeysName, MDB_CREATE, &dbi_);
  if (rc == 0) rc = txn.Commit();
  if (rc != 0) {
    Close();
    return Fail(kCorrupt);
  }
  // A freshly created file has no width yet; Create stores it right after.
  if (!ReadWidth()) {
    if (lastError_ != kNotFound) {
      Close();
      return false;
    }
    lastError_ = kOk;
  }
  return true;
}

bool IndexFile::ReadWidth() {
  Txn txn(env_, false);
  if (txn.rc() != 0) return MapLmdbError(txn.rc());
  MDB_dbi meta;
  int rc = mdb_dbi_open(txn.get(), kMetaName, 0, &meta);
  if (rc != 0) return MapLmdbError(rc);
  MDB_val key = Val(kWidthKey);
  MDB_val value;
  rc = mdb_get(txn.get(), meta, &key, &value);
  if (rc != 0) return MapLmdbError(rc);
  uint32_t width = 0;
  if (value.mv_size != sizeof width) return Fail(kCorrupt);
  memcpy(&width, value.mv_data, sizeof width);
  if (width == 0 || width > 511) return Fail(kCorrupt);
  keyWidth_ = width;
  return true;
}

void IndexFile::Close() {
  if (env_) {
    mdb_env_sync(env_, 1);
    mdb_env_close(env_);
    env_ = nullptr;
  }
  if (lockFd_ >= 0) {
    close(lockFd_);
    lockFd_ = -1;
  }
  dbi_ = 0;
  keyWidth_ = 0;
}

bool IndexFile::FindExact(std::string_view key, RecordPos* pos) {
  lastError_ = kOk;
  if (!env_) return Fail(kNotOpen);
  if (!CheckKey(key)) return false;
  Txn txn(env_, false);
  if (txn.rc() != 0) return MapLmdbError(txn.rc());
  MDB_val k = Val(key);
  MDB_val value;
  int rc = mdb_get(txn.get(), dbi_, &k, &value);
  if (rc != 0) return MapLmdbError(rc);
  if (!DecodePos(value, pos)) return Fail(kCorrupt);
  return true;
}

bool IndexFile::SeekKey(Seek how, std::string_view target, std::string* key, RecordPos* pos) {
  lastError_ = kOk;
  if (!env_) return Fail(kNotOpen);
  if ((how == Seek::Above || how == Seek::Below) && !CheckKey(target)) return false;
  Txn txn(env_, false);
  if (txn.rc() != 0) return MapLmdbError(txn.rc());
  MDB_cursor* cursor = nullptr;
  int rc = mdb_cursor_open(txn.get(), dbi_, &cursor);
  if (rc != 0) return MapLmdbError(rc);
  MDB_val k = Val(target);
  MDB_val value;
  switch (how) {
    case Seek::First: rc = mdb_cursor_get(cursor, &k, &value, MDB_FIRST); break;
    case Seek::Last: rc = mdb_cursor_get(cursor, &k, &value, MDB_LAST); break;
    case Seek::Above:
      rc = mdb_cursor_get(cursor, &k, &value, MDB_SET_RANGE);  // first key >= target
      if (rc == 0 && std::string_view(static_cast<char*>(k.mv_data), k.mv_size) == target)
        rc = mdb_cursor_get(cursor, &k, &value, MDB_NEXT);
      break;
    case Seek::Below:
      rc = mdb_cursor_get(cursor, &k, &value, MDB_SET_RANGE);
      rc = rc == 0 ? mdb_cursor_get(cursor, &k, &value, MDB_PREV) : mdb_cursor_get(cursor, &k, &value, MDB_LAST);
      break;
  }
  bool found = rc == 0;
  if (found) {
    key->assign(static_cast<char*>(k.mv_data), k.mv_size);
    found = DecodePos(value, pos);
    if (!found) rc = MDB_CORRUPTED;
  }
  mdb_cursor_close(cursor);
  return found ? true : MapLmdbError(rc);
}

bool IndexFile::FirstKey(std::string* key, RecordPos* pos) { return SeekKey(Seek::First, {}, key, pos); }
bool IndexFile::LastKey(std::string* key, RecordPos* pos) { return SeekKey(Seek::Last, {}, key, pos); }
bool IndexFile::NextGreater(std::string_view target, std::string* key, RecordPos* pos) {
  return SeekKey(Seek::Above, target, key, pos);
}
bool IndexFile::Previous(std::string_view target, std::string* key, RecordPos* pos) {
  return SeekKey(Seek::Below, target, key, pos);
}

bool IndexFile::PutKey(std::string_view key, RecordPos pos, bool mustBeNew) {
  lastError_ = kOk;
  if (!env_) return Fail(kNotOpen);
  if (!CheckKey(key)) return false;
  Txn txn(env_, true);
  if (txn.rc() != 0) return MapLmdbError(txn.rc());
  MDB_val k = Val(key);
  MDB_val value;
  int rc = 0;
  if (!mustBeNew) {
    rc = mdb_get(txn.get(), dbi_, &k, &value);  // only an existing key moves
    if (rc != 0) return MapLmdbError(rc);
  }
  value = MDB_val{sizeof pos, &pos};
  rc = mdb_put(txn.get(), dbi_, &k, &value, mustBeNew ? MDB_NOOVERWRITE : 0);
  if (rc == 0) rc = txn.Commit();
  if (rc != 0) return MapLmdbError(rc);
  NotifyStep(mustBeNew ? "index.add" : "index.replace");
  return true;
}

bool IndexFile::AddKey(std::string_view key, RecordPos pos) { return PutKey(key, pos, true); }
bool IndexFile::ReplaceKey(std::string_view key, RecordPos pos) { return PutKey(key, pos, false); }

bool IndexFile::DeleteKey(std::string_view key) {
  lastError_ = kOk;
  if (!env_) return Fail(kNotOpen);
  if (!CheckKey(key)) return false;
  Txn txn(env_, true);
  if (txn.rc() != 0) return MapLmdbError(txn.rc());
  MDB_val k = Val(key);
  int rc = mdb_del(txn.get(), dbi_, &k, nullptr);
  if (rc == 0) rc = txn.Commit();
  if (rc != 0) return MapLmdbError(rc);
  NotifyStep("index.delete");
  return true;
}

bool IndexFile::KeyCount(int64_t* count) {
  lastError_ = kOk;
  if (!env_) return Fail(kNotOpen);
  Txn txn(env_, false);
  if (txn.rc() != 0) return MapLmdbError(txn.rc());
  MDB_stat stat;
  int rc = mdb_stat(txn.get(), dbi_, &stat);
  if (rc != 0) return MapLmdbError(rc);
  *count = static_cast<int64_t>(stat.ms_entries);
  return true;
}

bool IndexFile::Sync() {
  lastError_ = kOk;
  if (!env_) return Fail(kNotOpen);
  int rc = mdb_env_sync(env_, 1);
  return rc == 0 ? true : MapLmdbError(rc);
}

}  // namespace isam

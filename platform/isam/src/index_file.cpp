#include <fcntl.h>
#include <lmdb.h>
#include <setjmp.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include "index_check.h"
#include "isam/isam.h"

namespace isam {
namespace {

// The index is one file: no lock file beside it (MDB_NOLOCK; our own flock
// keeps a second writer out). Each change syncs its pages before it writes the
// meta page that makes them current, so the file is whole after a power
// failure; the meta page itself is synced by Sync (MDB_NOMETASYNC), which
// callers ask for where a change must be durable before their next step.
constexpr unsigned ENV_FLAGS = MDB_NOSUBDIR | MDB_NOLOCK | MDB_NOMETASYNC;
constexpr size_t MAP_SIZE = size_t{4} << 30;
constexpr char KEYS_NAME[] = "keys";
constexpr char META_NAME[] = "meta";
constexpr char WIDTH_KEY[] = "key-width";
constexpr uint32_t MAX_KEY_WIDTH = 511;

// ---- one B-tree operation, shielded from the library's internal failures -------------
//
// The library ends the process when it meets a damaged page, after calling an
// assert hook. The hook jumps back to the operation's start instead, and the
// index is given up as damaged. Everything between the jump point and the
// library is plain data, so the jump skips no destructor.

enum class OpKind { OpenNamed, ReadWidth, WriteWidth, Exact, First, Last, Above, Below, Put, Replace, Delete, Count };

struct Op {
  OpKind kind;
  MDB_env* env;
  MDB_dbi dbi;
  const char* key;
  size_t keySize;
  RecordPos pos;   // in for Put/Replace, out for lookups
  uint32_t width;  // in for WriteWidth, out for ReadWidth
  int64_t count;   // out for Count
  char found[MAX_KEY_WIDTH + 1];
  size_t foundSize;
};

sigjmp_buf* g_assertJump = nullptr;

void OnLibraryAssert(MDB_env*, const char*) {
  if (g_assertJump) siglongjmp(*g_assertJump, 1);
}

bool TakePos(const MDB_val& value, RecordPos* pos) {
  if (value.mv_size != sizeof(RecordPos)) return false;
  memcpy(pos, value.mv_data, sizeof(RecordPos));
  return true;
}

int TakeFound(Op* op, const MDB_val& key, const MDB_val& value) {
  if (key.mv_size > MAX_KEY_WIDTH || !TakePos(value, &op->pos)) return MDB_CORRUPTED;
  memcpy(op->found, key.mv_data, key.mv_size);
  op->foundSize = key.mv_size;
  return MDB_SUCCESS;
}

int Seek(Op* op, MDB_txn* txn) {
  MDB_cursor* cursor = nullptr;
  int rc = mdb_cursor_open(txn, op->dbi, &cursor);
  if (rc != MDB_SUCCESS) return rc;
  MDB_val key{op->keySize, const_cast<char*>(op->key)};
  MDB_val value;
  switch (op->kind) {
    case OpKind::First: rc = mdb_cursor_get(cursor, &key, &value, MDB_FIRST); break;
    case OpKind::Last: rc = mdb_cursor_get(cursor, &key, &value, MDB_LAST); break;
    case OpKind::Above:
      rc = mdb_cursor_get(cursor, &key, &value, MDB_SET_RANGE);  // the first key >= target
      if (rc == MDB_SUCCESS && key.mv_size == op->keySize && memcmp(key.mv_data, op->key, op->keySize) == 0)
        rc = mdb_cursor_get(cursor, &key, &value, MDB_NEXT);
      break;
    default:
      rc = mdb_cursor_get(cursor, &key, &value, MDB_SET_RANGE);
      rc = rc == MDB_SUCCESS ? mdb_cursor_get(cursor, &key, &value, MDB_PREV)
                             : mdb_cursor_get(cursor, &key, &value, MDB_LAST);
      break;
  }
  if (rc == MDB_SUCCESS) rc = TakeFound(op, key, value);
  mdb_cursor_close(cursor);
  return rc;
}

int RunInTxn(Op* op, MDB_txn* txn) {
  MDB_val key{op->keySize, const_cast<char*>(op->key)};
  MDB_val value;
  MDB_dbi meta;
  MDB_stat stat;
  int rc;
  switch (op->kind) {
    case OpKind::OpenNamed: return mdb_dbi_open(txn, KEYS_NAME, MDB_CREATE, &op->dbi);
    case OpKind::ReadWidth:
      rc = mdb_dbi_open(txn, META_NAME, 0, &meta);
      key = MDB_val{sizeof WIDTH_KEY - 1, const_cast<char*>(WIDTH_KEY)};
      if (rc == MDB_SUCCESS) rc = mdb_get(txn, meta, &key, &value);
      if (rc == MDB_SUCCESS && value.mv_size != sizeof op->width) rc = MDB_CORRUPTED;
      if (rc == MDB_SUCCESS) memcpy(&op->width, value.mv_data, sizeof op->width);
      return rc;
    case OpKind::WriteWidth:
      rc = mdb_dbi_open(txn, META_NAME, MDB_CREATE, &meta);
      key = MDB_val{sizeof WIDTH_KEY - 1, const_cast<char*>(WIDTH_KEY)};
      value = MDB_val{sizeof op->width, &op->width};
      return rc == MDB_SUCCESS ? mdb_put(txn, meta, &key, &value, 0) : rc;
    case OpKind::Exact:
      rc = mdb_get(txn, op->dbi, &key, &value);
      return rc == MDB_SUCCESS && !TakePos(value, &op->pos) ? MDB_CORRUPTED : rc;
    case OpKind::First:
    case OpKind::Last:
    case OpKind::Above:
    case OpKind::Below: return Seek(op, txn);
    case OpKind::Replace:
      rc = mdb_get(txn, op->dbi, &key, &value);  // only an existing key moves
      if (rc != MDB_SUCCESS) return rc;
      [[fallthrough]];
    case OpKind::Put:
      value = MDB_val{sizeof op->pos, &op->pos};
      return mdb_put(txn, op->dbi, &key, &value, op->kind == OpKind::Put ? MDB_NOOVERWRITE : 0);
    case OpKind::Delete: return mdb_del(txn, op->dbi, &key, nullptr);
    case OpKind::Count:
      rc = mdb_stat(txn, op->dbi, &stat);
      op->count = static_cast<int64_t>(stat.ms_entries);
      return rc;
  }
  return MDB_INVALID;
}

bool IsWrite(OpKind kind) {
  return kind == OpKind::OpenNamed || kind == OpKind::WriteWidth || kind == OpKind::Put || kind == OpKind::Replace ||
         kind == OpKind::Delete;
}

int RunOp(Op* op) {
  MDB_txn* txn = nullptr;
  int rc = mdb_txn_begin(op->env, nullptr, IsWrite(op->kind) ? 0 : MDB_RDONLY, &txn);
  if (rc != MDB_SUCCESS) return rc;
  rc = RunInTxn(op, txn);
  if (rc == MDB_SUCCESS && IsWrite(op->kind)) return mdb_txn_commit(txn);
  mdb_txn_abort(txn);
  return rc;
}

// MDB_PANIC when the library gave up inside the operation.
int Guarded(Op* op) {
  sigjmp_buf jump;
  sigjmp_buf* outer = g_assertJump;
  g_assertJump = &jump;
  int rc = sigsetjmp(jump, 0) == 0 ? RunOp(op) : MDB_PANIC;
  g_assertJump = outer;
  return rc;
}

Op NewOp(OpKind kind, MDB_env* env, MDB_dbi dbi, std::string_view key = {}) {
  Op op{};
  op.kind = kind;
  op.env = env;
  op.dbi = dbi;
  op.key = key.data();
  op.keySize = key.size();
  return op;
}

}  // namespace

IndexFile::~IndexFile() { Close(); }

bool IndexFile::Fail(int error) {
  lastError_ = error;
  return false;
}

bool IndexFile::MapLmdbError(int rc) {
  switch (rc) {
    case MDB_NOTFOUND: return Fail(NOT_FOUND);
    case MDB_KEYEXIST: return Fail(DUPLICATE_KEY);
    case MDB_MAP_FULL: return Fail(FULL);
    case MDB_PANIC:
      // The library gave up inside an operation: nothing more is asked of the
      // environment but to let go of its memory, and the index counts as damaged.
      mdb_env_close(env_);
      env_ = nullptr;
      return Fail(CORRUPT);
    case MDB_CORRUPTED:
    case MDB_PAGE_NOTFOUND:
    case MDB_INVALID:
    case MDB_VERSION_MISMATCH: return Fail(CORRUPT);
    default: return Fail(IO_ERROR);
  }
}

bool IndexFile::CheckKey(std::string_view key) {
  if (key.size() != keyWidth_) return Fail(BAD_KEY);
  return true;
}

bool IndexFile::Create(const std::string& path, uint32_t keyWidth) {
  Close();
  lastError_ = OK;
  if (keyWidth == 0 || keyWidth > MAX_KEY_WIDTH) return Fail(BAD_KEY);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(CANNOT_CREATE);
  close(fd);
  if (!OpenFile(path, true)) {
    int error = lastError_;
    unlink(path.c_str());
    return Fail(error == CORRUPT ? CANNOT_CREATE : error);
  }
  Op op = NewOp(OpKind::WriteWidth, env_, dbi_);
  op.width = keyWidth;
  if (Guarded(&op) != MDB_SUCCESS) {
    Close();
    unlink(path.c_str());
    return Fail(CANNOT_CREATE);
  }
  keyWidth_ = keyWidth;
  return true;
}

bool IndexFile::Open(const std::string& path) { return OpenFile(path, false); }

// Only a file that Create has just made may be empty; any other is checked
// page by page before the library maps it.
bool IndexFile::OpenFile(const std::string& path, bool fresh) {
  Close();
  lastError_ = OK;
  int lockFd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (lockFd < 0) return Fail(CANNOT_OPEN);
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    close(lockFd);
    return Fail(LOCKED);
  }
  if (!fresh && !IsSoundIndexFile(lockFd)) {
    close(lockFd);
    return Fail(CORRUPT);
  }
  MDB_env* env = nullptr;
  int rc = mdb_env_create(&env);
  if (rc == MDB_SUCCESS) rc = mdb_env_set_maxdbs(env, 2);
  if (rc == MDB_SUCCESS) rc = mdb_env_set_mapsize(env, MAP_SIZE);
  if (rc == MDB_SUCCESS) mdb_env_set_assert(env, OnLibraryAssert);
  if (rc == MDB_SUCCESS) rc = mdb_env_open(env, path.c_str(), ENV_FLAGS, 0644);
  if (rc != MDB_SUCCESS) {
    if (env) mdb_env_close(env);
    close(lockFd);
    return rc == MDB_INVALID || rc == MDB_VERSION_MISMATCH || rc == MDB_CORRUPTED ? Fail(CORRUPT) : Fail(CANNOT_OPEN);
  }
  env_ = env;
  lockFd_ = lockFd;
  Op open = NewOp(OpKind::OpenNamed, env_, 0);
  rc = Guarded(&open);
  if (rc != MDB_SUCCESS) {
    MapLmdbError(rc);
    Close();
    return Fail(CORRUPT);
  }
  dbi_ = open.dbi;
  // A freshly created file has no width yet; Create stores it right after.
  if (!ReadWidth()) {
    if (lastError_ != NOT_FOUND) {
      Close();
      return false;
    }
    lastError_ = OK;
  }
  return true;
}

bool IndexFile::ReadWidth() {
  Op op = NewOp(OpKind::ReadWidth, env_, dbi_);
  int rc = Guarded(&op);
  if (rc != MDB_SUCCESS) return MapLmdbError(rc);
  if (op.width == 0 || op.width > MAX_KEY_WIDTH) return Fail(CORRUPT);
  keyWidth_ = op.width;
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
  lastError_ = OK;
  if (!env_) return Fail(NOT_OPEN);
  if (!CheckKey(key)) return false;
  Op op = NewOp(OpKind::Exact, env_, dbi_, key);
  int rc = Guarded(&op);
  if (rc != MDB_SUCCESS) return MapLmdbError(rc);
  *pos = op.pos;
  return true;
}

bool IndexFile::SeekKey(Seek how, std::string_view target, std::string* key, RecordPos* pos) {
  lastError_ = OK;
  if (!env_) return Fail(NOT_OPEN);
  if ((how == Seek::Above || how == Seek::Below) && !CheckKey(target)) return false;
  OpKind kind = how == Seek::First   ? OpKind::First
                : how == Seek::Last  ? OpKind::Last
                : how == Seek::Above ? OpKind::Above
                                     : OpKind::Below;
  Op op = NewOp(kind, env_, dbi_, target);
  int rc = Guarded(&op);
  if (rc != MDB_SUCCESS) return MapLmdbError(rc);
  key->assign(op.found, op.foundSize);
  *pos = op.pos;
  return true;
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
  lastError_ = OK;
  if (!env_) return Fail(NOT_OPEN);
  if (!CheckKey(key)) return false;
  Op op = NewOp(mustBeNew ? OpKind::Put : OpKind::Replace, env_, dbi_, key);
  op.pos = pos;
  int rc = Guarded(&op);
  if (rc != MDB_SUCCESS) return MapLmdbError(rc);
  NotifyStep(mustBeNew ? "index.add" : "index.replace");
  return true;
}

bool IndexFile::AddKey(std::string_view key, RecordPos pos) { return PutKey(key, pos, true); }
bool IndexFile::ReplaceKey(std::string_view key, RecordPos pos) { return PutKey(key, pos, false); }

bool IndexFile::DeleteKey(std::string_view key) {
  lastError_ = OK;
  if (!env_) return Fail(NOT_OPEN);
  if (!CheckKey(key)) return false;
  Op op = NewOp(OpKind::Delete, env_, dbi_, key);
  int rc = Guarded(&op);
  if (rc != MDB_SUCCESS) return MapLmdbError(rc);
  NotifyStep("index.delete");
  return true;
}

bool IndexFile::KeyCount(int64_t* count) {
  lastError_ = OK;
  if (!env_) return Fail(NOT_OPEN);
  Op op = NewOp(OpKind::Count, env_, dbi_);
  int rc = Guarded(&op);
  if (rc != MDB_SUCCESS) return MapLmdbError(rc);
  *count = op.count;
  return true;
}

bool IndexFile::Sync() {
  lastError_ = OK;
  if (!env_) return Fail(NOT_OPEN);
  int rc = mdb_env_sync(env_, 1);
  if (rc != MDB_SUCCESS) return MapLmdbError(rc);
  NotifyStep("index.sync");
  return true;
}

}  // namespace isam

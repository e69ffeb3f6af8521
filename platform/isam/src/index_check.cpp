// The library's file layout, as far as the check needs it: two meta pages,
// then B-tree pages of one size. A page starts with a 16-byte header (page
// number, flags, and the bounds of its free space, or the number of pages of
// an overflow run); an array of 16-bit node offsets follows. A node holds the
// data size (or a child page number), flags, the key size, the key and the
// data, or the number of the overflow page that holds the data.
#include "index_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace isam {
namespace {

constexpr uint32_t MAGIC = 0xBEEFC0DE;
constexpr uint32_t DATA_VERSION = 1;
constexpr size_t PAGE_HEADER = 16;
constexpr size_t NODE_HEADER = 8;
constexpr size_t META_OFFSET = PAGE_HEADER;  // the meta record follows the page header
constexpr size_t DB_RECORD_SIZE = 48;
constexpr size_t MAX_KEY_SIZE = 511;
constexpr int MAX_DEPTH = 32;
constexpr uint64_t NO_ROOT = ~uint64_t{0};

constexpr uint16_t BRANCH = 0x01, LEAF = 0x02, OVERFLOW_PAGES = 0x04, META = 0x08, LEAF2 = 0x20, SUB_PAGE = 0x40;
constexpr uint16_t PAGE_KINDS = BRANCH | LEAF | OVERFLOW_PAGES | META | LEAF2 | SUB_PAGE;
constexpr uint16_t BIG_DATA = 0x01, SUB_DATA = 0x02, DUP_DATA = 0x04;

template <typename T>
T Get(const std::string& bytes, size_t at) {
  T value;
  memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

struct Tree {
  uint16_t flags;
  uint16_t depth;
  uint64_t entries;
  uint64_t root;
};

Tree TreeAt(const std::string& bytes, size_t at) {
  return {Get<uint16_t>(bytes, at + 4), Get<uint16_t>(bytes, at + 6), Get<uint64_t>(bytes, at + 32),
          Get<uint64_t>(bytes, at + 40)};
}

enum class TreeKind { Free, Main, Keys };

class Checker {
 public:
  Checker(int fd, uint64_t pageSize, uint64_t lastPage)
      : fd_(fd), pageSize_(pageSize), lastPage_(lastPage), seen_(lastPage + 1, false) {}

  bool CheckTree(const Tree& tree, TreeKind kind) {
    if (tree.root == NO_ROOT) return tree.depth == 0 && tree.entries == 0;
    if (tree.depth < 1 || tree.depth > MAX_DEPTH) return false;
    if (kind != TreeKind::Free && tree.flags != 0) return false;  // no duplicates, no special orders
    uint64_t entries = 0;
    return CheckPage(tree.root, 1, tree.depth, kind, &entries) && entries == tree.entries;
  }

 private:
  bool Take(uint64_t pageNumber) {
    if (pageNumber < 2 || pageNumber > lastPage_ || seen_[pageNumber]) return false;
    seen_[pageNumber] = true;
    return true;
  }

  bool Read(uint64_t pageNumber, uint64_t pages, std::string* bytes) {
    bytes->resize(pageSize_ * pages);
    off_t offset = static_cast<off_t>(pageNumber * pageSize_);
    return pread(fd_, bytes->data(), bytes->size(), offset) == static_cast<ssize_t>(bytes->size());
  }

  // The data of a node kept in a run of overflow pages.
  bool ReadOverflow(uint64_t first, uint64_t size, std::string* data) {
    if (!Take(first)) return false;
    std::string page;
    if (!Read(first, 1, &page) || Get<uint64_t>(page, 0) != first) return false;
    if ((Get<uint16_t>(page, 10) & PAGE_KINDS) != OVERFLOW_PAGES) return false;
    uint64_t pages = Get<uint32_t>(page, 12);
    if (pages < 1 || pages > lastPage_ - first + 1 || size > pages * pageSize_ - PAGE_HEADER) return false;
    for (uint64_t p = first + 1; p < first + pages; ++p)
      if (!Take(p)) return false;
    std::string run;
    if (!Read(first, pages, &run)) return false;
    data->assign(run, PAGE_HEADER, size);
    return true;
  }

  // A free-list record: a count, then that many page numbers.
  bool CheckFreeList(const std::string& data) {
    if (data.size() < 8 || data.size() % 8 != 0) return false;
    uint64_t count = Get<uint64_t>(data, 0);
    if (count != data.size() / 8 - 1) return false;
    for (uint64_t i = 1; i <= count; ++i) {
      uint64_t page = Get<uint64_t>(data, i * 8);
      if (page < 2 || page > lastPage_) return false;
    }
    return true;
  }

  bool CheckLeafData(TreeKind kind, uint16_t nodeFlags, size_t keySize, const std::string& data) {
    if (nodeFlags & DUP_DATA) return false;
    if (kind == TreeKind::Free) return keySize == 8 && !(nodeFlags & SUB_DATA) && CheckFreeList(data);
    if (nodeFlags & SUB_DATA) {
      if (kind != TreeKind::Main || data.size() != DB_RECORD_SIZE) return false;
      subtrees_.push_back(TreeAt(data, 0));
      return true;
    }
    return true;
  }

  bool CheckPage(uint64_t pageNumber, int level, int depth, TreeKind kind, uint64_t* entries) {
    std::string page;
    if (!Take(pageNumber) || !Read(pageNumber, 1, &page) || Get<uint64_t>(page, 0) != pageNumber) return false;
    bool leaf = level == depth;
    if ((Get<uint16_t>(page, 10) & PAGE_KINDS) != (leaf ? LEAF : BRANCH)) return false;
    size_t lower = Get<uint16_t>(page, 12), upper = Get<uint16_t>(page, 14);
    if (lower < PAGE_HEADER || lower > upper || upper > pageSize_ || (lower - PAGE_HEADER) % 2 != 0) return false;
    size_t count = (lower - PAGE_HEADER) / 2;
    if (count == 0) return false;
    std::vector<std::pair<size_t, size_t>> extents;  // node start and end, to find overlaps
    for (size_t i = 0; i < count; ++i) {
      size_t at = Get<uint16_t>(page, PAGE_HEADER + 2 * i);
      if (at < upper || at % 2 != 0 || at + NODE_HEADER > pageSize_) return false;
      uint16_t low = Get<uint16_t>(page, at), high = Get<uint16_t>(page, at + 2);
      uint16_t nodeFlags = Get<uint16_t>(page, at + 4);
      size_t keySize = Get<uint16_t>(page, at + 6);
      size_t keyEnd = at + NODE_HEADER + keySize;
      if (keySize > MAX_KEY_SIZE || keyEnd > pageSize_) return false;
      size_t end = keyEnd;
      if (!leaf) {
        uint64_t child = low | (uint64_t{high} << 16) | (uint64_t{nodeFlags} << 32);
        if (!CheckPage(child, level + 1, depth, kind, entries)) return false;
      } else {
        uint64_t size = low | (uint64_t{high} << 16);
        std::string data;
        if (nodeFlags & BIG_DATA) {
          end = keyEnd + 8;
          if (end > pageSize_ || !ReadOverflow(Get<uint64_t>(page, keyEnd), size, &data)) return false;
        } else {
          end = keyEnd + size;
          if (end > pageSize_) return false;
          data.assign(page, keyEnd, size);
        }
        if (!CheckLeafData(kind, nodeFlags, keySize, data)) return false;
        ++*entries;
      }
      extents.emplace_back(at, end);
    }
    std::sort(extents.begin(), extents.end());
    for (size_t i = 1; i < extents.size(); ++i)
      if (extents[i].first < extents[i - 1].second) return false;
    return true;
  }

 public:
  // The named trees that the main tree's records describe.
  const std::vector<Tree>& Subtrees() const { return subtrees_; }

 private:
  int fd_;
  uint64_t pageSize_, lastPage_;
  std::vector<bool> seen_;  // each page belongs to one place only
  std::vector<Tree> subtrees_;
};

bool ReadMetaPage(int fd, off_t offset, std::string* page) {
  page->resize(META_OFFSET + 24 + 2 * DB_RECORD_SIZE + 16);
  return pread(fd, page->data(), page->size(), offset) == static_cast<ssize_t>(page->size()) &&
         (Get<uint16_t>(*page, 10) & META) && Get<uint32_t>(*page, META_OFFSET) == MAGIC &&
         Get<uint32_t>(*page, META_OFFSET + 4) == DATA_VERSION;
}

}  // namespace

bool IsSoundIndexFile(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  uint64_t fileSize = static_cast<uint64_t>(info.st_size);
  std::string metas[2];
  if (!ReadMetaPage(fd, 0, &metas[0])) return false;
  size_t dbs = META_OFFSET + 24;
  uint64_t pageSize = Get<uint32_t>(metas[0], dbs);  // kept in the free tree's record
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || fileSize < 2 * pageSize) return false;
  if (!ReadMetaPage(fd, static_cast<off_t>(pageSize), &metas[1])) return false;
  size_t lastPageAt = dbs + 2 * DB_RECORD_SIZE, txnAt = lastPageAt + 8;
  // The library reads the meta page with the later transaction.
  const std::string& meta = Get<uint64_t>(metas[1], txnAt) > Get<uint64_t>(metas[0], txnAt) ? metas[1] : metas[0];
  // The library takes its page size from the meta page it reads.
  if (Get<uint32_t>(meta, dbs) != pageSize) return false;
  uint64_t lastPage = Get<uint64_t>(meta, lastPageAt);
  if (lastPage < 1 || lastPage >= fileSize / pageSize) return false;
  Checker checker(fd, pageSize, lastPage);
  if (!checker.CheckTree(TreeAt(meta, dbs), TreeKind::Free)) return false;
  if (!checker.CheckTree(TreeAt(meta, dbs + DB_RECORD_SIZE), TreeKind::Main)) return false;
  std::vector<Tree> named = checker.Subtrees();
  for (const Tree& tree : named)
    if (!checker.CheckTree(tree, TreeKind::Keys)) return false;
  return true;
}

}  // namespace isam

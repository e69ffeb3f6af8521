// ASCII DXF reader: sections, tables, blocks, entities with their sub-entities,
// objects; everything it does not interpret is kept as read.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "base/utf8.h"

#include "db_internal.h"

namespace arx::db {
namespace {

struct Pair {
  int code = 0;
  std::string_view value;
  size_t line = 0;  // line of the code
};

class Malformed {
 public:
  Malformed(size_t line, std::string what) : line_(line), what_(std::move(what)) {}
  std::string Message() const { return "line " + std::to_string(line_) + ": " + what_; }

 private:
  size_t line_;
  std::string what_;
};

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A read of the file that failed (errno's value).
struct ReadFailure {
  int error;
};

// Reads the file as code/value pairs, one pair ahead, a piece of the file at
// a time: the text of a pair stays valid until the next Take.
class PairReader {
 public:
  explicit PairReader(std::FILE* file) : file_(file) {
    Refill();
    if (std::string_view(buffer_).substr(0, 3) == "\xEF\xBB\xBF") position_ = 3;
  }

  // Whether the file opens as a binary DXF file does.
  bool LooksBinary() const {
    return std::string_view(buffer_).substr(0, 64).find("Binary DXF\r\n\x1a") != std::string_view::npos;
  }
  void Start() { Advance(); }

  bool AtEnd() const { return !hasPair_; }
  const Pair& Peek() const { return next_; }
  Pair Take() {
    if (!hasPair_) throw Malformed(line_, "unexpected end of file");
    Pair taken = next_;
    keep_ = nextStart_;
    const char* base = buffer_.data();
    size_t baseOffset = bufferOffset_;
    Advance();
    if (base != buffer_.data() || baseOffset != bufferOffset_) {  // the taken pair's text moved
      size_t at = baseOffset + (taken.value.data() - base) - bufferOffset_;
      taken.value = std::string_view(buffer_.data() + at, taken.value.size());
    }
    return taken;
  }

 private:
  static constexpr size_t kPiece = 1 << 20;

  // Drops what was read before the pair being taken and appends the next
  // piece of the file.
  void Refill() {
    size_t drop = std::min(keep_, position_);
    buffer_.erase(0, drop);
    bufferOffset_ += drop;
    position_ -= drop;
    nextStart_ -= std::min(drop, nextStart_);
    keep_ = 0;
    size_t had = buffer_.size();
    buffer_.resize(had + kPiece);
    size_t got = std::fread(buffer_.data() + had, 1, kPiece, file_);
    buffer_.resize(had + got);
    if (got < kPiece) {
      if (std::ferror(file_)) throw ReadFailure{errno};
      exhausted_ = true;
    }
  }

  bool AtEndOfText() const { return exhausted_ && position_ >= buffer_.size(); }

  bool NextLine(std::string_view* line) {
    size_t end = buffer_.find('\n', position_);
    while (end == std::string::npos && !exhausted_) {
      size_t searched = buffer_.size() - position_;
      Refill();
      end = buffer_.find('\n', position_ + searched);
    }
    if (position_ >= buffer_.size()) return false;
    if (end == std::string::npos) end = buffer_.size();
    *line = std::string_view(buffer_).substr(position_, end - position_);
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    position_ = end + 1;
    ++line_;
    return true;
  }

  void Advance() {
    std::string_view codeLine;
    hasPair_ = false;
    for (;;) {
      nextStart_ = position_;
      if (!NextLine(&codeLine)) return;
      std::string_view code = Trim(codeLine);
      if (code.empty() && AtEndOfText()) return;  // blank last line
      Pair pair;
      pair.line = line_;
      auto r = std::from_chars(code.data(), code.data() + code.size(), pair.code);
      if (code.empty() || r.ec != std::errc() || r.ptr != code.data() + code.size())
        throw Malformed(line_, "expected a group code, found \"" + std::string(code.substr(0, 40)) + "\"");
      if (!NextLine(&pair.value)) throw Malformed(line_, "group " + std::to_string(pair.code) + " has no value");
      next_ = pair;
      hasPair_ = true;
      return;
    }
  }

  std::FILE* file_;
  std::string buffer_;       // the file from bufferOffset_ on, as far as read
  size_t bufferOffset_ = 0;  // of buffer_[0] in the file
  size_t position_ = 0;      // next line in buffer_
  size_t nextStart_ = 0;     // where the pair ahead begins in buffer_
  size_t keep_ = 0;          // what the next refill keeps: from the pair taken on
  bool exhausted_ = false;
  size_t line_ = 0;
  Pair next_;
  bool hasPair_ = false;
};

double ParseReal(const Pair& pair, std::string_view text) {
  text = Trim(text);
  double value = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value))
    throw Malformed(pair.line + 1, "group " + std::to_string(pair.code) + ": \"" + std::string(text.substr(0, 40)) +
                                       "\" is not a number");
  return value;
}

// An integer group's value; out of the range of its group (or of 64 bits)
// it is an error, never a wrapped or undefined number.
std::int64_t ParseInteger(const Pair& pair) {
  std::string_view text = Trim(pair.value);
  auto outOfRange = [&] {
    return Malformed(pair.line + 1, "group " + std::to_string(pair.code) + ": " + std::string(text.substr(0, 40)) +
                                        " is out of range");
  };
  std::int64_t value = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  bool whole = r.ptr == text.data() + text.size() && !text.empty();
  if (r.ec == std::errc::result_out_of_range && whole) throw outOfRange();
  if (r.ec != std::errc() || !whole) {
    // Some writers put reals where integers belong ("1.0").
    double real = ParseReal(pair, text);
    if (real < -9.2e18 || real > 9.2e18) throw outOfRange();
    value = static_cast<std::int64_t>(real);
    if (real != static_cast<double>(value))
      throw Malformed(pair.line + 1,
                      "group " + std::to_string(pair.code) + ": \"" + std::string(text) + "\" is not an integer");
  }
  // 16-bit groups: some writers give the unsigned form.
  if (KindOf(pair.code) == Kind::Short && (value < -32768 || value > 65535)) throw outOfRange();
  return value;
}

// The text as the drawing keeps it (UTF-8): `raw` itself when it needs no
// change, else decoded into `out`. Texts of files before R2007 are in the
// drawing's code page; any file may spell a character as \U+XXXX.
std::string_view DecodeText(std::string_view raw, bool legacyEncoding, std::string& out) {
  bool plain = true;
  for (char c : raw)
    if (c == '^' || c == '\\' || static_cast<unsigned char>(c) >= 0x80) {
      plain = false;
      break;
    }
  if (plain) return raw;
  bool utf8 = !legacyEncoding || base::IsValidUtf8(raw);
  out.clear();
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '^' && i + 1 < raw.size() && raw[i + 1] >= '@' && raw[i + 1] <= '_') {
      out += static_cast<char>(raw[++i] - '@');
    } else if (c == '\\' && i + 7 <= raw.size() && raw.substr(i + 1, 2) == "U+") {
      unsigned code = 0;
      auto hex = raw.substr(i + 3, 4);
      auto r = std::from_chars(hex.data(), hex.data() + 4, code, 16);
      if (r.ec == std::errc() && r.ptr == hex.data() + 4) {
        base::AppendUtf8(out, code);
        i += 6;
      } else {
        out += c;
      }
    } else if (!utf8 && static_cast<unsigned char>(c) >= 0x80) {
      base::AppendUtf8(out, base::Cp1252Character(static_cast<unsigned char>(c)));
    } else {
      out += c;
    }
  }
  return out;
}

// What one stored object can hold (its groups' packed size is kept in 32 bits).
constexpr size_t kLargestObject = size_t{1} << 31;

class DxfReader {
 public:
  // About one object in 250 bytes of a drawing file.
  DxfReader(std::FILE* file, size_t fileSize, Drawing& drawing) : in_(file), drawing_(drawing) {
    drawing_.byHandle.Reserve(fileSize / 250 + 64);
  }

  void Read() {
    // A binary file opens with a line ending in "Binary DXF" and then Ctrl-Z.
    if (in_.LooksBinary()) throw Malformed(1, "a binary DXF file; only ASCII DXF can be read");
    in_.Start();
    while (!in_.AtEnd()) {
      Pair pair = in_.Take();
      if (pair.code == 999) continue;
      if (pair.code == 9) {
        ReadStrayHeaderVariable(pair);
        continue;
      }
      if (pair.code != 0) throw Malformed(pair.line, "expected group 0, found group " + std::to_string(pair.code));
      std::string_view type = Trim(pair.value);
      if (type == "EOF") break;
      if (type != "SECTION") throw Malformed(pair.line, "expected SECTION, found \"" + std::string(type) + "\"");
      Pair name = in_.Take();
      if (name.code != 2) throw Malformed(name.line, "a SECTION needs its name (group 2)");
      ReadSection(std::string(Trim(name.value)), pair.line);
    }
    Finish();
  }

 private:
  // Parses one group (taking the y and z of a point) and hands its value to
  // `sink`: sink(code, value) with a double, Point, std::int64_t or text.
  template <typename Sink>
  void ParseGroup(const Pair& pair, Sink&& sink) {
    auto code = static_cast<short>(pair.code);
    switch (KindOf(pair.code)) {
      case Kind::Point: {
        Point p;
        p.x = ParseReal(pair, pair.value);
        Pair y = in_.Take();
        if (y.code != pair.code + 10)
          throw Malformed(y.line, "group " + std::to_string(pair.code) + " needs its y (group " +
                                      std::to_string(pair.code + 10) + ")");
        p.y = ParseReal(y, y.value);
        if (!in_.AtEnd() && in_.Peek().code == pair.code + 20) {
          Pair z = in_.Take();
          p.z = ParseReal(z, z.value);
        } else {
          p.flat = true;
        }
        sink(code, p);
        break;
      }
      case Kind::Real: sink(code, ParseReal(pair, pair.value)); break;
      case Kind::Short:
      case Kind::Long: sink(code, ParseInteger(pair)); break;
      case Kind::Reference: {
        // Some writers put a name where a pointer belongs ("Standard" in a
        // DIMSTYLE): such a group is kept as the text it is.
        Handle handle = 0;
        std::string_view text = Trim(pair.value);
        if (text.empty() || ParseHandle(text, &handle)) sink(code, static_cast<std::int64_t>(handle));
        else sink(code, pair.value);
        break;
      }
      case Kind::Binary: sink(code, Trim(pair.value)); break;
      default: sink(code, DecodeText(pair.value, legacy_, decoded_)); break;
    }
  }

  Group ReadGroup(const Pair& pair) {
    Group group;
    ParseGroup(pair, [&](short code, const auto& value) {
      group.code = code;
      if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string_view>) group.value = std::string(value);
      else group.value = value;
    });
    return group;
  }

  // The groups of one object, up to the next group 0.
  Object ReadObject(const Pair& start) {
    Object object;
    object.type = std::string(Trim(start.value));
    packed_.clear();
    size_t count = 0;
    bool handleGiven = false;
    while (!in_.AtEnd() && in_.Peek().code != 0) {
      Pair pair = in_.Take();
      if (pair.code == 999) continue;
      ParseGroup(pair, [&](short code, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string_view>) {
          if ((code == 5 || code == 105) && object.handle == 0 && !handleGiven) {
            // A handle that is no handle, or one used before, gives way to a
            // new one, as the other readers of DXF do.
            handleGiven = true;
            Handle handle = 0;
            if (!ParseHandle(value, &handle) || handle == 0 || drawing_.Get(handle)) return;
            object.handle = handle;
            GroupList::PackText(packed_, code, HandleText(handle));
          } else {
            GroupList::PackText(packed_, code, value);
          }
        } else if constexpr (std::is_same_v<T, double>) {
          GroupList::PackReal(packed_, code, value);
        } else if constexpr (std::is_same_v<T, Point>) {
          GroupList::PackPoint(packed_, code, value);
        } else {
          GroupList::PackInteger(packed_, code, value);
        }
        ++count;
      });
    }
    if (packed_.size() > kLargestObject)
      throw Malformed(start.line,
                      object.type.str() + " holds more than " + std::to_string(kLargestObject >> 20) + " MB");
    // Gathered in a reused buffer, so that each object holds just what it needs.
    object.groups.AssignPacked(packed_, count);
    if (object.handle == 0) needHandles_ = true;
    return object;
  }

  Pair TakeStart() {
    Pair pair = in_.Take();
    while (pair.code == 999) pair = in_.Take();
    if (pair.code != 0) throw Malformed(pair.line, "expected group 0, found group " + std::to_string(pair.code));
    return pair;
  }

  Object& Store(Object object) {
    if (object.handle == 0) {
      Object& stored = drawing_.store.emplace_back(std::move(object));
      unhandled_.push_back(&stored);
      return stored;
    }
    return drawing_.Add(std::move(object));
  }

  void ReadSection(const std::string& name, size_t line) {
    if (name == "HEADER") ReadRawGroups(drawing_.header);
    else if (name == "CLASSES") ReadRawGroups(drawing_.classes);
    else if (name == "TABLES") ReadTables();
    else if (name == "BLOCKS") ReadBlocks();
    else if (name == "ENTITIES") ReadEntities(kEntitiesSection, "ENDSEC");
    else if (name == "OBJECTS") ReadObjects();
    else {
      drawing_.otherSections.push_back({name, {}});
      ReadRawGroups(drawing_.otherSections.back().groups);
    }
    if (name == "HEADER") NoteVersion();
  }

  void ReadRawGroups(std::vector<Group>& groups) {
    for (;;) {
      Pair pair = in_.Take();
      if (pair.code == 999) continue;
      if (pair.code == 0 && Trim(pair.value) == "ENDSEC") return;
      if (pair.code == 0 && Trim(pair.value) == "EOF") throw Malformed(pair.line, "section without ENDSEC");
      groups.push_back(ReadGroup(pair));
    }
  }

  // Some writers put header variables after the header's ENDSEC: they are
  // taken into the header wherever they stand.
  void ReadStrayHeaderVariable(const Pair& name) {
    drawing_.header.push_back(ReadGroup(name));
    while (!in_.AtEnd() && in_.Peek().code != 0 && in_.Peek().code != 9) {
      Pair pair = in_.Take();
      if (pair.code != 999) drawing_.header.push_back(ReadGroup(pair));
    }
    NoteVersion();
  }

  void NoteVersion() {
    for (size_t i = 0; i + 1 < drawing_.header.size(); ++i)
      if (drawing_.header[i].code == 9 && TextOf(drawing_.header[i]) == "$ACADVER")
        legacy_ = TextOf(drawing_.header[i + 1]) < "AC1021";
  }

  void ReadTables() {
    for (;;) {
      Pair start = TakeStart();
      std::string_view type = Trim(start.value);
      if (type == "ENDSEC") return;
      if (type != "TABLE") throw Malformed(start.line, "expected TABLE, found \"" + std::string(type) + "\"");
      Object header = ReadObject(start);
      FoundGroup name = header.Find(2);
      if (!name) throw Malformed(start.line, "a TABLE needs its name (group 2)");
      PendingTable table{std::string(TextOf(*name)), &Store(std::move(header)), {}};
      for (;;) {
        Pair record = TakeStart();
        std::string_view recordType = Trim(record.value);
        if (recordType == "ENDTAB") {
          ReadObject(record);
          break;
        }
        if (recordType == "ENDSEC" || recordType == "TABLE")
          throw Malformed(record.line, "table " + table.name + " without ENDTAB");
        table.records.push_back(&Store(ReadObject(record)));
      }
      pendingTables_.push_back(std::move(table));
    }
  }

  // Entities up to `end` (ENDSEC or ENDBLK) into a container; the object that
  // ends the list is returned so that a block keeps its ENDBLK.
  Object ReadEntities(int container, std::string_view end) {
    for (;;) {
      Pair start = TakeStart();
      std::string_view type = Trim(start.value);
      if (type == end) {
        Object closing = ReadObject(start);
        return closing;
      }
      if (type == "ENDSEC" || type == "ENDBLK" || type == "BLOCK" || type == "SECTION" || type == "EOF")
        throw Malformed(start.line, "unexpected " + std::string(type) + " among entities");
      if (type == "SEQEND" || ((type == "ATTRIB" || type == "VERTEX") && !openComplex_))
        throw Malformed(start.line, std::string(type) + " outside of a complex entity");
      AddEntity(container, ReadObject(start), start.line);
    }
  }

  void AddEntity(int container, Object entity, size_t line) {
    bool complex = (entity.type == "INSERT" && HasAttributes(entity)) || entity.type == "POLYLINE";
    if (!complex) {
      AppendToContainer(container, std::move(entity));
      return;
    }
    const char* subType = entity.type == "INSERT" ? "ATTRIB" : "VERTEX";
    if (entity.type == "INSERT" && !in_.AtEnd() && Trim(in_.Peek().value) != subType &&
        Trim(in_.Peek().value) != "SEQEND") {
      // Some writers flag attributes that never follow: the insert has none.
      entity.Set(66, std::int64_t{0});
      AppendToContainer(container, std::move(entity));
      return;
    }
    std::vector<Object> subs;
    openComplex_ = true;
    for (;;) {
      Pair start = TakeStart();
      std::string_view type = Trim(start.value);
      if (type != subType && type != "SEQEND")
        throw Malformed(start.line, entity.type.str() + " (line " + std::to_string(line) + ") ends without SEQEND");
      bool last = type == "SEQEND";  // the type's text lasts only until the next pair is read
      subs.push_back(ReadObject(start));
      if (last) break;
    }
    openComplex_ = false;
    AppendToContainer(container, std::move(entity), std::move(subs));
  }

  static bool HasAttributes(const Object& insert) {
    FoundGroup follow = insert.Find(66);
    return follow && (IntOf(*follow) & 1);
  }

  void AppendToContainer(int container, Object entity, std::vector<Object> subs = {}) {
    std::vector<Handle>& list = drawing_.Container(container);
    entity.container = container;
    entity.index = static_cast<std::uint32_t>(list.size());
    Object& stored = Store(std::move(entity));
    for (size_t i = 0; i < subs.size(); ++i) {
      subs[i].container = container;
      subs[i].index = static_cast<std::uint32_t>(i);
      Object& sub = Store(std::move(subs[i]));
      stored.subs.push_back(sub.handle);
      if (stored.handle && sub.handle) sub.parent = stored.handle;
      else lateSubs_.push_back({&sub, &stored});
    }
    list.push_back(stored.handle);
    if (!stored.handle) lateEntities_.push_back(&stored);
  }

  void ReadBlocks() {
    for (;;) {
      Pair start = TakeStart();
      std::string_view type = Trim(start.value);
      if (type == "ENDSEC") return;
      if (type != "BLOCK") throw Malformed(start.line, "expected BLOCK, found \"" + std::string(type) + "\"");
      Object begin = ReadObject(start);
      if (!begin.Find(2)) throw Malformed(start.line, "a BLOCK needs its name (group 2)");
      drawing_.blocks.push_back({});
      int index = static_cast<int>(drawing_.blocks.size() - 1);
      blockBegins_.push_back(&Store(std::move(begin)));
      Object& end = Store(ReadEntities(index, "ENDBLK"));
      blockEnds_.push_back(&end);
    }
  }

  void ReadObjects() {
    for (;;) {
      Pair start = TakeStart();
      if (Trim(start.value) == "ENDSEC") return;
      objectPointers_.push_back(&Store(ReadObject(start)));
    }
  }

  // Handles for objects that came without one, then the links that need them.
  void Finish() {
    if (needHandles_) {
      for (Object* object : unhandled_) {
        object->handle = drawing_.NewHandle();
        object->groups.Insert(
            0, Group{static_cast<short>(object->type == "DIMSTYLE" ? 105 : 5), HandleText(object->handle)});
        drawing_.byHandle.Put(object);
      }
    }
    // Links to objects whose handles came only now.
    for (auto [sub, parent] : lateSubs_) {
      sub->parent = parent->handle;
      parent->subs[sub->index] = sub->handle;
    }
    for (Object* entity : lateEntities_) drawing_.Container(entity->container)[entity->index] = entity->handle;
    for (auto& pending : pendingTables_) {
      Table table{pending.name, pending.header->handle, {}};
      for (Object* record : pending.records) table.records.push_back(record->handle);
      drawing_.tables.push_back(std::move(table));
    }
    for (Object* object : objectPointers_) drawing_.objects.push_back(object->handle);
    for (size_t i = 0; i < blockBegins_.size(); ++i) {
      drawing_.blocks[i].begin = blockBegins_[i]->handle;
      drawing_.blocks[i].end = blockEnds_[i]->handle;
    }
    for (size_t i = 0; i + 1 < drawing_.header.size(); ++i)
      if (drawing_.header[i].code == 9 && TextOf(drawing_.header[i]) == "$HANDSEED") {
        Handle seed = 0;
        if (ParseHandle(TextOf(drawing_.header[i + 1]), &seed) && seed > drawing_.nextHandle)
          drawing_.nextHandle = seed;
      }
  }

  PairReader in_;
  Drawing& drawing_;
  std::string packed_;   // the groups of the object being read
  std::string decoded_;  // a text that needed decoding
  bool legacy_ = true;
  bool openComplex_ = false;
  bool needHandles_ = false;
  std::vector<Object*> unhandled_;
  // Sub-entities and entities stored before they or their parents had a
  // handle: their links are made in Finish.
  std::vector<std::pair<Object*, Object*>> lateSubs_;
  std::vector<Object*> lateEntities_;
  std::vector<Object*> blockBegins_, blockEnds_, objectPointers_;
  // Objects may get their handles only at the end: tables hold them until then.
  struct PendingTable {
    std::string name;
    Object* header;
    std::vector<Object*> records;
  };
  std::vector<PendingTable> pendingTables_;
};

}  // namespace

void CompleteDrawing(Drawing& drawing);  // db_defaults.cpp

bool ReadDxfFile(std::FILE* file, Drawing& drawing, std::string* error) {
  struct stat status {};
  size_t size = fstat(fileno(file), &status) == 0 ? static_cast<size_t>(status.st_size) : 0;
  try {
    DxfReader reader(file, size, drawing);
    reader.Read();
  } catch (const Malformed& malformed) {
    *error = malformed.Message();
    return false;
  } catch (const ReadFailure& failure) {
    *error = std::string("cannot read: ") + std::strerror(failure.error);
    return false;
  }
  CompleteDrawing(drawing);
  return true;
}

}  // namespace arx::db

// ASCII DXF writer. Texts are written as UTF-8, so the file is an R2007
// (AC1021) drawing unless it was read from a later version.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "db_internal.h"

namespace arx::db {
namespace {

class DxfWriter {
 public:
  explicit DxfWriter(const Drawing& drawing) : drawing_(drawing) { out_.reserve(UpperBound(drawing)); }

  std::string Write() {
    WriteHeader();
    Section("CLASSES", [&] { Groups(drawing_.classes); });
    Section("TABLES", [&] { WriteTables(); });
    Section("BLOCKS", [&] { WriteBlocks(); });
    Section("ENTITIES", [&] { Entities(drawing_.entities); });
    Section("OBJECTS", [&] {
      for (Handle h : drawing_.objects) ObjectOf(h);
    });
    for (const auto& section : drawing_.otherSections) Section(section.name, [&] { Groups(section.groups); });
    Code(0);
    Line("EOF");
    return std::move(out_);
  }

 private:
  // More than the file can take: a group's lines are at most four times its
  // packed bytes and an object's type line is short. Reserved memory that is
  // never written takes no room, and growing the text as it is written
  // would, for a moment, hold it twice.
  static size_t UpperBound(const Drawing& drawing) {
    size_t bytes = 4096;
    for (const Object& object : drawing.store) bytes += 4 * object.groups.PackedBytes() + object.type.size() + 64;
    size_t loose = drawing.header.size() + drawing.classes.size();
    for (const auto& section : drawing.otherSections) loose += section.groups.size();
    for (const auto* list : {&drawing.header, &drawing.classes})
      for (const Group& g : *list) bytes += TextOf(g).size() * 2;
    for (const auto& section : drawing.otherSections)
      for (const Group& g : section.groups) bytes += TextOf(g).size() * 2;
    return bytes + loose * 96;
  }

  template <typename Body>
  void Section(const std::string& name, Body body) {
    Code(0);
    Line("SECTION");
    Code(2);
    Line(name);
    body();
    Code(0);
    Line("ENDSEC");
  }

  void WriteHeader() {
    std::vector<Group> header = drawing_.header;
    SetVariable(header, "$ACADVER", 1, [&](Group& value) {
      if (TextOf(value) < "AC1021") value.value = std::string("AC1021");
    });
    SetVariable(header, "$HANDSEED", 5, [&](Group& value) { value.value = HandleText(drawing_.nextHandle); });
    Section("HEADER", [&] { Groups(header); });
  }

  template <typename Update>
  static void SetVariable(std::vector<Group>& header, const char* name, short code, Update update) {
    for (size_t i = 0; i + 1 < header.size(); ++i)
      if (header[i].code == 9 && TextOf(header[i]) == name) {
        // The value is written in its own group, whatever group the file gave it.
        header[i + 1].code = code;
        update(header[i + 1]);
        return;
      }
    Group value{code, std::string()};
    update(value);
    size_t at = std::strcmp(name, "$ACADVER") == 0 ? 0 : header.size();
    header.insert(header.begin() + at, {Group{9, std::string(name)}, value});
  }

  void WriteTables() {
    for (const auto& table : drawing_.tables) {
      ObjectOf(table.header);
      for (Handle h : table.records) ObjectOf(h);
      Code(0);
      Line("ENDTAB");
    }
  }

  void WriteBlocks() {
    for (const auto& block : drawing_.blocks) {
      ObjectOf(block.begin);
      Entities(block.entities);
      ObjectOf(block.end);
    }
  }

  void Entities(const std::vector<Handle>& list) {
    for (Handle h : list) {
      const Object* entity = drawing_.Get(h);
      if (!entity || entity->erased) continue;
      ObjectOf(*entity);
      for (Handle sub : entity->subs) ObjectOf(sub);
    }
  }

  void ObjectOf(Handle handle) {
    if (const Object* object = drawing_.Get(handle))
      if (!object->erased) ObjectOf(*object);
  }

  void ObjectOf(const Object& object) {
    Code(0);
    Line(object.type);
    Groups(object.groups);
  }

  template <typename List>
  void Groups(const List& groups) {
    for (const auto& g : groups) GroupOf(g);
  }

  void GroupOf(const GroupView& group) {
    using Holds = GroupView::Holds;
    if (group.holds == Holds::Point) {
      const Point& p = group.point;
      Code(group.code);
      Real(p.x);
      Code(group.code + 10);
      Real(p.y);
      if (!p.flat) {
        Code(group.code + 20);
        Real(p.z);
      }
      return;
    }
    Code(group.code);
    if (group.holds == Holds::Real) Real(group.real);
    else if (group.holds == Holds::Integer) Integer(group.code, group.integer);
    else if (group.holds == Holds::Text) TextLine(group.text);
    else Line("");
  }

  // A code's line, right-aligned in three places: from a table for the codes
  // files use, written out for the others.
  void Code(int code) {
    constexpr int kTabled = 1200;
    static const auto lines = [] {
      std::array<std::string, kTabled> table;
      for (int c = 0; c < kTabled; ++c) table[c] = CodeLine(c);
      return table;
    }();
    if (code >= 0 && code < kTabled) out_.append(lines[code]);
    else out_.append(CodeLine(code));
  }

  static std::string CodeLine(int code) {
    char buffer[16];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, code).ptr;
    std::string line(end - buffer < 3 ? 3 - (end - buffer) : 0, ' ');
    line.append(buffer, end);
    line += '\n';
    return line;
  }

  void Real(double value) {
    char buffer[64];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, end);
    if (!std::memchr(buffer, '.', end - buffer) && !std::memchr(buffer, 'e', end - buffer) &&
        !std::memchr(buffer, 'n', end - buffer))
      out_ += ".0";
    out_ += '\n';
  }

  void Integer(int code, std::int64_t value) {
    if (KindOf(code) == Kind::Reference) {
      Line(HandleText(static_cast<Handle>(value)));
      return;
    }
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, end);
    out_ += '\n';
  }

  // Control characters cannot stand in a DXF line: they are written in caret
  // notation (^J for a line feed).
  void TextLine(std::string_view text) {
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
      Line(text);
      return;
    }
    for (char c : text) {
      if (static_cast<unsigned char>(c) < 0x20) {
        out_ += '^';
        out_ += static_cast<char>(c + '@');
      } else {
        out_ += c;
      }
    }
    out_ += '\n';
  }

  void Line(std::string_view text) {
    out_.append(text);
    out_ += '\n';
  }

  const Drawing& drawing_;
  std::string out_;
};

}  // namespace

std::string WriteDxfText(const Drawing& drawing) { return DxfWriter(drawing).Write(); }

}  // namespace arx::db

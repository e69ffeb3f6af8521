// dBASE tables through the shapefile library's reader, with the memo texts
// that it leaves as block numbers read from the .dbt file.

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/paths.h"
#include "link_tables.h"
#include "mfc/filedialog.h"
#include "shapefile/dbase_table.h"

namespace {

constexpr size_t DBASE3_BLOCK = 512;
constexpr size_t MEMO_LIMIT = 1 << 20;  // more than any title block shows

struct DbfCloser {
  void operator()(DbfHandle* handle) const { DbfClose(handle); }
};
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// The file whatever the case of its letters; empty when there is none.
std::string FindFileAnyCase(const std::string& path) {
  CFileFind find;
  if (!find.FindFile(path.c_str())) return {};
  find.FindNextFile();
  return find.GetFilePath().str();
}

// Memo blocks: dBASE III texts run to a 0x1A; dBASE IV blocks (size in the
// header) start with FF FF 08 00 and the length of the text.
class MemoFile {
 public:
  explicit MemoFile(const std::string& path) : file_(path.empty() ? nullptr : std::fopen(path.c_str(), "rb")) {
    unsigned char header[24] = {};
    if (file_ && std::fread(header, 1, sizeof header, file_.get()) == sizeof header) {
      unsigned blockSize = header[20] | header[21] << 8;
      if (header[16] != 0x03 && blockSize >= 64) blockSize_ = blockSize;
    }
  }

  std::string Text(long block) {
    if (!file_ || block <= 0) return {};
    if (std::fseek(file_.get(), block * static_cast<long>(blockSize_), SEEK_SET) != 0) return {};
    unsigned char head[8] = {};
    size_t got = std::fread(head, 1, sizeof head, file_.get());
    if (got == sizeof head && head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 && head[3] == 0x00) {
      size_t length = head[4] | head[5] << 8 | head[6] << 16 | static_cast<size_t>(head[7]) << 24;
      length = length >= 8 ? std::min(length - 8, MEMO_LIMIT) : 0;
      std::string text(length, '\0');
      text.resize(std::fread(text.data(), 1, length, file_.get()));
      return text;
    }
    std::string text(reinterpret_cast<char*>(head), got);
    for (int c; text.size() < MEMO_LIMIT && (c = std::fgetc(file_.get())) != EOF;) text += static_cast<char>(c);
    return text.substr(0, text.find('\x1a'));
  }

 private:
  std::unique_ptr<FILE, FileCloser> file_;
  size_t blockSize_ = DBASE3_BLOCK;
};

// Empty cells, and the fillers that dBASE writers put for a null number,
// date or logical value.
bool IsNullCell(const char* text, char letter) {
  if (*text == '\0') return true;
  switch (letter) {
    case 'N':
    case 'F': return *text == '*';
    case 'D': return std::strspn(text, "0") == std::strlen(text);
    case 'L': return *text == '?';
    default: return false;
  }
}

// The iconv name of a code page as DbfGetCodePage names it ("1252",
// "8859-2" written "88592", "UTF-8").
std::string IconvName(const std::string& codePage) {
  bool digits = !codePage.empty() && std::strspn(codePage.c_str(), "0123456789") == codePage.size();
  if (digits && codePage.rfind("8859", 0) == 0 && codePage.size() > 4) return "ISO-8859-" + codePage.substr(4);
  return digits ? "CP" + codePage : codePage;
}

// Memo bytes in the table's code page as UTF-8; bytes that do not decode
// become U+FFFD.
std::string MemoToUtf8(const std::string& bytes, const std::string& codePage) {
  if (codePage == "UTF-8") return bytes;
  iconv_t converter = iconv_open("UTF-8", IconvName(codePage).c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return bytes;
  std::string text;
  char* in = const_cast<char*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    char buffer[1024];
    char* out = buffer;
    size_t room = sizeof buffer;
    size_t done = iconv(converter, &in, &left, &out, &room);
    text.append(buffer, static_cast<size_t>(out - buffer));
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      text += "\xEF\xBF\xBD";
      ++in;
      --left;
    }
  }
  iconv_close(converter);
  return text;
}

short SqlTypeOf(char letter, int decimals) {
  switch (letter) {
    case 'N':
    case 'F': return decimals > 0 ? LINK_SQL_DOUBLE : LINK_SQL_INTEGER;
    case 'M': return LINK_SQL_LONGVARCHAR;
    default: return LINK_SQL_CHAR;
  }
}

}  // namespace

bool ReadDbaseTable(const std::string& path, LinkTable& table, std::string& error) {
  std::unique_ptr<DbfHandle, DbfCloser> dbf(DbfOpen(path.c_str(), "rb"));
  if (!dbf) {
    error = "Cannot open the dBASE table " + path + ".";
    return false;
  }
  table = LinkTable();
  const int fields = DbfGetFieldCount(dbf.get());
  bool hasMemo = false;
  for (int field = 0; field < fields; ++field) {
    char name[12] = {};
    int width = 0, decimals = 0;
    DbfGetFieldInfo(dbf.get(), field, name, &width, &decimals);
    char letter = dbf->fieldTypes[field];
    hasMemo = hasMemo || letter == 'M';
    table.columns.push_back({name, SqlTypeOf(letter, decimals)});
  }
  MemoFile memo(hasMemo ? FindFileAnyCase(path.substr(0, path.size() - 4) + ".dbt") : std::string());
  const std::string codePage = DbfGetCodePage(dbf.get());
  for (int record = 0; record < dbf->recordCount; ++record) {
    std::vector<LinkTableCell> row;
    for (int field = 0; field < fields; ++field) {
      const char* text = DbfReadStringAttribute(dbf.get(), record, field);
      if (!text) {
        error = "The dBASE table " + path + " cannot be read.";
        return false;
      }
      const char letter = dbf->fieldTypes[field];
      if (IsNullCell(text, letter)) {
        row.push_back(std::nullopt);
      } else {
        row.push_back(CString(letter == 'M' ? MemoToUtf8(memo.Text(std::atol(text)), codePage) : std::string(text)));
      }
    }
    if (dbf->recordBuffer[0] != '*') table.rows.push_back(std::move(row));
  }
  return true;
}

std::string FindDbaseTable(const std::string& folder, const CString& table) {
  return FindFileAnyCase(JoinFolderAndName(folder.c_str(), table + ".dbf").str());
}

/*
 * Sends the template features named in a code definition file to a data collector through an
 * outside transfer program. The codes are read from the chosen file, upper-cased and matched
 * against the feature names in the window's tree. Each match is written as a .gis text file in a
 * temporary folder and gets a block of lines in one batch file. The transfer program then runs on
 * that batch file, and the temporary files are removed only after it has been waited for. The
 * field splitter keeps its position in file-level variables, so only one text can be split at a
 * time.
 */
#include "template/upload.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "core/dialogs/common_dialogs.h"
#include "core/module_settings.h"
#include "core/process.h"
#include "base/safe_file.h"
#include "template/file_choice.h"
#include "template/gis_file.h"
#include "template/template_editor.h"
#include "template/template_store.h"

namespace {

char* g_fieldCursor = nullptr;
bool g_separatorCut = false;

constexpr const char* FLD_FILTER = "Code Definition File(*.fld)|*.fld||";
constexpr const char* CANNOT_RUN = "\nCannot run Download!";

// Every doubled separator gets a blank between, so empty fields hold one.
void SpreadEmptyFields(std::string& line, char separator) {
  // The braces make a string of two separators; parentheses would choose the count-and-character
  // constructor instead.
  const std::string doubled{separator, separator};
  // The search starts again after each insert, so runs are opened up too: "a,,,b" becomes "a, ,,b"
  // and then "a, , ,b".
  for (size_t at; (at = line.find(doubled)) != std::string::npos;) line.insert(at + 1, " ");
}

}  // namespace

// A non-null text starts a new split and null goes on with the last one, so the buffer must live
// until the final call. Fields are cut in place: "A,B" gives "A", then "B", and from then on an
// empty string, not null. Mode 1 splits at commas, any other mode at bars.
char* NextFieldToken(char* text, int mode) {
  if (text) {
    g_fieldCursor = text;
    g_separatorCut = false;
  }
  if (!g_fieldCursor) return nullptr;
  const char separator = mode == 1 ? ',' : '|';
  // The separator overwritten by the last call is put back before moving on. The field returned
  // earlier then runs on into the rest of the text, so a caller must copy it before asking for the
  // next one.
  if (g_separatorCut) {
    g_separatorCut = false;
    *g_fieldCursor++ = separator;
  }
  char* field = g_fieldCursor;
  while (*g_fieldCursor && *g_fieldCursor != separator) ++g_fieldCursor;
  if (*g_fieldCursor) {
    *g_fieldCursor = '\0';
    g_separatorCut = true;
  }
  return field;
}

CString ExtractFileTitle(const CString& path) {
  // ReverseFind gives -1 when nothing is found, so a path without a slash starts at 0 and is kept
  // whole. Cutting the folder off first keeps a dot in a folder name from counting:
  // "a.b/codes.v2.fld" gives "codes.v2".
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  CString name = path.Mid(slash + 1);
  const int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

std::optional<CString> FldLineCode(const std::string& read) {
  // The length includes the newline left by fgets: "OAK,1\n" has 6 characters and is passed over,
  // "OAK,12\n" has 7 and is read.
  if (read.empty() || read[0] == '#' || read.size() <= 6) return std::nullopt;
  std::string line = read;
  // Two bars or more make the line bar-separated; with one bar or none it is split at commas.
  const bool barSeparated = std::count(line.begin(), line.end(), '|') >= 2;
  SpreadEmptyFields(line, barSeparated ? '|' : ',');
  // The splitter writes into its text, so it gets a writable copy ending in NUL.
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  CString code = NextFieldToken(text.data(), barSeparated ? 2 : 1);
  if (code.IsEmpty() || code == " ") return std::nullopt;
  return code.MakeUpper();
}

// A file that cannot be opened gives the same empty result as one without codes. Codes arrive
// upper-cased, so "oak" and "OAK" count as duplicates and the first keeps its place.
std::vector<CString> ReadFldCodes(const std::string& path) {
  std::vector<CString> codes;
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return codes;
  char buffer[FLD_READ_LIMIT + 1];
  while (std::fgets(buffer, sizeof buffer, file)) {
    std::optional<CString> code = FldLineCode(buffer);
    if (code && std::find(codes.begin(), codes.end(), *code) == codes.end()) codes.push_back(*code);
  }
  std::fclose(file);
  return codes;
}

bool IsPlainFileName(const CString& code) {
  if (code.IsEmpty() || code == "." || code == "..") return false;
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
  // refused as control characters.
  for (const char c : code.str())
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// The GIS-file line of one stored row: the list as stored, the default
// value in front when it is none of its items.
std::string FeatureFileLine(const StoredField& field) {
  // A required Real DEPTH without default or list gives "|12|DEPTH,Depth, ,": 1 for required, 2
  // for Real, and a blank for the missing default.
  const FieldNameMarkers markers = DecodeFieldNameMarkers(field.fieldName);
  CString value = field.defaultValue.value_or(CString());
  if (value.IsEmpty()) value = " ";
  CString list = field.listValues.value_or(CString());
  if (!list.IsEmpty() && !IsListItem(DecodeListValues(list), value)) list = value + "," + list;
  const char* type = markers.type == "Real" ? "2" : markers.type == "Int" ? "1" : "0";
  return (CString("|") + (markers.required ? "1" : "0") + type + "|" + markers.name + "," + field.prompt + "," + value +
          "," + list + "\r\n")
      .str();
}

// Rows lacking a field name or a prompt are left out, so a feature with no other rows gives an
// empty text.
std::string FeatureFileText(const std::vector<StoredField>& fields) {
  std::string text;
  for (const StoredField& field : fields)
    if (!field.fieldName.IsEmpty() && !field.prompt.IsEmpty()) text += FeatureFileLine(field);
  return text;
}

std::string BatchLines(const CString& featureFile, const CString& fldTitle, const CString& code) {
  return "Local=" + featureFile.str() + "\nRemote=KTGIS\\" + fldTitle.str() + "\\" + code.str() + ".gis\nUpload=1\n";
}

// ---- the command ----------------------------------------------------------------------------------

namespace {

// What one upload made, so that exactly that is removed again.
struct UploadFiles {
  CString folder;
  CString batch;
  bool madeBatch = false;
  std::vector<CString> features;

  // The files go before the folder because rmdir refuses a folder with anything in it. Files that
  // were there before the upload therefore keep the folder in place.
  void Remove() const {
    if (madeBatch) std::remove(batch);
    for (const CString& file : features) std::remove(file);
    rmdir(folder);  // only when empty
  }
};

bool MakeFolder(UploadFiles& files) {
  // An existing folder is used as it is, while another kind of file under that name is a failure.
  // mkdir makes the last level only, so the parent must exist.
  struct stat info;
  if (stat(files.folder, &info) == 0) return S_ISDIR(info.st_mode);
  return mkdir(files.folder, 0777) == 0;
}

int UploadTimeLimitMs() {
  // atoi gives 0 for text that is no number, so a missing, unreadable or negative setting ends up
  // as 0; "30" gives 30000.
  const int seconds = std::atoi(ReadModuleSetting(SETTING_UPLOAD_TIME_LIMIT));
  return seconds > 0 ? seconds * 1000 : 0;
}

}  // namespace

void CTemplateDatabaseDlg::UploadFeaturesToCollector() {
  // Unknown folders do not end the command here. The save question and the file choice still
  // follow, and the failure is handed on so that UploadFeatures can report its own findings before
  // it stops.
  const bool foldersKnown = !m_usrDir.IsEmpty() && !m_exeDir.IsEmpty();
  if (!foldersKnown) MessageBox(CString("Temporary Or Executable Folder not Found.") + CANNOT_RUN, "Error", ERROR_BOX);
  if (!PromptSaveChanges()) return;
  m_modified = FALSE;
  const CString fldPath =
      AskFilePath(this, TRUE, "fld", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, FLD_FILTER, m_templateFolder);
  if (!fldPath.IsEmpty()) UploadFeatures(fldPath, !foldersKnown);
  ActivateFirstCell();
}

void CTemplateDatabaseDlg::UploadFeatures(const CString& fldPath, bool failed) {
  auto fail = [&](const CString& message) {
    MessageBox(message, "Error", ERROR_BOX);
    failed = true;
  };
  // Maps each code to its feature name; an empty name means that the tree has no such feature.
  std::map<CString, CString> codes;
  for (const CString& code : ReadFldCodes(fldPath.str())) codes[code];
  if (codes.empty()) {
    fail(CString("No codes found in Code Definition File.") + CANNOT_RUN);
  } else {
    for (HTREEITEM category = m_tree.GetRootItem(); category; category = m_tree.GetNextSiblingItem(category))
      for (HTREEITEM feature = m_tree.GetChildItem(category); feature; feature = m_tree.GetNextSiblingItem(feature)) {
        CString name = m_tree.GetItemText(feature);
        // The codes are already upper-cased, so the tree name must be too before the lookup.
        name.MakeUpper();
        if (auto entry = codes.find(name); entry != codes.end()) entry->second = name;
      }
    if (std::none_of(codes.begin(), codes.end(), [](const auto& entry) { return !entry.second.IsEmpty(); }))
      fail(CString("No Features found in Template Database.") + CANNOT_RUN);
  }
  // This also stops on the failure handed in by the caller, before anything is created on disk.
  if (failed) return;

  UploadFiles files;
  // The names are joined without a separator, so the folder setting or the constant has to bring
  // it.
  files.folder = m_usrDir + FEATURE_FOLDER;
  files.batch = m_usrDir + TRANSFER_BATCH_FILE;
  if (!MakeFolder(files)) {
    fail(CString("Cannot create temporary folder.") + CANNOT_RUN);
    return;
  }
  FILE* batch = std::fopen(files.batch, "w");
  if (!batch) {
    fail(CString("Cannot create batch file.") + CANNOT_RUN);
    files.Remove();
    return;
  }
  // Set only once the file is open, so that Remove leaves alone a batch file this upload could not
  // open.
  files.madeBatch = true;
  const CString fldTitle = ExtractFileTitle(fldPath);
  bool databaseFailed = !WithTemplate([&](CDaoDatabase& db) {
    for (const auto& [code, feature] : codes) {
      if (feature.IsEmpty()) continue;
      if (!IsPlainFileName(code)) {
        MessageBox("The code \"" + code + "\" cannot name a file; its feature is not uploaded.", "Warning",
                   MB_OK | MB_ICONWARNING | MB_TOPMOST);
        continue;
      }
      const CString path = files.folder + "/" + code + ".gis";
      const std::vector<StoredField> fields = ReadFeatureFields(db, feature);
      // The path is recorded and put in the batch only after the file is written, so the batch
      // never names a feature file whose writing failed.
      if (!base::ReplaceFileSafely(path.str(), FeatureFileText(fields))) continue;
      files.features.push_back(path);
      std::fputs(BatchLines(path, fldTitle, code).c_str(), batch);
    }
  });
  // Closing flushes the buffered lines, so a write error may show only here. It must also come
  // before the transfer program reads the file.
  const bool batchWritten = std::fclose(batch) == 0;
  if (databaseFailed) {
    MessageBox("Nothing was uploaded.", "Error", ERROR_BOX);
  } else if (!batchWritten) {
    fail(CString("Cannot create batch file.") + CANNOT_RUN);
  } else {
    RunTransfer(files.batch);
  }
  files.Remove();
}

void CTemplateDatabaseDlg::RunTransfer(const CString& batchPath) {
  const CString program = m_exeDir + TRANSFER_PROGRAM;
  const int timeLimitMs = UploadTimeLimitMs();
  // The call waits for the program, which is why the caller may remove the batch and feature files
  // once this method returns.
  const ProcessOutcome outcome = RunProcessAndWait({program.str(), "/s", "/batch", batchPath.str()}, timeLimitMs);
  CString problem;
  // The order matters: a program that never started has no meaningful time-out or exit status, and
  // one that timed out is not judged by its status.
  if (!outcome.started) problem = "Cannot start the transfer program " + program + ".";
  else if (outcome.timedOut) problem.Format("The transfer program did not end within %d seconds.", timeLimitMs / 1000);
  else if (outcome.exitCode != 0) problem.Format("The transfer program failed (exit status %d).", outcome.exitCode);
  if (!problem.IsEmpty()) {
    MessageBox(problem + "\nThe features may not have reached the data collector.", "Error", ERROR_BOX);
    return;
  }
  CInformationDlg done(this);
  done.m_text = "Process done...";
  done.DoModal();
}

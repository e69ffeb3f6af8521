// The camera module (capture.arx, its LISP function kf:capture) as the
// prompting dialogs use it: loading it on demand, its calls, the replies of
// its queries, the six values of a capture and the names of captured files.
#pragma once

#include <array>
#include <vector>

#include "mfc/afxwin.h"

inline constexpr const char* CAPTURE_FUNCTION = "kf:capture";
inline constexpr const char* CAPTURE_MODULE_FILE = "capture.arx";
// The target path before a capture, the written file's path after it.
inline constexpr const char* CAPTURE_PATH_VARIABLE = "path_image_KGIS";
inline constexpr const char* CAPTURE_NULL = "NULL";

enum CaptureOperation : short { CAPTURE_TAKE = 1, CAPTURE_PICK_CAMERA = 2, CAPTURE_QUERY = 3 };

// The capture module for the length of one command: loaded from the module
// folder unless the host has it already. At the end of the command `dialog`
// is the active window again.
class CCaptureModule {
 public:
  explicit CCaptureModule(CWnd* dialog);
  ~CCaptureModule();
  CCaptureModule(const CCaptureModule&) = delete;
  CCaptureModule& operator=(const CCaptureModule&) = delete;
  bool IsReady() const { return m_ready; }

 private:
  CWnd* m_dialog;
  bool m_ready;
};

// (kf:capture operation argument...); the function's value is not used.
void InvokeCapture(CaptureOperation operation, const std::vector<CString>& arguments = {});

// The reply of (kf:capture 3 query), empty when it is not a non-empty string.
CString QueryCapture(int query);

// The values of (kf:capture 1 ...) from the saved capture settings, in the
// order resolution X and Y, scaling X and Y, brightness, contrast; "NULL"
// for each one the settings do not give.
std::array<CString, 6> CaptureArguments(const CString& settings);

// A query reply: its first character is the kind, the second is skipped.
// '1' one value, '2' count|index|value|value..., '3' min|max|step|current|.
struct CaptureReply {
  char kind = '0';
  std::vector<CString> values;  // '1' the value, '2' the listed ones, '3' the range's integers
  int currentIndex = -1;        // '1' and '2': the position of the current value
  CString current;              // '3': the current value
};
CaptureReply ParseCaptureReply(const CString& reply);

// X and Y replies of one quantity (same kind) as "X" + "x" + "Y" entries,
// paired by position; the pairs end with the shorter reply.
CaptureReply PairCaptureReplies(const CaptureReply& x, const CaptureReply& y);

// A number text as it is shown: 640.000000 gives 640, 1.50 gives 1.5.
CString ShortValueText(CString value);

// A text made fit to be part of a file name: separators, dots, wildcard and
// control characters become "_".
CString SafeFileNamePart(const CString& text);

// Where captured pictures go: the folder of the output database; for a data
// source, the folder of the last image chosen, else the user folder.
CString CaptureFolder(const char* outputDatabase);

// folder + feature + "_" + key + "_" + number + ".bmp"; when a bitmap or a
// JPEG of that name is there already, "-2", "-3", ... follow the number.
CString CaptureTargetPath(const CString& folder, const CString& feature, const CString& key, int number);

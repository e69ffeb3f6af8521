// The capture module: a camera whose pictures come from an image source named
// by the module's own setting, an image file or, when none was chosen, a
// test card of its own.
//
//   (kf:capture 1 resX resY scaleX scaleY brightness contrast)
//       Six texts, each a value or "NULL" (keep the current one). Takes a
//       picture and writes it as a 24-bit bitmap at the path that
//       path_image_KGIS holds, leaving that path there, or "" after a failure.
//       Returns the path, or nil.
//   (kf:capture 2)    asks for the image source (in a file dialog when the
//       host shows windows, else at the command line); T when one is set,
//       else nil.
//   (kf:capture 3 n)  the values the source offers for n = 1..6 (resolution X
//       and Y, scaling X and Y, brightness, contrast) as a reply text.
#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "capture_replies.h"
#include "capture_settings.h"
#include "companion/module.h"
#include "image/image.h"
#include "mfc/filedialog.h"
#include "mfc/uidriver.h"
#include "picture.h"

namespace {

using capture::CaptureSettings;
using capture::Quantity;

constexpr const char* TARGET_VARIABLE = "path_image_KGIS";
constexpr const char* TEST_CARD_ANSWER = "*";
constexpr const char* TEST_CARD_NAME = "test card";
constexpr const char* FILE_DIALOG_TITLE = "Image Source: an Image File, or \"test card\" for the Test Card";
constexpr const char* FILE_DIALOG_FILTER =
    "Images (*.bmp;*.gif;*.jpg;*.jpeg;*.png)|*.bmp;*.gif;*.jpg;*.jpeg;*.png|Test card|test card|All files (*.*)|*.*||";
constexpr int ANSWER_SIZE = 2049;
constexpr const char* USAGE =
    "\nkf:capture expects (kf:capture 1 resX resY scaleX scaleY brightness contrast) with six texts, "
    "(kf:capture 2) or (kf:capture 3 n) with n from 1 to 6.";

enum Operation { TAKE_PICTURE = 1, CHOOSE_SOURCE = 2, QUERY_OFFERS = 3 };
constexpr int PICTURE_ARGUMENTS = 6;

// ---- arguments -------------------------------------------------------------------------

int CountItems(const resbuf* item) {
  int count = 0;
  for (; item; item = item->rbnext) ++count;
  return count;
}

bool IsText(const resbuf* item) { return item && item->restype == RTSTR && item->resval.rstring; }

// A short or long integer, or a text holding one.
std::optional<long> IntegerOf(const resbuf* item) {
  if (!item) return std::nullopt;
  if (item->restype == RTSHORT) return item->resval.rint;
  if (item->restype == RTLONG) return item->resval.rlong;
  if (!IsText(item) || !*item->resval.rstring) return std::nullopt;
  char* end = nullptr;
  long value = std::strtol(item->resval.rstring, &end, 10);
  return *end == '\0' ? std::optional<long>(value) : std::nullopt;
}

void RefuseArguments() {
  acutPrintf("%s", USAGE);
  acedRetNil();
}

bool IsNull(const char* text) { return !*text || strcasecmp(text, "NULL") == 0; }

// The six values over the current settings; false, with a message, when one
// is out of its range.
bool ApplyPictureArguments(const resbuf* first, CaptureSettings& settings) {
  struct Target {
    const Quantity& quantity;
    double& value;
  } targets[PICTURE_ARGUMENTS] = {
      {capture::RESOLUTION_SIDE, settings.resolutionX}, {capture::RESOLUTION_SIDE, settings.resolutionY},
      {capture::ZOOM_FACTOR, settings.zoomX},           {capture::ZOOM_FACTOR, settings.zoomY},
      {capture::BRIGHTNESS, settings.brightness},       {capture::CONTRAST, settings.contrast}};
  const resbuf* item = first;
  for (Target& target : targets) {
    const char* text = item->resval.rstring;
    item = item->rbnext;
    if (IsNull(text)) continue;
    auto value = capture::ParseQuantity(text, target.quantity);
    if (!value) {
      const Quantity& quantity = target.quantity;
      acutPrintf("\nCapture refused: the %s value \"%s\" is not a %s from %s to %s.", quantity.name, text,
                 quantity.whole ? "whole number" : "number", capture::FormatValue(quantity.minimum).c_str(),
                 capture::FormatValue(quantity.maximum).c_str());
      return false;
    }
    target.value = *value;
  }
  return true;
}

// ---- the target path -------------------------------------------------------------------

void SetTargetVariable(const std::string& path) {
  resbuf* value = acutNewString(path.c_str());
  acedPutSym(TARGET_VARIABLE, value);
  acutRelRb(value);
}

// The text the variable holds (also as the one item of a list); nothing when
// it holds no text or an empty one.
std::optional<std::string> ReadTargetVariable() {
  resbuf* value = nullptr;
  if (acedGetSym(TARGET_VARIABLE, &value) != RTNORM) return std::nullopt;
  const resbuf* text = value && value->restype == RTLB ? value->rbnext : value;
  std::optional<std::string> path;
  if (IsText(text) && *text->resval.rstring) path = text->resval.rstring;
  acutRelRb(value);
  return path;
}

// ---- the picture -----------------------------------------------------------------------

int PictureWidth(const CaptureSettings& settings) { return static_cast<int>(settings.resolutionX); }
int PictureHeight(const CaptureSettings& settings) { return static_cast<int>(settings.resolutionY); }

bool OpenImage(const std::string& path, CImageFile& image) {
  return image.Open(path.c_str()) && image.GetWidth() > 0 && image.GetHeight() > 0;
}

bool OpenSource(const CaptureSettings& settings, CImageFile& source) {
  if (settings.source.empty()) {
    source.SetPixels(capture::MakeTestCard(PictureWidth(settings), PictureHeight(settings)));
    return true;
  }
  if (OpenImage(settings.source, source)) return true;
  acutPrintf("\nCapture failed: the image source %s cannot be read.", settings.source.c_str());
  return false;
}

bool WritePicture(const CImageFile& source, const CaptureSettings& settings, const std::string& path) {
  PixelImage picture = capture::FramePicture(source.Pixels(), settings.zoomX, settings.zoomY, PictureWidth(settings),
                                             PictureHeight(settings));
  capture::AdjustBrightnessAndContrast(picture, settings.brightness, settings.contrast);
  CImageFile written;
  written.SetPixels(std::move(picture));
  if (written.SaveAs(path.c_str(), IMAGE_FORMAT_BMP)) return true;
  acutPrintf("\nCapture failed: the picture cannot be written to %s.", path.c_str());
  return false;
}

bool AreSixTexts(const resbuf* values) {
  if (CountItems(values) != PICTURE_ARGUMENTS) return false;
  for (const resbuf* item = values; item; item = item->rbnext)
    if (!IsText(item)) return false;
  return true;
}

// The picture written at the target; false, with a message, when it cannot be
// taken or written. The values that took it become the current ones.
bool WriteCapture(const resbuf* values, const std::optional<std::string>& target) {
  CaptureSettings settings = capture::LoadCaptureSettings();
  if (!ApplyPictureArguments(values, settings)) return false;
  if (!target) {
    acutPrintf("\nCapture failed: %s holds no target path.", TARGET_VARIABLE);
    return false;
  }
  CImageFile source;
  if (!OpenSource(settings, source) || !WritePicture(source, settings, *target)) return false;
  if (!capture::SaveCaptureSettings(settings)) acutPrintf("\nThe capture settings cannot be saved.");
  return true;
}

void TakePicture(const resbuf* args) {
  std::optional<std::string> target = ReadTargetVariable();
  SetTargetVariable("");
  if (!AreSixTexts(args->rbnext)) return RefuseArguments();
  if (!WriteCapture(args->rbnext, target)) {
    acedRetNil();
    return;
  }
  SetTargetVariable(*target);
  acedRetStr(target->c_str());
}

// ---- the image source ------------------------------------------------------------------

// The answer without surrounding blanks and quotes.
std::string CleanAnswer(const char* answer) {
  std::string text = answer;
  size_t start = text.find_first_not_of(" \t"), end = text.find_last_not_of(" \t");
  text = start == std::string::npos ? "" : text.substr(start, end - start + 1);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

// The answer typed at the command line: "" keeps the current source, `*`
// is the test card; nothing after a cancel.
std::optional<std::string> AskAtCommandLine(const std::string& current) {
  std::string prompt = "\nImage source (an image file, or " + std::string(TEST_CARD_ANSWER) + " for the test card) <" +
                       (current.empty() ? "test card" : current) + ">: ";
  char answer[ANSWER_SIZE] = "";
  if (acedGetString(1, prompt.c_str(), answer) != RTNORM) return std::nullopt;
  return CleanAnswer(answer);
}

// The answer chosen in a file dialog, when the host shows windows: an image
// file, or the file name TEST_CARD_NAME that the dialog offers for the test
// card; nothing after a cancel.
std::optional<std::string> AskInFileDialog(const std::string& current) {
  namespace fs = std::filesystem;
  const std::string start = current.empty() ? TEST_CARD_NAME : fs::path(current).filename().string();
  CFileDialog dialog(TRUE, nullptr, start.c_str(), OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FILE_DIALOG_FILTER);
  dialog.m_ofn.lpstrTitle = FILE_DIALOG_TITLE;
  const std::string folder = current.empty() ? std::string() : fs::path(current).parent_path().string();
  if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return std::nullopt;
  const std::string chosen = dialog.GetPathName().str();
  if (dialog.GetFileName() == TEST_CARD_NAME && !fs::exists(chosen)) return std::string(TEST_CARD_ANSWER);
  return chosen;
}

// The source the user answers: a full path, "" for the test card, or
// nothing after a cancel or a refusal.
std::optional<std::string> AskForSource(const std::string& current) {
  std::optional<std::string> answer = AfxGetInstalledUiDriver() ? AskInFileDialog(current) : AskAtCommandLine(current);
  if (!answer) return std::nullopt;
  std::string chosen = *answer;
  if (chosen.empty()) return current;
  if (chosen == TEST_CARD_ANSWER) return "";
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
  if (!error) chosen = absolute.lexically_normal().string();
  CImageFile image;
  if (OpenImage(chosen, image)) return chosen;
  acutPrintf("\nNot a readable image file (BMP, GIF, JPG or PNG): %s", chosen.c_str());
  return std::nullopt;
}

void ChooseSource(const resbuf* args) {
  if (args->rbnext) return RefuseArguments();
  CaptureSettings settings = capture::LoadCaptureSettings();
  std::optional<std::string> chosen = AskForSource(settings.source);
  if (!chosen) {
    acedRetNil();
    return;
  }
  bool changed = *chosen != settings.source;
  settings.source = *chosen;
  if (changed && !capture::SaveCaptureSettings(settings)) {
    acutPrintf("\nThe image source cannot be saved.");
    acedRetNil();
    return;
  }
  acedRetT();
}

// ---- the offers ------------------------------------------------------------------------

void QueryOffers(const resbuf* args) {
  std::optional<long> n = CountItems(args) == 2 ? IntegerOf(args->rbnext) : std::nullopt;
  std::optional<std::string> reply;
  if (n) reply = capture::QueryReply(capture::LoadCaptureSettings(), *n);
  if (!reply) return RefuseArguments();
  acedRetStr(reply->c_str());
}

void Capture(const resbuf* args) {
  switch (IntegerOf(args).value_or(0)) {
    case TAKE_PICTURE: TakePicture(args); break;
    case CHOOSE_SOURCE: ChooseSource(args); break;
    case QUERY_OFFERS: QueryOffers(args); break;
    default: RefuseArguments(); break;
  }
}

const companion::LispFunction FUNCTIONS[] = {{"kf:capture", Capture}};

}  // namespace

extern "C" COMPANION_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId) {
  return companion::HandleMessage(FUNCTIONS, message, appId);
}

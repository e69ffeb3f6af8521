// An in-process capture module for the tests: it defines kf:capture, notes
// every call, answers queries from a table and "takes" a picture by writing
// a bitmap where the test says.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "arx/host.h"
#include "arx/rx.h"
#include "image/image.h"

namespace capture_test {

enum class Picture {
  AtTarget,   // writes the bitmap at path_image_KGIS and leaves that path
  Elsewhere,  // leaves `elsewhere` (written when missing)
  EmptyPath,  // takes nothing and leaves ""
  NoText,     // takes nothing and leaves a number
};

struct StandIn {
  std::vector<std::string> calls;      // "1 resX ... contrast", "2", "3 n"
  std::map<int, std::string> replies;  // the reply of (kf:capture 3 n); none: nil
  Picture picture = Picture::AtTarget;
  std::string elsewhere;
  std::vector<std::string> targets;   // path_image_KGIS at each capture
  std::function<void()> whileTaking;  // runs as the picture is taken
};

inline StandIn& State() {
  static StandIn state;
  return state;
}

inline void WriteBitmap(const std::string& path) {
  PixelImage pixels;
  pixels.width = 64;
  pixels.height = 48;
  pixels.pixels.assign(64 * 48, 0xFF808000u);
  CImageFile image;
  image.SetPixels(std::move(pixels));
  image.SaveAs(path.c_str(), IMAGE_FORMAT_BMP);
}

inline void SetPathVariable(resbuf* value) {
  acedPutSym("path_image_KGIS", value);
  acutRelRb(value);
}

inline void TakePicture() {
  StandIn& state = State();
  resbuf* target = nullptr;
  acedGetSym("path_image_KGIS", &target);
  std::string path = target && target->restype == RTSTR ? target->resval.rstring : "";
  acutRelRb(target);
  state.targets.push_back(path);
  if (state.whileTaking) state.whileTaking();
  switch (state.picture) {
    case Picture::AtTarget: WriteBitmap(path); break;
    case Picture::Elsewhere:
      if (!std::filesystem::exists(state.elsewhere)) WriteBitmap(state.elsewhere);
      SetPathVariable(acutNewString(state.elsewhere.c_str()));
      break;
    case Picture::EmptyPath: SetPathVariable(acutNewString("")); break;
    case Picture::NoText: SetPathVariable(acutBuildList(RTSHORT, 7, 0)); break;
  }
}

inline void RunCapture() {
  StandIn& state = State();
  std::string call;
  int operation = 0;
  int query = 0;
  const resbuf* first = acedGetArgs();
  for (const resbuf* item = first; item; item = item->rbnext) {
    std::string text = item->restype == RTSTR     ? item->resval.rstring
                       : item->restype == RTSHORT ? std::to_string(item->resval.rint)
                                                  : "?";
    call += (call.empty() ? "" : " ") + text;
    if (item == first) operation = std::atoi(text.c_str());
    else if (operation == 3) query = std::atoi(text.c_str());
  }
  state.calls.push_back(call);
  if (operation == 1) TakePicture();
  auto reply = state.replies.find(query);
  if (operation == 3 && reply != state.replies.end()) acedRetStr(reply->second.c_str());
  else acedRetNil();
}

inline AcRx::AppRetCode Entry(AcRx::AppMsgCode message, void* appId) {
  switch (message) {
    case AcRx::kInitAppMsg: acrxUnlockApplication(appId); break;
    case AcRx::kLoadDwgMsg: acedDefun("kf:capture", 0); break;
    case AcRx::kInvkSubrMsg: RunCapture(); break;
    default: break;
  }
  return AcRx::kRetOK;
}

// Loads the stand-in as capture.arx, with a fresh state.
inline bool Load() {
  State() = StandIn();
  return arx::LoadModuleEntry("capture.arx", Entry, nullptr);
}

inline void Unload() { arx::UnloadModule("capture.arx"); }

}  // namespace capture_test

// acedEntSel: an entity named by its handle, "L" for the last one, or a point
// within the pick box of it.
#include <cctype>

#include "arx/database.h"
#include "base/text.h"
#include "host_internal.h"
#include "input_internal.h"

namespace {

constexpr int kErrnoPickFailed = 7;
constexpr int kErrnoNullInput = 52;

bool IsHandleText(const std::string& text) {
  if (text.empty() || text.size() > 16) return false;
  for (unsigned char c : text)
    if (!std::isxdigit(c)) return false;
  return true;
}

enum class Pick { Found, Missed, NotAPick };

// The pick box: APERTURE pixels in drawing units of the current view.
double PickTolerance() {
  resbuf aperture{};
  short pixels = acedGetVar("APERTURE", &aperture) == RTNORM ? aperture.resval.rint : 10;
  arx::View view = arx::DocumentView(arx::CurrentDocument());
  return pixels * view.height / view.pixelHeight;
}

bool PickAt(const ads_point picked, ads_name entity) {
  ads_point world;
  acdbUcs2Wcs(picked, world, false);
  return arx::FindEntityNear(arx::CurrentDatabase(), world, PickTolerance(), entity);
}

// The entity a non-empty answer names: "L", a point, or a handle.
Pick FindAnswered(const std::string& answer, ads_name entity, ads_point picked) {
  for (int i = 0; i < 3; ++i) picked[i] = 0.0;
  if (base::EqualsIgnoringCase(answer, "L")) return acdbEntLast(entity) == RTNORM ? Pick::Found : Pick::Missed;
  if (arx::detail::ParsePoint(answer, nullptr, picked)) return PickAt(picked, entity) ? Pick::Found : Pick::Missed;
  if (IsHandleText(answer) && acdbHandEnt(answer.c_str(), entity) == RTNORM) return Pick::Found;
  return Pick::NotAPick;
}

}  // namespace

int acedEntSel(const char* prompt, ads_name entity, ads_point picked) {
  arx::detail::InputOptions options = arx::detail::TakeInputOptions();
  if (!entity || !picked) return RTERROR;
  std::string line;
  if (!arx::ReadInputLine(prompt ? prompt : "\nSelect object: ", line)) return RTCAN;
  std::string answer = arx::detail::Trim(line);
  if (answer.empty()) {
    arx::SetErrno(kErrnoNullInput);
    return RTERROR;
  }
  if (auto keyword = arx::detail::MatchKeyword(options, answer)) {
    arx::detail::SetLastInput(*keyword);
    return RTKWORD;
  }
  Pick pick = FindAnswered(answer, entity, picked);
  if (pick == Pick::Found) return RTNORM;
  if (pick == Pick::NotAPick && (options.bits & RSG_OTHER)) {
    arx::detail::SetLastInput(answer);
    return RTKWORD;
  }
  arx::SetErrno(kErrnoPickFailed);
  return RTERROR;
}

// What the source offers, as (kf:capture 3 n) replies: the kind, "|", then
// the body. Resolutions and scalings are lists (kind '2': count|current
// index|value|...) whose X reply (n = 1, 3) and Y reply (n = 2, 4) pair by
// position; brightness (5) and contrast (6) are ranges (kind '3':
// min|max|step|current|).
#pragma once

#include <optional>
#include <string>

#include "capture_settings.h"

namespace capture {

// The reply to query n, or nothing for an n outside 1..6.
std::optional<std::string> QueryReply(const CaptureSettings& settings, long n);

}  // namespace capture

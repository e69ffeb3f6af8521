// The frame that top-level windows have around their client area, in pixels.
#pragma once

namespace window_frame {
constexpr int FRAME_WIDTH = 3;
constexpr int CAPTION_HEIGHT = 22;
}  // namespace window_frame

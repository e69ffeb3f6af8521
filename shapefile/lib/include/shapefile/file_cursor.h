// Where a stream's last transfer ended, and in which direction.
#pragma once

#include <cstdint>

namespace shapefile_detail {

// A transfer that goes on in the same direction from `end` skips the seek,
// which would drop the stream's buffer. `end` is -1 when unknown.
struct FileCursor {
  int64_t end = -1;
  bool writing = false;
};

}  // namespace shapefile_detail

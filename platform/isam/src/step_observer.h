#pragma once

namespace isam {
// Tells the test observer, when one is set, that a durable step has completed.
void NotifyStep(const char* step);
}  // namespace isam

// Wall-clock seconds of one piece of work, for benchmarks that time ours and
// an anchor in turns.
#pragma once

#include <chrono>

template <typename Work>
double Seconds(Work work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

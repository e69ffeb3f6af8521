/*
 * Walks an index upward from its first key, looks up each key and its predecessor, then tries an
 * add, a replace and a delete. Only Open decides the result; later failures are tolerated.
 */
#include "index_exercise.h"

#include "isam/isam.h"

namespace isam {

bool ExerciseIndexFile(const std::string& path) {
  IndexFile index;
  if (!index.Open(path)) return false;
  std::string key, found;
  RecordPos pos = 0;
  int walked = 0;
  // The cap ends the walk should damaged links lead in a circle.
  for (bool ok = index.FirstKey(&key, &pos); ok && walked < 100000; ok = index.NextGreater(key, &key, &pos)) {
    index.FindExact(key, &pos);
    index.Previous(key, &found, &pos);
    ++walked;
  }
  index.LastKey(&key, &pos);
  int64_t count = 0;
  index.KeyCount(&count);
  std::string probe(index.KeyWidth(), '~');
  if (index.IsOpen() && !probe.empty() && index.AddKey(probe, 1)) {
    index.ReplaceKey(probe, 2);
    index.DeleteKey(probe);
  }
  return true;
}

}  // namespace isam

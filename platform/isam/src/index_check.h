// The check an index file passes before the B-tree library maps it.
#pragma once

namespace isam {

// True when every page that the library can reach from the file's current
// meta page lies inside the file and is well formed. The library trusts the
// pages it maps, so a damaged or truncated file would otherwise end the
// process when a lookup follows a bad page number or node offset.
bool IsSoundIndexFile(int fd);

}  // namespace isam

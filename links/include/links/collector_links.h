// The conversion of data-collector links, the step of operation 8 between
// its first pass and the audit. A field data collector tags the entities of
// the points it surveyed with its own link (application "KGISVX_GIS_2000",
// first item the point identifier); its note file says which feature each
// point is. The conversion rewrites such links as the module's links to the
// points' records (key field PT_ID, key value the point identifier).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "arx/ads.h"
#include "links/link_groups.h"
#include "mfc/cstring.h"

// Point identifiers (upper case) with the handle of the entity that carries
// each, in the order the identifiers were first met; a later entity with the
// same identifier takes the place of the earlier one.
class CollectorPoints {
 public:
  void Note(const CString& identifier, const CString& handle);
  bool IsEmpty() const { return points_.empty(); }
  const std::vector<std::pair<CString, CString>>& Points() const { return points_; }

 private:
  std::vector<std::pair<CString, CString>> points_;
  std::map<std::string, size_t> index_;
};

// Point identifier (upper case) to feature name (upper case).
using CollectorFeatures = std::map<std::string, std::string>;

// Reads the block headers of a note file ("PT_ID:" id, optionally
// "GIS_FILE:" name whose part before the first "." is the feature, else
// "UNKNOWN") into `features`; a later header for a point wins. Lines that are
// not all printable ASCII are ignored. A file that cannot be opened leaves
// `features` as it was.
void ReadCollectorNoteFile(const CString& path, CollectorFeatures& features);

// Asks the user, picks the databases and the note file, and converts the
// links of `points`. Each converted entity joins `set` and its link group
// `groups`. False when operation 8 ends here (Esc, no databases, no file).
bool ConvertCollectorLinks(const CollectorPoints& points, const ads_name set, std::vector<AuditLinkGroup>& groups);

// The links of operation 8 grouped by the template, output database and
// feature they name, compared without regard to case: each group's key
// ("TEMPLATE|OUTPUT|FEATURE", upper case), the three texts as its first link
// holds them (file names keep their case, which the file system minds), its
// audit status and the entities that carry it, in the order in which the
// groups first occur.
#pragma once

#include <array>
#include <vector>

#include "mfc/cstring.h"

using EntityName = std::array<long, 2>;

struct AuditLinkGroup {
  CString key;
  CString templatePath;
  CString outputDatabase;
  CString feature;
  CString status;  // empty: sound, or not yet checked; else "000", "010", "100" or "110"
  std::vector<EntityName> members;
};

// Adds the entity to the group of the three texts, which is appended when it is new.
void AddToLinkGroup(std::vector<AuditLinkGroup>& groups, const CString& templatePath, const CString& outputDatabase,
                    const CString& feature, const EntityName& entity);

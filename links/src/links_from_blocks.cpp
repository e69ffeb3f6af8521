/*
 * Links selected block references to records of the output database. CreateLinksFromBlocks thins
 * the selection to references with attributes, gathers their block names in g_linkCandidates and,
 * after the dialog, keeps only the chosen block. Each remaining reference then gives a key value
 * and a table name, which are checked against the candidates and the table's PT_ID values before
 * the link is written. Those values are cached for one database and table at a time, and the
 * command resets the cache's names before any lookup. The user's choice can also be turned into
 * one line of text and back.
 */
#include "links/links_from_blocks.h"

#include "core/db/dberror.h"
#include "core/db/dbodbc.h"
#include "core/dispatch.h"
#include "core/geometry/hidden_layers.h"
#include "core/link_data.h"
#include "core/lisp.h"
#include "link_entities.h"
#include "prompting/feature.h"

// Holds block names when the dialog opens; afterwards LinkReference looks up table names in it.
CStringList g_linkCandidates;
CString g_ptIdCacheDatabase;
CString g_ptIdCacheTable;
std::unordered_set<std::string> g_ptIdCache;

namespace {

constexpr const char* KEY_FIELD = "PT_ID";
constexpr const char* NO_BLOCKS_WITH_ATTRIBUTES = "\nCannot find any blocks with attributes in this selection set!";
// Each progress line overwrites the one before.
constexpr const char* PROGRESS_PADDING =
    "                                                                                           ";

// Group 66 is set to 1 on an INSERT that attributes follow; a reference without the group has
// none.
bool IsReferenceWithAttributes(const resbuf* definition) {
  const resbuf* flag = FindResbuf(definition, 66);
  return GroupText(definition, 0).CompareNoCase("INSERT") == 0 && flag && (flag->resval.rint & 1);
}

// Keeps the block references that carry attributes and gathers their block
// names, each once, into g_linkCandidates.
void KeepReferencesWithAttributes(const ads_name set) {
  long index = 0;
  ads_name member;
  while (acedSSName(set, index, member) == RTNORM) {
    resbuf* definition = acdbEntGet(member);
    const bool keep = definition && IsReferenceWithAttributes(definition);
    if (keep) {
      const CString block = GroupText(definition, 2);
      if (!block.IsEmpty() && !g_linkCandidates.Find(block)) g_linkCandidates.AddTail(block);
    }
    acutRelRb(definition);
    // A removed member's place is taken by the one after it.
    if (keep || acedSSDel(member, set) != RTNORM) ++index;
  }
}

// Walks as KeepReferencesWithAttributes does. With A, B, A and A wanted, B is deleted at index 1,
// the second A moves there, and index goes on to 2. A failed deletion also advances it, or the
// loop would not end.
void KeepReferencesOfBlock(const ads_name set, const CString& blockName) {
  long index = 0;
  ads_name member;
  while (acedSSName(set, index, member) == RTNORM) {
    resbuf* definition = acdbEntGet(member);
    const bool keep = GroupText(definition, 2).CompareNoCase(blockName) == 0;
    acutRelRb(definition);
    if (keep || acedSSDel(member, set) != RTNORM) ++index;
  }
}

struct ReferenceKeys {
  CString keyValue;
  CString feature;
};

// The key value and the table of one reference, from its attributes. The
// walk ends at the first entity that is no attribute (the SEQEND), so that a
// reference whose attributes are missing reads none of the next one's.
ReferenceKeys ReadReferenceKeys(const ads_name reference, const CCreateLinksDlg& choice) {
  ReferenceKeys keys;
  if (!choice.m_secondKeyIsAttribute) keys.feature = choice.m_secondKey;
  ads_name current = {reference[0], reference[1]};
  ads_name next;
  while (acdbEntNext(current, next) == RTNORM) {
    resbuf* definition = acdbEntGet(next);
    const bool isAttribute = GroupText(definition, 0).CompareNoCase("ATTRIB") == 0;
    if (isAttribute) {
      // Values are upper-cased, but tags are compared as stored. If a tag occurs twice, the last
      // value wins.
      const CString value = UpperCopy(GroupText(definition, 1));
      const CString tag = GroupText(definition, 2);
      if (tag == choice.m_firstKeyTag) keys.keyValue = value;
      else if (choice.m_secondKeyIsAttribute && tag == choice.m_secondKey) keys.feature = value;
    }
    acutRelRb(definition);
    if (!isAttribute) break;
    current[0] = next[0];
    current[1] = next[1];
  }
  return keys;
}

// A name read from an attribute reaches the database only once it is known
// to be one of the tables the dialog offered.
bool LinkReference(const ads_name reference, const CCreateLinksDlg& choice) {
  const ReferenceKeys keys = ReadReferenceKeys(reference, choice);
  if (keys.keyValue.IsEmpty() || keys.feature.IsEmpty()) return false;
  if (!g_linkCandidates.Find(keys.feature)) return false;
  if (!FindPtIdInOutputTable(choice.m_outputDatabase, keys.keyValue, keys.feature)) return false;
  return WriteGisXData(reference, choice.m_templateDatabase, choice.m_outputDatabase, keys.feature, KEY_FIELD,
                       keys.keyValue) == RTNORM;
}

void LinkReferences(const ads_name set, const CCreateLinksDlg& choice) {
  long length = 0;
  acedSSLength(set, &length);
  long links = 0;
  ads_name member;
  for (long index = 0; index < length && acedSSName(set, index, member) == RTNORM; ++index) {
    if (LinkReference(member, choice)) ++links;
    acutPrintf("\rProcess entity : %ld%s", length - index, PROGRESS_PADDING);
  }
  acutPrintf("\rLinks created     : %ld%s", links, PROGRESS_PADDING);
  acutPrintf("\nDone.");
}

// Fills g_ptIdCache; a failure is shown and leaves what was read so far. The caller has already
// recorded the database and table, so a failed load is not repeated for each reference.
void LoadPtIdCache(const CString& databasePath, const CString& table) {
  if (!DaoEngineReady()) return;
  AfxDaoInit();
  CDaoDatabase database;
  try {
    OpenOutputDatabase(database, databasePath);
    // Lives inside the try block, so it is gone before the database is closed below.
    CDaoRecordset records(&database);
    records.Open(dbOpenSnapshot, "SELECT " + database.QuoteIdentifier(KEY_FIELD) + " FROM " +
                                     database.QuoteIdentifier(QualifyOdbcTableName(table, &database)));
    for (; !records.IsEOF(); records.MoveNext()) {
      const COleVariant value = records.GetFieldValue(0);
      if (!value.IsNullOrEmpty()) {
        std::string text = value.ToText();
        if (!text.empty()) g_ptIdCache.insert(std::move(text));
      }
    }
    records.Close();
  } catch (CDaoException* e) {
    ShowDaoError(e);
  }
  CloseQuietly(database);
  AfxDaoTerm();
}

}  // namespace

// Loads the column only when the database or table differs from the last call: a hundred
// references to ROADS cost one load, while the sequence ROADS, RIVERS, ROADS costs three.
BOOL FindPtIdInOutputTable(const CString& database, const CString& keyValue, const CString& table) {
  if (database != g_ptIdCacheDatabase || table != g_ptIdCacheTable) {
    g_ptIdCacheDatabase = database;
    g_ptIdCacheTable = table;
    g_ptIdCache.clear();
    LoadPtIdCache(database, table);
  }
  return g_ptIdCache.count(keyValue.str()) ? TRUE : FALSE;
}

// Block DOOR, first key ID, source 2 and second key ROADS give DOOR|ID|2ROADS. For
// ParseLinksChoice to read it back, the first two parts must not contain a bar and the source must
// be 1 or 2.
CString FormatLinksChoice(const LinksFromBlocksChoice& choice) {
  CString text = choice.blockName + "|" + choice.firstKey + "|";
  text.AppendFormat("%d", choice.secondKeySource);
  return text + choice.secondKey;
}

// A part that is missing or malformed keeps its default: DOOR|ID sets only the block and the first
// key, and text without a bar sets nothing.
LinksFromBlocksChoice ParseLinksChoice(const CString& text) {
  LinksFromBlocksChoice choice;
  const int first = text.Find('|');
  if (first < 0) return choice;
  choice.blockName = text.Left(first);
  CString rest = text.Mid(first + 1);
  const int second = rest.Find('|');
  choice.firstKey = second < 0 ? rest : rest.Left(second);
  if (second < 0) return choice;
  rest = rest.Mid(second + 1);
  if (!rest.IsEmpty() && (rest[0] == '1' || rest[0] == '2')) {
    choice.secondKeySource = rest[0] - '0';
    choice.secondKey = rest.Mid(1);
  }
  return choice;
}

void CreateLinksFromBlocks() {
  CResourceHandleOverride resources(GetModuleInstance());
  CCreateLinksDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
  // The set is emptied at the end of a run but these names are not, so without the reset the same
  // table would match and be looked up in an empty cache.
  g_ptIdCacheDatabase.Empty();
  g_ptIdCacheTable.Empty();
  long length = 0;
  if (acedSSLength(g_selectionSet, &length) == RTNORM && length > 0) {
    RemoveEntitiesOnHiddenLayers(g_selectionSet);
    KeepReferencesWithAttributes(g_selectionSet);
  }
  if (g_linkCandidates.IsEmpty()) {
    acutPrintf("%s", NO_BLOCKS_WITH_ATTRIBUTES);
  } else {
    const INT_PTR result = dialog.DoModal();
    if (result == -1) {
      acutPrintf("%s", CANNOT_CREATE_DIALOG);
    } else if (dialog.m_choiceMade) {
      acutPrintf("\nPlease wait...");
      KeepReferencesOfBlock(g_selectionSet, dialog.m_blockName);
      LinkReferences(g_selectionSet, dialog);
    }
    // KeepReferencesWithAttributes only appends, so names left here would turn up in the next run.
    g_linkCandidates.RemoveAll();
  }
  g_ptIdCache.clear();
}

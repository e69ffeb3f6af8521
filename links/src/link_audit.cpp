#include "links/link_audit.h"

#include <vector>

#include "core/db/dbcheck.h"
#include "core/db/dberror.h"
#include "core/db/dbodbc.h"
#include "core/dispatch.h"
#include "core/link_data.h"
#include "core/paths.h"
#include "link_entities.h"
#include "links/collector_links.h"
#include "links/link_groups.h"
#include "prompting/feature.h"

CString g_auditTemplate;
CString g_auditOutput;
CString g_auditFeature;
CString g_auditReplacementTemplate;
CString g_auditReplacementOutput;
int g_auditTemplateFound = 0;
int g_auditOutputFound = 0;
int g_auditTableFound = 0;
int g_auditFix = 0;
int g_auditErase = 0;
int g_auditQuit = 0;
int g_auditGroupCount = 0;
int g_auditGroupIndex = 0;
CString g_auditTableLabel;
CStringList g_auditTables;

namespace {

// The first pass shows the progress meter for selections larger than this,
// moving it once per step of this many entities and one more.
constexpr long PROGRESS_STEP = 150;

const char* const STATUS_TEXTS[] = {"", "010", "100", "110", "000"};

class ProgressMeter {
 public:
  explicit ProgressMeter(long count)
      : shown_(count > PROGRESS_STEP), end_(static_cast<int>(count / PROGRESS_STEP + 1)) {
    if (shown_) acedSetStatusBarProgressMeter("Processing entities...", 0, end_);
  }
  ~ProgressMeter() {
    if (!shown_) return;
    acedSetStatusBarProgressMeterPos(end_);
    acedRestoreStatusBar();
  }
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;
  void Advance() {
    if (!shown_ || ++counted_ <= PROGRESS_STEP) return;
    counted_ = 0;
    acedSetStatusBarProgressMeterPos(++position_);
  }

 private:
  bool shown_;
  int end_;
  int position_ = 0;
  long counted_ = 0;
};

// Groups the set's links and notes its data-collector links; members
// without a link of the module leave the set.
void GroupLinks(const ads_name set, std::vector<AuditLinkGroup>& groups, CollectorPoints& collectorPoints) {
  long length = 0;
  acedSSLength(set, &length);
  ProgressMeter meter(length);
  long index = 0;
  ads_name member;
  while (acedSSName(set, index, member) == RTNORM) {
    meter.Advance();
    LinkPaths paths;
    const bool linked = ReadLinkPaths(member, paths);
    if (linked) AddToLinkGroup(groups, paths.templatePath, paths.outputDatabase, paths.feature, {member[0], member[1]});
    const CString identifier = FirstApplicationText(member, COLLECTOR_LINK_APPLICATION);
    if (!identifier.IsEmpty()) collectorPoints.Note(UpperCopy(identifier), EntityHandle(member));
    // A removed member's place is taken by the one after it.
    if (linked || acedSSDel(member, set) != RTNORM) ++index;
  }
}

bool TemplateDefines(const CString& templatePath, const CString& feature) {
  CDaoDatabase database;
  database.Open(templatePath, FALSE, FALSE, "");
  const bool defined = IsTemplateFeature(database, feature);
  database.Close();
  return defined;
}

bool OutputHasLinkTable(const CString& outputDatabase, const CString& feature) {
  CDaoDatabase database;
  OpenOutputDatabase(database, outputDatabase);
  bool passes = false;
  for (const CString& table : UserTableNames(database)) {
    if (table.CompareNoCase(feature) == 0) passes = CountTextFields(database, table, {"PT_ID"}) > 0;
  }
  database.Close();
  return passes;
}

// The text after the last separator; empty when there is none.
CString FileNameOfPath(const CString& path) {
  for (int i = path.GetLength() - 1; i >= 0; --i) {
    if (IsPathSeparator(path[i])) return path.Mid(i + 1);
  }
  return CString();
}

// The remaining-tables text without its first feature.
CString DropFirstTable(const CString& tables) {
  const int separator = tables.Find(", ");
  return separator < 0 ? CString() : tables.Mid(separator + 2);
}

// A member whose link changed since the first pass (a converted
// data-collector link) no longer belongs to the group.
void ApplyRequest(const AuditLinkGroup& group) {
  for (const EntityName& member : group.members) {
    const ads_name entity = {member[0], member[1]};
    LinkPaths paths;
    if (!ReadLinkPaths(entity, paths) || LinkGroupKey(paths) != group.key) continue;
    if (g_auditFix) ReplaceLinkPaths(entity, {g_auditTemplate, g_auditOutput, g_auditFeature});
    else if (g_auditErase) RemoveApplicationData(entity, GIS_LINK_APPLICATION);
  }
}

// Shows the group; false when the user stopped the audit.
bool AuditGroup(CAuditLinksDlg& dialog, const AuditLinkGroup& group) {
  ++g_auditGroupIndex;
  g_auditFix = g_auditErase = g_auditQuit = 0;
  g_auditTemplate = group.templatePath;
  g_auditOutput = group.outputDatabase;
  g_auditFeature = UpperCopy(group.feature);
  g_auditTemplateFound = group.status[0] == '1';
  g_auditOutputFound = group.status[1] == '1';
  g_auditTableFound = group.status[2] == '1';
  dialog.m_pathsReused = ReuseReplacementPaths();
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) {
    dialog.m_remainingTables = DropFirstTable(dialog.m_remainingTables);
  } else {
    if (result == -1) acutPrintf("%s", CANNOT_CREATE_DIALOG);
    g_auditQuit = 1;
  }
  ApplyRequest(group);
  return !g_auditQuit;
}

}  // namespace

void AddToLinkGroup(std::vector<AuditLinkGroup>& groups, const CString& templatePath, const CString& outputDatabase,
                    const CString& feature, const EntityName& entity) {
  const CString key = LinkGroupKey({templatePath, outputDatabase, feature});
  for (AuditLinkGroup& group : groups) {
    if (group.key == key) {
      group.members.push_back(entity);
      return;
    }
  }
  groups.push_back({key, templatePath, outputDatabase, feature, CString(), {entity}});
}

int CheckConvertedLink(const CString& templatePath, const CString& outputDatabase, const CString& feature) {
  const bool templateThere = FileExists(templatePath);
  const bool outputThere = IsOutputDatabasePresent(outputDatabase);
  if (!templateThere && !outputThere) return LINK_DATABASES_MISSING;
  if (!templateThere) return LINK_TEMPLATE_MISSING;
  if (!outputThere) return LINK_OUTPUT_MISSING;
  if (!DaoEngineReady()) return LINK_TABLE_MISSING;
  AfxDaoInit();
  bool sound = false;
  try {
    sound = TemplateDefines(templatePath, feature) && OutputHasLinkTable(outputDatabase, feature);
  } catch (CDaoException* e) {
    ShowDaoError(e);
  }
  AfxDaoTerm();
  return sound ? LINK_SOUND : LINK_TABLE_MISSING;
}

BOOL ReuseReplacementPaths() {
  if (g_auditTemplate.CompareNoCase(g_auditReplacementTemplate) == 0 ||
      g_auditOutput.CompareNoCase(g_auditReplacementOutput) == 0)
    return FALSE;
  if (g_auditTables.IsEmpty() || !g_auditTables.Find(g_auditFeature)) return FALSE;
  for (const CString* path : {&g_auditReplacementTemplate, &g_auditReplacementOutput, &g_auditTemplate, &g_auditOutput})
    if (path->IsEmpty()) return FALSE;
  const CString templateName = FileNameOfPath(g_auditReplacementTemplate);
  const CString outputName = FileNameOfPath(g_auditReplacementOutput);
  if (templateName.IsEmpty() || outputName.IsEmpty() ||
      templateName.CompareNoCase(FileNameOfPath(g_auditTemplate)) != 0 ||
      outputName.CompareNoCase(FileNameOfPath(g_auditOutput)) != 0)
    return FALSE;
  g_auditTemplate = g_auditReplacementTemplate;
  g_auditOutput = g_auditReplacementOutput;
  return TRUE;
}

void AuditGisLinks() {
  std::vector<AuditLinkGroup> groups;
  CollectorPoints collectorPoints;
  GroupLinks(g_auditSelectionSet, groups, collectorPoints);
  if (!collectorPoints.IsEmpty() && !ConvertCollectorLinks(collectorPoints, g_auditSelectionSet, groups)) return;

  CResourceHandleOverride resources(GetModuleInstance());
  CAuditLinksDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
  g_auditGroupCount = 0;
  for (AuditLinkGroup& group : groups) {
    if (group.templatePath.IsEmpty() || group.outputDatabase.IsEmpty() || group.feature.IsEmpty()) continue;
    group.status = STATUS_TEXTS[CheckConvertedLink(group.templatePath, group.outputDatabase, group.feature)];
    if (group.status.IsEmpty()) continue;
    ++g_auditGroupCount;
    dialog.m_remainingTables += (dialog.m_remainingTables.IsEmpty() ? "" : ", ") + UpperCopy(group.feature);
  }
  g_auditGroupIndex = 0;
  g_auditTables.RemoveAll();
  g_auditReplacementTemplate.Empty();
  g_auditReplacementOutput.Empty();
  for (const AuditLinkGroup& group : groups) {
    if (!group.status.IsEmpty() && !AuditGroup(dialog, group)) break;
  }
}

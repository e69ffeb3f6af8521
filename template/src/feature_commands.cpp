// The Feature commands: New (a tentative node until it is saved), Save As,
// Delete, Rename, Import from a table and Search.
#include "core/dialogs/common_dialogs.h"
#include "template/template_editor.h"
#include "template/template_store.h"

namespace {

constexpr UINT ALERT_OK = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;

}  // namespace

HTREEITEM CTemplateDatabaseDlg::FindFeatureItemNoCase(const CString& name, HTREEITEM except) const {
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
    for (HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child))
      if (child != except && m_tree.GetItemText(child).CompareNoCase(name) == 0) return child;
  return nullptr;
}

// The selected feature node once the save prompt has run; null when there
// is none or the prompt stopped the command.
HTREEITEM CTemplateDatabaseDlg::SelectedFeatureAfterPrompt() {
  if (!IsFeatureItem(m_tree.GetSelectedItem())) {
    MessageBox("No Selected Feature found!\nPlease select a feature from the list!", "Alert", ALERT_OK);
    m_tree.SetFocus();
    return nullptr;
  }
  if (!PromptSaveChanges()) return nullptr;
  // A true answer means the command may go on, so the old edits no longer count as pending.
  m_modified = FALSE;
  // Asked for again after the prompt instead of kept from the check above, so the handle is that
  // of the node selected now.
  HTREEITEM item = m_tree.GetSelectedItem();
  return IsFeatureItem(item) ? item : nullptr;
}

void CTemplateDatabaseDlg::OnFeatureNew() {
  if (!PromptSaveChanges()) return;
  m_modified = FALSE;
  HTREEITEM target = m_tree.GetSelectedItem();
  // A new feature is filed beside the selected one, in the same category.
  if (target && IsFeatureItem(target)) target = m_tree.GetParentItem(target);
  const CString name = AskName("Feature Name");
  if (HTREEITEM existing = name.IsEmpty() ? nullptr : FindFeatureItemNoCase(name)) {
    if (AskYesNo("Feature " + name + " already exist.\nOpen existing Feature?", "Alert", MB_ICONEXCLAMATION)) {
      ShowItem(existing);
      LoadFeatureIntoGrid();
    } else {
      m_btnNewFeature.SetFocus();
    }
    return;
  }
  // With nothing selected there is no category to file under, so one is made first; the code
  // relies on OnNewCategory leaving it selected.
  if (!target) {
    m_pendingName = AskName("Category Name");
    if (m_pendingName.IsEmpty()) {
      m_btnNewFeature.SetFocus();
      return;
    }
    OnNewCategory();
    m_pendingName.Empty();
    target = m_tree.GetSelectedItem();
  }
  // There is at most one tentative node: an earlier one is removed before its handle is
  // overwritten, or it would stay in the tree with nothing pointing to it.
  if (m_newFeatureItem) DeleteTreeItem(m_newFeatureItem);
  m_newFeatureName = name;
  ShowFeatureName(name);
  if (!GridWindow().IsWindowEnabled()) GridWindow().EnableWindow(TRUE);
  m_newFeatureItem = m_tree.InsertItem(name, IMAGE_FEATURE, IMAGE_FEATURE, target, TVI_SORT);
  ShowItem(m_newFeatureItem);
  ClearGrid();
  AppendGridRow();
  DisableRowButtons();
  ActivateFirstCell();
}

// Every node of the feature goes, as its rows went from every category.
void CTemplateDatabaseDlg::OnFeatureDelete() {
  HTREEITEM item = SelectedFeatureAfterPrompt();
  if (!item) return;
  const CString feature = m_tree.GetItemText(item);
  // m_currentCategory serves as a two-way parameter here: it carries the feature's name into
  // OnDeleteFeature, and when it comes back empty the tree is left as it is.
  m_currentCategory = feature;
  OnDeleteFeature();
  if (m_currentCategory.IsEmpty()) return;
  // Chosen before the nodes go, as a deleted node has no siblings to ask: the next feature, else
  // the previous one, else the category.
  HTREEITEM neighbour = m_tree.GetNextSiblingItem(item);
  if (!neighbour) neighbour = m_tree.GetPrevSiblingItem(item);
  if (!neighbour) neighbour = m_tree.GetParentItem(item);
  while (HTREEITEM node = FindFeatureItem(feature)) DeleteTreeItem(node);
  ShowItem(neighbour);
}

void CTemplateDatabaseDlg::OnFeatureRename() {
  HTREEITEM item = SelectedFeatureAfterPrompt();
  if (!item) return;
  const CString oldName = m_tree.GetItemText(item);
  const CString newName = AskName("Rename: " + oldName + " to");
  if (newName.IsEmpty()) return;
  if (FindFeatureItemNoCase(newName, item)) {
    MessageBox("Cannot rename Feature.\nFeature already exist!", "Error", ERROR_BOX);
    return;
  }
  // The feature's node in every category it is filed in takes the new name.
  HTREEITEM category = m_tree.GetParentItem(item);
  std::vector<HTREEITEM> others;
  // Parents are gathered first and the new nodes inserted after the loop. Inserting inside it
  // could keep FindFeatureItem finding a node for ever when the new name still matches the old
  // one.
  while (HTREEITEM node = FindFeatureItem(oldName)) {
    if (m_tree.GetParentItem(node) != category) others.push_back(m_tree.GetParentItem(node));
    DeleteTreeItem(node);
  }
  for (HTREEITEM other : others) m_tree.InsertItem(newName, IMAGE_FEATURE, IMAGE_FEATURE, other, TVI_SORT);
  // The node in the category the person was working in is the one shown.
  ShowItem(m_tree.InsertItem(newName, IMAGE_FEATURE, IMAGE_FEATURE, category, TVI_SORT));
  if (!TemplatePath().IsEmpty()) WithTemplate([&](CDaoDatabase& db) { RenameFeatureRows(db, oldName, newName); });
}

void CTemplateDatabaseDlg::OnFeatureSaveAs() {
  HTREEITEM item = SelectedFeatureAfterPrompt();
  if (!item) return;
  const CString oldName = m_tree.GetItemText(item);
  const CString newName = AskName("Save: " + oldName + " As");
  if (newName.IsEmpty()) return;
  // A copy under its own name would file the rows twice.
  if (FindFeatureItemNoCase(newName, item) || newName.CompareNoCase(oldName) == 0) {
    MessageBox("Cannot save Feature.\nFeature name already exist!", "Error", ERROR_BOX);
    return;
  }
  // The chosen category comes back in m_currentCategory. It is looked up without regard to case,
  // and the rows are then copied under the spelling the tree shows.
  if (SelectCategory(oldName, TRUE) == 0 || m_currentCategory.IsEmpty()) return;
  m_currentCategory.MakeUpper();
  HTREEITEM category = FindCategoryItem(m_currentCategory);
  if (!category) return;
  const CString categoryName = m_tree.GetItemText(category);
  ShowItem(m_tree.InsertItem(newName, IMAGE_FEATURE, IMAGE_FEATURE, category, TVI_SORT));
  if (!TemplatePath().IsEmpty())
    WithTemplate([&](CDaoDatabase& db) { CopyFeatureRows(db, oldName, newName, categoryName); });
}

void CTemplateDatabaseDlg::OnFeatureImport() {
  if (!PromptSaveChanges()) return;
  m_modified = FALSE;
  OnNewFeatureFromTable();
}

void CTemplateDatabaseDlg::OnFeatureSearch() {
  const CString pattern = AskName("Search Feature", TRUE, m_lastFeatureSearch);
  if (pattern.IsEmpty()) return;
  m_lastFeatureSearch = pattern;
  HTREEITEM selected = m_tree.GetSelectedItem();
  std::vector<HTREEITEM> features;
  size_t start = 0;
  // Lists the features of all categories in tree order. If A holds three features and B two,
  // selecting B gives a start of 3, its first feature; selecting that feature gives 4, the one
  // after it.
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root)) {
    if (root == selected) start = features.size();
    for (HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child)) {
      features.push_back(child);
      if (child == selected) start = features.size();
    }
  }
  SearchNodes(features, start, pattern, "Feature", "No Feature found!");
}

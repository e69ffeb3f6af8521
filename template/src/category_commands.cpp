// The Category commands: New, Delete, Rename (merging into a category of
// the new name) and Search; the tree changes first, then the template.
#include "arx/ads.h"
#include "core/dialogs/common_dialogs.h"
#include "core/dispatch.h"
#include "template/pickers.h"
#include "template/template_editor.h"
#include "template/template_store.h"

namespace {

constexpr size_t MATCH_LIMIT = 1023;  // characters of a pattern or text compared

CString Upper(CString text) { return text.MakeUpper(); }

// acutWcMatch answers RTNORM on a match. The text is upper-cased here but the pattern is not, so
// the pattern has to arrive in upper case.
bool Matches(const CString& text, const CString& pattern) {
  return acutWcMatch(Upper(text).Left(MATCH_LIMIT), pattern.Left(MATCH_LIMIT)) == RTNORM;
}

}  // namespace

// Compares without regard to case, so an upper-cased name from the picker still finds its node.
// `except` lets a rename look for a second category while leaving out the one being renamed.
HTREEITEM CTemplateDatabaseDlg::FindCategoryItem(const CString& name, HTREEITEM except) const {
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
    if (root != except && !IsFeatureItem(root) && m_tree.GetItemText(root).CompareNoCase(name) == 0) return root;
  return nullptr;
}

void CTemplateDatabaseDlg::DeleteTreeItem(HTREEITEM item) {
  // The handle of the tentative feature goes stale when its node or its parent category is
  // deleted. It has to be dropped first, because GetParentItem needs a node that still exists.
  if (m_newFeatureItem && (m_newFeatureItem == item || m_tree.GetParentItem(m_newFeatureItem) == item))
    m_newFeatureItem = nullptr;
  m_tree.DeleteItem(item);
}

// Searches from `start` to the end, then from the beginning if the person agrees. With five nodes
// and a start of 3, nodes 3 and 4 are tried, then 0 to 4. A start equal to the number of nodes is
// allowed and leads straight to the question; with nothing selected the question is skipped.
void CTemplateDatabaseDlg::SearchNodes(const std::vector<HTREEITEM>& nodes, size_t start, const CString& pattern,
                                       const char* listName, const char* noneFound) {
  auto findFrom = [&](size_t first) -> HTREEITEM {
    for (size_t i = first; i < nodes.size(); ++i)
      if (Matches(m_tree.GetItemText(nodes[i]), pattern)) return nodes[i];
    return nullptr;
  };
  HTREEITEM selected = m_tree.GetSelectedItem();
  if (selected) {
    if (HTREEITEM found = findFrom(start)) return ShowItem(found);
    if (!AskYesNo(CString("The routine has finished searching the ") + listName + " List.\nStart from the beginning?",
                  "Alert", MB_ICONEXCLAMATION)) {
      m_tree.SetFocus();
      m_tree.EnsureVisible(selected);
      return;
    }
  }
  if (HTREEITEM found = findFrom(0)) return ShowItem(found);
  MessageBox(noneFound, "Alert", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  if (selected) m_tree.EnsureVisible(selected);
}

// The category picked from every category of the tree; empty when there is
// none or the picker was cancelled.
CString CTemplateDatabaseDlg::ChooseCategory(const char* caption) {
  HTREEITEM selected = m_tree.GetSelectedItem();
  CSpecialCodesDlg picker(this);
  if (selected && !IsFeatureItem(selected)) picker.m_preselect = m_tree.GetItemText(selected);
  // The names travel to the picker in the global g_pickList, so leftovers are removed before it is
  // filled, and the names themselves once the dialog has closed.
  g_pickList.RemoveAll();
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
    g_pickList.AddTail(Upper(m_tree.GetItemText(root)));
  if (g_pickList.IsEmpty()) {
    MessageBox("No Categories found in the Template Database!", "Alert", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    return CString();
  }
  picker.m_listMode = TRUE;
  picker.m_caption = caption;
  picker.m_label = "Selected Category:";
  picker.DoModal();
  g_pickList.RemoveAll();
  return picker.m_result;
}

void CTemplateDatabaseDlg::OnCategoryNew() {
  // OnNewCategory takes no argument: the name waits in m_pendingName and is cleared afterwards so
  // that a later call does not meet it.
  m_pendingName = AskName("Category Name");
  OnNewCategory();
  m_pendingName.Empty();
}

void CTemplateDatabaseDlg::OnCategoryDelete() {
  const CString choice = ChooseCategory("Select Category to Delete");
  HTREEITEM node = choice.IsEmpty() ? nullptr : FindCategoryItem(choice);
  if (!node) return;
  if (m_tree.ItemHasChildren(node) &&
      !AskYesNo("Selected Category has Features.\nBy deleting this Category all the associated Features will be also "
                "deleted from the Template Database!\nContinue?",
                "Alert", MB_ICONINFORMATION))
    return;
  // Name and neighbour are read while the node exists; the rows are deleted by the tree's own
  // spelling, not by the picker's upper-cased one.
  const CString category = m_tree.GetItemText(node);
  HTREEITEM neighbour = m_tree.GetNextSiblingItem(node);
  if (!neighbour) neighbour = m_tree.GetPrevSiblingItem(node);
  DeleteTreeItem(node);
  if (neighbour) ShowItem(neighbour);
  if (!TemplatePath().IsEmpty()) WithTemplate([&](CDaoDatabase& db) { DeleteCategoryRows(db, category); });
}

// Renaming to the name of another category merges the two.
void CTemplateDatabaseDlg::OnCategoryRename() {
  const CString choice = ChooseCategory("Select Category to Rename");
  if (choice.IsEmpty()) return;
  const CString newName = AskName("Rename: " + choice + " to");
  HTREEITEM target = FindCategoryItem(choice);
  if (newName.IsEmpty() || !target) return;
  const CString oldName = m_tree.GetItemText(target);
  std::vector<CString> merged;
  // Leaving out the target keeps a mere change of case, such as Roads to ROADS, from counting as a
  // merge with itself. The children's names are collected before the other node is deleted, since
  // its children go with it.
  if (HTREEITEM other = FindCategoryItem(newName, target)) {
    for (HTREEITEM child = m_tree.GetChildItem(other); child; child = m_tree.GetNextSiblingItem(child))
      merged.push_back(m_tree.GetItemText(child));
    DeleteTreeItem(other);
  }
  m_tree.SetItemText(target, newName);
  for (const CString& feature : merged) m_tree.InsertItem(feature, IMAGE_FEATURE, IMAGE_FEATURE, target, TVI_SORT);
  ShowItem(target);
  if (!TemplatePath().IsEmpty()) WithTemplate([&](CDaoDatabase& db) { RenameCategoryRows(db, oldName, newName); });
}

void CTemplateDatabaseDlg::OnCategorySearch() {
  const CString pattern = AskName("Search Category", TRUE, m_lastCategorySearch);
  if (pattern.IsEmpty()) return;
  m_lastCategorySearch = pattern;
  std::vector<HTREEITEM> categories;
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root)) categories.push_back(root);
  size_t start = 0;
  // With categories A, B and C, selecting a feature of B starts at 1, so B itself is tried;
  // selecting B starts at 2.
  if (HTREEITEM selected = m_tree.GetSelectedItem()) {
    HTREEITEM category = IsFeatureItem(selected) ? m_tree.GetParentItem(selected) : selected;
    start = std::find(categories.begin(), categories.end(), category) - categories.begin();
    if (!IsFeatureItem(selected)) ++start;  // a selected category is where the last search stopped
  }
  SearchNodes(categories, start, pattern, "Category", "No Category found!");
}

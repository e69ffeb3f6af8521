// Whole template databases and categories: New and Open, the deletion of a
// feature, a new category and the format of new databases.
#include <cstdio>

#include "core/db/dbcheck.h"
#include "core/dialogs/common_dialogs.h"
#include "core/gis_settings.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "template/file_choice.h"
#include "template/template_editor.h"
#include "template/template_store.h"

namespace {

constexpr char FORMAT_97 = '0';
constexpr char FORMAT_2000 = '1';

}  // namespace

// The edit control is where TemplatePath reads the path from; the label is for display.
void CTemplateDatabaseDlg::ShowTemplatePath(const CString& path) {
  m_editTemplatePath.SetWindowText(path);
  SetDlgItemText(IDC_TEMPLATE_LABEL, path);
}

// Stores the path in both sets of settings and makes its folder the starting point of the next
// file dialog.
void CTemplateDatabaseDlg::RememberTemplate(const CString& path) {
  WriteModuleSetting(path, SETTING_TEMPLATE_MDB);
  SetGisSetting(SETTING_TEMPLATE_MDB, path);
  m_templateFolder = GetFolderOfPath(path);
}

// The settings name the new template only once it exists; a failed
// creation leaves the current template as it was.
void CTemplateDatabaseDlg::OnNewMdb() {
  // A name already in m_pendingName takes the place of the file dialog.
  CString path = m_pendingName;
  if (path.IsEmpty())
    path = AskFilePath(this, FALSE, "*.mdb", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Access Databases Files (*.mdb)|*.mdb||", m_templateFolder);
  if (!path.IsEmpty()) {
    // The template may be the very file about to be deleted, so it is closed first.
    CloseTemplate();
    if (FileExists(path) && std::remove(path) != 0) {
      MessageBox("Cannot delete *.mdb file!", "Error", ERROR_BOX);
    } else if (CreateTemplateMdb(path, m_radio2000.GetCheck() == BST_CHECKED ? FORMAT_2000 : FORMAT_97)) {
      RememberTemplate(path);
      ShowTemplatePath(path);
      m_tree.DeleteAllItems();
      // The handle pointed into the tree that was just emptied.
      m_newFeatureItem = nullptr;
    }
  }
  ActivateFirstCell();
}

void CTemplateDatabaseDlg::OnOpenMdb() {
  CString path = m_pendingName;
  if (path.IsEmpty())
    path = AskFilePath(this, TRUE, "*.mdb", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       "Microsoft Access Databases(*.mdb)|*.mdb||", m_templateFolder);
  if (!path.IsEmpty()) {
    try {
      CloseTemplate();
      m_pTemplateDb->Open(path, FALSE, FALSE, "");
      // The layout is tested before anything is remembered, so a database of another kind does not
      // reach the settings.
      if (!HasTemplateLayout(*m_pTemplateDb)) {
        CloseTemplate();
        MessageBox(path + " is not a template database!", "Error", ERROR_BOX);
      } else {
        RememberTemplate(path);
        m_btnNewCategory.EnableWindow(FALSE);
        // FillTree reads through the open database and therefore comes before the close.
        FillTree();
        CloseTemplate();
        ShowTemplatePath(path);
      }
    } catch (CDaoException* e) {
      CloseTemplate();
      ShowDatabaseError(e);
    }
  }
  ActivateFirstCell();
}

// The feature is the name in m_currentCategory; it is emptied when the
// person declines.
void CTemplateDatabaseDlg::OnDeleteFeature() {
  // A copy is needed, since m_currentCategory is overwritten below with the last category the
  // deletion returns.
  const CString feature = m_currentCategory;
  CAlertDlg confirm(this);
  confirm.m_message = "Are you sure you want to delete this Feature?";
  if (confirm.DoModal() != IDOK) {
    m_currentCategory.Empty();
  } else if (!TemplatePath().IsEmpty()) {
    WithTemplate([&](CDaoDatabase& db) {
      std::vector<CString> categories = DeleteFeatureRows(db, feature);
      if (!categories.empty()) m_currentCategory = categories.back();
    });
  }
  ActivateFirstCell();
}

void CTemplateDatabaseDlg::OnNewCategory() {
  const CString name = m_pendingName;
  if (name.IsEmpty()) return;
  // A category that is already in the tree is just shown. The comparison is case-sensitive and
  // passes over feature nodes at the root.
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root)) {
    if (m_tree.GetItemText(root) == name && !IsFeatureItem(root)) {
      ShowItem(root);
      return;
    }
  }
  if (!TemplatePath().IsEmpty()) WithTemplate([&](CDaoDatabase& db) { AddEmptyCategory(db, name); });
  ShowItem(m_tree.InsertItem(name, IMAGE_CATEGORY, IMAGE_CATEGORY, TVI_ROOT, TVI_SORT));
}

// The two format buttons are kept opposite by hand: checking one clears the other, and clearing
// one checks the other.
void CTemplateDatabaseDlg::OnFormat2000() {
  if (m_radio2000.GetCheck() == BST_CHECKED) {
    m_radio97.SetCheck(BST_UNCHECKED);
    WriteModuleSetting("2000", SETTING_NEW_MDB_FORMAT);
  } else {
    m_radio97.SetCheck(BST_CHECKED);
  }
}

void CTemplateDatabaseDlg::OnFormat97() {
  if (m_radio97.GetCheck() == BST_CHECKED) {
    m_radio2000.SetCheck(BST_UNCHECKED);
    WriteModuleSetting("97", SETTING_NEW_MDB_FORMAT);
  } else {
    m_radio2000.SetCheck(BST_CHECKED);
  }
}

// Runs work on the freshly opened template and closes it on success and on a DAO error alike. The
// error is shown here and answered with false, so work can let its CDaoException through. The
// database reference must not be kept after work returns.
bool CTemplateDatabaseDlg::WithTemplate(const std::function<void(CDaoDatabase&)>& work) {
  try {
    work(OpenTemplate());
  } catch (CDaoException* e) {
    CloseTemplate();
    ShowDatabaseError(e);
    return false;
  }
  CloseTemplate();
  return true;
}

void CTemplateDatabaseDlg::ShowItem(HTREEITEM item) {
  if (!item) return;
  m_tree.SetFocus();
  m_tree.EnsureVisible(item);
  m_tree.SelectItem(item);
}

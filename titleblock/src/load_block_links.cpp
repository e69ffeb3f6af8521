// Load: the saved links of a chosen block back into the link list, each
// checked against the attached databases. A link whose database is not
// attached, or whose table, key field or field is gone, is left out without a
// message, so the next Save drops it from the file.
#include <set>

#include "titleblock/saved_links_dialog.h"
#include "titleblock/title_block_links_dialog.h"
#include "dialog_texts.h"
#include "upper_case.h"

namespace {

// Database, table and field joined by "." in upper case: one field found by
// this Load.
CString FieldKey(const BlockLinkLine& link, const CString& field) {
  return Upper(link.databasePath + "." + link.tableName + "." + field);
}

}  // namespace

void CTitleBlockLinksDlg::LoadBlockLinks() {
  ClearLeftLinkSelection();
  CSavedBlockLinksDlg chooser(this);
  chooser.DoModal();
  const CString block = chooser.chosenBlock;
  if (block.IsEmpty()) return;

  if (std::optional<std::string> path = BlockLinksFilePath()) {
    EnsureBlockLinksFile(*path);
    m_linkList.DeleteAllItems();
    DisableRowButtons();
    m_tableList.SetCurSel(-1);
    m_fieldList.SetCurSel(-1);
    std::set<CString> verifiedFieldCache;
    for (const CString& line : LinkLinesOfBlock(ReadBlockLinksFile(*path), block)) {
      BlockLinkLine link = ParseBlockLinkLine(line);
      if (!link.IsComplete()) continue;
      link.keyField.MakeUpper();
      link.tableName.MakeUpper();
      link.fieldName.MakeUpper();
      if (!verifiedFieldCache.count(FieldKey(link, link.keyField)) ||
          !verifiedFieldCache.count(FieldKey(link, link.fieldName))) {
        if (FindDatabase(link.databasePath) < 0) continue;
        std::optional<std::vector<CString>> fields = listTableFields(link.databasePath, link.tableName, daoAvailable);
        if (!fields) continue;
        for (const CString& field : *fields) verifiedFieldCache.insert(FieldKey(link, field));
        auto holds = [&](const CString& name) {
          return std::find(fields->begin(), fields->end(), name) != fields->end();
        };
        if (!holds(link.keyField) || !holds(link.fieldName)) continue;
      }
      int row = -1;
      for (int r = 0; r < m_linkList.GetItemCount() && row < 0; ++r)
        if (m_linkList.GetItemText(r, COL_BLOCK) == block &&
            m_linkList.GetItemText(r, COL_ATTRIBUTE) == link.attributeTag)
          row = r;
      if (row < 0) row = InsertLinkRow(m_linkList.GetItemCount(), block);
      m_linkList.EnsureVisible(m_linkList.GetItemCount() - 1, FALSE);
      const CString values[] = {link.attributeTag, link.keyField, link.tableName, link.fieldName,
                                Upper(link.databasePath)};
      for (int column = COL_ATTRIBUTE; column < LINK_COLUMN_COUNT; ++column)
        SetLinkCell(row, column, values[column - COL_ATTRIBUTE]);
    }
  }

  int index = m_blockList.FindStringExact(-1, block);
  if (index < 0) return;
  m_saveButton.EnableWindow(TRUE);
  m_blockList.SetCurSel(index);
  CString name;
  if (GetSelectedText(m_blockList, name)) ShowBlock(Upper(name.Trim()));
}

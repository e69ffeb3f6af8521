/*
 * Lets the user pick a block of the drawing and the key that finds its database record. On
 * opening, the block-links file is read, links are checked against their databases, and blocks
 * with a usable link are offered. Choosing a block reads its linked tables into the key index and
 * fills the two key lists; OnOK then leaves the choice in the g_update globals.
 * g_updateBlockCounts must be filled before the dialog opens, because it is only read here. Links
 * are only appended to g_updateLinkEntries, so a list left from an earlier run would be offered
 * again unless ClearUpdateLists ran first.
 */
#include "titleblock/title_block_update_dialog.h"

#include <algorithm>
#include <set>

#include "arx/ads.h"
#include "core/db/dbcheck.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "dialog_texts.h"
#include "mfc/uidriver.h"
#include "titleblock/block_links_file.h"
#include "titleblock/link_databases.h"
#include "titleblock/link_records.h"
#include "titleblock/update_state.h"
#include "upper_case.h"

namespace {

constexpr int BLOCK_LIST_TAB_STOP = 40;

bool Holds(const std::vector<CString>& texts, const CString& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Upper-casing the whole text, path included, makes links that spell the same path in different
// letter case share one entry.
CString VerifiedField(const BlockLinkLine& link, const CString& field) {
  return Upper(link.databasePath + "." + link.tableName + "." + field);
}

// The link in upper case but for its database path, whose letters name the
// file.
BlockLinkLine UpperCaseLink(const CString& line) {
  BlockLinkLine link = ParseBlockLinkLine(line);
  // Holds and the block comparison are exact, so a name left in mixed case would not match an
  // upper-case one.
  for (CString* text : {&link.blockName, &link.attributeTag, &link.keyField, &link.tableName, &link.fieldName})
    text->MakeUpper();
  return link;
}

// Checks the link's table and fields against the database, clearing what is
// not there; the fields found join g_updateVerifiedFields.
void VerifyLink(BlockLinkLine& link) {
  // Once both fields are known the database is not opened again, which matters when many links
  // share a table. If either is unknown, the table's whole field list is read.
  if (Holds(g_updateVerifiedFields, VerifiedField(link, link.keyField)) &&
      Holds(g_updateVerifiedFields, VerifiedField(link, link.fieldName)))
    return;
  std::optional<std::vector<CString>> fields = LinkTableFields(link.databasePath, link.tableName, g_updateDaoAvailable);
  if (!fields) {
    link.tableName.Empty();
    // An empty field list lets the checks below clear both field names too, so an unreadable table
    // needs no branch of its own.
    fields.emplace();
  }
  for (const CString& field : *fields)
    if (!Holds(g_updateVerifiedFields, VerifiedField(link, field)))
      g_updateVerifiedFields.push_back(VerifiedField(link, field));
  if (!Holds(*fields, link.keyField)) link.keyField.Empty();
  if (!Holds(*fields, link.fieldName)) link.fieldName.Empty();
}

// Returns null for a block that was not counted. The pointer goes into g_updateBlockCounts and
// holds only until that list changes.
const BlockCount* CountOf(const CString& block) {
  auto found = std::find_if(g_updateBlockCounts.begin(), g_updateBlockCounts.end(),
                            [&](const BlockCount& count) { return count.block == block; });
  return found == g_updateBlockCounts.end() ? nullptr : &*found;
}

bool HasUsableLink(const CString& block) {
  return std::any_of(g_updateLinkEntries.begin(), g_updateLinkEntries.end(),
                     [&](const BlockUpdateLink& entry) { return entry.block == block; });
}

void ShowOwnedBox(CWnd* owner, const char* caption, const CString& text, UINT flags) {
  MessageBoxRequest box;
  box.owner = owner;
  box.caption = caption;
  box.text = text;
  box.flags = flags;
  AfxGetUiDriver().ShowMessageBox(box);
}

}  // namespace

// Pads the count to three places: count "12" and block "TITLE1" give "QTY:  12", a tab and
// "TITLE1". OnBlockSelected takes the block name from behind the first tab, so the two must change
// together.
CString BlockListItem(const CString& count, const CString& block) {
  CString item;
  item.Format("QTY: %3s\t%s", count.GetString(), block.GetString());
  return item;
}

BEGIN_MESSAGE_MAP(CTitleBlockUpdateDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_LBN_SELCHANGE(IDC_BLOCK_LIST, &CTitleBlockUpdateDlg::OnBlockSelected)
  ON_LBN_SELCHANGE(IDC_KEY_ATTRIBUTE_LIST, &CTitleBlockUpdateDlg::OnKeyAttributeSelected)
  ON_LBN_SELCHANGE(IDC_KEY_VALUE_LIST, &CTitleBlockUpdateDlg::OnKeyValueSelected)
  ON_EN_CHANGE(IDC_KEY_VALUE, &CTitleBlockUpdateDlg::OnKeyValueEdited)
  ON_EN_CHANGE(IDC_KEY_ATTRIBUTE, &CTitleBlockUpdateDlg::OnKeyAttributeEdited)
  ON_BN_CLICKED(IDC_FROM_ATTRIBUTES, &CTitleBlockUpdateDlg::OnSourceAttributes)
  ON_BN_CLICKED(IDC_FROM_DATABASE, &CTitleBlockUpdateDlg::OnSourceDatabase)
END_MESSAGE_MAP()

CTitleBlockUpdateDlg::CTitleBlockUpdateDlg(CWnd* parent) : CIconDialog(IDD_TITLE_BLOCK_UPDATE, parent) {}

// Only controls are attached here and no values are exchanged, so the handlers read the current
// texts through Text() or the controls themselves.
void CTitleBlockUpdateDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROGRESS, m_progress);
  DDX_Control(dx, IDC_STATUS, m_status);
  DDX_Control(dx, IDC_ATTRIBUTES_LABEL, m_attributesLabel);
  DDX_Control(dx, IDC_KEY_ATTRIBUTE_LABEL, m_keyAttributeLabel);
  DDX_Control(dx, IDC_KEY_VALUE_LABEL, m_keyValueLabel);
  DDX_Control(dx, IDC_KEY_VALUES_LABEL, m_keyValuesLabel);
  DDX_Control(dx, IDC_PREVIEW, m_previewCheck);
  DDX_Control(dx, IDOK, m_okButton);
  DDX_Control(dx, IDC_KEY_VALUE_LIST, m_keyValueList);
  DDX_Control(dx, IDC_KEY_FIELD, m_keyField);
  DDX_Control(dx, IDC_KEY_VALUE, m_keyValueEdit);
  DDX_Control(dx, IDC_CURRENT_BLOCK, m_currentBlockEdit);
  DDX_Control(dx, IDC_KEY_ATTRIBUTE_LIST, m_keyAttributeList);
  DDX_Control(dx, IDC_KEY_ATTRIBUTE, m_keyAttributeEdit);
  DDX_Control(dx, IDC_BLOCK_LIST, m_blockList);
  DDX_Control(dx, IDC_FROM_ATTRIBUTES, m_fromAttributes);
  DDX_Control(dx, IDC_FROM_DATABASE, m_fromDatabase);
}

CString CTitleBlockUpdateDlg::Text(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

BOOL CTitleBlockUpdateDlg::OnInitDialog() {
  // The base call comes first because the control members used below are attached during it,
  // through DoDataExchange.
  CIconDialog::OnInitDialog();
  // Set before the links are read, since VerifyLink passes it on to LinkTableFields.
  g_updateDaoAvailable = CheckDaoEngine() ? 1 : 0;
  m_okButton.EnableWindow(FALSE);
  m_currentBlockEdit.SetReadOnly(TRUE);
  m_keyAttributeEdit.SetReadOnly(TRUE);
  m_progress.ShowWindow(SW_HIDE);
  const std::vector<DrawingBlock> blocks = BlocksWithAttributeDefinitions();
  // Fills m_linkedTags by position in blocks, so ListUsableBlocks must run after it and with the
  // same vector.
  ReadBlockLinks(blocks);
  ListUsableBlocks(blocks);
  m_fromAttributes.SetCheck(BST_CHECKED);
  // The key comes from an attribute at first, so the controls of the database side start disabled.
  for (int id : {IDC_KEY_VALUES_LABEL, IDC_KEY_FIELD, IDC_KEY_VALUE_LIST, IDC_KEY_VALUE_LABEL, IDC_KEY_VALUE})
    GetDlgItem(id)->EnableWindow(FALSE);
  return TRUE;
}

// The links of every block, verified against their databases; the usable
// ones go to g_updateLinkEntries.
void CTitleBlockUpdateDlg::ReadBlockLinks(const std::vector<DrawingBlock>& blocks) {
  // One empty tag list per block, even when the method returns early below; ListUsableBlocks then
  // finds no tags and offers nothing.
  m_linkedTags.assign(blocks.size(), {});
  std::optional<std::string> path = BlockLinksFilePath();
  if (!path) return;
  EnsureBlockLinksFile(*path);
  for (size_t b = 0; b < blocks.size(); ++b) {
    for (const CString& line : ReadBlockLinksFile(*path)) {
      // IsQueryLine knows the prefix in upper case only, so the line is raised first and a
      // lower-case query line is skipped as well.
      if (IsQueryLine(Upper(line))) continue;
      BlockLinkLine link = UpperCaseLink(line);
      if (link.blockName != blocks[b].name) continue;
      // The tag is noted before the database is checked. A link to a missing database is thus
      // unusable, yet its tag must still be one of the block's for the block to be offered.
      if (!link.attributeTag.IsEmpty()) m_linkedTags[b].push_back(link.attributeTag);
      if (link.databasePath.IsEmpty() || !FileExists(link.databasePath)) continue;
      VerifyLink(link);
      // VerifyLink reports failure by emptying names, so one empty name here means the link is
      // dropped.
      if (link.tableName.IsEmpty() || link.keyField.IsEmpty() || link.fieldName.IsEmpty()) continue;
      g_updateLinkEntries.push_back(
          {link.blockName, {link.attributeTag, link.databasePath, link.tableName, link.keyField, link.fieldName}});
    }
  }
}

// A block is offered when it has usable links, every tag its links name is
// one of its definition's, and the drawing has references of it.
void CTitleBlockUpdateDlg::ListUsableBlocks(const std::vector<DrawingBlock>& blocks) {
  for (size_t b = 0; b < blocks.size(); ++b) {
    const DrawingBlock& block = blocks[b];
    const BlockCount* count = CountOf(block.name);
    // all_of is true for an empty list, which is why a block without linked tags is ruled out
    // separately below.
    const bool tagsFit = std::all_of(m_linkedTags[b].begin(), m_linkedTags[b].end(),
                                     [&](const CString& tag) { return Holds(block.tags, tag); });
    if (m_linkedTags[b].empty() || !tagsFit || !HasUsableLink(block.name) || !count || count->count.IsEmpty()) continue;
    if (m_blockList.FindStringExact(-1, BlockListItem(count->count, block.name)) < 0)
      m_blockList.AddString(BlockListItem(count->count, block.name));
  }
}

void CTitleBlockUpdateDlg::OnBlockSelected() {
  CString item;
  if (!GetSelectedText(m_blockList, item)) return;
  const CString block = item.Mid(item.Find('\t') + 1);
  SetEditText(m_currentBlockEdit, block);
  m_status.SetWindowText("Please wait...Extract key values...");
  m_progress.ShowWindow(SW_SHOW);
  m_keyAttributeList.ResetContent();
  // Both key texts are emptied so that a key chosen for the former block cannot be carried over to
  // this one.
  SetEditText(m_keyAttributeEdit, "");
  m_keyValueList.ResetContent();
  SetEditText(m_keyValueEdit, "");
  // The tags must be listed before PreselectKeyAttribute runs, because the linked tag is looked up
  // in this list.
  for (const CString& tag : AttributeTagsOfBlock(block)) m_keyAttributeList.AddString(tag);
  // This also writes the key field's name to IDC_KEY_FIELD, which PreselectKeyAttribute reads
  // back.
  ExtractKeyValues(block);
  if (m_fromAttributes.GetCheck() == BST_CHECKED) PreselectKeyAttribute();
  m_status.SetWindowText("");
  m_progress.ShowWindow(SW_HIDE);
}

// Reads the records of the block's linked tables into the key index, each
// table once per key field.
void CTitleBlockUpdateDlg::ExtractKeyValues(CString block) {
  g_updateKeyRecords.clear();
  g_updateKeyIndex.clear();
  g_updateBlockLinks.clear();
  for (const BlockUpdateLink& entry : g_updateLinkEntries)
    if (entry.block == block) g_updateBlockLinks.push_back(entry.link);

  struct TableRead {
    CString keyField;
    LinkRecords records;
  };
  std::vector<TableRead> reads;
  std::set<CString> seen;
  int total = 0;
  for (const UpdateLink& link : g_updateBlockLinks) {
    // Links that differ only in tag or fetched field share one read. A table that fails to read
    // stays in the set and is not tried again for this block.
    if (!seen.insert(Upper(link.databasePath + "." + link.table + "." + link.keyField)).second) continue;
    std::optional<LinkRecords> records = ReadLinkRecords(link.databasePath, link.table, g_updateDaoAvailable);
    // The table is opened anew here, so it can fail or lack the key field although the link was
    // verified when the dialog opened.
    if (!records || !Holds(records->fields, link.keyField)) continue;
    total += static_cast<int>(records->records.size());
    reads.push_back({link.keyField, std::move(*records)});
  }
  // All tables are read before any record is stored, because the bar needs the total number of
  // records as its range.
  m_progress.SetRange32(0, total);
  m_progress.SetPos(0);
  int done = 0;
  for (const TableRead& read : reads) {
    for (const RecordText& record : read.records.records) {
      const CString key = RecordFieldValue(record, read.keyField).value_or("");
      // Records with an empty key are left out but still count as progress. Two tables keyed by
      // PROJECT_ID that both hold "7" end up joined under one entry.
      if (!key.IsEmpty()) StoreKeyRecord({read.keyField, key}, record);
      // The last step is left to the final SetPos: with 3 records the loop shows 1 and 2, and 3
      // appears once the values are listed.
      if (++done < total) m_progress.SetPos(done);
    }
  }
  ListKeyValues();
  m_progress.SetPos(total);
}

// The values of the first key field read, each once whatever its letter
// case; the last value chosen is selected when it is among them.
void CTitleBlockUpdateDlg::ListKeyValues() {
  m_keyValueList.ResetContent();
  const CString field = g_updateKeyIndex.empty() ? CString() : g_updateKeyIndex.front().first.field;
  for (const auto& [key, number] : g_updateKeyIndex) {
    // The index keeps the order of reading, so the loop takes the leading run of entries and stops
    // at the first one with another field.
    if (key.field != field) break;
    if (!key.value.IsEmpty() && m_keyValueList.FindStringExact(-1, key.value) < 0) m_keyValueList.AddString(key.value);
  }
  // LinkedKeyAttribute takes this colon off again to get the field name.
  m_keyField.SetWindowText(field.IsEmpty() ? CString() : field + ":");
  const CString last = ReadModuleSetting(SETTING_TITLE_BLOCK_KEY);
  const int lastIndex = last.IsEmpty() ? -1 : m_keyValueList.FindStringExact(-1, last);
  if (lastIndex >= 0) {
    m_keyValueList.SetCurSel(lastIndex);
  } else if (m_keyValueList.GetCount() > 0) {
    m_keyValueList.SetCurSel(0);
  }
}

// The tag of the first link that fetches the key field, when the block's
// definition has it.
CString CTitleBlockUpdateDlg::LinkedKeyAttribute() const {
  // The label holds the field with a colon, as ListKeyValues wrote it: "PROJECT_ID:" becomes
  // "PROJECT_ID". Before a block has been chosen there is no key field to go by.
  CString keyField = Text(IDC_KEY_FIELD);
  if (keyField.Right(1) == ":") keyField = keyField.Left(keyField.GetLength() - 1);
  if (Text(IDC_CURRENT_BLOCK).IsEmpty() || keyField.IsEmpty()) return CString();
  for (const UpdateLink& link : g_updateBlockLinks) {
    const int index = m_keyAttributeList.FindStringExact(-1, link.tag);
    // The link wanted is the one whose fetched field is the key field itself, since its attribute
    // carries the key. With key field PROJECT_ID, a link that puts PROJECT_ID into the tag DWGNO
    // gives DWGNO.
    if (link.field != keyField || index < 0) continue;
    CString tag;
    m_keyAttributeList.GetText(index, tag);
    return tag;
  }
  return CString();
}

// Returns FALSE and leaves list and edit as they are when no link fetches the key field.
BOOL CTitleBlockUpdateDlg::PreselectKeyAttribute() {
  const CString tag = LinkedKeyAttribute();
  if (tag.IsEmpty()) return FALSE;
  m_keyAttributeList.SetCurSel(m_keyAttributeList.FindStringExact(-1, tag));
  SetEditText(m_keyAttributeEdit, tag);
  return TRUE;
}

void CTitleBlockUpdateDlg::OnKeyAttributeSelected() {
  CString tag;
  if (!GetSelectedText(m_keyAttributeList, tag)) return;
  SetEditText(m_keyAttributeEdit, tag);
  const CString linked = LinkedKeyAttribute();
  // The user's choice stands either way; the box only tells that the links name another attribute
  // for the key.
  if (linked.IsEmpty() || linked == tag) return;
  ShowOwnedBox(this, "Details", "Values of attributes could be not properly!\nAttribute from settings: " + linked,
               MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

void CTitleBlockUpdateDlg::OnKeyValueSelected() {
  CString value;
  if (GetSelectedText(m_keyValueList, value)) SetEditText(m_keyValueEdit, value);
}

void CTitleBlockUpdateDlg::OnKeyValueEdited() { m_okButton.EnableWindow(!Text(IDC_KEY_VALUE).IsEmpty()); }

void CTitleBlockUpdateDlg::OnKeyAttributeEdited() { m_okButton.EnableWindow(!Text(IDC_KEY_ATTRIBUTE).IsEmpty()); }

void CTitleBlockUpdateDlg::OnSourceAttributes() { ShowKeySide(m_fromAttributes.GetCheck() == BST_CHECKED); }

// The argument is inverted because ShowKeySide asks for the attribute side. Clearing either box
// therefore switches to the other source, and after each click just one box is checked.
void CTitleBlockUpdateDlg::OnSourceDatabase() { ShowKeySide(m_fromDatabase.GetCheck() != BST_CHECKED); }

// Enables the controls of the key's source and disables the other side's.
void CTitleBlockUpdateDlg::ShowKeySide(bool fromAttributes) {
  for (int id : {IDC_KEY_VALUES_LABEL, IDC_KEY_FIELD, IDC_KEY_VALUE_LIST, IDC_KEY_VALUE_LABEL, IDC_KEY_VALUE})
    GetDlgItem(id)->EnableWindow(!fromAttributes);
  for (int id : {IDC_ATTRIBUTES_LABEL, IDC_KEY_ATTRIBUTE_LIST, IDC_KEY_ATTRIBUTE_LABEL, IDC_KEY_ATTRIBUTE})
    GetDlgItem(id)->EnableWindow(fromAttributes);
  // Only the edit of the chosen side counts, so a text left on the disabled side does not enable
  // OK.
  m_okButton.EnableWindow(!Text(fromAttributes ? IDC_KEY_ATTRIBUTE : IDC_KEY_VALUE).IsEmpty());
  m_fromAttributes.SetCheck(fromAttributes ? BST_CHECKED : BST_UNCHECKED);
  m_fromDatabase.SetCheck(fromAttributes ? BST_UNCHECKED : BST_CHECKED);
  if (fromAttributes) PreselectKeyAttribute();
}

void CTitleBlockUpdateDlg::OnOK() {
  // Enter pressed in another control arrives here as OK too, and must not close the dialog.
  if (GetFocus() != &m_okButton) return;
  g_updatePreview = m_previewCheck.GetCheck() == BST_CHECKED ? 1 : 0;
  g_updateBlockName = Text(IDC_CURRENT_BLOCK);
  // The former choice is reset first, so only the side chosen now can be filled.
  g_updateKeyValue.Empty();
  g_updateKeyTag.Empty();
  g_updateKeyFromAttribute = 0;
  const bool fromAttributes = m_fromAttributes.GetCheck() == BST_CHECKED;
  const bool fromDatabase = m_fromDatabase.GetCheck() == BST_CHECKED;
  const CString tag = Text(IDC_KEY_ATTRIBUTE), value = Text(IDC_KEY_VALUE);
  if (fromAttributes && !tag.IsEmpty()) {
    g_updateKeyTag = tag;
    g_updateKeyFromAttribute = 1;
  }
  // A typed value counts only if the list has it; otherwise g_updateKeyValue stays empty and the
  // check below rejects the choice.
  if (fromDatabase && !value.IsEmpty() && m_keyValueList.FindStringExact(-1, value) >= 0) g_updateKeyValue = value;
  const bool invalid = (fromDatabase && g_updateKeyValue.IsEmpty()) || (fromAttributes && g_updateKeyTag.IsEmpty()) ||
                       g_updateBlockName.IsEmpty();
  if (invalid) {
    ShowOwnedBox(this, "Error", "Invalid key!", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
    // A rejected choice leaves no block or key behind in the globals, and the dialog stays open
    // for another try.
    g_updateBlockName.Empty();
    g_updateKeyValue.Empty();
    g_updateKeyTag.Empty();
    g_updateKeyFromAttribute = 0;
    return;
  }
  EndDialog(IDOK);
}

void CTitleBlockUpdateDlg::OnCancel() { EndDialog(IDCANCEL); }

void CTitleBlockUpdateDlg::OnClose() { OnCancel(); }

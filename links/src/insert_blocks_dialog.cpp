/*
 * Runs the window in which a block, a layer, a table and a coordinate file are picked, and reads
 * the points to insert when Draw is pressed. Opening it rebuilds the block catalogue and restores
 * earlier choices, from the carry list after a block file was requested, else from the stored
 * setting. Picking a block makes one grid row per attribute tag, picking a table gives those rows
 * their field choices, and UpdateDrawButton judges whether the choices suffice. Nothing is drawn
 * here: the window leaves its answers in its members and in the global pair list, and its caller
 * acts on them after it ends.
 */
#include <algorithm>

#include "coordfile/coord_handle.h"
#include "core/db/dbcheck.h"
#include "core/drawing_names.h"
#include "core/gis_settings.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "grid/grid.h"
#include "link_entities.h"
#include "links/insert_blocks.h"
#include "mfc/filedialog.h"
#include "prompting/feature.h"

// Refilled each time the window opens. FindCatalogueBlock hands out pointers into it, so it must
// not change while one is in use.
std::vector<CatalogueBlock> g_insertBlocksCatalogue;
std::vector<InsertionPair> g_insertBlocksPairs;
// Either empty or exactly two strings, the coordinate file path and then the formatted state.
// OnInitDialog takes any other count to mean that nothing was carried over.
CStringList g_insertBlocksCarry;
// Tab and Enter releases counted towards the second one that leaves the grid. The release of
// another key takes one off the Tab count.
int g_gridTabReleases = 0;
int g_gridEnterReleases = 0;

namespace {

constexpr DWORD GRID_WINDOW_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
constexpr int GRID_GAP = 2;
constexpr DWORD TAG_CELL_STYLE = 140;
// The classic colours of an active caption and its text.
constexpr const char* MDB_FILTER = "Access Databases Files (*.mdb)|*.mdb||";
constexpr const char* CRD_FILTER = "Kestrum Software Coordinate File (*.crd)|*.crd||";
// The host reads drawings as DXF.
constexpr const char* DRAWING_FILTER = "Drawing (*.dxf)|*.dxf||";
constexpr const char* BLOCK_EXISTS = "This block already exist!";
constexpr UINT ERROR_BOX = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
// Block flags (group 70): attribute definitions, and the external references
// and what depends on them.
constexpr int HAS_ATTRIBUTES = 2;
constexpr int EXTERNAL_FLAGS = 4 | 8 | 16 | 32;

CString Fixed3(double value) {
  CString text;
  text.Format("%.3lf", value);
  return text;
}

CString LispString(const char* name) {
  CString text;
  GetLispVariable(text, name);
  return text;
}

// Names starting with '*' belong to layouts and anonymous blocks, such as *MODEL_SPACE, and a '|'
// marks a name that comes from an external reference.
bool IsInsertableBlock(const CString& name, int flags) {
  return !name.IsEmpty() && name[0] != '*' && name.Find('|') < 0 && !(flags & EXTERNAL_FLAGS);
}

// The tags of the block's attribute definitions and whether other entities
// share the definition.
void ReadDefinitionTags(const CString& name, CatalogueBlock& block) {
  AcDbBlockTable* blocks = nullptr;
  AcDbBlockTableRecord* record = nullptr;
  // A failure here leaves the tags empty, and ReadBlockCatalogue then files the block as one
  // without attributes.
  if (acdbHostApplicationServices()->workingDatabase()->getBlockTable(blocks, AcDb::kForRead) != Acad::eOk) return;
  const Acad::ErrorStatus found = blocks->getAt(name, record, AcDb::kForRead);
  blocks->close();
  if (found != Acad::eOk) return;
  AcDbBlockTableRecordIterator* it = nullptr;
  record->newIterator(it);
  for (; it && !it->done(); it->step()) {
    AcDbEntity* entity = nullptr;
    if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
    // The tags keep the order of the definition, which becomes the order of the grid rows. A
    // single entity of another kind is enough to turn the flag away from BLOCK_ONLY_ATTRIBUTES.
    if (auto* definition = AcDbAttributeDefinition::cast(entity)) block.tags.emplace_back(definition->tag().c_str());
    else block.flag = BLOCK_WITH_ATTRIBUTES;
    entity->close();
  }
  delete it;
  record->close();
}

}  // namespace

std::vector<CatalogueBlock> ReadBlockCatalogue() {
  std::vector<CatalogueBlock> catalogue;
  // The argument 1 rewinds the table to its first entry; 0 goes on from there.
  for (resbuf* entry = acdbTblNext("BLOCK", 1); entry; entry = acdbTblNext("BLOCK", 0)) {
    const resbuf* nameGroup = FindResbuf(entry, 2);
    const resbuf* flagsGroup = FindResbuf(entry, 70);
    const CString name = nameGroup && nameGroup->resval.rstring ? nameGroup->resval.rstring : "";
    const int flags = flagsGroup ? flagsGroup->resval.rint : 0;
    // Name and flags are copied out above because both groups point into this list.
    acutRelRb(entry);
    if (!IsInsertableBlock(name, flags)) continue;
    CatalogueBlock block;
    // Capitals here let the list box, the remembered state and FindCatalogueBlock compare names
    // directly. The block table is still asked with the name as the drawing holds it.
    block.name = UpperCopy(name);
    if (flags & HAS_ATTRIBUTES) {
      block.flag = BLOCK_ONLY_ATTRIBUTES;
      ReadDefinitionTags(name, block);
      // The flag bit can be set although no attribute definition was read, so the tags found
      // decide.
      if (block.tags.empty()) block.flag = BLOCK_WITHOUT_ATTRIBUTES;
    }
    catalogue.push_back(std::move(block));
  }
  return catalogue;
}

// ---- the window ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CInsertBlocksDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_SELECT_MDB, &CInsertBlocksDlg::OnSelectMdb)
  ON_BN_CLICKED(IDC_SELECT_CRD, &CInsertBlocksDlg::OnSelectCrd)
  ON_BN_CLICKED(IDC_DRAW, &CInsertBlocksDlg::OnDraw)
  ON_BN_CLICKED(IDC_SELECT_BLOCK_FILE, &CInsertBlocksDlg::OnSelectBlockFile)
  ON_LBN_SELCHANGE(IDC_BLOCK_LIST, &CInsertBlocksDlg::OnBlockSelected)
  ON_LBN_SELCHANGE(IDC_TABLE_LIST, &CInsertBlocksDlg::OnTableSelected)
  ON_LBN_SELCHANGE(IDC_LAYER_LIST, &CInsertBlocksDlg::OnLayerSelected)
  ON_EN_CHANGE(IDC_CRD_PATH, &CInsertBlocksDlg::OnChoiceChanged)
  ON_EN_CHANGE(IDC_CURRENT_BLOCK, &CInsertBlocksDlg::OnChoiceChanged)
  ON_EN_CHANGE(IDC_LAYER, &CInsertBlocksDlg::OnChoiceChanged)
  ON_EN_CHANGE(IDC_CURRENT_TABLE, &CInsertBlocksDlg::OnChoiceChanged)
  ON_MESSAGE(GRID_TEXT_CHANGED, &CInsertBlocksDlg::OnGridTextChanged)
END_MESSAGE_MAP()

CInsertBlocksDlg::CInsertBlocksDlg(CWnd* parent) : CIconDialog(IDD_INSERT_BLOCKS, parent) {}

// Only attaches the controls. Their texts are read on demand, so no values travel through the data
// exchange.
void CInsertBlocksDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_LAYERS_LABEL, m_layersLabel);
  DDX_Control(dx, IDC_ATTRIBUTES_LABEL, m_attributesLabel);
  DDX_Control(dx, IDC_PROGRESS, m_progress);
  DDX_Control(dx, IDC_DRAW, m_drawButton);
  DDX_Control(dx, IDC_OUTPUT_PATH, m_outputEdit);
  DDX_Control(dx, IDC_CRD_PATH, m_crdEdit);
  DDX_Control(dx, IDC_CURRENT_BLOCK, m_blockEdit);
  DDX_Control(dx, IDC_CURRENT_TABLE, m_tableEdit);
  DDX_Control(dx, IDC_LAYER, m_layerEdit);
  DDX_Control(dx, IDC_SYMBOL_SCALE, m_symbolScaleEdit);
  DDX_Control(dx, IDC_ATTRIBUTE_SCALE, m_attributeScaleEdit);
  DDX_Control(dx, IDC_ROTATION, m_rotationEdit);
  DDX_Control(dx, IDC_BLOCK_LIST, m_blockList);
  DDX_Control(dx, IDC_TABLE_LIST, m_tableList);
  DDX_Control(dx, IDC_LAYER_LIST, m_layerList);
}

// Runs at each showing, also after a block file was loaded, so it resets the answers of the
// previous pass. The base call comes first because the member controls are attached during it.
BOOL CInsertBlocksDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  m_drawRequested = m_blockFileRequested = m_recordsFound = 0;
  m_layerName.Empty();
  m_blockName.Empty();
  m_fieldChoices.Empty();
  m_blockFilePath.Empty();
  m_symbolScale = m_attributeScale = 1.0;
  m_rotation = 0.0;
  g_insertBlocksPairs.clear();
  g_insertBlocksCatalogue = ReadBlockCatalogue();
  for (const CatalogueBlock& block : g_insertBlocksCatalogue) m_blockList.AddString(block.name);
  // These four change only through the buttons and lists. The layer edit stays open for typing,
  // which is how a new layer is named.
  for (CEdit* edit : {&m_outputEdit, &m_crdEdit, &m_blockEdit, &m_tableEdit}) edit->SetReadOnly(TRUE);
  m_drawButton.EnableWindow(FALSE);
  m_progress.ShowWindow(SW_HIDE);
  m_symbolScaleEdit.SetWindowText(Fixed3(1.0));
  m_attributeScaleEdit.SetWindowText(Fixed3(1.0));
  m_rotationEdit.SetWindowText(Fixed3(0.0));
  // The grid must exist before the steps below, since UpdateDrawButton reads it and Restore fills
  // it.
  CreateGrid();
  ShowOutputDatabase();
  ShowCoordFile();
  const CString temporary = LispString("tmpdir$");
  // The database and coordinate folders were emptied just above if nothing usable was stored. The
  // block folder may still hold the place of the last picked file and is then kept.
  for (CString* folder : {&m_databaseFolder, &m_crdFolder, &m_blockFolder})
    if (folder->IsEmpty()) *folder = temporary;
  for (resbuf* layer = acdbTblNext("LAYER", 1); layer; layer = acdbTblNext("LAYER", 0)) {
    const resbuf* name = FindResbuf(layer, 2);
    if (name && name->resval.rstring) m_layerList.AddString(UpperCopy(name->resval.rstring));
    acutRelRb(layer);
  }
  // Opened again by OnBlockSelected, so a block has to be picked before a table.
  m_tableList.EnableWindow(FALSE);
  CString state;
  // Coming back from Select Block File, the carried choices win over the stored ones, which may be
  // older because only OnDraw writes them.
  if (g_insertBlocksCarry.GetCount() == 2) {
    ShowText(m_crdEdit, g_insertBlocksCarry.GetHead());
    state = g_insertBlocksCarry.GetTail();
  } else {
    state = ReadModuleSetting(SETTING_INSERT_BLOCKS_STATE);
  }
  if (!state.IsEmpty()) Restore(state);
  UpdateDrawButton();
  return TRUE;
}

void CInsertBlocksDlg::OnClose() { OnCancel(); }

// Placed below "Block Attributes:" and sized to a whole number of rows in the
// room above "Layers in Current DWG:", with room for the scroll bar below
// them so that it hides no row.
void CInsertBlocksDlg::CreateGrid() {
  CRect above, below;
  m_attributesLabel.GetWindowRect(&above);
  ScreenToClient(&above);
  m_layersLabel.GetWindowRect(&below);
  ScreenToClient(&below);
  // The height of 1 is provisional: the final one depends on the row height, and so on the font
  // set next.
  m_hGrid =
      CreateWindowEx(0, GRID_CLASS_NAME, "", GRID_WINDOW_STYLE, above.left, above.bottom + GRID_GAP, above.Width(), 1,
                     m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_GRID)), GetModuleInstance(), nullptr);
  if (m_gridFont.CreateFont(16, 8, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "Courier New"))
    GridSetFont(m_hGrid, -1, -1, &m_gridFont, TRUE);
  // The 4 is one GRID_GAP above the grid and one below. With the upper label ending at 100 and the
  // lower one starting at 240, 136 is left: the grid starts at 102 and ends at 238 at the latest.
  const int available = below.top - above.bottom - 4;
  CWnd::FromHandle(m_hGrid)->MoveWindow(above.left, above.bottom + GRID_GAP, above.Width(),
                                        GridHeightOfWholeRows(m_hGrid, available), TRUE);
  GridSetSwitch(m_hGrid, GRID_DIALOG_SWITCH);
  GridSetBoolOption(m_hGrid, GRID_OPTION_12, TRUE);
  GridSetColMode(m_hGrid, GRID_ALL_COLS, GRID_DIALOG_MODE);
  GridSetRowMode(m_hGrid, GRID_ALL_ROWS, GRID_DIALOG_MODE);
  GridSetBoolOption(m_hGrid, GRID_OPTION_0A, FALSE);
  EmptyGrid();
  GridSetCaptionHeaderColors(m_hGrid);
  GridSetText(m_hGrid, 1, 0, "Attribute Name:");
  GridSetText(m_hGrid, 2, 0, "Field Name:");
  GridSetColWidth(m_hGrid, 1, 16);
  GridSetColWidth(m_hGrid, 2, 26);
}

void CInsertBlocksDlg::EmptyGrid() {
  // Clears the cells before the row count drops to 0. The maximum keeps the range valid, as 1 to
  // 1, when there are no rows yet. Row 0 with the headings is not touched.
  GridClearRowRange(m_hGrid, 1, std::max(1, GridGetMaxRows(m_hGrid)));
  GridSetMaxCols(m_hGrid, 2);
  GridSetMaxRows(m_hGrid, 0);
}

// gps.ini's output database, else setting 2; only an existing file is shown.
void CInsertBlocksDlg::ShowOutputDatabase() {
  CString path;
  GetGisSetting(SETTING_OUTPUT_DB, path);
  if (path.IsEmpty()) path = ReadModuleSetting(SETTING_OUTPUT_DB);
  m_databaseFolder.Empty();
  if (path.IsEmpty() || !FileExists(path)) return;
  m_outputEdit.SetWindowText(path);
  m_databaseFolder = GetFolderOfPath(path);
  ListQualifiedTables();
}

// The stored path keeps its letters: file names here tell case apart.
void CInsertBlocksDlg::ShowCoordFile() {
  const CString path = ReadModuleSetting(SETTING_CRD_FILE);
  m_crdFolder.Empty();
  if (UpperCopy(path.Right(4)) != ".CRD") return;
  // The folder is kept even when the file itself is gone, as a starting place for the file dialog.
  m_crdFolder = GetFolderOfPath(path);
  if (FileExists(path)) ShowText(m_crdEdit, path);
}

// The tables with a text PT_ID and a text GIS_KEY.
void CInsertBlocksDlg::ListQualifiedTables() {
  if (!DaoEngineReady()) return;
  AfxDaoInit();
  CDaoDatabase database;
  try {
    database.Open(TextOf(m_outputEdit), FALSE, FALSE, "");
    for (const CString& name : UserTableNames(database))
      if (CountTextFields(database, name, {"PT_ID", "GIS_KEY"}) == 2) m_tableList.AddString(UpperCopy(name));
  } catch (CDaoException* e) {
    ShowDatabaseError(e, this);
  }
  // Placed after the catch so that the database is closed on both paths, and before AfxDaoTerm,
  // which ends the engine it depends on.
  CloseQuietly(database);
  AfxDaoTerm();
}

// Fills m_fieldNames, against which Restore checks remembered fields, and m_fieldChoices, the list
// for the combo cells: OWNER and CODE give "\tOWNER\tCODE". Both are emptied first, so a failure
// to open leaves no fields of the former table.
void CInsertBlocksDlg::ComputeFieldChoices(const CString& table) {
  m_fieldChoices.Empty();
  m_fieldNames.clear();
  const CString path = TextOf(m_outputEdit);
  if (!DaoEngineReady() || path.IsEmpty() || table.IsEmpty()) return;
  AfxDaoInit();
  CDaoDatabase database;
  try {
    database.Open(path, FALSE, FALSE, "");
    m_fieldNames = TextFieldNames(database, table);
    for (const CString& field : m_fieldNames) m_fieldChoices += "\t" + field;
  } catch (CDaoException* e) {
    ShowDatabaseError(e, this);
  }
  CloseQuietly(database);
  AfxDaoTerm();
}

void CInsertBlocksDlg::OnSelectMdb() {
  CFileDialog dialog(TRUE, "*.mdb", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, MDB_FILTER, this);
  if (!m_databaseFolder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = m_databaseFolder;
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  m_databaseFolder = GetFolderOfPath(path);
  // Written to both places because ShowOutputDatabase asks the GIS setting first and falls back on
  // the module setting.
  WriteModuleSetting(path, SETTING_OUTPUT_DB);
  SetGisSetting(SETTING_OUTPUT_DB, path);
  // Tables and field choices belong to the former database, so the list, the grid and the current
  // table are emptied before the new tables are listed.
  m_tableList.ResetContent();
  m_outputEdit.SetWindowText(path);
  EmptyGrid();
  ShowText(m_tableEdit, "");
  m_drawButton.EnableWindow(FALSE);
  ListQualifiedTables();
}

void CInsertBlocksDlg::OnSelectCrd() {
  CFileDialog dialog(TRUE, "*.crd", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, CRD_FILTER, this);
  if (!m_crdFolder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = m_crdFolder;
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  ShowText(m_crdEdit, path);
  if (path.IsEmpty()) return;
  m_crdFolder = GetFolderOfPath(path);
  WriteModuleSetting(path, SETTING_CRD_FILE);
}

// Compares exactly, which works because both the catalogue and the list box hold names in
// capitals. Null when the name is not in the catalogue.
const CatalogueBlock* CInsertBlocksDlg::FindCatalogueBlock(const CString& name) const {
  for (const CatalogueBlock& block : g_insertBlocksCatalogue)
    if (block.name == name) return &block;
  return nullptr;
}

void CInsertBlocksDlg::OnBlockSelected() {
  const int index = m_blockList.GetCurSel();
  if (index == LB_ERR) return;
  // Must come before the combo cells are made below, as they take their items from m_fieldChoices.
  // With no table picked yet the choices are empty, and OnTableSelected supplies them later.
  ComputeFieldChoices(TextOf(m_tableEdit));
  CString name;
  m_blockList.GetText(index, name);
  m_tableList.EnableWindow(TRUE);
  EmptyGrid();
  GridCellType tagCell, fieldCell;
  GridMakeStaticType(&tagCell, TAG_CELL_STYLE);
  GridMakeComboType(&fieldCell, 0, m_fieldChoices);
  if (const CatalogueBlock* block = FindCatalogueBlock(name)) {
    for (const CString& tag : block->tags) {
      // Grows the grid by one row per tag: after EmptyGrid the maximum is 0, so the first tag
      // lands in row 1.
      const int row = GridGetMaxRows(m_hGrid) + 1;
      GridInsertRow(m_hGrid, row);
      GridSetMaxRows(m_hGrid, row);
      GridSetCellType(m_hGrid, 1, row, &tagCell);
      GridSetText(m_hGrid, 1, row, tag);
      GridSetCellType(m_hGrid, 2, row, &fieldCell);
      GridSetText(m_hGrid, 2, row, "");
    }
  }
  // Shown last because ShowText judges the Draw button, which depends on the finished grid rows.
  ShowText(m_blockEdit, name);
}

void CInsertBlocksDlg::OnTableSelected() {
  const int index = m_tableList.GetCurSel();
  if (index == LB_ERR) return;
  CString table;
  m_tableList.GetText(index, table);
  ComputeFieldChoices(table);
  GridCellType fieldCell;
  GridMakeComboType(&fieldCell, 0, m_fieldChoices);
  for (int row = 1; row <= GridGetMaxRows(m_hGrid); ++row) {
    GridSetCellType(m_hGrid, 2, row, &fieldCell);
    // A field chosen earlier belongs to the former table and is dropped. Restore therefore selects
    // the table first and fills in the fields afterwards.
    GridSetText(m_hGrid, 2, row, "");
  }
  ShowText(m_tableEdit, table);
}

void CInsertBlocksDlg::OnLayerSelected() {
  const int index = m_layerList.GetCurSel();
  if (index == LB_ERR) return;
  CString layer;
  m_layerList.GetText(index, layer);
  ShowText(m_layerEdit, layer);
}

void CInsertBlocksDlg::OnChoiceChanged() { UpdateDrawButton(); }

// The program's own change of an edit that Draw depends on counts as one.
void CInsertBlocksDlg::ShowText(CEdit& edit, const CString& text) {
  edit.SetWindowText(text);
  UpdateDrawButton();
}

LRESULT CInsertBlocksDlg::OnGridTextChanged(WPARAM, LPARAM) {
  UpdateDrawButton();
  return TRUE;
}

// Rows without a field are left out, so on insertion those attributes keep the default text of
// their definition.
TagValues CInsertBlocksDlg::GridMappings() const {
  TagValues mappings;
  for (int row = 1; row <= GridGetMaxRows(m_hGrid); ++row) {
    const CString field = GridGetText(m_hGrid, 2, row);
    if (!field.IsEmpty()) mappings.emplace_back(GridGetText(m_hGrid, 1, row), field);
  }
  return mappings;
}

void CInsertBlocksDlg::UpdateDrawButton() {
  CString layer = TextOf(m_layerEdit);
  // A layer name that the drawing would not accept counts as no layer at all.
  if (!IsValidObjectName(layer.str())) layer.Empty();
  const CString block = TextOf(m_blockEdit);
  bool possible =
      !TextOf(m_crdEdit).IsEmpty() && !block.IsEmpty() && !TextOf(m_tableEdit).IsEmpty() && !layer.IsEmpty();
  if (possible) {
    const CatalogueBlock* chosen = FindCatalogueBlock(block);
    // A block made of nothing but attribute definitions needs at least one mapped field. Other
    // blocks can be drawn with an empty grid.
    const bool needsField = chosen && chosen->flag == BLOCK_ONLY_ATTRIBUTES;
    possible = !needsField || !GridMappings().empty();
  }
  m_drawButton.EnableWindow(possible ? TRUE : FALSE);
}

// ---- the remembered choices ----------------------------------------------------------------------

InsertBlocksState CInsertBlocksDlg::CurrentState() const {
  InsertBlocksState state;
  state.block = TextOf(m_blockEdit);
  state.layer = TextOf(m_layerEdit);
  state.symbolScale = TextOf(m_symbolScaleEdit);
  state.attributeScale = TextOf(m_attributeScaleEdit);
  state.rotation = TextOf(m_rotationEdit);
  state.database = TextOf(m_outputEdit);
  state.table = TextOf(m_tableEdit);
  state.mappings = GridMappings();
  return state;
}

// Applies the choices in the order in which they depend on each other: the block makes the grid
// rows, the table fills their combos, then the fields are set. The handlers are called directly
// because SetCurSel sends no selection message.
void CInsertBlocksDlg::Restore(const CString& stateText) {
  const InsertBlocksState state = ParseInsertBlocksState(stateText);
  auto select = [](CListBox& list, const CString& text) {
    const int index = text.IsEmpty() ? LB_ERR : list.FindStringExact(-1, UpperCopy(text));
    if (index != LB_ERR) list.SetCurSel(index);
    return index != LB_ERR;
  };
  if (state.fields >= 1 && select(m_blockList, state.block)) OnBlockSelected();
  if (state.fields >= 2 && select(m_layerList, state.layer)) OnLayerSelected();
  if (state.fields >= 3) m_symbolScaleEdit.SetWindowText(state.symbolScale);
  if (state.fields >= 4) m_attributeScaleEdit.SetWindowText(state.attributeScale);
  if (state.fields >= 5) m_rotationEdit.SetWindowText(state.rotation);
  // A table name means something only within its own database, so table and mappings are skipped
  // when another database is shown now.
  if (state.fields >= 7 && UpperCopy(state.database) == UpperCopy(TextOf(m_outputEdit)) &&
      select(m_tableList, state.table)) {
    OnTableSelected();
    for (const auto& [tag, field] : state.mappings) {
      // A field that the table does not have is skipped, and its row stays empty.
      if (std::find(m_fieldNames.begin(), m_fieldNames.end(), field) == m_fieldNames.end()) continue;
      for (int row = 1; row <= GridGetMaxRows(m_hGrid); ++row)
        if (GridGetText(m_hGrid, 1, row) == tag) GridSetText(m_hGrid, 2, row, field);
    }
  }
  UpdateDrawButton();
}

// ---- Draw and Select Block File -----------------------------------------------------------------

void CInsertBlocksDlg::OnDraw() {
  // Ignores a Draw command that arrives while the focus is elsewhere.
  if (GetFocus() != &m_drawButton) return;
  m_drawRequested = 1;
  m_blockName = TextOf(m_blockEdit);
  m_layerName = TextOf(m_layerEdit);
  // The list holds capitals, so a typed "Water" is found as WATER and is not taken for a new
  // layer.
  m_layerIsNew = m_layerList.FindStringExact(-1, UpperCopy(m_layerName)) == LB_ERR ? 1 : 0;
  m_symbolScale = LeadingNumber(TextOf(m_symbolScaleEdit));
  // A scale of 0 stands for empty or unreadable text as well and becomes 1. A rotation of 0 is a
  // proper value and stays.
  if (m_symbolScale == 0) m_symbolScale = 1.0;
  m_attributeScale = LeadingNumber(TextOf(m_attributeScaleEdit));
  if (m_attributeScale == 0) m_attributeScale = 1.0;
  m_rotation = LeadingNumber(TextOf(m_rotationEdit));
  // Stores what was understood, not what was typed: a symbol scale of "2.5x" is remembered as
  // "2.500" and "abc" as "1.000".
  InsertBlocksState state = CurrentState();
  state.symbolScale = Fixed3(m_symbolScale);
  state.attributeScale = Fixed3(m_attributeScale);
  state.rotation = Fixed3(m_rotation);
  WriteModuleSetting(FormatInsertBlocksState(state), SETTING_INSERT_BLOCKS_STATE);
  g_insertBlocksPairs.clear();
  m_recordsFound = 0;
  // When the file does not open, the table is still read: no record finds a point, but
  // m_recordsFound gets its value for the message shown later.
  const bool opened = g_coordFile.OpenCoordFile(TextOf(m_crdEdit), 0, COORD_FORMAT_NONE) != 0;
  if (DaoEngineReady()) ReadInsertionPairs(state.table);
  m_progress.ShowWindow(SW_HIDE);
  if (opened) g_coordFile.CloseCoordFile();
  EndDialog(IDOK);
}

// One pair per record whose PT_ID is a point of the open coordinate file.
void CInsertBlocksDlg::ReadInsertionPairs(const CString& table) {
  m_progress.ShowWindow(SW_SHOW);
  const TagValues mappings = GridMappings();
  AfxDaoInit();
  CDaoDatabase database;
  try {
    database.Open(TextOf(m_outputEdit), FALSE, FALSE, "");
    CDaoRecordset records(&database);
    records.Open(dbOpenDynaset, "SELECT * FROM " + database.QuoteIdentifier(table));
    long count = 0;
    if (!records.IsEOF()) {
      // A DAO dynaset counts only the records visited so far, so the last one is visited to make
      // the count complete for the progress bar.
      records.MoveLast();
      count = records.GetRecordCount();
      m_progress.SetRange32(0, static_cast<int>(count));
      records.MoveFirst();
      m_recordsFound = 1;
    }
    int position = 0;
    for (; !records.IsEOF(); records.MoveNext()) {
      const COleVariant id = records.GetFieldValue("PT_ID");
      CoordPoint point;
      // A record with a null or empty PT_ID gives empty text and no pair, but still moves the
      // progress on.
      const CString text = id.IsNullOrEmpty() ? CString() : CString(id.ToText().c_str());
      if (!text.IsEmpty() && g_coordFile.IsCoordFileOpen() && g_coordFile.FindCoordPoint(text, &point, 1)) {
        InsertionPair pair{point.x, point.y, {}};
        for (const auto& [tag, field] : mappings) {
          const COleVariant value = records.GetFieldValue(field);
          // A null value is kept as empty text, which AddAttributesFromDefinitions later replaces
          // with the default text of the definition.
          pair.values.emplace_back(tag, value.IsNullOrEmpty() ? CString() : CString(value.ToText().c_str()));
        }
        g_insertBlocksPairs.push_back(std::move(pair));
      }
      m_progress.SetPos(++position);
    }
    m_progress.SetPos(static_cast<int>(count));
    records.Close();
  } catch (CDaoException* e) {
    ShowDatabaseError(e, this);
    // Keeps the caller from inserting the part of the table that was read before the error.
    m_drawRequested = 0;
  }
  CloseQuietly(database);
  AfxDaoTerm();
}

void CInsertBlocksDlg::OnSelectBlockFile() {
  g_insertBlocksCarry.RemoveAll();
  CFileDialog dialog(TRUE, "*.dxf", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, DRAWING_FILTER, this);
  if (!m_blockFolder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = m_blockFolder;
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // The file title becomes the block name: "valve.dxf" is looked up as VALVE, the form in which
  // the list holds names.
  const CString name = UpperCopy(dialog.GetFileTitle());
  m_blockFilePath = path;
  m_blockFolder = GetFolderOfPath(path);
  if (m_blockList.FindStringExact(-1, name) != LB_ERR) {
    MessageBoxRequest box;
    box.owner = this;
    box.caption = "Error";
    box.text = BLOCK_EXISTS;
    box.flags = ERROR_BOX;
    AfxGetUiDriver().ShowMessageBox(box);
    return;
  }
  InsertBlocksState state = CurrentState();
  // Names the block that is about to be loaded, so that Restore selects it when the window opens
  // again. Mappings made for the former block return wherever the new one has the same tag.
  state.block = name;
  // The path must go first and the state second, as OnInitDialog reads them from the head and the
  // tail.
  g_insertBlocksCarry.AddTail(TextOf(m_crdEdit));
  g_insertBlocksCarry.AddTail(FormatInsertBlocksState(state));
  m_blockFileRequested = 1;
  EndDialog(IDOK);
}

// ---- keyboard -----------------------------------------------------------------------------------------

// The focus as the keyboard handling sees it: a button, another control
// of the dialog's own (or no focus at all), or the grid (anything else).
CInsertBlocksDlg::KeyFocus CInsertBlocksDlg::FocusKind() const {
  // A control missing from both lists is taken for the grid, so a control added to the dialog must
  // be entered in one of them.
  static constexpr int BUTTONS[] = {IDC_SELECT_MDB, IDC_SELECT_CRD, IDC_DRAW, IDC_SELECT_BLOCK_FILE, IDCANCEL};
  static constexpr int OTHER_CONTROLS[] = {IDC_OUTPUT_PATH,  IDC_CRD_PATH,        IDC_CURRENT_BLOCK, IDC_BLOCK_LIST,
                                           IDC_TABLE_LIST,   IDC_LAYER_LIST,      IDC_CURRENT_TABLE, IDC_LAYER,
                                           IDC_SYMBOL_SCALE, IDC_ATTRIBUTE_SCALE, IDC_ROTATION};
  const HWND focus = ::GetFocus();
  if (!focus) return KeyFocus::Control;
  auto holds = [this, focus](int id) {
    const CWnd* control = GetDlgItem(id);
    return control && control->m_hWnd == focus;
  };
  if (std::any_of(std::begin(BUTTONS), std::end(BUTTONS), holds)) return KeyFocus::Button;
  if (std::any_of(std::begin(OTHER_CONTROLS), std::end(OTHER_CONTROLS), holds)) return KeyFocus::Control;
  // Covers windows that the grid opens inside itself, such as the editor of a cell, which have no
  // entry in the lists.
  return KeyFocus::Grid;
}

// True when the message is swallowed. Two Enters on the last field cell, or
// two Tabs on the last row, leave the grid for the table list.
bool CInsertBlocksDlg::HandleGridKey(const MSG& msg) {
  const UINT key = static_cast<UINT>(msg.wParam);
  const bool pressed = msg.message == WM_KEYDOWN, released = msg.message == WM_KEYUP;
  if (!pressed && !released) return false;
  if (key != VK_RETURN && key != VK_TAB) {
    if (released && g_gridTabReleases > 0) --g_gridTabReleases;
    return false;
  }
  // A Tab press goes through to the usual handling. Only its release is judged below, when the
  // focus and the active cell have already moved.
  if (key == VK_TAB && pressed) return false;
  const KeyFocus focus = FocusKind();
  // Enter goes through to press the button, while the release of Tab is swallowed.
  if (focus == KeyFocus::Button) return key == VK_TAB;
  // Swallows Enter here, so that it does not end the dialog from an edit or a list.
  if (focus == KeyFocus::Control) return true;
  int column = 0, row = 0;
  GridGetActiveCell(m_hGrid, &column, &row);
  GridCellType cellType;
  GridGetCellType(m_hGrid, column, row, &cellType);
  const int lastRow = GridGetMaxRows(m_hGrid);
  const bool fieldCell = column == 2 && cellType.kind != GRID_KIND_STATIC;
  const bool editing = GridGetEditMode(m_hGrid) != FALSE;
  // The first call only counts. The second sets the counter back to 0 and moves the focus to the
  // table list.
  auto countToTable = [this](int& counter) {
    if (++counter < 2) return;
    counter = 0;
    m_tableList.SetFocus();
  };
  if (key == VK_TAB) {
    if (row != lastRow || cellType.kind == GRID_KIND_STATIC) return false;
    countToTable(g_gridTabReleases);
    return true;
  }
  if (released) {
    // On the last row the first Enter press starts editing and its release counts 1. The second
    // press changes nothing, and its release counts 2 and leaves the grid.
    if (fieldCell && editing && row == lastRow) countToTable(g_gridEnterReleases);
    return true;
  }
  if (fieldCell && !editing) {
    GridSetEditMode(m_hGrid, TRUE);
    return true;
  }
  // On earlier rows a second Enter ends editing and goes down: from the field cell of row 1 of 3
  // it goes to that of row 2. From the tag column it goes across to the field cell of the same
  // row.
  if (row != lastRow) GridSetEditMode(m_hGrid, FALSE);
  if (column == 1) GridSetActiveCell(m_hGrid, 2, row);
  else if (row != lastRow) GridSetActiveCell(m_hGrid, 2, row + 1);
  return true;
}

// Sees the keys before the dialog's own handling of Tab and Enter; returning TRUE drops the
// message.
BOOL CInsertBlocksDlg::PreTranslateMessage(MSG* msg) {
  if (HandleGridKey(*msg)) return TRUE;
  return CIconDialog::PreTranslateMessage(msg);
}

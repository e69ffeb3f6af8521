// Operation 17: one block reference for every record of an output table whose
// PT_ID is a point of a coordinate file, its attributes filled from the
// record's fields. "Insert Blocks Using GIS Data" chooses the database, table,
// coordinate file, block (or a drawing file loaded as one), layer, scales,
// rotation and which field fills each attribute; its Draw reads the records
// and leaves the insertion pairs, which the command then inserts.
#pragma once

#include <utility>
#include <vector>

#include "arx/dbobjects.h"
#include "core/dialogs/module_resources.h"
#include "mfc/collections.h"
#include "mfc/controls.h"
#include "mfc/cstring.h"

// Tag and value (or, in the state text, tag and field), in grid order.
using TagValues = std::vector<std::pair<CString, CString>>;

// Catalogue flags of a block.
constexpr char BLOCK_WITHOUT_ATTRIBUTES = '0';
constexpr char BLOCK_ONLY_ATTRIBUTES = '1';
constexpr char BLOCK_WITH_ATTRIBUTES = '2';

// A block of the drawing as the dialog offers it.
struct CatalogueBlock {
  char flag = BLOCK_WITHOUT_ATTRIBUTES;
  CString name;               // upper case
  std::vector<CString> tags;  // of its attribute definitions, in definition order
};

// One reference to insert: the point (easting, northing) and the values of
// the mapped attributes.
struct InsertionPair {
  double x = 0;
  double y = 0;
  TagValues values;
};

// While the dialog is open, the blocks of the drawing.
extern std::vector<CatalogueBlock> g_insertBlocksCatalogue;
// Left by Draw for the command, which empties it.
extern std::vector<InsertionPair> g_insertBlocksPairs;
// Empty, or the coordinate-file text and the state text that Select Block
// File leaves for the next opening of the dialog.
extern CStringList g_insertBlocksCarry;
// Key releases counted by the grid's keyboard handling; they live as long as
// the module.
extern int g_gridTabReleases;
extern int g_gridEnterReleases;

// The blocks of the drawing that a person can insert: model and paper space,
// anonymous and externally referenced blocks (and those that depend on one)
// are left out.
std::vector<CatalogueBlock> ReadBlockCatalogue();

// The dialog's remembered choices (setting 28): fields joined by "||".
struct InsertBlocksState {
  CString block;
  CString layer;
  CString symbolScale;
  CString attributeScale;
  CString rotation;
  CString database;
  CString table;
  TagValues mappings;  // tag, field
  // How many of the seven leading fields the text held: reading stops at the
  // first of the first six that is not closed by "||"; the table may end the text.
  int fields = 0;
};
CString FormatInsertBlocksState(const InsertBlocksState& state);
InsertBlocksState ParseInsertBlocksState(const CString& text);

// The number at the start of `text`, 0 when there is none.
double LeadingNumber(const CString& text);

// One attribute per non-constant attribute definition of the block, appended
// to the reference (open for write, not yet scaled): its text is the value
// of the first pair with its tag (compared without case) when that value is
// not empty, else the definition's default; heights and offsets follow
// `attributeScale`, then the reference's block transform.
Acad::ErrorStatus AddAttributesFromDefinitions(AcDbObjectId blockId, AcDbBlockReference* reference,
                                               const TagValues& values, double attributeScale);

// Operation 17; the new references join g_selectionSet.
void InsertBlocksFromGisData();

// "Insert Blocks Using GIS Data" (dialog 164).
class CInsertBlocksDlg : public CIconDialog {
 public:
  static constexpr int IDC_OUTPUT_PATH = 1107;
  static constexpr int IDC_SELECT_MDB = 1004;
  static constexpr int IDC_CRD_PATH = 1108;
  static constexpr int IDC_SELECT_CRD = 1005;
  static constexpr int IDC_BLOCK_LIST = 1000;
  static constexpr int IDC_SELECT_BLOCK_FILE = 1007;
  static constexpr int IDC_CURRENT_BLOCK = 1174;
  static constexpr int IDC_ATTRIBUTES_LABEL = 1067;
  static constexpr int IDC_TABLE_LIST = 1001;
  static constexpr int IDC_CURRENT_TABLE = 1172;
  static constexpr int IDC_LAYERS_LABEL = 1062;
  static constexpr int IDC_LAYER_LIST = 1002;
  static constexpr int IDC_LAYER = 1173;
  static constexpr int IDC_SYMBOL_SCALE = 1047;
  static constexpr int IDC_ATTRIBUTE_SCALE = 1046;
  static constexpr int IDC_ROTATION = 1048;
  static constexpr int IDC_PROGRESS = 1160;
  static constexpr int IDC_DRAW = 1006;
  static constexpr int IDC_GRID = 1027;

  explicit CInsertBlocksDlg(CWnd* parent = nullptr);

  HWND m_hGrid = nullptr;
  int m_blockFileRequested = 0;
  CString m_fieldChoices;  // a tab, then the text fields of the table joined by tabs
  int m_drawRequested = 0;
  CString m_layerName;
  CString m_blockName;
  double m_symbolScale = 1.0;
  double m_attributeScale = 1.0;
  double m_rotation = 0.0;  // degrees
  int m_layerIsNew = 0;
  CString m_blockFolder;
  CString m_blockFilePath;
  CString m_databaseFolder;
  int m_recordsFound = 0;
  CString m_crdFolder;

  CStatic m_layersLabel;
  CStatic m_attributesLabel;
  CProgressCtrl m_progress;
  CButton m_drawButton;
  CEdit m_outputEdit;
  CEdit m_crdEdit;
  CEdit m_blockEdit;
  CEdit m_tableEdit;
  CEdit m_layerEdit;
  CEdit m_symbolScaleEdit;
  CEdit m_attributeScaleEdit;
  CEdit m_rotationEdit;
  CListBox m_blockList;
  CListBox m_tableList;
  CListBox m_layerList;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnClose();
  void OnSelectMdb();
  void OnSelectCrd();
  void OnBlockSelected();
  void OnTableSelected();
  void OnLayerSelected();
  void OnChoiceChanged();
  LRESULT OnGridTextChanged(WPARAM, LPARAM);
  void OnDraw();
  void OnSelectBlockFile();

 private:
  void CreateGrid();
  void EmptyGrid();
  void ShowOutputDatabase();
  void ShowCoordFile();
  void ListQualifiedTables();
  void ComputeFieldChoices(const CString& table);
  void Restore(const CString& stateText);
  void UpdateDrawButton();
  void ShowText(CEdit& edit, const CString& text);
  InsertBlocksState CurrentState() const;
  TagValues GridMappings() const;
  const CatalogueBlock* FindCatalogueBlock(const CString& name) const;
  void ReadInsertionPairs(const CString& table);
  enum class KeyFocus { Button, Control, Grid };
  KeyFocus FocusKind() const;
  bool HandleGridKey(const MSG& msg);

  std::vector<CString> m_fieldNames;  // the field choices but the empty one
  CFont m_gridFont;
};

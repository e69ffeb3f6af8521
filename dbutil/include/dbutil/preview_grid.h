// "Preview/Edit Values": the grid in which a person looks at attribute values
// and corrects them before they are stored. Table mode shows every record of
// one table of the output database; feature mode shows the imported note
// records of one feature, each ("-Note-") above what the feature's table holds
// for the same key ("-Mdb-"). Save writes the grid back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dialogs/module_resources.h"
#include "dao/dao.h"
#include "dbutil/grid_handover.h"
#include "dbutil/note_import.h"
#include "grid/grid.h"

// The columns of the grid being shown: in table mode the field name in upper
// case; in feature mode "." + the note's field name for a field the table
// lacks, ".." + the table's field name (upper case) for one it has.
extern CFieldTypeMap g_tableFieldTypes;

// The standard GPS attributes, which come first and in this order.
extern const char* const STANDARD_GPS_FIELDS[20];

class CPreviewEditValuesDlg : public CIconDialog {
 public:
  static constexpr const char* UPDATE_QUESTION = "Are you sure you want to update this table?";
  static constexpr const char* SAVE_QUESTION = "Would you like to save the changes?";

  explicit CPreviewEditValuesDlg(CWnd* parent = nullptr);
  ~CPreviewEditValuesDlg() override;

  PreviewMode previewMode = PREVIEW_TABLE;
  CString databasePath;
  CString tableName;
  BOOL tableMissing = FALSE;  // feature mode: the output database has no table of that name

  HWND gridWindow = nullptr;
  BOOL changed = FALSE;
  BOOL neverSaved = TRUE;
  BOOL maximized = FALSE;
  CSize initialClientSize;  // pixels, at initialisation

  // The shape the grid gets once filled; each works on the grid as it is.
  void ArrangeStandardColumns();
  void SwapColumns(int destination, int found, int rows, int source);
  void SortRowsByPointId();
  void FitColumnWidths();
  // Asks, then writes the grid into the output database in one transaction.
  // On a failure the database keeps what it held, the error is shown and
  // the changes stay to be saved again.
  void SaveChanges(CString question);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnClose();
  void OnShowWindow(BOOL show, UINT status);
  void OnSize(UINT type, int width, int height);
  LRESULT OnGridCellChanged(WPARAM, LPARAM cell);
  LRESULT OnGridCellClicked(WPARAM, LPARAM cell);
  LRESULT OnGridKeyDown(WPARAM, LPARAM key);

 private:
  // What a grid row was filled from; every cell of the row carries its index
  // + 1 as the grid's cell data, so it follows the row through the sorting.
  struct RowOrigin {
    long position = 0;                  // table mode: the record's place in the table's rows
    std::vector<COleVariant> record;    // table mode: every field of the record as it was read
    std::map<CString, CString> filled;  // the text each column (by header) was filled with
  };

  void CreateGrid();
  // The controls for a client area of `width` by `height` pixels.
  void LayOutControls(int width, int height);
  void FillGrid();
  void FillTableMode();
  void FillFeatureMode();
  void CollectNoteTypes(const std::vector<NoteRecord>& records);
  void CollectTableTypes();
  void FillNoteRow(int row, const NoteRecord& record, const std::map<CString, int>& columns);
  void FillStoredRows(const std::vector<NoteRecord>& records, const std::map<CString, int>& columns);
  // The place of the first of the table's rows with each PT_ID and GIS_KEY.
  static std::unordered_map<std::string, long> StoredRowsByKey(CDaoRecordset& rows);
  void AddColumns(const std::vector<CString>& headers);
  CString Header(int col) const;
  RowOrigin* OriginOf(int row);

  void SaveTable();
  void SaveFeature(std::vector<CString>& skipped);
  void PrepareFeatureFields(std::vector<CString>& skipped, std::vector<CString>& created);
  RowOrigin WriteNoteRow(CDaoRecordset& stored, std::unordered_map<std::string, long>& rows, int row,
                         const RowOrigin& origin);
  void ShowProgress(int upper);
  void SetProgress(int position);
  void FinishSave(bool saved);
  void ShowDatabaseError(CDaoException* e);
  void OpenDatabase();
  void CloseDatabase();

  bool IsNoteRow(int row) const;
  bool IsLocked(int row) const;
  void ToggleLock(int row);
  bool MoveForArrow(UINT key);

  std::unique_ptr<CDaoDatabase> database;
  std::vector<RowOrigin> origins_;
  CFont gridFont_;
  CButton saveButton_;
  CButton quitButton_;
  CProgressCtrl progress_;
  CStatic hint_;
  // Taken when the dialog shows; the layout keeps these sizes.
  CSize saveSize_, quitSize_, progressSize_, hintSize_;
  int quitRightGap_ = 0;  // from Quit's left edge to the client area's right edge
  GridCellType cellTypeBuffer;
  bool saveFailed_ = false;  // the last save was refused by the database
};

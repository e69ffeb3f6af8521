// make_sample_template TEMPLATE.mdb OUTPUT.mdb
//
// Writes the sample's template database, with a few survey features, their
// categories and the output tables that serve them, and an output database
// that holds those tables, empty, and a table of the survey's sheets for the
// drawing's title block. Each file is built under a name of its own
// in the same folder and then renamed over the old one.
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "dao/dao.h"
#include "mfc/uidriver.h"

namespace {

namespace fs = std::filesystem;

struct SampleField {
  const char* fieldName;  // with its markers: "~" required, then ".." Real or "." Int
  const char* prompt;
  const char* defaultValue;  // nullptr: no default
  const char* listValues;    // the pick list joined by ","; a special code stands alone
};

struct SampleFeature {
  const char* name;
  const char* category;
  long categoryIndex;
  const char* table;  // the output table that serves the feature
  std::vector<SampleField> fields;
};

const std::vector<SampleFeature>& SampleFeatures() {
  static const std::vector<SampleFeature> features = {
      {"MH",
       "UTILITIES",
       1,
       "MANHOLES",
       {{"~MH_ID", "Manhole number", nullptr, nullptr},
        {"..RIM_ELEV", "Rim elevation", "$EQN=$ELV", "$EQN=$ELV"},
        {"..NORTHING", "Northing", "$EQN=$NOR", "$EQN=$NOR"},
        {"..EASTING", "Easting", "$EQN=$EAS", "$EQN=$EAS"},
        {"DATE", "Survey date", "$EQN=$DAT", "$EQN=$DAT"},
        {"MATERIAL", "Material", "CONCRETE", "CONCRETE,BRICK,PRECAST,PVC"},
        {"..DEPTH", "Depth to invert (m)", nullptr, nullptr}}},
      {"POLE",
       "UTILITIES",
       1,
       "POLES",
       {{"OWNER", "Owner", "CITY POWER", "CITY POWER,TELECOM,PRIVATE"},
        {"..HEIGHT", "Height (m)", nullptr, nullptr},
        {"POLE_TYPE", "Pole type", "WOOD", "WOOD,STEEL,CONCRETE"},
        {"DESCRIPTION", "Description", "$EQN=$DSC", "$EQN=$DSC"}}},
      {"TREE",
       "VEGETATION",
       2,
       "TREES",
       {{"~SPECIES", "Species", "OAK", "OAK,MAPLE,PINE,BIRCH"},
        {".DIAMETER", "Trunk diameter (cm)", nullptr, nullptr},
        {"..HEIGHT", "Height (m)", nullptr, nullptr},
        {"..TOP_ELEV", "Crown top elevation", "$EQN=$ELV+HEIGHT", "$EQN=$ELV+HEIGHT"}}},
  };
  return features;
}

// The database errors that the module shows in message boxes go to stderr.
class ConsoleBoxDriver : public CUiDriver {
 public:
  void RunModalLoop(CDialog&) override {}
  int ShowMessageBox(const MessageBoxRequest& request) override {
    std::fprintf(stderr, "make_sample_template: %s: %s\n", request.caption.GetString(), request.text.GetString());
    return IDOK;
  }
  bool RunFileDialog(const FileDialogRequest&, std::vector<CString>&) override { return false; }
  std::uint64_t Now() override { return 0; }
};

COleVariant TextOrNull(const char* text) { return text ? COleVariant(text) : COleVariant::Null(); }

// The column name without its markers, and its column type.
std::pair<std::string, short> ColumnOf(const char* fieldName) {
  std::string name = fieldName;
  if (name.starts_with("~")) name.erase(0, 1);
  if (name.starts_with("..")) return {name.substr(2), dbDouble};
  if (name.starts_with(".")) return {name.substr(1), dbLong};
  return {name, dbText};
}

struct ColumnSpec {
  const char* name;
  short type = dbText;
  bool allowZeroLength = false;
  bool counter = false;
  const char* defaultValue = "";
  const char* validationRule = "";
};

void CreateTable(CDaoDatabase& database, const char* name, const std::vector<ColumnSpec>& columns) {
  CDaoTableDef table(&database);
  table.Create(name);
  for (const ColumnSpec& column : columns) {
    CDaoFieldInfo info;
    info.m_strName = column.name;
    info.m_nType = column.type;
    info.m_lSize = column.type == dbText ? 255 : 4;
    info.m_lAttributes = (column.type == dbText ? dbVariableField : dbFixedField) | dbUpdatableField |
                         (column.counter ? dbAutoIncrField : 0);
    info.m_bAllowZeroLength = column.allowZeroLength ? TRUE : FALSE;
    info.m_strDefaultValue = column.defaultValue;
    info.m_strValidationRule = column.validationRule;
    table.CreateField(info);
  }
  table.Append();
}

// The tables the module reads a template by: the prompts of each feature and
// the categories the features are listed under.
void CreateTemplateTables(CDaoDatabase& database) {
  CreateTable(database, "KGIS_SMART_PROMPTING",
              {{"NO_GIS", dbLong, false, true},
               {"GIS_NAME"},
               {"FIELD_NAME"},
               {"FIELD_PROMPT"},
               {"DEFAULT_VALUE", dbText, true},
               {"LIST_VALUES", dbText, true}});
  CreateTable(database, "KGIS_CAT", {{"INDEX_CAT_GIS", dbLong}, {"CAT_GIS_NAME"}, {"GIS_NAME"}});
}

void CreateLinksTable(CDaoDatabase& database) {
  CreateTable(database, "KGIS_LINKS",
              {{"GIS_NAME"},
               {"TABLE_NAME"},
               {"LPN_NAME", dbText, true},
               {"IS_CURRENT", dbText, false, false, "\"NO\"", "\"YES\" Or \"NO\""}});
}

void WriteTemplateRows(CDaoDatabase& database) {
  for (const SampleFeature& feature : SampleFeatures()) {
    for (const SampleField& field : feature.fields) {
      database.Execute(
          "INSERT INTO [KGIS_SMART_PROMPTING] ([GIS_NAME], [FIELD_NAME], [FIELD_PROMPT], [DEFAULT_VALUE], "
          "[LIST_VALUES]) VALUES (?, ?, ?, ?, ?)",
          {COleVariant(feature.name), COleVariant(field.fieldName), COleVariant(field.prompt),
           TextOrNull(field.defaultValue), TextOrNull(field.listValues)});
    }
    database.Execute("INSERT INTO [KGIS_CAT] ([INDEX_CAT_GIS], [CAT_GIS_NAME], [GIS_NAME]) VALUES (?, ?, ?)",
                     {COleVariant(feature.categoryIndex), COleVariant(feature.category), COleVariant(feature.name)});
    database.Execute(
        "INSERT INTO [KGIS_LINKS] ([GIS_NAME], [TABLE_NAME], [LPN_NAME], [IS_CURRENT]) VALUES (?, ?, ?, ?)",
        {COleVariant(feature.name), COleVariant(feature.table), COleVariant(""), COleVariant("YES")});
  }
}

// One table per feature: the key column PT_ID, GIS_KEY, then the attributes.
void CreateOutputTables(CDaoDatabase& database) {
  for (const SampleFeature& feature : SampleFeatures()) {
    CDaoTableDef table(&database);
    table.Create(feature.table);
    for (const char* key : {"PT_ID", "GIS_KEY"})
      table.CreateField(key, dbText, 255, dbVariableField | dbUpdatableField);
    for (const SampleField& field : feature.fields) {
      auto [name, type] = ColumnOf(field.fieldName);
      // An attribute may be left blank.
      CDaoFieldInfo info;
      info.m_strName = name.c_str();
      info.m_nType = type;
      info.m_lSize = type == dbText ? 255 : type == dbLong ? 4 : 8;
      info.m_lAttributes = (type == dbText ? dbVariableField : dbFixedField) | dbUpdatableField;
      info.m_bAllowZeroLength = type == dbText ? TRUE : FALSE;
      table.CreateField(info);
    }
    table.Append();
  }
}

// The new file beside `path`; its name keeps the one "." of ".mdb".
fs::path NewFileBeside(const fs::path& path) { return path.parent_path() / (path.stem().string() + "-new.mdb"); }

// A template in the Access 2000 format.
bool CreateTemplate(const fs::path& path) {
  CDaoDatabase database;
  database.Create(path.c_str(), dbLangGeneral, dbVersion40);
  CreateTemplateTables(database);
  CreateLinksTable(database);
  WriteTemplateRows(database);
  database.Close();
  return true;
}

// The forms that the forms libraries offer for the output database.
void CreateFormsTable(CDaoDatabase& database) {
  CDaoTableDef table(&database);
  table.Create("KGIS_FORMS");
  for (const char* column : {"FORM_NAME", "TABLE_NAME", "FIELDS"})
    table.CreateField(column, dbText, 255, dbVariableField | dbUpdatableField);
  table.Append();
  database.Execute(
      "INSERT INTO [KGIS_FORMS] ([FORM_NAME], [TABLE_NAME], [FIELDS]) VALUES (?, ?, ?)",
      {COleVariant("Manhole card"), COleVariant("MANHOLES"), COleVariant("MH_ID;RIM_ELEV;MATERIAL;DEPTH")});
}

// The sheets of the survey, whose records fill the drawing's title block.
void CreateSheetsTable(CDaoDatabase& database) {
  CDaoTableDef table(&database);
  table.Create("SHEETS");
  for (const char* column : {"DWG_NO", "TITLE", "SURVEYOR"})
    table.CreateField(column, dbText, 255, dbVariableField | dbUpdatableField);
  table.CreateField("SCALE", dbLong, 4, dbFixedField | dbUpdatableField);
  table.CreateField("CLIENT", dbText, 255, dbVariableField | dbUpdatableField);
  table.Append();
  for (const auto& [number, title, surveyor, scale, client] :
       std::vector<std::tuple<const char*, const char*, const char*, long, const char*>>{
           {"S-1", "Sample survey", "A. Surveyor", 500, "Harbour board"},
           {"S-2", "Drainage details", "B. Leveller", 100, "Council"}})
    database.Execute(
        "INSERT INTO [SHEETS] ([DWG_NO], [TITLE], [SURVEYOR], [SCALE], [CLIENT]) VALUES (?, ?, ?, ?, ?)",
        {COleVariant(number), COleVariant(title), COleVariant(surveyor), COleVariant(scale), COleVariant(client)});
}

bool CreateOutput(const fs::path& path) {
  CDaoDatabase database;
  database.Create(path.c_str(), dbLangGeneral, dbVersion30);
  CreateOutputTables(database);
  CreateFormsTable(database);
  CreateSheetsTable(database);
  database.Close();
  return true;
}

// Builds the file under its new name with `make`, then renames it over `path`.
bool Replace(const fs::path& path, bool (*make)(const fs::path&)) {
  fs::path fresh = NewFileBeside(path);
  std::error_code error;
  fs::remove(fresh, error);
  if (!make(fresh)) {
    fs::remove(fresh, error);
    return false;
  }
  fs::rename(fresh, path, error);
  if (!error) return true;
  std::fprintf(stderr, "make_sample_template: %s: %s\n", path.c_str(), error.message().c_str());
  fs::remove(fresh, error);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_sample_template TEMPLATE.mdb OUTPUT.mdb\n");
    return 2;
  }
  fs::path templatePath = fs::absolute(argv[1]);
  fs::path outputPath = fs::absolute(argv[2]);
  for (const fs::path& path : {templatePath, outputPath}) {
    // The module takes no other "." in a database file name.
    if (path.extension() != ".mdb" || path.stem().string().find('.') != std::string::npos) {
      std::fprintf(stderr, "make_sample_template: %s: the name must end in .mdb, its only \".\"\n", path.c_str());
      return 2;
    }
  }
  ConsoleBoxDriver boxes;
  CUiDriverScope driverScope(boxes);
  AfxDaoInit();
  bool done = false;
  try {
    done = Replace(templatePath, CreateTemplate) && Replace(outputPath, CreateOutput);
  } catch (CDaoException* e) {
    std::fprintf(stderr, "make_sample_template: %s\n", e->m_pErrorInfo->m_strDescription.GetString());
    e->Delete();
  }
  AfxDaoTerm();
  if (!done) {
    std::fprintf(stderr, "make_sample_template: the sample databases were not written\n");
    return 1;
  }
  std::printf("Template database: %s\nOutput database: %s\n", templatePath.c_str(), outputPath.c_str());
  return 0;
}

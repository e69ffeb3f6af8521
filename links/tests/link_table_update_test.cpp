// The output database's catalogue of tables and fields, and the feature
// definition that the template is given for the table chosen for links.
#include <gtest/gtest.h>

#include "text_links_fixture.h"

namespace {

// The table lies in one database and its definition in another: MakeTable writes to outputPath_,
// while AddField, Definition and Categories work on templatePath_. A test builds the table, runs
// Update and reads the template back.
class LinkTableUpdateTest : public TextLinksFixture {
 protected:
  // Opens the database and closes it before returning, so the result is a snapshot: a table made
  // later needs another call. Filling the catalogue also leaves the key choices in the global
  // g_linkTableFields.
  FieldCatalogue Catalogue() {
    FieldCatalogue catalogue;
    CDaoDatabase database;
    database.Open(outputPath_.c_str());
    CatalogueOutputTables(database, catalogue);
    database.Close();
    return catalogue;
  }

  void Update(const char* table) {
    FieldCatalogue catalogue = Catalogue();
    // Catalogue() has just filled this global, and a test may call Update twice, so the choices
    // are dropped here rather than carried along.
    g_linkTableFields.clear();
    UpdateOutputTableForLinks(table, catalogue);
    // The catalogue goes in by reference and must come back empty, so it serves for one table; a
    // second Update has to build a new one.
    EXPECT_TRUE(catalogue.empty());
    EXPECT_TRUE(driver_.MessageBoxes().empty());
  }

  // The name is pasted into a quoted SQL literal, so a caller must double any quote in it. Rows
  // come in NO_GIS order with columns joined by a bar; a null shows as <null>, an empty text as
  // nothing.
  std::vector<std::string> Definition(const char* feature) {
    return Rows(templatePath_, (std::string("SELECT [FIELD_NAME], [FIELD_PROMPT], [DEFAULT_VALUE], [LIST_VALUES] FROM "
                                            "[KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = '") +
                                feature + "' ORDER BY [NO_GIS]")
                                   .c_str());
  }
  std::vector<std::string> Categories() {
    return Rows(templatePath_, "SELECT [INDEX_CAT_GIS], [CAT_GIS_NAME], [GIS_NAME] FROM [KGIS_CAT]");
  }
};

TEST_F(LinkTableUpdateTest, CatalogueListsEligibleFieldsAndTheKeyChoicesOnlyText) {
  MakeTable(outputPath_, "Parcels",
            {{"PT_ID", dbText},
             {"GIS_KEY", dbText},
             {"Owner", dbText},
             {"NOTES", dbMemo},
             {"AREA", dbDouble},
             {"LOTS", dbLong},
             {"IMAGE_KGIS/PHOTO", dbText},
             {"LABEL/OWNER", dbText},
             {"SURVEYED", dbBoolean},
             {"NAME", dbText}});
  MakeTable(outputPath_, "WELLS", {{"DEPTH", dbDouble}, {"REMARK", dbMemo}});  // no text field: no key choice
  const FieldCatalogue catalogue = Catalogue();
  // The list is flat: a TABLE. entry, then three items for each of its fields, the second being
  // the type: 0 for text and memo, 1 for long, 2 for double. PT_ID, GIS_KEY, the two names with a
  // slash and the Boolean column are left out, and "Owner" comes back upper-cased.
  EXPECT_EQ(
      catalogue,
      (FieldCatalogue{
          "TABLE.PARCELS", "FIELD.OWNER", "0", "0",          "FIELD.NOTES", "0", "0",           "FIELD.AREA",  "2", "0",
          "FIELD.LOTS",    "1",           "0", "FIELD.NAME", "0",           "0", "TABLE.WELLS", "FIELD.DEPTH", "2", "0",
          "FIELD.REMARK",  "0",           "0"}));
  // A memo shares type 0 with text but is no key choice, so NOTES is missing here, and WELLS,
  // having no text field, loses its TABLE. entry too.
  EXPECT_EQ(g_linkTableFields, (std::vector<CString>{"TABLE.PARCELS", "FIELD.OWNER", "FIELD.NAME"}));
}

TEST_F(LinkTableUpdateTest, ATableNeverDefinedBecomesAFeatureFiledUnderMisc) {
  MakeTable(outputPath_, "PARCELS", {{"PT_ID", dbText}, {"OWNER", dbText}, {"AREA", dbDouble}, {"LOTS", dbLong}});
  Update("parcels");
  // The mark before the name carries the column type: none for text, one dot for long, two for
  // double. A new field takes its bare name as prompt and null for default and list. The feature
  // is PARCELS although Update was given "parcels".
  EXPECT_EQ(Definition("PARCELS"), (std::vector<std::string>{"OWNER|OWNER|<null>|<null>", "..AREA|AREA|<null>|<null>",
                                                             ".LOTS|LOTS|<null>|<null>"}));
  EXPECT_EQ(Categories(), (std::vector<std::string>{"1|MISC|PARCELS"}));
  EXPECT_EQ(Rows(templatePath_, "SELECT COUNT(*) FROM [KGIS_LINKS]"), (std::vector<std::string>{"0"}))
      << "KGIS_LINKS is made, and no row is written";

  MakeTable(outputPath_, "WELLS", {{"DEPTH", dbDouble}});
  Update("WELLS");
  EXPECT_EQ(Categories(), (std::vector<std::string>{"1|MISC|PARCELS", "2|MISC|WELLS"})) << "filed last in MISC";
}

TEST_F(LinkTableUpdateTest, AChangedDefinitionKeepsPromptsDefaultsAndListsOfItsFields) {
  MakeTable(outputPath_, "PARCELS", {{"OWNER", dbText}, {"LOTS", dbLong}, {"AREA", dbDouble}, {"ZONE", dbText}});
  AddField("PARCELS", "~OWNER", "Owner's name", "SMITH", "SMITH,JONES");  // required: the mark goes
  AddField("PARCELS", "LOTS", "Number of lots", "1");                     // Char, but the column is a long
  AddField("PARCELS", "..AREA", "Area in m2");                            // matches
  AddField("PARCELS", "SURVEYOR", "Surveyed by", "", "A,B");              // not in the table: stays
  Execute(templatePath_,
          "INSERT INTO [KGIS_CAT] ([INDEX_CAT_GIS], [CAT_GIS_NAME], [GIS_NAME]) VALUES (3, 'LAND', 'PARCELS')");
  Update("PARCELS");
  // Known fields keep their order in the definition, and ZONE, new from the table, is added after
  // them. The bars tell old from new: AREA keeps the empty texts it was stored with, while ZONE
  // gets nulls.
  EXPECT_EQ(Definition("PARCELS"),
            (std::vector<std::string>{"OWNER|Owner's name|SMITH|SMITH,JONES", ".LOTS|Number of lots|1|",
                                      "..AREA|Area in m2||", "SURVEYOR|Surveyed by||A,B", "ZONE|ZONE|<null>|<null>"}));
  EXPECT_EQ(Categories(), (std::vector<std::string>{"3|LAND|PARCELS"})) << "a filed feature stays where it is";
}

TEST_F(LinkTableUpdateTest, AMatchingDefinitionIsNotRewritten) {
  MakeTable(outputPath_, "PARCELS", {{"OWNER", dbText}, {"AREA", dbDouble}});
  AddField("PARCELS", "OWNER", "Owner", "SMITH");
  AddField("PARCELS", "..AREA", "Area");
  // NO_GIS is read along with the name because rows deleted and written again could carry the same
  // names under other numbers.
  const std::vector<std::string> before =
      Rows(templatePath_, "SELECT [NO_GIS], [FIELD_NAME] FROM [KGIS_SMART_PROMPTING] ORDER BY [NO_GIS]");
  Update("PARCELS");
  EXPECT_EQ(Rows(templatePath_, "SELECT [NO_GIS], [FIELD_NAME] FROM [KGIS_SMART_PROMPTING] ORDER BY [NO_GIS]"), before);
  EXPECT_TRUE(Categories().empty()) << "nothing changed, so no category is filed";
}

TEST_F(LinkTableUpdateTest, ATemplateWithoutPromptTableGetsOnlyItsLinksTable) {
  ASSERT_TRUE(dialog_test::MakeDatabase(templatePath_ = PathOf("plain.mdb"), false));
  // SmartPromptArgs holds its own malloc'd copy of the path, which does not follow templatePath_.
  // The old text is released before the new one is stored, or it would leak.
  ReleaseMallocText(SmartPromptArgs.templatePath);
  SmartPromptArgs.templatePath = MallocCopyOrNull(templatePath_.c_str());
  MakeTable(outputPath_, "PARCELS", {{"OWNER", dbText}});
  Update("PARCELS");
  CDaoDatabase database;
  database.Open(templatePath_.c_str());
  EXPECT_EQ(UserTableNames(database), (std::vector<CString>{"KGIS_LINKS"}));
  CDaoTableDef links(&database);
  links.Open("KGIS_LINKS");
  CDaoFieldInfo current;
  // The default value is filled in at the AFX_DAO_ALL_INFO level; with less information asked for,
  // m_strDefaultValue would stay empty.
  links.GetFieldInfo("IS_CURRENT", current, AFX_DAO_ALL_INFO);
  EXPECT_EQ(current.m_strDefaultValue, "NO");
  links.Close();
  database.Close();
}

TEST_F(LinkTableUpdateTest, AQuoteInTheTableNameIsAValueNotSql) {
  MakeTable(outputPath_, "O'NEIL", {{"OWNER", dbText}});
  Update("O'NEIL");
  // The doubled quote is for the literal that Definition builds; the stored name has one quote, as
  // passed to Update.
  EXPECT_EQ(Definition("O''NEIL"), (std::vector<std::string>{"OWNER|OWNER|<null>|<null>"}));
}

}  // namespace

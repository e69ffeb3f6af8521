// Link-command tests: the dialog fixture (document, user folder, key store,
// module resources, scripted driver) with a template and an output database
// in the test's folder, blocks with attributes, and the selection sets of
// operations 4 and 8.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "arx_test/layers.h"
#include "core/dispatch.h"
#include "core/gis_settings.h"
#include "core/link_data.h"
#include "core/module_settings.h"
#include "dao/dao.h"
#include "links/link_audit.h"
#include "../src/link_entities.h"
#include "dialog_fixture.h"
#include "geometry_fixture.h"
#include "prompting_fixture.h"  // the data source SURVEY

using Attributes = std::vector<std::pair<std::string, std::string>>;  // tag, value

using arx_test::MakeLayer;

class LinksFixture : public PromptingFixture {
 protected:
  void SetUp() override {
    PromptingFixture::SetUp();
    ASSERT_TRUE(dialog_test::MakeDatabase(outputPath_, false));
    WriteModuleSetting(templatePath_.c_str(), SETTING_TEMPLATE_MDB);
    WriteModuleSetting(outputPath_.c_str(), SETTING_OUTPUT_DB);
    WriteFile(GpsIni(), "is_database=\ngisoutfile=" + outputPath_ + "\ngismdbfile=" + templatePath_ + "\n");
    arx::SetInputSource(&input_);
  }

  void TearDown() override {
    arx::SetInputSource(nullptr);
    for (long* set : {g_selectionSet, g_auditSelectionSet}) {
      acedSSFree(set);
      set[0] = set[1] = 0;
    }
    PromptingFixture::TearDown();
  }

  // A feature of the template (one field row) and, unless `table` is empty,
  // a table of that name in `output` with text PT_ID and GIS_KEY columns
  // and the records of `ids`.
  void AddFeature(const std::string& feature) { AddField(feature.c_str(), "DEPTH", "Depth"); }
  // `output` is a database file.
  using Columns = std::vector<std::pair<const char*, short>>;
  static void AddTable(const std::string& output, const std::string& table, const std::vector<std::string>& ids,
                       const Columns& columns = {{"PT_ID", dbText}, {"GIS_KEY", dbText}}) {
    MakeTable(output, table.c_str(), columns);
    for (const std::string& id : ids)
      Execute(output, ("INSERT INTO [" + table + "] ([PT_ID]) VALUES (?)").c_str(), {COleVariant(id.c_str())});
  }
  void AddLinkTable(const std::string& table, const std::vector<std::string>& ids) {
    AddFeature(table);
    AddTable(outputPath_, table, ids);
  }

  // A block definition with one attribute definition per tag.
  static void DefineBlock(const std::string& name, const std::vector<std::string>& tags) {
    GroupList begin("BLOCK");
    begin.Text(2, name).Point(10, 0, 0).Short(70, 2);
    ASSERT_EQ(begin.Make(), RTNORM);
    for (const std::string& tag : tags) {
      GroupList definition("ATTDEF");
      definition.Point(10, 0, 0).Real(40, 1.0).Text(1, "").Text(3, tag).Text(2, tag).Short(70, 0);
      ASSERT_EQ(definition.Make(), RTNORM);
    }
    GroupList end("ENDBLK");
    ASSERT_EQ(end.Make(), RTNORM);
  }

  // A reference of the block with its attributes, added to `set`.
  static void InsertBlock(const std::string& name, const Attributes& attributes, ads_name set, ads_name entity,
                          const std::string& layer = "0") {
    GroupList insert("INSERT");
    insert.Text(8, layer).Text(2, name).Point(10, 1, 2, 0);
    if (!attributes.empty()) insert.Short(66, 1);
    ASSERT_EQ(insert.Make(), RTNORM);
    for (const auto& [tag, value] : attributes) {
      GroupList attribute("ATTRIB");
      attribute.Text(8, layer).Point(10, 1, 2, 0).Real(40, 1.0).Text(1, value).Text(2, tag).Short(70, 0);
      ASSERT_EQ(attribute.Make(), RTNORM);
    }
    if (!attributes.empty()) {
      GroupList end("SEQEND");
      end.Text(8, layer);
      ASSERT_EQ(end.Make(), RTNORM);
    }
    ASSERT_EQ(acdbEntLast(entity), RTNORM);
    AddToSet(entity, set);
  }

  static void AddToSet(const ads_name entity, ads_name set) {
    ads_name result;
    if (set[0] == 0) {
      ASSERT_EQ(acedSSAdd(entity, nullptr, set), RTNORM);
    } else {
      ASSERT_EQ(acedSSAdd(entity, set, result), RTNORM);
    }
  }

  static long SetLength(const ads_name set) {
    long length = 0;
    acedSSLength(set, &length);
    return length;
  }

  // Every item after the application name under `application`, as text.
  static std::vector<std::string> DataOf(const ads_name entity, const char* application = GIS_LINK_APPLICATION) {
    resbuf* applications = acutBuildList(RTSTR, application, 0);
    resbuf* definition = acdbEntGetX(entity, applications);
    acutRelRb(applications);
    std::vector<std::string> items;
    bool inside = false;
    for (const resbuf* item = definition; item; item = item->rbnext) {
      if (item->restype == 1001) {
        inside = true;
        continue;
      }
      if (inside && item->resval.rstring && acutValueKind(item->restype) == ResbufValueKind::String)
        items.push_back(item->resval.rstring);
    }
    acutRelRb(definition);
    return items;
  }

  std::vector<std::string> LinkOf(const std::string& feature, const std::string& key) const {
    return {"{", templatePath_, outputPath_, feature, "PT_ID", key, "}"};
  }

  static CString HandleOf(const ads_name entity) {
    resbuf* data = acdbEntGet(entity);
    CString handle;
    for (const resbuf* item = data; item; item = item->rbnext)
      if (item->restype == 5) handle = item->resval.rstring;
    acutRelRb(data);
    return handle;
  }

  // A point in the drawing, kept for the test's life.
  ads_name& MakePoint() {
    points_.emplace_back();
    ads_name& entity = points_.back().name;
    GroupList point("POINT");
    point.Point(10, 1, 1);
    EXPECT_EQ(point.Make(), RTNORM);
    acdbEntLast(entity);
    return entity;
  }

  // Operation 8 on its set, every scripted step and answer used.
  void RunAudit() {
    AuditGisLinks();
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    EXPECT_EQ(driver_.PendingSteps(), 0u);
    EXPECT_EQ(input_.Pending(), 0u);
  }

  std::string gonePath() const { return PathOf("gone.mdb"); }

  arx::QueuedInput input_;

 private:
  struct Point {
    ads_name name = {0, 0};
  };
  std::deque<Point> points_;  // references to its items stay valid
};

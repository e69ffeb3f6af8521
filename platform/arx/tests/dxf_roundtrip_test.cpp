/*
 * Writes drawings to DXF files, reads them back and compares entity lists, file text, error
 * messages and what ezdxf sees. The usual path is to make entities or load a prepared file, then
 * save and reload the drawing and compare its description, one string per entity, with the one
 * taken before. Reloading replaces the fixture's database and makes the new one current, so entity
 * names held from before are no longer usable and handles have to be kept as text. Malformed input
 * is read straight into the fixture's database, which must come out unchanged.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "db_fixture.h"
#include "run_program.h"

namespace {

std::string DataFile(const char* name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/data/" + name;
}

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "/dxf_" + std::to_string(getpid()) + "_" + name;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every entity of model space, with its sub-entities, as entget lists.
std::vector<std::string> Describe() {
  std::vector<std::string> out;
  ads_name e;
  for (int rc = acdbEntNext(nullptr, e); rc == RTNORM; rc = acdbEntNext(e, e)) {
    // The "*" asks for the extended data of all applications, so it takes part in the comparisons.
    RbList apps(acutBuildList(RTSTR, "*", 0));
    RbList data(acdbEntGetX(e, apps.get()));
    std::ostringstream line;
    for (const resbuf* rb = data.get(); rb; rb = rb->rbnext) {
      line << rb->restype << "=";
      switch (acutValueKind(rb->restype)) {
        case ResbufValueKind::String: line << rb->resval.rstring; break;
        // The stream's default precision shows six significant digits, so 1.23456789 becomes
        // 1.23457 and comparisons hold to that precision.
        case ResbufValueKind::Real: line << rb->resval.rreal; break;
        case ResbufValueKind::Point:
          line << rb->resval.rpoint[0] << "," << rb->resval.rpoint[1] << "," << rb->resval.rpoint[2];
          break;
        case ResbufValueKind::Short: line << rb->resval.rint; break;
        case ResbufValueKind::Long: line << rb->resval.rlong; break;
        // Group -1 is the entity's own name, which belongs to one database in memory; 0 keeps it
        // from making a reloaded drawing look different.
        case ResbufValueKind::Name: line << (rb->restype == -1 ? 0 : rb->resval.rlname[0]); break;
        default: break;
      }
      line << ";";
    }
    out.push_back(line.str());
  }
  return out;
}

class DxfFiles : public DrawingTest {
 protected:
  void TearDown() override {
    for (const auto& path : written_) std::remove(path.c_str());
    DrawingTest::TearDown();
  }

  std::string Save(const std::string& name) {
    std::string path = TempPath(name);
    std::string error;
    // A failed write is recorded without stopping, so the path is returned and listed for removal
    // either way.
    EXPECT_TRUE(db_->writeDxf(path, &error)) << error;
    written_.push_back(path);
    return path;
  }

  void Reload(const std::string& path) {
    // Reading into a separate database leaves db_ and the current database as they are when the
    // read fails; the assertion then ends only this method, and the test goes on with the old
    // drawing.
    auto fresh = std::make_unique<AcDbDatabase>(false);
    std::string error;
    ASSERT_TRUE(fresh->readDxf(path, &error)) << error;
    // The assignment destroys the old database, so the new one has to be made current right after
    // it, before any entity call.
    db_ = std::move(fresh);
    arx::SetCurrentDatabase(db_.get());
  }

  // One of every entity kind, each with extended data.
  void MakeEveryKind() {
    // The application has to be registered and block PT defined before entities refer to them.
    ASSERT_EQ(acdbRegApp("KGIS_GIS_2000"), RTNORM);
    DefinePointBlock();
    ads_point a{1.25, 2.5, 0}, b{10, 20, 0}, c{3, 4, 5};
    // Hooks the -3 list to the last group of list and returns the same head, so whoever owns that
    // head owns the added groups too. The key, "1" to "9", tells the entities apart in later
    // checks.
    auto withLink = [](resbuf* list, const char* key) {
      resbuf* tail = list;
      while (tail->rbnext) tail = tail->rbnext;
      tail->rbnext = acutBuildList(-3, 1001, "KGIS_GIS_2000", 1002, "{", 1000, "C:\\data\\t.mdb", 1000, "ODBC;DSN=x",
                                   1000, "TREES", 1000, "PT_ID", 1000, key, 1002, "}", 0);
      return list;
    };
    ads_name e;
    Make(withLink(acutBuildList(RTDXF0, "LINE", 8, "ROADS", 62, 1, 10, a, 11, b, 0), "1"), e);
    Make(withLink(acutBuildList(RTDXF0, "POINT", 8, "PTS", 10, c, 0), "2"), e);
    Make(withLink(acutBuildList(RTDXF0, "CIRCLE", 10, a, 40, 2.0, 0), "3"), e);
    Make(withLink(acutBuildList(RTDXF0, "ARC", 10, a, 40, 2.0, 50, 0.5, 51, 3.0, 0), "4"), e);
    Make(withLink(acutBuildList(RTDXF0, "TEXT", 8, "NAMES", 10, a, 40, 2.5, 1, "Main St \xC3\xA9", 50, 0.3, 0), "5"),
         e);
    Make(withLink(acutBuildList(RTDXF0, "MTEXT", 10, a, 40, 2.5, 1, "two\\Plines", 71, 1, 0), "6"), e);
    Make(withLink(acutBuildList(RTDXF0, "LWPOLYLINE", 8, "PARCELS", 38, 5.0, 70, 1, 10, a, 42, 1.0, 10, b, 10, c, 0),
                  "7"),
         e);
    // A POLYLINE is made in several calls: the header, each vertex, then SEQEND to finish it. Bit
    // 8 of group 70 makes it 3D, and the vertices carry 32 to match.
    RbList polyline(withLink(acutBuildList(RTDXF0, "POLYLINE", 8, "PIPES", 66, 1, 70, 8, 0), "8"));
    ASSERT_EQ(acdbEntMake(polyline.get()), RTNORM);
    for (auto* p : {&a, &b, &c}) {
      RbList vertex(acutBuildList(RTDXF0, "VERTEX", 8, "PIPES", 10, *p, 70, 32, 0));
      ASSERT_EQ(acdbEntMake(vertex.get()), RTNORM);
    }
    RbList end(acutBuildList(RTDXF0, "SEQEND", 0));
    ASSERT_EQ(acdbEntMake(end.get()), RTNORM);
    RbList polyline2d(acutBuildList(RTDXF0, "POLYLINE", 8, "PIPES", 66, 1, 70, 1, 0));
    ASSERT_EQ(acdbEntMake(polyline2d.get()), RTNORM);
    for (auto* p : {&a, &b}) {
      RbList vertex(acutBuildList(RTDXF0, "VERTEX", 10, *p, 42, 0.5, 0));
      ASSERT_EQ(acdbEntMake(vertex.get()), RTNORM);
    }
    ASSERT_EQ(acdbEntMake(end.get()), RTNORM);
    // Group 66 set to 1 announces attributes, so the two ATTRIB entities and a SEQEND have to
    // follow.
    RbList insert(withLink(acutBuildList(RTDXF0, "INSERT", 8, "PTS", 2, "PT", 10, b, 50, 0.5, 66, 1, 0), "9"));
    ASSERT_EQ(acdbEntMake(insert.get()), RTNORM);
    for (const char* tag : {"TAG1", "TAG2"}) {
      RbList attribute(acutBuildList(RTDXF0, "ATTRIB", 8, "PTS", 10, b, 40, 1.0, 1, "value of", 2, tag, 70, 0, 0));
      ASSERT_EQ(acdbEntMake(attribute.get()), RTNORM);
    }
    ASSERT_EQ(acdbEntMake(end.get()), RTNORM);
  }

  std::vector<std::string> written_;
};

TEST_F(DxfFiles, EveryKindWithExtendedDataSurvivesARoundTrip) {
  MakeEveryKind();
  std::vector<std::string> before = Describe();
  // Seven single entities, five for the 3D polyline (header, three vertices, SEQEND), four for the
  // 2D one and four for the insert make 20.
  ASSERT_EQ(before.size(), 20u);
  std::string first = Save("every.dxf");
  Reload(first);
  std::vector<std::string> after = Describe();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
  RbList block(acdbTblSearch("BLOCK", "PT", 0));
  ASSERT_TRUE(block);
  // Bit 2 of a block's group 70 says that it has attribute definitions.
  EXPECT_EQ(FindGroup(block.get(), 70)->resval.rint & 2, 2);
  std::string second = Save("every2.dxf");
  EXPECT_EQ(ReadAll(first), ReadAll(second)) << "a second save writes the same file";
  // new entities after reading get handles the file did not use
  ads_point p{0, 0, 0};
  ads_name made;
  Make(acutBuildList(RTDXF0, "POINT", 10, p, 0), made);
  RbList data = Get(made);
  // The trailing semicolon makes the whole handle match, so 1A is not found in 1A3.
  for (const auto& entity : before) EXPECT_EQ(entity.find("5=" + TextGroup(data.get(), 5) + ";"), std::string::npos);
}

TEST_F(DxfFiles, DeletedEntitiesAreNotWritten) {
  DefinePointBlock();
  ads_point a{1, 1, 0};
  ads_name insert, line;
  MakePointInsert(a, "1", "2", insert);
  Make(acutBuildList(RTDXF0, "LINE", 10, a, 11, a, 0), line);
  // Taken as text, because the name in insert does not outlive the database that Reload replaces.
  std::string handle = TextGroup(Get(insert).get(), 5);
  ASSERT_EQ(acdbEntDel(insert), RTNORM);
  Reload(Save("deleted.dxf"));
  std::vector<std::string> entities = Describe();
  ASSERT_EQ(entities.size(), 1u) << "the insert went with its attributes";
  EXPECT_NE(entities[0].find("0=LINE;"), std::string::npos);
  ads_name gone;
  EXPECT_NE(acdbHandEnt(handle.c_str(), gone), RTNORM);
  ads_name made;
  Make(acutBuildList(RTDXF0, "POINT", 10, a, 0), made);
  EXPECT_NE(TextGroup(Get(made).get(), 5), handle) << "a deleted entity's handle is not given again";
}

TEST_F(DxfFiles, SavedDrawingOpensInEzdxfWithItsExtendedData) {
  if (!HaveEzdxf()) GTEST_SKIP() << "/usr/bin/python3 has no ezdxf";
  MakeEveryKind();
  std::string path = Save("ezdxf.dxf");
  // Prints the number of audit errors, one line for each model space entity with type, layer,
  // extended data and an extra that depends on the type, and at last the tags of the block's
  // ATTDEFs. Vertices and attributes appear under their parent, so the 20 entities made give ten
  // lines.
  const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print('errors', len(auditor.errors))
for e in doc.modelspace():
    link = e.get_xdata('KGIS_GIS_2000') if e.has_xdata('KGIS_GIS_2000') else []
    extra = ''
    if e.dxftype() == 'INSERT':
        extra = ','.join(a.dxf.tag + '=' + a.dxf.text for a in e.attribs)
    elif e.dxftype() == 'POLYLINE':
        extra = str(len(e.vertices)) + ('3d' if e.is_3d_polyline else '2d')
    elif e.dxftype() == 'LWPOLYLINE':
        extra = str(len(e)) + ' ' + str(e.dxf.elevation)
    elif e.dxftype() == 'TEXT':
        extra = e.dxf.text
    print(e.dxftype(), e.dxf.layer, '|'.join(str(v) for c, v in link), extra)
print('PT', [a.dxf.tag for a in doc.blocks.get('PT').query('ATTDEF')])
)";
  int status = 0;
  std::string out = RunProgram({"/usr/bin/python3", "-c", script, path}, &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  const std::string link = "{|C:\\data\\t.mdb|ODBC;DSN=x|TREES|PT_ID|";
  // "33d" is three vertices followed by "3d", and "22d" is two followed by "2d". The second
  // polyline was made without a link, which leaves two spaces after its layer. Entities made
  // without group 8 are on layer 0, and "3 5.0" is the point count and the elevation from group
  // 38.
  EXPECT_EQ(out,
            "errors 0\n"
            "LINE ROADS " +
                link +
                "1|} \n"
                "POINT PTS " +
                link +
                "2|} \n"
                "CIRCLE 0 " +
                link +
                "3|} \n"
                "ARC 0 " +
                link +
                "4|} \n"
                "TEXT NAMES " +
                link +
                "5|} Main St \xC3\xA9\n"
                "MTEXT 0 " +
                link +
                "6|} \n"
                "LWPOLYLINE PARCELS " +
                link +
                "7|} 3 5.0\n"
                "POLYLINE PIPES " +
                link +
                "8|} 33d\n"
                "POLYLINE PIPES  22d\n"
                "INSERT PTS " +
                link +
                "9|} TAG1=value of,TAG2=value of\n"
                "PT ['TAG1', 'TAG2']\n");
}

TEST_F(DxfFiles, NewEmptyDrawingIsAcceptedByEzdxf) {
  if (!HaveEzdxf()) GTEST_SKIP() << "/usr/bin/python3 has no ezdxf";
  std::string path = Save("empty.dxf");
  int status = 0;
  std::string out = RunProgram(
      {"/usr/bin/python3", "-c",
       "import sys, ezdxf\n"
       "d = ezdxf.readfile(sys.argv[1])\n"
       "print(len(d.audit().errors), d.layers.has_entry('0'), len(d.modelspace()), sorted(d.layouts.names()))",
       path},
      &status);
  EXPECT_EQ(out, "0 True 0 ['Layout1', 'Model']\n");
}

TEST_F(DxfFiles, UnknownEntitiesObjectsAndSectionsAreKept) {
  Reload(DataFile("dxf_unknown_parts.dxf"));
  std::vector<std::string> entities = Describe();
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_NE(entities[0].find("8=Caf\xC3\xA9;"), std::string::npos) << "\\U+ escapes become UTF-8";
  EXPECT_NE(entities[0].find("1000=t\xC3\xBCr;"), std::string::npos);
  EXPECT_NE(entities[1].find("0=ACME_GADGET;"), std::string::npos);
  RbList layer(acdbTblSearch("LAYER", "Caf\xC3\xA9", 0));
  ASSERT_TRUE(layer) << "code-page text becomes UTF-8";
  // A negative colour number marks a layer as switched off, so the sign has to survive too.
  EXPECT_EQ(FindGroup(layer.get(), 62)->resval.rint, -3);
  // Objects and extra sections are no model space entities and Describe does not show them, so the
  // saved text is searched instead. The last string points with group 350 to handle 50, the one
  // ACME_RECORD has above it, so handles must stay as read.
  std::string saved = ReadAll(Save("unknown.dxf"));
  for (const char* kept :
       {"ACME_GADGET\n  5\n41\n",
        "AcDbAcmeGadget\n 10\n1.5\n 20\n2.5\n 30\n0.0\n  1\nkeep me\n 90\n12345\n310\nDEADBEEF\n",
        "ACME_RECORD\n  5\n50\n330\nC\n100\nAcDbAcmeRecord\n  1\nopaque\n 40\n0.125\n",
        "  2\nACMEDATA\n  0\nACMEROW\n  1\nrow one\n  0\nENDSEC\n", "ACDBPLACEHOLDER", "  3\nACME_DATA\n350\n50\n"})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept;
}

TEST_F(DxfFiles, PlainEntitiesFileGetsTablesAndSubclassMarkers) {
  Reload(DataFile("dxf_plain_entities.dxf"));
  std::vector<std::string> entities = Describe();
  // Describe counts sub-entities: the seven are the three entities ezdxf lists below and four
  // parts of the polyline.
  ASSERT_EQ(entities.size(), 7u);
  EXPECT_NE(entities[0].find("100=AcDbLine;"), std::string::npos);
  EXPECT_NE(entities[2].find("100=AcDb2dPolyline;"), std::string::npos);
  EXPECT_TRUE(RbList(acdbTblSearch("LAYER", "ROADS", 0)));
  EXPECT_TRUE(RbList(acdbTblSearch("LAYER", "0", 0)));
  if (!HaveEzdxf()) return;
  std::string path = Save("plain.dxf");
  int status = 0;
  std::string out =
      RunProgram({"/usr/bin/python3", "-c",
                  "import sys, ezdxf\nd = ezdxf.readfile(sys.argv[1])\n"
                  "print(len(d.audit().errors), [e.dxftype() + ':' + e.dxf.layer for e in d.modelspace()])",
                  path},
                 &status);
  EXPECT_EQ(out, "0 ['LINE:ROADS', 'TEXT:NAMES', 'POLYLINE:ROADS']\n");
}

TEST_F(DxfFiles, OldStyleTablesAndBlocksGetMarkersAndOwners) {
  Reload(DataFile("dxf_r12_tables.dxf"));
  std::string saved = ReadAll(Save("r12.dxf"));
  // The table gets a handle right after its name, and markers stand ahead of the groups they
  // introduce, as 100 AcDbLayerTableRecord does before the name OFF.
  for (const char* wanted :
       {"  0\nTABLE\n  2\nLAYER\n  5\n", "100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\nOFF\n",
        "100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\nB1\n", "100\nAcDbBlockEnd\n",
        "100\nAcDbAttributeDefinition\n", "100\nAcDbAttribute\n"})
    EXPECT_NE(saved.find(wanted), std::string::npos) << wanted;
  RbList block(acdbTblSearch("BLOCK", "B1", 0));
  ASSERT_TRUE(block);
  // Group -2 names the block's first entity, so the block was not read as empty.
  EXPECT_NE(FindGroup(block.get(), -2), nullptr);
  if (!HaveEzdxf()) return;
  int status = 0;
  std::string out = RunProgram(
      {"/usr/bin/python3", "-c",
       "import sys, ezdxf\nd = ezdxf.readfile(sys.argv[1])\na = d.audit()\n"
       "print(len(a.errors), len(a.fixes), [x.dxf.tag + '=' + x.dxf.text for x in d.modelspace()[0].attribs])",
       written_.back()},
      &status);
  // The second 0 counts the repairs ezdxf made, so the file needed none.
  EXPECT_EQ(out, "0 0 ['T=v']\n");
}

TEST_F(DxfFiles, ControlCharactersAndUnicodeInTexts) {
  ASSERT_EQ(acdbRegApp("APP"), RTNORM);
  ads_point p{0, 0, 0};
  ads_name e;
  Make(acutBuildList(RTDXF0, "TEXT", 10, p, 40, 1.0, 1, "line one\nline two\t\xE2\x82\xAC", -3, 1001, "APP", 1000,
                     "\xCE\xB1\xCE\xB2", 0),
       e);
  std::vector<std::string> before = Describe();
  std::string path = Save("control.dxf");
  // DXF puts each value on one line, so a raw newline in a text would make its second half read as
  // a group code.
  EXPECT_EQ(ReadAll(path).find("line one\nline two"), std::string::npos) << "a text never breaks a line";
  Reload(path);
  EXPECT_EQ(Describe(), before);
}

// Values at the edges of the sizes the drawing keeps them in: integers of
// one, four and eight bytes, texts whose length needs one or more bytes, a
// flat point with a height, common subclass markers beside unknown ones.
TEST_F(DxfFiles, ValuesAtTheEdgesOfTheirStoredSizesSurvive) {
  ASSERT_EQ(acdbRegApp("APP"), RTNORM);
  ads_point p{0.5, -0.25, 7};
  std::string long127(127, 'a'), long128(128, 'b'), long20000(20000, 'c');
  // Pairs just inside and outside the range of a signed byte, then the first values beyond 32 bits
  // on either side, then one near the 64-bit limit.
  for (long value : {-129L, -128L, 127L, 128L, -2147483649L, 2147483648L, 9000000000000000000L}) {
    SCOPED_TRACE(value);
    ads_name e;
    Make(acutBuildList(RTDXF0, "POINT", 10, p, -3, 1001, "APP", 1071, value, 1000, "", 1000, long127.c_str(), 1000,
                       long128.c_str(), 1000, long20000.c_str(), 1000, "AcDbEntity", 1010, p, 0),
         e);
  }
  ads_point flat{3, 4, 0};
  ads_name polyline;
  Make(acutBuildList(RTDXF0, "LWPOLYLINE", 38, 2.5, 10, flat, 10, p, 42, 0.5, 0), polyline);
  std::vector<std::string> before = Describe();
  ASSERT_EQ(before.size(), 8u);
  for (size_t i = 0; i < 7; ++i) {
    // Same order as the loop above, since before[i] is the point made in round i; a value added
    // there belongs here too.
    const char* value[] = {"-129", "-128", "127", "128", "-2147483649", "2147483648", "9000000000000000000"};
    EXPECT_NE(before[i].find("1071=" + std::string(value[i]) + ";1000=;1000=" + long127 + ";1000=" + long128 +
                             ";1000=" + long20000 + ";1000=AcDbEntity;1010=0.5,-0.25,7;"),
              std::string::npos)
        << i;
  }
  // The height 7 of p is not kept in a vertex; the polyline has one elevation, group 38, and each
  // vertex shows z as 0.
  EXPECT_NE(before[7].find("10=3,4,0;10=0.5,-0.25,0;42=0.5;"), std::string::npos) << before[7];
  Reload(Save("edges.dxf"));
  EXPECT_EQ(Describe(), before);
}

// One input and the one-based line its error must name. The field why also becomes the test's
// name, so it has to stay unique.
struct MalformedCase {
  const char* why;
  const char* text;
  int line;
};

class MalformedDxf : public DxfFiles, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedDxf, IsRefusedWithItsLineAndLeavesTheDrawingAlone) {
  ads_point p{1, 1, 0};
  ads_name e;
  Make(acutBuildList(RTDXF0, "POINT", 10, p, 0), e);
  std::vector<std::string> before = Describe();
  std::string path = TempPath("bad.dxf");
  written_.push_back(path);
  std::ofstream(path) << GetParam().text;
  std::string error;
  // Reads straight into db_, not through Reload, because a refused file must leave the drawing
  // that is already there.
  EXPECT_FALSE(db_->readDxf(path, &error));
  EXPECT_NE(error.find("line " + std::to_string(GetParam().line) + ":"), std::string::npos) << error;
  EXPECT_EQ(Describe(), before);
  ads_name last;
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  EXPECT_EQ(last[0], e[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDxf,
    ::testing::Values(
        MalformedCase{"code is not a number", "0\nSECTION\n2\nENTITIES\nxx\nLINE\n", 5},
        MalformedCase{"value missing at the end", "0\nSECTION\n2\nENTITIES\n0\n", 5},
        MalformedCase{"bad real", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1.5abc\n20\n0\n", 8},
        MalformedCase{"y missing", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n30\n0\n", 9},
        MalformedCase{"integer beyond 64 bits", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n70\n12345678901234567890\n", 8},
        MalformedCase{"real beyond 64 bits", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n90\n1e30\n", 8},
        MalformedCase{"16-bit group out of range", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n62\n70000\n", 8},
        MalformedCase{"not a section", "0\nLINE\n", 1},
        MalformedCase{"table without ENDTAB", "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nENDSEC\n", 9},
        MalformedCase{"vertex outside a polyline", "0\nSECTION\n2\nENTITIES\n0\nVERTEX\n10\n0\n20\n0\n", 5},
        MalformedCase{"insert without SEQEND",
                      "0\nSECTION\n2\nENTITIES\n0\nINSERT\n66\n1\n2\nB\n0\nATTRIB\n0\nLINE\n0\nENDSEC\n", 13},
        MalformedCase{"section never ends", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n0\n20\n0\n", 10},
        MalformedCase{"bad integer", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n62\nred\n", 8},
        MalformedCase{"binary file", "Binary DXF\r\n\x1a", 1}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "bad real" becomes bad_real.
      // The cast is needed because isalnum is undefined for negative char values.
      std::string name;
      for (const char* c = info.param.why; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// What other writers put where the format wants something else: a name in
// a pointer group, a handle that is none or is used twice, header variables
// after the header's ENDSEC. The file reads, and saves with them as they came.
TEST_F(DxfFiles, LooseGroupsOfOtherWritersAreKept) {
  std::string path = TempPath("loose.dxf");
  written_.push_back(path);
  std::ofstream(path)
      << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n9\n$TEXTSIZE\n40\n3.5\n"
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nDIMSTYLE\n5\nA\n70\n1\n0\nDIMSTYLE\n105\n1F\n2\nSURVEY\n70\n0\n"
         "340\nStandard\n0\nENDTAB\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n0\nPOINT\n5\nA1\n8\n0\n10\n0\n20\n0\n0\nPOINT\n5\nA1\n8\n0\n10\n1\n20\n1\n"
         "0\nPOINT\n5\nnot-a-handle\n8\n0\n10\n2\n20\n2\n0\nENDSEC\n0\nEOF\n";
  Reload(path);
  EXPECT_EQ(Describe().size(), 3u);
  std::string saved = Save("loose-saved.dxf");
  std::string text = ReadAll(saved);
  EXPECT_NE(text.find("340\nStandard\n"), std::string::npos);
  // end is the first ENDSEC after HEADER, so the check proves that $TEXTSIZE moved into the
  // section it came after in the input.
  size_t header = text.find("HEADER"), end = text.find("ENDSEC", header);
  size_t size = text.find("$TEXTSIZE");
  EXPECT_TRUE(size > header && size < end) << "the variable goes into the header";
  EXPECT_EQ(text.find("not-a-handle"), std::string::npos);
  Reload(saved);
  EXPECT_EQ(Describe().size(), 3u);
  std::vector<std::string> handles;
  ads_name e;
  for (int rc = acdbEntNext(nullptr, e); rc == RTNORM; rc = acdbEntNext(e, e)) {
    RbList data(acdbEntGet(e));
    handles.push_back(FindGroup(data.get(), 5)->resval.rstring);
  }
  // The first point to use A1 keeps it; the second one, and the one with no valid handle, get new
  // ones.
  EXPECT_EQ(handles[0], "A1");
  EXPECT_NE(handles[1], "A1");
  EXPECT_NE(handles[2], handles[1]);
}

// The save replaces the drawing safely: a link planted where the temporary
// file used to be is not followed, and the drawing keeps its permissions.
TEST_F(DxfFiles, ASaveFollowsNoPlantedLinkAndKeepsTheDrawingsMode) {
  std::string path = Save("private.dxf");
  std::string victim = TempPath("victim");
  written_.push_back(victim);
  std::ofstream(victim) << "precious";
  // Writing through the link would replace the text of victim, which is checked after the second
  // save.
  ASSERT_EQ(symlink(victim.c_str(), (path + ".tmp~").c_str()), 0);
  written_.push_back(path + ".tmp~");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ads_point p{1, 1, 0};
  ads_name e;
  Make(acutBuildList(RTDXF0, "POINT", 10, p, 0), e);
  Save("private.dxf");
  EXPECT_EQ(ReadAll(victim), "precious");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  Reload(path);
  EXPECT_EQ(Describe().size(), 1u);
}

TEST_F(DxfFiles, InsertFlaggedWithAttributesThatNeverFollow) {
  std::string path = TempPath("flagged.dxf");
  written_.push_back(path);
  // LINE follows the INSERT at once, with no ATTRIB between. This reads, with group 66 turned to
  // 0, while an ATTRIB without a closing SEQEND is refused in the malformed cases.
  std::ofstream(path) << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n0\nENDBLK\n0\nENDSEC\n"
                         "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n66\n1\n10\n0\n20\n0\n30\n0\n"
                         "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n0\nENDSEC\n0\nEOF\n";
  Reload(path);
  std::vector<std::string> entities = Describe();
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_NE(entities[0].find("66=0;"), std::string::npos);
  EXPECT_NE(entities[1].find("0=LINE;"), std::string::npos);
}

TEST_F(DxfFiles, MissingFileIsAClearError) {
  std::string error;
  EXPECT_FALSE(db_->readDxf("/nonexistent/x.dxf", &error));
  EXPECT_NE(error.find("/nonexistent/x.dxf"), std::string::npos);
  error.clear();
  EXPECT_FALSE(db_->readDxf(::testing::TempDir(), &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  EXPECT_FALSE(db_->writeDxf("/nonexistent/dir/x.dxf", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace

// Files are read a piece at a time: drawings of several megabytes, whose
// complex entities, texts and points straddle the pieces, read back whole.
TEST_F(DxfFiles, LargeDrawingReadsBackWhole) {
  ASSERT_EQ(acdbRegApp("KGIS_GIS_2000"), RTNORM);
  DefinePointBlock();
  for (int i = 0; i < 6000; ++i) {
    ads_point at{i * 1.5, i * 0.25, i * 0.001};
    std::string number = std::to_string(i), description = "a description long enough to be kept apart " + number;
    ads_name insert;
    MakePointInsert(at, number.c_str(), description.c_str(), insert, i % 2 ? "EVEN" : "ODD");
    RbList link(acutBuildList(-3, 1001, "KGIS_GIS_2000", 1000, number.c_str(), 0));
    RbList data(acdbEntGet(insert));
    resbuf* tail = data.get();
    while (tail->rbnext) tail = tail->rbnext;
    // release gives the groups up to data's list, which keeps them from being freed twice.
    tail->rbnext = link.release();
    ASSERT_EQ(acdbEntMod(data.get()), RTNORM);
  }
  std::vector<std::string> before = Describe();
  std::string path = Save("large.dxf");
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // 3 << 20 is 3145728 bytes, about 524 for each of the 6000 inserts; a smaller file might not be
  // split into enough pieces to test the reading.
  ASSERT_GT(status.st_size, 3 << 20);
  Reload(path);
  EXPECT_EQ(Describe(), before);
}

// Line numbers of errors count every line before, in any piece, with either
// line ending.
TEST_F(DxfFiles, ErrorFarIntoALargeFileNamesItsLine) {
  for (const char* end : {"\n", "\r\n"}) {
    std::string path = TempPath("far.dxf");
    written_.push_back(path);
    // Binary mode writes \n and \r\n as given, and opening the path again empties the file of the
    // first round.
    std::ofstream out(path, std::ios::binary);
    out << "0" << end << "SECTION" << end << "2" << end << "ENTITIES" << end;
    const int points = 100000;
    for (int i = 0; i < points; ++i)
      out << "0" << end << "POINT" << end << "8" << end << "0" << end << "10" << end << i << ".5" << end << "20" << end
          << "2.0" << end;
    out << "40" << end << "not a number" << end << "0" << end << "ENDSEC" << end << "0" << end << "EOF" << end;
    // Closed by hand, or the end of the text could still be in the stream's buffer when readDxf
    // runs.
    out.close();
    std::string error;
    EXPECT_FALSE(db_->readDxf(path, &error));
    // Four lines open the section, each point takes eight, and the bad value is the second line
    // after them: 4 + 800000 + 2 = 800006.
    EXPECT_NE(error.find("line " + std::to_string(4 + points * 8 + 2) + ":"), std::string::npos) << error;
  }
}

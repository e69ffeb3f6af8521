/*
 * Checks the link that ties a drawing entity to its database record, held as extended data under
 * the link application. The first tests work on resbuf lists alone through BuildGisLinkData; the
 * later ones write to and read from entities in a document. Describe turns a list into one line of
 * text, so a whole layout is compared at once. Many tests also compare the count of live
 * allocations before and after, which shows that each list is released exactly once.
 */
#include <cstdio>

#include "core/link_data.h"
#include "host_fixture.h"

namespace {

// The order is the order of storage in the link, and the tests rely on it.
const char* const VALUES[GIS_LINK_TEXT_COUNT] = {"/t.mdb", "/o.mdb", "TREE", "PT_ID", "17"};

// Text and short items show their value; others show only their type code, so 1070 with 3 becomes
// "1070:3".
std::string Describe(const resbuf* list) {
  std::string text;
  char number[32];
  for (; list; list = list->rbnext) {
    if (!text.empty()) text += ' ';
    std::snprintf(number, sizeof number, "%d:", list->restype);
    text += number;
    if (acutValueKind(list->restype) == ResbufValueKind::String) text += list->resval.rstring;
    else if (acutValueKind(list->restype) == ResbufValueKind::Short) text += std::to_string(list->resval.rint);
  }
  return text;
}

// Eight items: the application name, an opening brace, the five texts and a closing brace.
constexpr const char* NEW_LINK =
    "1001:KGIS_GIS_2000 1002:{ 1000:/t.mdb 1000:/o.mdb 1000:TREE 1000:PT_ID 1000:17 1002:}";

class LinkData : public HostFixture {
 protected:
  // A line entity, with the given extended data (application items included).
  void MakeLine(ads_name entity, resbuf* extendedData = nullptr) {
    ads_point start = {0, 0, 0};
    ads_point end = {10, 0, 0};
    resbuf* groups = acutBuildList(8, "0", 10, start, 11, end, 0);
    if (extendedData) {
      // Extended data is accepted only under a registered application name, so this comes before
      // the entity is made.
      acdbRegApp(GIS_LINK_APPLICATION);
      resbuf* tail = groups;
      while (tail->rbnext) tail = tail->rbnext;
      // The -3 item marks where extended data begins. Joining everything into one chain lets
      // MakeEntity release it all with a single call.
      tail->rbnext = acutNewRb(-3);
      tail->rbnext->rbnext = extendedData;
    }
    ASSERT_EQ(MakeEntity("LINE", groups, entity), RTNORM);
  }

  static resbuf* LinkWithTexts(int count) {
    resbuf* data = acutBuildList(1001, GIS_LINK_APPLICATION, 1002, "{", 0);
    resbuf* tail = data->rbnext;
    // The assignment runs from right to left: the new item is linked behind the tail and then
    // becomes the tail. The texts are "old0", "old1" and so on; a count of 0 leaves only the
    // braces.
    for (int i = 0; i < count; ++i) tail = tail->rbnext = acutBuildList(1000, ("old" + std::to_string(i)).c_str(), 0);
    tail->rbnext = acutBuildList(1002, "}", 0);
    return data;
  }
};

}  // namespace

TEST(GisLinkData, ANewLinkHasTheEightItems) {
  long before = arx::LiveAllocationCount();
  resbuf* data = BuildGisLinkData(nullptr, VALUES);
  EXPECT_EQ(Describe(data), NEW_LINK);
  acutRelRb(data);
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST(GisLinkData, AnExistingLinkIsUpdatedInPlace) {
  long before = arx::LiveAllocationCount();
  // Five texts to be replaced, then one more text and a short that must survive the update.
  resbuf* existing = acutBuildList(1001, GIS_LINK_APPLICATION, 1002, "{", 1000, "a", 1000, "b", 1000, "c", 1000, "d",
                                   1000, "e", 1000, "extra", 1070, 3, 1002, "}", 0);
  // The first text is far longer than the "a" it replaces, so it cannot fit in the old item's
  // storage.
  const char* const longer[GIS_LINK_TEXT_COUNT] = {"/a much longer template path than before.mdb", "/o.mdb", "TREE",
                                                   "PT_ID", "17"};
  resbuf* data = BuildGisLinkData(existing, longer);
  // The same list comes back, so it is released once, through `data`.
  EXPECT_EQ(data, existing);
  EXPECT_EQ(Describe(data),
            "1001:KGIS_GIS_2000 1002:{ 1000:/a much longer template path than before.mdb 1000:/o.mdb 1000:TREE "
            "1000:PT_ID 1000:17 1000:extra 1070:3 1002:}");
  acutRelRb(data);
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST(GisLinkData, FewerThanFiveTextsAreReplacedWhole) {
  long before = arx::LiveAllocationCount();
  // The second list has five texts, yet no braces and a 1070 item after the second text, and it is
  // replaced like the shorter ones.
  for (resbuf* existing :
       {acutBuildList(1001, GIS_LINK_APPLICATION, 1002, "{", 1000, "a", 1000, "b", 1000, "c", 1002, "}", 0),
        acutBuildList(1001, GIS_LINK_APPLICATION, 1000, "a", 1000, "b", 1070, 1, 1000, "c", 1000, "d", 1000, "e", 0),
        acutBuildList(1001, GIS_LINK_APPLICATION, 1070, 1, 0)}) {
    resbuf* data = BuildGisLinkData(existing, VALUES);
    EXPECT_EQ(Describe(data), NEW_LINK);
    // Only the result is released here. The count matches at the end only if the replaced list was
    // released by the call or reused in it.
    acutRelRb(data);
  }
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST_F(LinkData, HasGisXDataNeedsFiveTexts) {
  struct Case {
    int texts;
    // The limit lies between 4 and 5 texts; more than five still counts as a link.
    int expected;
  } cases[] = {{0, RTERROR}, {4, RTERROR}, {5, RTNORM}, {6, RTNORM}};
  for (const auto& c : cases) {
    ads_name entity;
    MakeLine(entity, LinkWithTexts(c.texts));
    // Taken after the entity is made, since the entity may hold allocations of its own.
    long before = arx::LiveAllocationCount();
    EXPECT_EQ(HasGisXData(entity), c.expected) << c.texts;
    EXPECT_EQ(arx::LiveAllocationCount(), before);
  }
  ads_name plain;
  MakeLine(plain);
  EXPECT_EQ(HasGisXData(plain), RTERROR);
}

namespace {

class LinkWrite : public LinkData {
 protected:
  // The entity's data under the link application, as text.
  static std::string LinkOf(const ads_name entity) {
    // Names the application whose data is wanted; the list stays with this function and is
    // released after the call.
    resbuf* applications = acutBuildList(RTSTR, GIS_LINK_APPLICATION, 0);
    resbuf* definition = acdbEntGetX(entity, applications);
    acutRelRb(applications);
    resbuf* sentinel = definition;
    while (sentinel && sentinel->restype != -3) sentinel = sentinel->rbnext;
    // `sentinel` points into `definition`, so the text must be built before the release below.
    std::string text = sentinel ? Describe(sentinel->rbnext) : "";
    acutRelRb(definition);
    return text;
  }

  static bool ApplicationIsRegistered() {
    resbuf* record = acdbTblSearch("APPID", GIS_LINK_APPLICATION, 0);
    acutRelRb(record);
    return record != nullptr;
  }
};

}  // namespace

TEST_F(LinkWrite, AnEntityWithoutALinkGetsTheEightItemsAndTheApplication) {
  ads_name entity;
  MakeLine(entity);
  // MakeLine registers the application only when given extended data, so the registration seen
  // later comes from WriteGisXData.
  EXPECT_FALSE(ApplicationIsRegistered());
  long before = arx::LiveAllocationCount();
  EXPECT_EQ(WriteGisXData(entity, "/t.mdb", "/o.mdb", "TREE", "PT_ID", "17"), RTNORM);
  EXPECT_EQ(arx::LiveAllocationCount(), before);
  EXPECT_TRUE(ApplicationIsRegistered());
  EXPECT_EQ(LinkOf(entity), NEW_LINK);
  EXPECT_EQ(HasGisXData(entity), RTNORM);
  // The entity's own groups are untouched.
  resbuf* definition = acdbEntGet(entity);
  const resbuf* layer = definition;
  while (layer && layer->restype != 8) layer = layer->rbnext;
  ASSERT_NE(layer, nullptr);
  // MakeLine put the entity on layer "0".
  EXPECT_STREQ(layer->resval.rstring, "0");
  acutRelRb(definition);
}

TEST_F(LinkWrite, AnExistingLinkIsRewrittenInPlaceAndWhole) {
  ads_name entity;
  MakeLine(entity, LinkWithTexts(5));
  // Far longer than the "old0" it replaces, so a cut text would show in the comparison.
  std::string longer(3000, 'x');
  EXPECT_EQ(WriteGisXData(entity, longer.c_str(), "/o.mdb", "TREE", "PT_ID", "17"), RTNORM);
  EXPECT_EQ(LinkOf(entity),
            "1001:KGIS_GIS_2000 1002:{ 1000:" + longer + " 1000:/o.mdb 1000:TREE 1000:PT_ID 1000:17 1002:}");
  // Going back to short texts shows that nothing of the long one is left behind.
  EXPECT_EQ(WriteGisXData(entity, "/t2.mdb", "/o2.mdb", "ROAD", "ID", "18"), RTNORM);
  EXPECT_EQ(LinkOf(entity), "1001:KGIS_GIS_2000 1002:{ 1000:/t2.mdb 1000:/o2.mdb 1000:ROAD 1000:ID 1000:18 1002:}");
}

TEST_F(LinkWrite, AShortLinkGetsTheWholeLayoutSoTheKeyIsStored) {
  ads_name entity;
  // Three texts leave no place for the fourth and fifth, and the fifth is the key "17".
  MakeLine(entity, LinkWithTexts(3));
  EXPECT_EQ(WriteGisXData(entity, "/t.mdb", "/o.mdb", "TREE", "PT_ID", "17"), RTNORM);
  EXPECT_EQ(LinkOf(entity), NEW_LINK);
}

TEST_F(LinkWrite, AnEntityThatCannotBeFoundOrChangedIsAnError) {
  // A name that belongs to no entity in the new document.
  ads_name missing = {999999, 0};
  EXPECT_EQ(WriteGisXData(missing, "/t.mdb", "/o.mdb", "TREE", "PT_ID", "17"), RTERROR);
  ads_name entity;
  MakeLine(entity);
  // The name is still held here, but its entity is erased, so the write must fail.
  ASSERT_EQ(acdbEntDel(entity), RTNORM);
  long before = arx::LiveAllocationCount();
  EXPECT_EQ(WriteGisXData(entity, "/t.mdb", "/o.mdb", "TREE", "PT_ID", "17"), RTERROR);
  // The failing path must release its lists as well.
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

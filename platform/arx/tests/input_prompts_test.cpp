/*
 * Feeds scripted answers to the acedGet prompts and to acedEntSel, and checks status, result and
 * re-asking. Answers are queued in the fixture's input before the call; a prompt takes them one at
 * a time, and a refused answer makes it ask again, so tests also count prompts or check that
 * nothing is left pending. acedInitGet must come directly before the prompt it is meant for, since
 * its bits and keywords serve one prompt only. When a prompt returns RTKWORD, the text is fetched
 * afterwards with acedGetInput.
 */
#include <cstring>
#include <string>
#include <vector>

#include "host_test_support.h"

using arx_test::HostTest;

namespace {

class Input : public HostTest {
 protected:
  // Queues the answers in order. A null entry queues a cancel, which differs from "", an empty
  // line.
  void Answer(std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
      if (line) input.Push(line);
      else input.PushCancel();
    }
  }

  // acedGetKword after acedInitGet; the status and the text as "status:text".
  std::string Kword(int bits, const char* keywords, std::initializer_list<const char*> lines) {
    // The answers must be waiting before acedGetKword runs, as it reads them itself until one is
    // accepted: for {"other", "t"} it refuses the first and returns Text for the second.
    Answer(lines);
    acedInitGet(bits, keywords);
    char result[2049];
    int status = acedGetKword("\nOption: ", result);
    return std::to_string(status) + ":" + result;
  }
};

constexpr const char* kCancel = nullptr;

TEST_F(Input, StringWithAndWithoutSpaces) {
  struct Case {
    int allowSpaces;
    const char* answer;
    int status;
    const char* expected;
  } cases[] = {
      {1, "hello world", RTNORM, "hello world"},
      {0, "hello world", RTNORM, "hello"},
      {0, "  leading", RTNORM, ""},
      {1, "", RTNORM, ""},
      {0, "tab\there", RTNORM, "tab"},
      {1, "line end\r\n", RTNORM, "line end"},
      {1, kCancel, RTCAN, ""},
  };
  for (const Case& c : cases) {
    Answer({c.answer});
    // The old text shows that the buffer is overwritten even on cancel, where an empty string is
    // expected.
    char result[2049] = "stale";
    EXPECT_EQ(acedGetString(c.allowSpaces, "\nText: ", result), c.status) << c.answer;
    EXPECT_STREQ(result, c.expected);
  }
  // One prompt per case: a string prompt accepts whatever it gets and does not ask again.
  EXPECT_EQ(input.Prompts().size(), std::size(cases));
  EXPECT_EQ(input.Prompts().front(), "\nText: ");
}

TEST_F(Input, LongAnswerIsCutToTheBufferAtACharacterBoundary) {
  // A result holds 2048 bytes of text and a terminator. After 2047 letters only the first byte of
  // the two-byte character would fit, so the whole character has to be dropped and the length
  // stays 2047.
  std::string answer(2047, 'a');
  answer += "\xC3\xA9 and more";  // a two-byte character across the last byte
  Answer({answer.c_str()});
  // The 16 extra bytes act as a guard zone: they must still be '#' after the call.
  std::vector<char> result(2049 + 16, '#');
  ASSERT_EQ(acedGetString(1, "", result.data()), RTNORM);
  EXPECT_EQ(std::strlen(result.data()), 2047u);
  for (size_t i = 2049; i < result.size(); ++i) ASSERT_EQ(result[i], '#') << "wrote past the buffer";

  // With single-byte characters nothing is split at the limit, so all 2048 bytes are used.
  std::string exact(3000, 'b');
  Answer({exact.c_str()});
  ASSERT_EQ(acedGetString(1, "", result.data()), RTNORM);
  EXPECT_EQ(std::strlen(result.data()), 2048u);
}

// An answer matches by the keyword's capitals ("x" for eXit) or by a prefix that fits one keyword
// only: "al" fits both alpha and alps and is refused, "alph" is accepted. With "Ja Nein _ Yes No"
// the first half is what the user types and the second half is what the caller receives, so "j"
// gives Yes; a leading underscore picks from the second half directly. RSG_OTHER passes unmatched
// text such as "12" through as typed.
TEST_F(Input, KeywordsByNameCapitalsOrUniquePrefix) {
  struct Case {
    const char* keywords;
    int bits;
    std::initializer_list<const char*> lines;
    const char* expected;
  } cases[] = {
      {"Text Handle", 0, {"Handle"}, "5100:Handle"},
      {"Text Handle", 0, {"h"}, "5100:Handle"},
      {"Text Handle", 0, {"TEXT"}, "5100:Text"},
      {"Text Handle", 0, {"tex"}, "5100:Text"},
      {"Text Handle", 0, {""}, "5000:"},
      {"Text Handle", 0, {kCancel}, "-5002:"},
      {"Text Handle", 0, {"other", "t"}, "5100:Text"},
      {"Text Handle", RSG_NONULL, {"", "h"}, "5100:Handle"},
      {"LType eXit", 0, {"x"}, "5100:eXit"},
      {"LType eXit", 0, {"lt"}, "5100:LType"},
      {"alpha alps", 0, {"al", kCancel}, "-5002:"},
      {"alpha alps", 0, {"alph"}, "5100:alpha"},
      {"Ja Nein _ Yes No", 0, {"j"}, "5100:Yes"},
      {"Ja Nein _ Yes No", 0, {"_No"}, "5100:No"},
      {"Pick Select Number", RSG_OTHER, {"12"}, "5100:12"},
      {"Pick Select Number", RSG_OTHER, {"s"}, "5100:Select"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Kword(c.bits, c.keywords, c.lines), c.expected) << c.keywords << " / " << *c.lines.begin();
  // Nothing left over proves that refused answers were consumed too and that no prompt stopped
  // early.
  EXPECT_EQ(input.Pending(), 0u);
  EXPECT_NE(arx::Transcript().find("Not one of the options"), std::string::npos);
}

TEST_F(Input, InitGetAppliesToTheNextCallOnly) {
  EXPECT_EQ(Kword(0, "Yes No", {"y"}), "5100:Yes");
  // Without keywords "Yes" is refused, so the prompt asks again and meets the cancel. Without that
  // second entry the expected RTCAN would not be tied to a queued answer.
  Answer({"Yes", kCancel});
  char result[2049];
  EXPECT_EQ(acedGetKword("\nAgain: ", result), RTCAN) << "no keywords any more";

  acedInitGet(0, "Yes No");
  Answer({"Yes"});
  EXPECT_EQ(acedGetString(1, "", result), RTNORM);
  EXPECT_STREQ(result, "Yes");
  int value = 0;
  // Had the keywords survived the string prompt, "Yes" would end this call with RTKWORD; instead
  // it is refused as a number and 3 is read.
  Answer({"Yes", "3"});
  EXPECT_EQ(acedGetInt("", &value), RTNORM) << "the string prompt took the keywords";
  EXPECT_EQ(value, 3);
}

// Integers are limited to 16 bits: 70000 is refused and 32767, the largest, is accepted. RSG_NONEG
// still lets 0 through.
TEST_F(Input, Integers) {
  struct Case {
    int bits;
    std::initializer_list<const char*> lines;
    int status;
    int value;
  } cases[] = {
      {0, {"12"}, RTNORM, 12},
      {0, {" -4 "}, RTNORM, -4},
      {0, {"1.5", "3"}, RTNORM, 3},
      {0, {"70000", "x", "32767"}, RTNORM, 32767},
      {RSG_NOZERO, {"0", "1"}, RTNORM, 1},
      {RSG_NONEG, {"-2", "0"}, RTNORM, 0},
      {0, {""}, RTNONE, -99},
      {RSG_NONULL, {"", "8"}, RTNORM, 8},
      {0, {kCancel}, RTCAN, -99},
  };
  for (const Case& c : cases) {
    Answer(c.lines);
    acedInitGet(c.bits, nullptr);
    // -99 is a marker: on an empty answer (RTNONE) or a cancel the variable must keep it.
    int value = -99;
    EXPECT_EQ(acedGetInt("\nNumber: ", &value), c.status) << *c.lines.begin();
    EXPECT_EQ(value, c.value) << *c.lines.begin();
  }
  EXPECT_EQ(input.Pending(), 0u);
}

TEST_F(Input, RealsAndKeywordsAtANumberPrompt) {
  double value = 0;
  Answer({"2.5"});
  EXPECT_EQ(acedGetReal("", &value), RTNORM);
  EXPECT_DOUBLE_EQ(value, 2.5);
  Answer({"1e3"});
  EXPECT_EQ(acedGetReal("", &value), RTNORM);
  EXPECT_DOUBLE_EQ(value, 1000);
  Answer({"abc", kCancel});
  EXPECT_EQ(acedGetReal("", &value), RTCAN);
  EXPECT_NE(arx::Transcript().find("A number is required."), std::string::npos);

  // A keyword at a number prompt gives RTKWORD and no number. The caller then reads the full
  // keyword, "Default" for "d", through acedGetInput.
  acedInitGet(0, "Default");
  Answer({"d"});
  EXPECT_EQ(acedGetReal("", &value), RTKWORD);
  char text[2049];
  EXPECT_EQ(acedGetInput(text), RTNORM);
  EXPECT_STREQ(text, "Default");
}

TEST_F(Input, Points) {
  struct Case {
    const char* answer;
    int status;
    double x, y, z;
  } cases[] = {
      {"1,2", RTNORM, 1, 2, 0},     {"1.5,-2,3", RTNORM, 1.5, -2, 3},
      {" 4 , 5 ", RTNORM, 4, 5, 0}, {"@1,1", RTNORM, 11, 21, 0},
      {"", RTNONE, 9, 9, 9},        {kCancel, RTCAN, 9, 9, 9},
  };
  // The base matters only for relative input: "@1,1" becomes 10+1, 20+1, that is 11,21,0. A
  // missing z is taken as 0, and the 9s show that an empty answer or a cancel leaves the point
  // alone.
  ads_point base{10, 20, 0};
  for (const Case& c : cases) {
    Answer({c.answer});
    ads_point p{9, 9, 9};
    EXPECT_EQ(acedGetPoint(base, "\nPoint: ", p), c.status) << c.answer;
    EXPECT_DOUBLE_EQ(p[0], c.x);
    EXPECT_DOUBLE_EQ(p[1], c.y);
    EXPECT_DOUBLE_EQ(p[2], c.z);
  }
  ads_point p;
  // Four coordinates, a missing coordinate and letters are each refused, so only the fourth answer
  // ends the call. That accounts for the 4 extra prompts counted below.
  Answer({"1,2,3,4", "1,", "x,y", "7,8"});
  EXPECT_EQ(acedGetPoint(nullptr, "", p), RTNORM);
  EXPECT_DOUBLE_EQ(p[0], 7);
  EXPECT_EQ(input.Prompts().size(), std::size(cases) + 4);
}

TEST_F(Input, PointPromptWithKeywordsAndArbitraryText) {
  ads_point p;
  char text[2049];
  acedInitGet(RSG_OTHER, "Select Pick Number");
  Answer({"n"});
  EXPECT_EQ(acedGetPoint(nullptr, "", p), RTKWORD);
  acedGetInput(text);
  EXPECT_STREQ(text, "Number");

  acedInitGet(RSG_OTHER, "Select Pick Number");
  // "P12" starts like Pick but is no prefix of it, so RSG_OTHER returns it unchanged, still with
  // the status RTKWORD.
  Answer({"P12"});
  EXPECT_EQ(acedGetPoint(nullptr, "", p), RTKWORD);
  acedGetInput(text);
  EXPECT_STREQ(text, "P12");
}

TEST_F(Input, WithoutASourceEveryPromptIsCancelled) {
  arx::SetInputSource(nullptr);
  char text[2049];
  int value;
  ads_point p;
  EXPECT_EQ(acedGetString(1, "", text), RTCAN);
  EXPECT_EQ(acedGetInt("", &value), RTCAN);
  EXPECT_EQ(acedGetPoint(nullptr, "", p), RTCAN);
  // A failed read must also empty the string, so that the caller cannot take old text for an
  // answer.
  std::string answer = "x";
  EXPECT_FALSE(arx::ReadInputLine("", answer));
  EXPECT_EQ(answer, "");
  // The missing buffer is reported as RTERROR, not as the RTCAN that the absent source would give.
  EXPECT_EQ(acedGetString(1, "", nullptr), RTERROR);
}

}  // namespace

namespace {

class EntitySelection : public arx_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    arx::NewDocument();
  }

  // acdbEntMake gives back no name, so it is fetched with acdbEntLast, which is right only while
  // nothing else is created in between. The circle has radius 1 (group 40). A failed ASSERT here
  // leaves the helper, not the calling test.
  void MakeCircle(double x, double y, ads_name name) {
    ads_point centre{x, y, 0};
    arx_test::Resbuf list(acutBuildList(RTDXF0, "CIRCLE", 8, "0", 10, centre, 40, 1.0, 0));
    ASSERT_EQ(acdbEntMake(list.get()), RTNORM);
    ASSERT_EQ(acdbEntLast(name), RTNORM);
  }

  // Finds the handle in group 5 of the entity's list; the result is empty if there is none. It is
  // copied into a std::string because the list is released on return.
  std::string HandleOf(const ads_name name) {
    arx_test::Resbuf list(acdbEntGet(name));
    for (const resbuf* rb = list.get(); rb; rb = rb->rbnext)
      if (rb->restype == 5) return rb->resval.rstring;
    return {};
  }

  int Select(const char* answer, ads_name picked, int bits = 0, const char* keywords = nullptr) {
    if (answer) input.Push(answer);
    else input.PushCancel();
    // Called even with no bits and no keywords, so that nothing set for an earlier prompt can
    // apply to this one.
    acedInitGet(bits, keywords);
    ads_point point;
    return acedEntSel("\nSelect object: ", picked, point);
  }

  short Errno() {
    resbuf value{};
    acedGetVar("ERRNO", &value);
    return value.resval.rint;
  }
};

TEST_F(EntitySelection, ByHandleOrLast) {
  ads_name first, last, picked;
  MakeCircle(0, 0, first);
  MakeCircle(10, 0, last);
  ASSERT_EQ(Select(HandleOf(first).c_str(), picked), RTNORM);
  EXPECT_EQ(picked[0], first[0]);
  EXPECT_EQ(picked[1], first[1]);
  ASSERT_EQ(Select("l", picked), RTNORM);
  EXPECT_EQ(picked[0], last[0]);
  EXPECT_EQ(Select("FFFFFF", picked), RTERROR) << "no such handle";
  // RTERROR alone does not tell the cases apart; ERRNO does: 7 when nothing was found, 52 when the
  // answer was empty.
  EXPECT_EQ(Errno(), 7);
  EXPECT_EQ(Select("", picked), RTERROR);
  EXPECT_EQ(Errno(), 52);
  EXPECT_EQ(Select(nullptr, picked), RTCAN);
  EXPECT_EQ(input.Prompts().back(), "\nSelect object: ");
}

TEST_F(EntitySelection, ByAPointWithinThePickBox) {
  ads_name near, far, picked;
  MakeCircle(0, 0, near);
  MakeCircle(50, 0, far);
  // The view shows 100 units on 1000 pixels: the aperture of 10 pixels is 1 unit.
  input.Push("1.5,0");
  // 1.5,0 lies 0.5 units outside the circle of radius 1, within the aperture. The point returned
  // is the one typed, not the nearest point on the circle.
  ads_point point;
  ASSERT_EQ(acedEntSel(nullptr, picked, point), RTNORM);
  EXPECT_EQ(picked[0], near[0]);
  EXPECT_DOUBLE_EQ(point[0], 1.5);
  EXPECT_EQ(Select("50,3", picked), RTERROR) << "two units from the circle";
  EXPECT_EQ(Errno(), 7);
  resbuf aperture{};
  aperture.restype = RTSHORT;
  // 40 pixels are 4 units in this view, so the point two units away that was just missed is now a
  // hit.
  aperture.resval.rint = 40;
  ASSERT_EQ(acedSetVar("APERTURE", &aperture), RTNORM);
  ASSERT_EQ(Select("50,3", picked), RTNORM);
  EXPECT_EQ(picked[0], far[0]);
  // 25,20 is far from both circles. It parses as a point, so RSG_OTHER does not hand it back as
  // text and the miss stays an error.
  EXPECT_EQ(Select("25,20", picked, RSG_OTHER, "Pick"), RTERROR) << "a missed point is no text";
}

TEST_F(EntitySelection, KeywordsAndArbitraryText) {
  ads_name circle, picked;
  MakeCircle(0, 0, circle);
  char text[2049];
  EXPECT_EQ(Select("n", picked, RSG_OTHER, "Number Pick Select"), RTKWORD);
  acedGetInput(text);
  EXPECT_STREQ(text, "Number");
  EXPECT_EQ(Select("not a handle", picked, RSG_OTHER, "Number Pick Select"), RTKWORD);
  acedGetInput(text);
  EXPECT_STREQ(text, "not a handle");
  EXPECT_EQ(Select("not a handle", picked), RTERROR);
  // A valid handle selects its entity even with RSG_OTHER set; only text that names nothing is
  // returned as arbitrary input.
  EXPECT_EQ(Select(HandleOf(circle).c_str(), picked, RSG_OTHER, "Number Pick Select"), RTNORM);
}

}  // namespace

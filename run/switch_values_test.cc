#include "run/switch_values.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(AreaList, RangesAndFaults) {
  using ranges = std::vector<std::pair<int, int>>;
  struct row { const char* list; ranges areas; const char* fault; };
  const row rows[] = {
      {"3", {{3, 3}}, nullptr},
      {"3,7-9", {{3, 3}, {7, 9}}, nullptr},
      {"7-9,8-12,9", {{7, 9}, {8, 12}, {9, 9}}, nullptr},  // overlaps are no fault
      {"5-5", {{5, 5}}, nullptr},
      {"1-65535", {{1, 65535}}, nullptr},
      {"007", {{7, 7}}, nullptr},
      {"", {}, "an empty list"},
      {"3,", {}, "an empty item"},
      {",3", {}, "an empty item"},
      {"3,,4", {}, "an empty item"},
      {"3a", {}, "not an area number"},
      {"3 ", {}, "not an area number"},
      {"+3", {}, "not an area number"},
      {"-3", {}, "not an area number"},
      {"3-", {}, "not an area number"},
      {"3-4-5", {}, "not an area number"},
      {"0", {}, "an area number outside 1-65535"},
      {"65536", {}, "an area number outside 1-65535"},
      {"1-99999999999999999999", {}, "an area number outside 1-65535"},
      {"9-7", {}, "a range whose end is below its start"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.list);
    std::vector<area_range> areas{{1, 2}};
    const value_fault fault = add_area_list(areas, r.list);
    EXPECT_EQ(r.fault ? std::optional<std::string>(r.fault) : std::nullopt, fault);
    ranges found;
    for (std::size_t i = 1; i < areas.size(); ++i) found.emplace_back(areas[i].first, areas[i].last);
    EXPECT_EQ(r.areas, found);  // added to what was there; nothing added on a fault
    EXPECT_EQ(1, areas.front().first);
  }
}

TEST(PatternList, ItemsInCodePage437) {
  struct row { const char* list; std::vector<std::string> patterns; const char* fault; };
  const row rows[] = {
      {"*.NFO", {"*.NFO"}, nullptr},
      {"*.NFO,FILE_ID.DIZ", {"*.NFO", "FILE_ID.DIZ"}, nullptr},
      {"\xC3\x84TZE.*", {"\x8ETZE.*"}, nullptr},  // Ä in UTF-8
      {"", {}, "an empty list"},
      {"*.NFO,", {}, "an empty item"},
      {"A\tB", {}, "a control character"},
      {"\xE2\x82\xAC.ZIP", {}, "a character code page 437 cannot show"},  // the euro sign
      {"\xFF.ZIP", {}, "a character code page 437 cannot show"},         // no UTF-8
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.list);
    std::vector<std::string> patterns;
    const value_fault fault = add_pattern_list(patterns, r.list);
    EXPECT_EQ(r.fault ? std::optional<std::string>(r.fault) : std::nullopt, fault);
    EXPECT_EQ(r.patterns, patterns);
  }
}

TEST(PatternFile, OneALineCommentsAndBlanksSkipped) {
  std::vector<std::string> patterns{"FIRST"};
  add_pattern_lines(patterns, "; left out on every board\r\n*.NFO\r\n\r\n  \t\nFILE_ID.DIZ\n;*.TXT\n\x8E*.ZIP");
  const std::vector<std::string> expected{"FIRST", "*.NFO", "FILE_ID.DIZ", "\x8E*.ZIP"};
  EXPECT_EQ(expected, patterns);
}

TEST(Days, DigitsOnly) {
  struct row { const char* text; int days; };  // -1: refused
  const row rows[] = {
      {"0", 0}, {"30", 30}, {"0030", 30}, {"65535", 65535}, {"65536", -1}, {"", -1},
      {"-1", -1}, {"+1", -1}, {" 1", -1}, {"1d", -1}, {"ten", -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    std::uint16_t days = 7;
    const value_fault fault = read_days(r.text, days);
    EXPECT_EQ(r.days < 0, fault.has_value());
    EXPECT_EQ(r.days < 0 ? 7 : r.days, days);
  }
}

TEST(ListText, SixtyCharactersOfCodePage437) {
  const std::string sixty(60, 'x');
  struct row { std::string given; std::string text; const char* fault; };
  const row rows[] = {
      {"", "", nullptr},
      {sixty, sixty, nullptr},
      {sixty + "x", "", "longer than 60 characters"},
      {"  100% Pure  ", "  100% Pure  ", nullptr},  // blanks and '%' as they are
      {"Caf\xC3\xA9 \xE2\x96\x91\xE2\x96\x92\xE2\x96\x93", "Caf\x82 \xB0\xB1\xB2", nullptr},
      {std::string(30, 'x') + "\xC3\xA9" + std::string(29, 'x'), std::string(30, 'x') + "\x82" + std::string(29, 'x'),
       nullptr},  // 60 characters in 61 bytes
      {"Line\x1B[2J", "", "a control character"},
      {"Smile \xE2\x98\xBA", "", "a character code page 437 cannot show"},  // ☺ is only a control byte's glyph
      {"\xC2\x85", "", "a control character"},
      {"\xC0\xAF", "", "a character code page 437 cannot show"},  // an over-long '/'
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.given);
    std::string text = "before";
    const value_fault fault = read_list_text(r.given, text);
    EXPECT_EQ(r.fault ? std::optional<std::string>(r.fault) : std::nullopt, fault);
    EXPECT_EQ(r.fault ? "before" : r.text, text);
  }
}

#include "platform/dos_path.h"

#include <gtest/gtest.h>

TEST(WildcardMatch, DosPatternsWithoutRegardToCase) {
  struct row { const char* pattern; const char* name; bool matches; };
  const row rows[] = {
      {"*.HDR", "FDB12.HDR", true},   {"*.HDR", "fdb12.hdr", true},  {"*.HDR", "FDB12.TXT", false},
      {"*.HDR", "FDB12.HDR.BAK", false}, {"*.*", "README", true},    {"*.*", "A.B", true},
      {"FDB?.HDR", "FDB1.HDR", true}, {"FDB?.HDR", "FDB12.HDR", false}, {"*", "", true},
      // A '*' in the pattern stays the wildcard where the name has a literal '*' at that place.
      {"*X", "*AX", true},             {"A*B", "A*CB", true},         {"*?", "*", true},
      {"X*", "*X", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.pattern) + " ~ " + r.name);
    EXPECT_EQ(r.matches, wildcard_match(r.pattern, r.name));
  }
}

TEST(FoldCase, OnlyLettersAToZ) {
  EXPECT_EQ("D:\\BBS\\TEXT\xe4\x81", fold_case("d:\\bbs\\text\xe4\x81"));
  EXPECT_TRUE(equal_folded("Config.Ra", "CONFIG.RA"));
  EXPECT_FALSE(equal_folded("\xe4", "\xc4"));
  EXPECT_TRUE(less_folded("alpha", "BETA"));
  EXPECT_TRUE(less_folded("ZOO", "_NEW"));  // '_' comes after the letters
}

TEST(MapDosPath, DrivesRootsAndBothSeparators) {
  const auto drives = [](char drive) -> std::optional<std::string> {
    if (drive == 'C') return std::string("/srv/dos/c");
    return std::nullopt;
  };
  struct row { const char* path; bool maps; const char* base; std::vector<std::string> components; };
  const row rows[] = {
      {"C:\\RA\\FILES\\HDR\\*.HDR", true, "/srv/dos/c", {"RA", "FILES", "HDR", "*.HDR"}},
      {"c:/ra//config.ra", true, "/srv/dos/c", {"ra", "config.ra"}},
      {"C:RA\\X", true, "/srv/dos/c", {"RA", "X"}},
      {"D:\\RA\\CONFIG.RA", false, "", {}},
      {"\\RA\\", true, "/", {"RA"}},
      {"/home/bbs/ra\\CONFIG.RA", true, "/", {"home", "bbs", "ra", "CONFIG.RA"}},
      {"RA\\FILES.RA", true, "", {"RA", "FILES.RA"}},
      {"\\", true, "/", {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    const std::optional<host_path> mapped = map_dos_path(r.path, drives);
    ASSERT_EQ(r.maps, mapped.has_value());
    if (!mapped) continue;
    EXPECT_EQ(r.base, mapped->base);
    EXPECT_EQ(r.components, mapped->components);
  }
}

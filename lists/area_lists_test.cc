#include "lists/area_lists.h"

#include <gtest/gtest.h>

TEST(AreaLists, TitleShowsAtMostFortyCharactersOfTheName) {
  struct row {
    int max_downloads;
    std::string name;
    std::string expected;
  };
  const row rows[] = {
      {40, "DOS Utilities", "40 Most Downloaded Files in DOS Utilities"},
      {5, std::string(40, 'N'), "5 Most Downloaded Files in " + std::string(40, 'N')},
      {5, std::string(40, 'N') + "cut", "5 Most Downloaded Files in " + std::string(40, 'N')},
      {1, "Caf\x82 % 100%s", "1 Most Downloaded Files in Caf\x82 % 100%s"},  // bytes as they are
      {9, "", "9 Most Downloaded Files in "},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.expected, area_list_title(r.max_downloads, r.name));
    // With the longest name the title still leaves the row's borders their place.
    EXPECT_LE(area_list_title(r.max_downloads, r.name).size(), 77u);
  }
}

TEST(AreaLists, FileNamesHaveNoLeadingZeros) {
  EXPECT_EQ("HB1", area_list_stem(1));
  EXPECT_EQ("HB10", area_list_stem(10));
  EXPECT_EQ("HB65535", area_list_stem(65535));
}

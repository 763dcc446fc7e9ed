#include "lists/uploader_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "lists/uploader_rows.h"

namespace {

struct upload {
  std::string name;
  std::uint16_t downloads;
};

uploader_tally tally_of(const std::vector<upload>& uploads) {
  uploader_tally tally;
  for (const upload& u : uploads) tally.count(u.name, u.downloads);
  return tally;
}

std::string rows_of(const std::vector<uploader_total>& totals) {
  std::string text;
  for (const uploader_total& t : totals)
    text += t.name + " " + std::to_string(t.files) + " " + std::to_string(t.downloads) + "\n";
  return text;
}

std::string joined(const std::array<std::string, 4>& cells) {
  return "|" + cells[0] + "|" + cells[1] + "|" + cells[2] + "|" + cells[3] + "|";
}

}  // namespace

TEST(UploaderTally, GroupingAndOrder) {
  struct row {
    const char* what;
    std::vector<upload> uploads;
    std::string expected;
  };
  const row rows[] = {
      {"a-z folded, trailing blanks and control bytes cut, first spelling shown",
       {{"Bob Smith", 10}, {"BOB SMITH   ", 5}, {"bob smith\x01\t", 1}},
       "Bob Smith 3 16\n"},
      {"blanks inside a name keep names apart", {{"Bob Smith", 1}, {"Bob  Smith", 2}}, "Bob  Smith 1 2\nBob Smith 1 1\n"},
      {"only a-z are folded", {{"\x84rger", 1}, {"\x8erger", 1}}, "\x84rger 1 1\n\x8erger 1 1\n"},
      {"empty and blank names are not counted", {{"", 9}, {"   ", 9}, {"\x01\x02 ", 9}, {"Al", 1}}, "Al 1 1\n"},
      {"downloads decide first", {{"Few", 3}, {"Many", 2}, {"Many", 2}}, "Many 2 4\nFew 1 3\n"},
      {"then more files", {{"One", 4}, {"Two", 2}, {"Two", 2}}, "Two 2 4\nOne 1 4\n"},
      {"then the folded name", {{"bob", 4}, {"Carl", 4}, {"ALICE", 4}, {"_x", 4}}, "ALICE 1 4\nbob 1 4\nCarl 1 4\n_x 1 4\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.expected, rows_of(tally_of(r.uploads).top(40)));
  }
}

TEST(UploaderTally, TopTakesTheFirstRowsOnly) {
  const uploader_tally tally = tally_of({{"A", 1}, {"B", 2}, {"C", 3}});
  EXPECT_EQ("C 1 3\nB 1 2\n", rows_of(tally.top(2)));
  EXPECT_TRUE(tally.top(0).empty());
  EXPECT_TRUE(tally.top(-1).empty());
  EXPECT_EQ(3u, tally.top(40).size());
}

TEST(UploaderTally, OrderDoesNotDependOnTheScan) {
  std::mt19937 random(14);
  std::vector<upload> uploads;
  const char* names[] = {"Ann", "ann", "Ben", "BEN ", "Cy", "Dee", "Eve", "Flo"};
  for (int i = 0; i < 400; ++i)
    uploads.push_back({names[random() % 8], static_cast<std::uint16_t>(random() % 4)});
  const std::vector<uploader_total> first = tally_of(uploads).top(40);
  for (int turn = 0; turn < 20; ++turn) {
    std::shuffle(uploads.begin(), uploads.end(), random);
    const std::vector<uploader_total> again = tally_of(uploads).top(40);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      // The spelling shown is the first met, which the shuffle may change; the totals may not.
      EXPECT_EQ(first[i].files, again[i].files);
      EXPECT_EQ(first[i].downloads, again[i].downloads);
    }
  }
}

TEST(UploaderTally, TotalsPastThirtyTwoBitsDoNotWrap) {
  uploader_tally tally;
  for (int i = 0; i < 65538; ++i) tally.count("Hoarder", 65535);
  tally.count("Small", 1);
  const std::vector<uploader_total> top = tally.top(2);
  ASSERT_EQ(2u, top.size());
  EXPECT_EQ("Hoarder", top[0].name);
  EXPECT_EQ(65538u, top[0].files);
  EXPECT_EQ(65538ull * 65535ull, top[0].downloads);  // 4,295,032,830
  EXPECT_EQ("      4295032830 ", uploader_row_cells(1, top[0])[3]);
}

TEST(UploaderRows, EveryRowFillsTheBox) {
  struct row {
    uploader_total total;
    std::string expected;
  };
  const row rows[] = {
      {{"Bob", 1, 7},
       "|  1 | Bob                                     |          1 |               7 |"},
      {{std::string(35, 'N'), 4294967295u, 4294967295u},
       "|  1 | " + std::string(35, 'N') + "     | 4294967295 |      4294967295 |"},
      {{"Ctrl\x01Z\x1a" "Esc\x1b" "Tab\t", 0, 0},
       "|  1 | Ctrl Z Esc Tab                          |          0 |               0 |"},
      // More than any board holds: the cell shows its largest number rather than grow.
      {{std::string(50, 'L'), 99999999999ull, 1000000000000000ull},
       "|  1 | " + std::string(39, 'L') + " | 9999999999 | 999999999999999 |"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.expected);
    const std::string text = joined(uploader_row_cells(1, r.total));
    EXPECT_EQ(r.expected, text);
    EXPECT_EQ(79u, text.size());
  }
  EXPECT_EQ("|  # | Uploader                                |      Files |       Downloads |",
            joined(uploader_heading_cells()));
  EXPECT_EQ("| 40 |", joined(uploader_row_cells(40, {"X", 1, 1})).substr(0, 6));
}

#include "ranking/rank_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ranking/rank_table_reference.h"
#include "ranking/rank_test_records.h"

namespace {

using namespace rank_test_records;

struct file {
  const char* name;
  std::uint16_t downloads;
};

// Offers each file in turn, giving each one taken the description "<name> text".
rank_table offered(int max_downloads, const std::vector<file>& files) {
  rank_table table;
  for (const file& f : files) {
    if (const auto index = offer_record(table, max_downloads, header(f.name, f.downloads))) {
      put_description(table, *index, std::string(f.name) + " text");
    }
  }
  return table;
}

std::vector<std::string> names_of(const rank_table& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.count; ++i) names.emplace_back(header_file_name(table.headers[i]));
  return names;
}

int sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

TEST(RankOrder, DownloadsThenExtensionThenBaseName) {
  struct row {
    const char* a;
    std::uint16_t a_downloads;
    const char* b;
    std::uint16_t b_downloads;
    int sign;
  };
  const row rows[] = {
      {"A.ZIP", 40000, "B.ZIP", 100, -1},        // counts are unsigned
      {"A.ZIP", 65535, "B.ZIP", 32767, -1},
      {"Z.ZIP", 1, "A.ARJ", 0, -1},              // the count decides before any name
      {"ZETA.ARJ", 5, "ALPHA.ZIP", 5, -1},       // the extension decides first
      {"README", 5, "A.ZIP", 5, -1},             // no extension sorts before any
      {"readme.txt", 5, "README.TXT", 5, 0},     // letters compare folded
      {"_NEW.ZIP", 5, "ZOO.ZIP", 5, +1},         // '_' sorts after every letter
      {"\x80.ZIP", 5, "Z.ZIP", 5, +1},           // bytes compare unsigned
      {"AB.ZIP", 5, "ABC.ZIP", 5, -1},           // a prefix is the smaller
      {"README", 5, "README.", 5, -1},           // a bare "." is an extension, above none
      {"LONGNAME1.ZIP", 5, "LONGNAME2.ZIP", 5, 0},  // base names are cut to 8 characters
      {"A.ZIPX", 5, "A.ZIP", 5, 0},              // extensions to 3 after the "."
      {"A.B.ZIP", 5, "A.ZIP", 5, +1},            // the last "." splits: base "A.B"
      {"  B.ZIP", 5, "B.ZIP", 5, 0},             // leading blanks are skipped
      {"", 5, "A", 5, -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    EXPECT_EQ(r.sign, sign(rank_order(r.a, r.a_downloads, r.b, r.b_downloads)));
    EXPECT_EQ(-r.sign, sign(rank_order(r.b, r.b_downloads, r.a, r.a_downloads)));
    EXPECT_EQ(r.sign, sign(rank_order(header(r.a, r.a_downloads), header(r.b, r.b_downloads))));
  }
}

TEST(OfferRecord, FillingTableTakesEveryFileAndSortOrdersThem) {
  const std::vector<file> files = {{"C.ZIP", 3},      {"B.ZIP", 500},  {"A.ZIP", 42},  {"BIG.ARJ", 40000},
                                   {"ALPHA.ZIP", 7},  {"ZETA.ARJ", 7}, {"README", 7},  {"_NEW.ZIP", 7},
                                   {"ZOO.ZIP", 7},    {"ONE.LZH", 1}};
  rank_table table;
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(std::optional<int>(static_cast<int>(i)),
              offer_record(table, 40, header(files[i].name, files[i].downloads)));
    put_description(table, static_cast<int>(i), std::string(files[i].name) + " text");
  }
  EXPECT_EQ(10, table.count);
  sort_rank_table(table);
  const std::vector<std::string> order = {"BIG.ARJ", "B.ZIP", "A.ZIP",  "README", "ZETA.ARJ",
                                          "ALPHA.ZIP", "ZOO.ZIP", "_NEW.ZIP", "C.ZIP", "ONE.LZH"};
  EXPECT_EQ(order, names_of(table));
  for (int i = 0; i < table.count; ++i) EXPECT_EQ(order[i] + " text", entry_description(table, i));
}

TEST(OfferRecord, CountsEndHighestFirst) {
  rank_table table = offered(40, {{"THREE.ZIP", 3}, {"FIVEHUN.ZIP", 500}, {"FORTY2.ZIP", 42}});
  sort_rank_table(table);
  EXPECT_EQ((std::vector<std::string>{"FIVEHUN.ZIP", "FORTY2.ZIP", "THREE.ZIP"}), names_of(table));
}

TEST(OfferRecord, EmptyTableStaysEmpty) {
  rank_table table;
  sort_rank_table(table);
  EXPECT_EQ(0, table.count);
  EXPECT_TRUE(same_tables(rank_table{}, table));
}

TEST(OfferRecord, FullTableTakesOnlyWhatRanksAboveTheLast) {
  struct row {
    const char* comment;
    file incoming;
    std::vector<std::string> names;  // the table in order afterwards
  };
  // The table holds A.ZIP 50, B.ZIP 20, C.ZIP 10.
  const row rows[] = {
      {"count above the last", {"D.ZIP", 11}, {"A.ZIP", "B.ZIP", "D.ZIP"}},
      {"count above all", {"D.ZIP", 40000}, {"D.ZIP", "A.ZIP", "B.ZIP"}},
      {"count below the last", {"D.ZIP", 9}, {"A.ZIP", "B.ZIP", "C.ZIP"}},
      {"equal count, larger base name", {"D.ZIP", 10}, {"A.ZIP", "B.ZIP", "C.ZIP"}},
      {"equal count, smaller extension", {"D.ARJ", 10}, {"A.ZIP", "B.ZIP", "D.ARJ"}},
      {"equal count and extension, smaller base", {"B.ZIP", 10}, {"A.ZIP", "B.ZIP", "B.ZIP"}},
      {"same name in another case", {"c.zip", 10}, {"A.ZIP", "B.ZIP", "C.ZIP"}},
      {"same name, same case", {"C.ZIP", 10}, {"A.ZIP", "B.ZIP", "C.ZIP"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.comment);
    rank_table table = offered(3, {{"C.ZIP", 10}, {"A.ZIP", 50}, {"B.ZIP", 20}});
    const auto index = offer_record(table, 3, header(r.incoming.name, r.incoming.downloads));
    const bool taken = r.names != std::vector<std::string>{"A.ZIP", "B.ZIP", "C.ZIP"};
    EXPECT_EQ(taken ? std::optional<int>(2) : std::nullopt, index);
    // The entry that lost its place lost its description with it.
    if (index) {
      EXPECT_EQ("", entry_description(table, *index));
      put_description(table, *index, std::string(r.incoming.name) + " text");
    }
    EXPECT_EQ(3, table.count);
    sort_rank_table(table);
    EXPECT_EQ(r.names, names_of(table));
    for (int i = 0; i < table.count; ++i) EXPECT_EQ(r.names[i] + " text", entry_description(table, i));
  }
}

TEST(OfferRecord, MaxDownloadsBoundsTheTable) {
  const std::vector<file> files = {{"MID.ZIP", 20}, {"BEST.ZIP", 90}, {"LOW.ZIP", 5}, {"NEXT.ZIP", 60}};
  struct row {
    int max_downloads;
    std::vector<std::string> names;
  };
  const row rows[] = {
      {1, {"BEST.ZIP"}},
      {2, {"BEST.ZIP", "NEXT.ZIP"}},
      {0, {"BEST.ZIP"}},  // below 1 is taken as 1
      {-3, {"BEST.ZIP"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.max_downloads);
    rank_table table = offered(r.max_downloads, files);
    sort_rank_table(table);
    EXPECT_EQ(r.names, names_of(table));
  }
  // Above the capacity the table still holds no more than 40.
  rank_table table;
  for (int i = 0; i < 100; ++i) offer_record(table, 1000, header("F.ZIP", static_cast<std::uint16_t>(i)));
  sort_rank_table(table);
  ASSERT_EQ(rank_capacity, table.count);
  EXPECT_EQ(99, header_downloads(table.headers[0]));
  EXPECT_EQ(60, header_downloads(table.headers[39]));
}

TEST(SortRankTable, MakesTheSelectionSortsExchanges) {
  // Equal entries are told apart by their serials; a stable sort would give other orders.
  struct row {
    const char* comment;
    std::vector<file> files;              // serials 1, 2, ... in this order
    std::vector<std::uint32_t> serials;   // the order after the sort
  };
  const row rows[] = {
      {"equal pair crossed by a higher entry", {{"x.zip", 5}, {"X.ZIP", 5}, {"B.ZIP", 9}}, {3, 2, 1}},
      {"two levels", {{"A.ZIP", 5}, {"A.ZIP", 9}, {"A.ZIP", 5}, {"A.ZIP", 9}, {"A.ZIP", 5}}, {2, 4, 3, 1, 5}},
      {"already in order", {{"A.ZIP", 9}, {"a.zip", 9}, {"B.ZIP", 3}}, {1, 2, 3}},
      {"one entry", {{"A.ZIP", 9}}, {1}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.comment);
    // Filled by the scan, and laid out by hand with nothing known about its order: the same end.
    rank_table by_offers;
    rank_table by_hand;
    for (std::size_t i = 0; i < r.files.size(); ++i) {
      const header_record record = header(r.files[i].name, r.files[i].downloads, static_cast<std::uint32_t>(i + 1));
      const auto index = offer_record(by_offers, 40, record);
      ASSERT_TRUE(index.has_value());
      put_description(by_offers, *index, "text " + std::to_string(i + 1));
      by_hand.headers[i] = record;
      put_description(by_hand, static_cast<int>(i), "text " + std::to_string(i + 1));
    }
    by_hand.count = static_cast<int>(r.files.size());
    for (rank_table* table : {&by_offers, &by_hand}) {
      sort_rank_table(*table);
      std::vector<std::uint32_t> serials;
      for (int i = 0; i < table->count; ++i) {
        serials.push_back(serial_of(table->headers[i]));
        EXPECT_EQ("text " + std::to_string(serials.back()), entry_description(*table, i));
      }
      EXPECT_EQ(r.serials, serials);
    }
  }
}

TEST(SortRankTable, ExchangeMovesEachTextUpToItsTerminator) {
  rank_table table;
  table.headers[0] = header("LOW.ZIP", 1);
  table.headers[1] = header("HIGH.ZIP", 2);
  put_description(table, 0, "first description is long");
  put_description(table, 1, "third");
  table.count = 2;
  sort_rank_table(table);
  EXPECT_EQ("third", entry_description(table, 0));
  EXPECT_EQ("first description is long", entry_description(table, 1));
  // Past the shorter text the longer one's bytes stay where they were.
  EXPECT_EQ("description is long", std::string(table.descriptions[0].data() + 6));
}

TEST(SortRankTable, FastTableMatchesTheLiteralAlgorithm) {
  // Names that tie in every way the order allows: case, cut base names and extensions, blanks.
  const char* const pool[] = {"A.ZIP",  "a.zip",        "A.ZI",         "README",   "readme",     "README.TXT",
                              "readme.txt", "ZOO.ZIP",  "_NEW.ZIP",     "A.B.ZIP",  "LONGNAME1.ZIP", "LONGNAME2.ZIP",
                              "  SPACED.ARJ", "X.",     "X",            "FILE.ARJ", "file.arj",   "Z.ARJ"};
  constexpr int pool_size = sizeof pool / sizeof pool[0];
  enum class counts { few, all_equal, rising, falling, wide };
  const counts streams[] = {counts::few, counts::all_equal, counts::rising, counts::falling, counts::wide};
  constexpr int records = 2000;
  for (const int max_downloads : {1, 7, 40}) {
    for (const counts stream : streams) {
      SCOPED_TRACE("max " + std::to_string(max_downloads) + ", stream " + std::to_string(static_cast<int>(stream)));
      std::mt19937 random(static_cast<std::uint32_t>(max_downloads * 10 + static_cast<int>(stream)));
      rank_table fast;
      rank_table literal;
      // An area's table, which moves only the places of its records, must rank them the same.
      place_ranked_table placed;
      clear_table(placed);
      const auto same_places = [&](int n) {
        rank_table from_places;
        copy_places(placed, from_places);
        ASSERT_EQ(literal.count, from_places.count) << "record " << n;
        ASSERT_EQ(lowest_count_taken(fast, max_downloads), lowest_count_taken(placed, max_downloads)) << "record " << n;
        for (int i = 0; i < literal.count; ++i)
          ASSERT_EQ(literal.headers[i].bytes, from_places.headers[i].bytes) << "record " << n << ", place " << i;
      };
      int taken_when_full = 0;
      for (int n = 0; n < records; ++n) {
        const std::uint32_t r = random();
        std::uint16_t downloads = 0;
        switch (stream) {
          case counts::few: downloads = static_cast<std::uint16_t>(r % 4); break;
          case counts::all_equal: downloads = 7; break;
          case counts::rising: downloads = static_cast<std::uint16_t>(n / 3); break;
          case counts::falling: downloads = static_cast<std::uint16_t>(records - n / 3); break;
          case counts::wide: downloads = static_cast<std::uint16_t>(r >> 16); break;
        }
        const header_record record = header(pool[(r >> 4) % pool_size], downloads, static_cast<std::uint32_t>(n));
        const bool full = fast.count == max_downloads;
        const auto fast_index = offer_record(fast, max_downloads, record);
        const auto literal_index = literal_offer_record(literal, max_downloads, record);
        ASSERT_EQ(literal_index, fast_index) << "record " << n;
        ASSERT_EQ(literal_index, offer_to_places(placed, max_downloads, record)) << "record " << n;
        if (fast_index) {
          // A distinct description of a length of its own, so that a misplaced tail shows.
          const std::string text = "record " + std::to_string(n) + std::string(n % 70, '.');
          put_description(fast, *fast_index, text);
          put_description(literal, *literal_index, text);
          if (full) ++taken_when_full;
        }
        if (n % 97 == 0 || n == records - 1) {
          ASSERT_TRUE(same_tables(literal, fast)) << "record " << n;
          same_places(n);
        }
      }
      sort_rank_table(fast);
      literal_sort_rank_table(literal);
      EXPECT_TRUE(same_tables(literal, fast));
      if (stream != counts::falling) {
        EXPECT_GT(taken_when_full, 0);  // the stream did reach the replacements
      }
    }
  }
}

TEST(LowestCountTaken, RecordsBelowItAreOnesTheLiteralTableRefuses) {
  // The scan passes over every record below the count without offering it. The literal
  // algorithm, offered each of them, must refuse them all and end with the very same table.
  const char* const pool[] = {"A.ZIP", "a.zip", "README", "readme", "readme.txt", "README.TXT", "ZOO.ZIP",
                              "_NEW.ZIP", "FILE.ARJ", "file.arj", "Z.ARJ", "LONGNAME1.ZIP"};
  constexpr int pool_size = sizeof pool / sizeof pool[0];
  for (const int max_downloads : {1, 7, 40}) {
    for (const int spread : {4, 60, 65536}) {
      SCOPED_TRACE("max " + std::to_string(max_downloads) + ", counts below " + std::to_string(spread));
      std::mt19937 random(static_cast<std::uint32_t>(max_downloads * 100 + spread));
      rank_table scanned;
      rank_table literal;
      int passed_over = 0, taken_at_the_lowest_count = 0;
      for (int n = 0; n < 3000; ++n) {
        const std::uint32_t r = random();
        const auto downloads = static_cast<std::uint16_t>(r % static_cast<std::uint32_t>(spread));
        const header_record record = header(pool[(r >> 16) % pool_size], downloads, static_cast<std::uint32_t>(n));
        const std::uint16_t lowest = lowest_count_taken(scanned, max_downloads);
        const auto literal_index = literal_offer_record(literal, max_downloads, record);
        if (downloads < lowest) {
          ++passed_over;
          ASSERT_EQ(std::nullopt, literal_index) << "record " << n;
          continue;
        }
        const auto scanned_index = offer_record(scanned, max_downloads, record);
        ASSERT_EQ(literal_index, scanned_index) << "record " << n;
        if (scanned_index) {
          const std::string text = "record " + std::to_string(n) + std::string(n % 50, '.');
          put_description(scanned, *scanned_index, text);
          put_description(literal, *literal_index, text);
          if (lowest != 0 && downloads == lowest) ++taken_at_the_lowest_count;
        }
      }
      sort_rank_table(scanned);
      literal_sort_rank_table(literal);
      EXPECT_TRUE(same_tables(literal, scanned));
      EXPECT_GT(passed_over, 0);
      // With few distinct counts, records that tie with the last entry replace it by their names.
      if (spread == 4 && max_downloads > 1) {
        EXPECT_GT(taken_at_the_lowest_count, 0);
      }
    }
  }
}

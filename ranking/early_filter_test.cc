#include "ranking/early_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ranking/rank_table_reference.h"
#include "ranking/rank_test_records.h"

namespace {

using namespace rank_test_records;

// Names that tie in every way the order allows: case, cut base names and extensions, blanks.
const char* const tying_names[] = {"A.ZIP",        "a.zip", "A.ZI", "README",   "readme",   "README.TXT",
                                   "readme.txt",   "ZOO.ZIP", "_NEW.ZIP", "A.B.ZIP", "LONGNAME1.ZIP",
                                   "LONGNAME2.ZIP", "  SPACED.ARJ", "X.", "X", "FILE.ARJ", "file.arj"};

struct take {
  std::uint32_t serial;
  int index;
  bool operator==(const take&) const = default;
};

// Offers a record as the scan does and notes where it went, with a description of its own.
template <typename Offer>
void offer(rank_table& table, int max_downloads, const header_record& record, std::vector<take>& takes, Offer how) {
  const std::optional<int> index = how(table, max_downloads, record);
  if (!index) return;
  const std::uint32_t serial = serial_of(record);
  put_description(table, *index, "record " + std::to_string(serial) + std::string(serial % 60, '.'));
  takes.push_back({serial, *index});
}

}  // namespace

TEST(EarlyFilter, OfferingOnlyTheKeptRecordsGivesTheSameTable) {
  // A stream cut into files; each file is sifted by a filter that knows the table as it stood
  // after some earlier file, as a reader ahead of the scan knows it, and its own records.
  for (const int max_downloads : {0, 1, 2, 7, 40, 41}) {
    for (const std::uint32_t spread : {3u, 40u, 65536u}) {
      for (const bool rising : {false, true}) {
        SCOPED_TRACE("max " + std::to_string(max_downloads) + ", counts below " + std::to_string(spread) +
                     (rising ? ", rising" : ""));
        std::mt19937 random(static_cast<std::uint32_t>(max_downloads * 1000 + static_cast<int>(spread % 997) + rising));
        rank_table all, kept_literal, kept_fast;
        std::vector<take> all_takes, literal_takes, fast_takes;
        std::vector<rank_table> after_file{all};  // the table before each file
        int dropped = 0, dropped_tying = 0;
        std::uint32_t serial = 0;
        for (int file = 0; file < 60; ++file) {
          early_filter filter = early_filter_for(after_file[random() % after_file.size()], max_downloads);
          const int records = static_cast<int>(random() % 120);
          for (int n = 0; n < records; ++n, ++serial) {
            const std::uint32_t r = random();
            auto downloads = static_cast<std::uint16_t>(1 + r % spread);
            if (rising) downloads = static_cast<std::uint16_t>(std::min<std::uint32_t>(65535, downloads + serial));
            const header_record record = header(tying_names[(r >> 16) % std::size(tying_names)], downloads, serial);
            offer(all, max_downloads, record, all_takes, literal_offer_record);
            const std::uint16_t floor = early_filter_floor(filter);
            const bool knows_enough = filter.count == filter.limit;
            const header_record worst = filter.count > 0 ? worst_known(filter) : header_record{};
            if (!may_be_taken(filter, record)) {
              EXPECT_TRUE(knows_enough) << "record " << serial;
              ++dropped;
              if (rank_order(record, worst) == 0) ++dropped_tying;
              continue;
            }
            ASSERT_GE(downloads, floor) << "record " << serial << " below the floor kept";
            offer(kept_literal, max_downloads, record, literal_takes, literal_offer_record);
            offer(kept_fast, max_downloads, record, fast_takes, offer_record);
          }
          after_file.push_back(all);
        }
        // The same records taken into the same places, so the same descriptions are read.
        EXPECT_EQ(all_takes, literal_takes);
        EXPECT_EQ(all_takes, fast_takes);
        literal_sort_rank_table(all);
        literal_sort_rank_table(kept_literal);
        sort_rank_table(kept_fast);
        EXPECT_TRUE(same_tables(all, kept_literal));
        EXPECT_TRUE(same_tables(all, kept_fast));
        // Counts that rise steadily leave the table nothing to refuse; otherwise there was sifting.
        if (!rising) {
          EXPECT_GT(dropped, 0);
          if (spread == 3) {
            EXPECT_GT(dropped_tying, 0);  // ties with the worst known were dropped too
          }
        }
      }
    }
  }
}

TEST(EarlyFilter, KnowsTheTableItStartsFrom) {
  // A full table: what ties with its last entry or ranks below it is refused, what ranks above is
  // kept and then counts, so that the filter refuses what that record alone outranks.
  rank_table table;
  for (const char* name : {"B.ZIP", "C.ZIP", "D.ZIP"}) offer_record(table, 3, header(name, 10));
  early_filter filter = early_filter_for(table, 3);
  EXPECT_EQ(10, early_filter_floor(filter));
  EXPECT_FALSE(may_be_taken(filter, header("d.zip", 10)));   // ties with the last entry
  EXPECT_FALSE(may_be_taken(filter, header("E.ZIP", 10)));
  EXPECT_FALSE(may_be_taken(filter, header("A.ZIP", 9)));
  EXPECT_TRUE(may_be_taken(filter, header("A.ZIP", 10)));
  EXPECT_FALSE(may_be_taken(filter, header("C.ZIP", 10)));  // now the last of the three best known
  EXPECT_TRUE(may_be_taken(filter, header("Z.ZIP", 11)));
  EXPECT_FALSE(may_be_taken(filter, header("B.ZIP", 10)));
  // A table not yet full refuses nothing.
  rank_table part;
  offer_record(part, 3, header("B.ZIP", 10));
  early_filter open = early_filter_for(part, 3);
  EXPECT_EQ(0, early_filter_floor(open));
  EXPECT_TRUE(may_be_taken(open, header("A.ZIP", 1)));
  EXPECT_TRUE(may_be_taken(open, header("A.ZIP", 1)));
  EXPECT_FALSE(may_be_taken(open, header("A.ZIP", 1)));
}

#include "fuzz/fuzz_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fuzz/fuzz_seeds.h"

namespace {

TEST(FuzzSeeds, EverySeedKeepsItsReadersPromises) {
  for (const fuzz_target& target : fuzz_targets()) {
    const std::vector<std::string> seeds = fuzz_seeds(target.name);
    EXPECT_FALSE(seeds.empty()) << target.name;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      SCOPED_TRACE(std::string(target.name) + " seed " + std::to_string(i + 1));
      EXPECT_NO_THROW(target.entry(seeds[i]));
    }
  }
}

// Inputs the fuzzers found, each replayed through the entry of the target that found it.
TEST(FuzzFindings, EveryKeptInputKeepsItsReadersPromises) {
  struct row {
    const char* target;
    std::string input;
    const char* what;
  };
  const row rows[] = {
      // TRIM= on a system directory without HITBO.LOG, a stale $HITBO$.TMP beside it: there is
      // nothing to trim, no trim begins, and the stale copy stays as it was.
      {"trim_log", "\x1e\x20" + std::string(107, '\xff') + std::string("\x0e\x08\x01\x00", 4),
       "a stale copy outlives a run without a log to trim"},
      // A Ctrl-Z before an undated header: the trim keeps what follows the Ctrl-Z.
      {"trim_log", std::string("\xe2\xfe\x0e\x08\x0a\x1a" "\x1a\n----------", 18),
       "a Ctrl-Z does not end the log for a trim"},
      // Two CRs, then a header line dated before the cut-off: read as text, the line begins with
      // the second CR and is no header, so it stays; written back with that CR alone, it would read
      // as a header the next time.
      {"trim_log",
       std::string("\xff\xff\x0e\x08\x01\x00", 6) + std::string(10, '-') +
           std::string("  T\x01\x00\x00\x00" "2 Aug 1994, HITBO 1.00\r\n> 09:05:03  Reading configuration file\r\n\r\r", 73) +
           std::string(10, '-') +
           std::string("  Wed  3 Aug 1994, HITBO 1.00\r\n> 09:05:03  Sorting 3 files ...\r\n! 09:05:04  Error\r\n\r\n"
                       "stray li\x0e" "2\x1e\x08\x00\x00\x0e-------  Fri  2\x00Sep 1994, HITBO 1.00\r\n", 138) +
           std::string(32, '>') + std::string("8\x00\x00\x00\x00\x00\x00\x00", 8) + std::string(67, '>') + "\r\n\r\n",
       "a line the trim judged no header reads back as none"},
      // A character beyond the first plane in the title (a host's file name may hold one): UTF-8
      // of four bytes, not three bytes of no character.
      {"web_page", std::string("\x01\xf2\x98\x98\x98", 5), "a title beyond the first plane is UTF-8"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.target) + ": " + r.what);
    const fuzz_target* target = find_fuzz_target(r.target);
    ASSERT_NE(nullptr, target);
    EXPECT_NO_THROW(target->entry(r.input));
  }
}

}  // namespace

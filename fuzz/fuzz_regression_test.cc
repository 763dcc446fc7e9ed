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
      // TRIM= on a system directory without HITBO.LOG, a stale $HITBO$.TMP beside it: the run ends
      // with code 16 before any trim begins and leaves the stale copy as it found it.
      {"trim_log", "\x1e\x20" + std::string(107, '\xff') + std::string("\x0e\x08\x01\x00", 4),
       "a stale copy outlives a trim that cannot begin"},
      // A Ctrl-Z before an undated header: the trim keeps what follows the Ctrl-Z.
      {"trim_log", std::string("\xe2\xfe\x0e\x08\x0a\x1a" "\x1a\n----------", 18),
       "a Ctrl-Z does not end the log for a trim"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.target) + ": " + r.what);
    const fuzz_target* target = find_fuzz_target(r.target);
    ASSERT_NE(nullptr, target);
    EXPECT_NO_THROW(target->entry(r.input));
  }
}

}  // namespace

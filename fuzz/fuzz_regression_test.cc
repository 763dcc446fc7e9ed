#include "fuzz/fuzz_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fuzz/fuzz_seeds.h"

namespace {

using namespace std::string_view_literals;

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

}  // namespace

#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include "platform/fake_host.h"
#include "testing/board_builder.h"

TEST(RunSequence, ValidBoardEndsWithStatusZero) {
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  board_builder().area(1, "Utilities", 10).file(1, "ZETA.ARJ", 7, "Packs files.\r\n").write_to(fake.files);
  EXPECT_EQ(0, run_program(fake, {}));
}

#include "common/text_format.h"

#include <gtest/gtest.h>

#include <string>

TEST(FormatText, ShortAndLongTextsAlike) {
  // Texts shorter than the first room, at its edge and past it, all come out whole.
  for (const std::size_t length : {0u, 1u, 254u, 255u, 256u, 257u, 999u, 5000u}) {
    SCOPED_TRACE(length);
    const std::string word(length, '\xb0');
    EXPECT_EQ(word, format_text("%s", word.c_str()));
    EXPECT_EQ("#" + std::string(length, 'x') + "; 7", format_text("#%s;%2d", std::string(length, 'x').c_str(), 7));
  }
  EXPECT_EQ("Reading file area #123; ", format_text("Reading file area #%2d; ", 123));
}

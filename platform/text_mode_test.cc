#include "platform/text_mode.h"

#include <gtest/gtest.h>

#include "platform/fake_host.h"

namespace {
std::string read_all(text_reader& reader) {
  std::string text;
  for (int c = reader.get(); c >= 0; c = reader.get()) text += static_cast<char>(c);
  return text;
}
}  // namespace

TEST(TextReader, DropsCarriageReturnsAndStopsAtEndOfFileMark) {
  struct row { std::string raw; std::string read; };
  const row rows[] = {
      {"one\r\ntwo\r\n", "one\ntwo\n"},
      {"a\r\r\nb", "a\r\nb"},  // the byte after a CR is taken as it is, a second CR included
      {"a\rb", "ab"},
      {"text\x1a more", "text"},
      {std::string("z\0y", 3), std::string("z\0y", 3)},
      {"end\r", "end"},
  };
  for (const row& r : rows) {
    fake_files files;
    files.add_file("A.TXT", r.raw);
    auto file = files.open_read("A.TXT");
    text_reader reader(*file);
    EXPECT_EQ(r.read, read_all(reader));
  }
}

TEST(TextReader, SeekCountsRawBytes) {
  fake_files files;
  files.add_file("A.TXT", "ab\r\ncd\r\nef");
  auto file = files.open_read("A.TXT");
  text_reader reader(*file);
  EXPECT_EQ("ab\ncd\nef", read_all(reader));
  ASSERT_TRUE(reader.seek(4));
  EXPECT_EQ("cd\nef", read_all(reader));
  ASSERT_TRUE(reader.seek(100));
  EXPECT_EQ(-1, reader.get());
}

TEST(TextMode, EveryLineFeedIsStoredAsCrLf) {
  EXPECT_EQ("a\r\n\r\nb\rc\r\n", to_text_mode("a\n\nb\rc\n"));
}

TEST(TextMode, DoubledCarriageReturnsReadBackAsTheText) {
  for (const std::string text : {"a\rb\n", "\r\r----------\r\n", "end\r", "\r\n\r", "\x1a\r\x1a"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    fake_files files;
    files.add_file("A.TXT", to_text_mode(text, stored_cr::doubled));
    auto file = files.open_read("A.TXT");
    text_reader reader(*file, text_reader::end_of_file_mark::kept);
    EXPECT_EQ(text, read_all(reader));
  }
  EXPECT_EQ("a\r\r\r\nb", to_text_mode("a\r\nb", stored_cr::doubled));
}

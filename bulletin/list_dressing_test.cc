#include "bulletin/list_dressing.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_host.h"

TEST(ArtPath, BareNamesInTheOutputDirectory) {
  EXPECT_EQ("C:\\RA\\TXT\\LOGO.ANS", art_file_path("LOGO", "C:\\RA\\TXT\\", ".ANS"));
  EXPECT_EQ("ART\\LOGO.ANS", art_file_path("ART\\LOGO", "C:\\RA\\TXT\\", ".ANS"));
  EXPECT_EQ("D:LOGO.ASC", art_file_path("D:LOGO", "C:\\RA\\TXT\\", ".ASC"));
  EXPECT_EQ("/srv/art/logo.AVT", art_file_path("/srv/art/logo", "C:\\RA\\TXT\\", ".AVT"));
}

TEST(TextFile, BytesUpToTheEndOfFileMarkWithinTheLimit) {
  const std::string sauce = std::string("\x1A") + "SAUCE00" + std::string(121, 'x');
  const std::string full(art_limit, '\xDB');
  using outcome = text_file_reading::outcome;
  struct row { std::string file; outcome result; std::string bytes; };
  const row rows[] = {
      {"\x1B[1;33mHello\r\n", outcome::read, "\x1B[1;33mHello\r\n"},
      {"Hello\n" + sauce, outcome::read, "Hello\n"},  // raw: no CR is added
      {"", outcome::read, ""},
      {"\x1A" "after", outcome::read, ""},
      {full, outcome::read, full},
      {full + sauce, outcome::read, full},
      {full + "!", outcome::too_long, ""},
      {full + "!" + sauce, outcome::too_long, ""},
      {std::string(200000, ' '), outcome::too_long, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file.size());
    fake_files files;
    files.add_file("C:\\ART\\LOGO.ANS", r.file);
    const text_file_reading art = read_text_file(files, "C:\\ART\\LOGO.ANS", art_limit);
    EXPECT_EQ(r.result, art.result);
    EXPECT_EQ(r.bytes, art.bytes);
  }
}

TEST(TextFile, MissingAndUnreadable) {
  fake_files files;
  using outcome = text_file_reading::outcome;
  EXPECT_EQ(outcome::missing, read_text_file(files, "C:\\ART\\LOGO.ANS", art_limit).result);
  files.add_file("C:\\ART\\LOGO.ANS", std::string(40000, 'x'));
  files.fail_on(file_operation::read, "C:\\ART\\LOGO.ANS", 20000);
  EXPECT_EQ(outcome::unreadable, read_text_file(files, "C:\\ART\\LOGO.ANS", art_limit).result);
}

TEST(ListArt, OwnEncodingThenPlainText) {
  fake_files files;
  files.add_file("C:\\TXT\\TOP.ASC", "plain\x1Asauce");
  files.add_file("C:\\TXT\\TOP.ANS", "\x1B[31mansi");
  list_art ansi = read_list_art(files, "TOP", "C:\\TXT\\", ".ANS");
  EXPECT_EQ("\x1B[31mansi", ansi.bytes);
  EXPECT_FALSE(ansi.fault);
  list_art avatar = read_list_art(files, "TOP", "C:\\TXT\\", ".AVT");  // no TOP.AVT
  EXPECT_EQ("plain", avatar.bytes);
  EXPECT_FALSE(avatar.fault);

  EXPECT_EQ("neither C:\\TXT\\END.AVT nor C:\\TXT\\END.ASC can be opened",
            read_list_art(files, "END", "C:\\TXT\\", ".AVT").fault.value_or(""));
  EXPECT_EQ("C:\\TXT\\END.ASC cannot be opened", read_list_art(files, "END", "C:\\TXT\\", ".ASC").fault.value_or(""));

  // A list's own art that is there but unusable is not replaced by the plain one.
  files.add_file("C:\\TXT\\TOP.AVT", std::string(art_limit + 1, 'x'));
  EXPECT_EQ("C:\\TXT\\TOP.AVT is over 64 KiB", read_list_art(files, "TOP", "C:\\TXT\\", ".AVT").fault.value_or(""));
  files.fail_on(file_operation::read, "C:\\TXT\\TOP.ANS");
  EXPECT_EQ("C:\\TXT\\TOP.ANS cannot be read", read_list_art(files, "TOP", "C:\\TXT\\", ".ANS").fault.value_or(""));
}

// The rows every list shows through the three writers: a six-column count cell for every count,
// no byte at which the board would stop showing the file, no control byte from an upload, and no
// row that leaves the box.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bulletin/bulletin_colors.h"
#include "bulletin/bulletin_fixture.h"
#include "bulletin/bulletin_layout.h"
#include "common/text_format.h"
#include "platform/fake_host.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"
#include "testing/shown_box.h"

namespace {

struct written_bulletin {
  const char* name;
  bulletin_encoding encoding;
  std::string bytes;
};

// The three bulletins of a list.
std::vector<written_bulletin> write_all(const bulletin_list& list) {
  return {{"ASCII", bulletin_encoding::ascii, write_ascii_bulletin(list)},
          {"ANSI", bulletin_encoding::ansi, write_ansi_bulletin(list)},
          {"AVATAR", bulletin_encoding::avatar, write_avatar_bulletin(list)}};
}

// The description cells of the rows below the column rule, as a caller sees them.
std::vector<std::string> description_cells_shown(const std::vector<std::string>& box) {
  std::vector<std::string> cells;
  for (std::size_t r = 7; r + 1 < box.size(); ++r) cells.push_back(box[r].substr(29, 48));
  return cells;
}

// Text in which every character tells its place: "abc...xyzABC...".
std::string numbered_text(std::size_t length) {
  constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += letters[i % letters.size()];
  return text;
}

std::string padded(std::string text) {
  text.resize(48, ' ');
  return text;
}

}  // namespace

TEST(BulletinRows, CountCellIsSixColumnsForEveryCount) {
  struct row { std::uint16_t downloads; const char* cell; };
  const row rows[] = {{0, "    0 "}, {1, "    1 "}, {9999, " 9999 "}, {10000, "10000 "}, {32768, "32768 "}, {65535, "65535 "}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.downloads);
    bulletin_fixture f;
    f.entry("TOOLS.ZIP", r.downloads, "Packs files.");
    const std::vector<written_bulletin> bulletins = write_all(f.list);
    // Between the borders, or between the count's colour and the border's.
    EXPECT_NE(std::string::npos, bulletins[0].bytes.find(std::string("| TOOLS.ZIP    |") + r.cell + "| Packs files."));
    EXPECT_NE(std::string::npos, bulletins[1].bytes.find(std::string("\x1b[1;35m") + r.cell + "\x1b[1;32m\xb3"));
    EXPECT_NE(std::string::npos, bulletins[2].bytes.find(std::string("\x16\x01\x0d") + r.cell + "\x16\x01\x0a\xb3"));
    for (const written_bulletin& b : bulletins) {
      SCOPED_TRACE(b.name);
      const std::vector<std::string> box = shown_box(b.bytes, b.encoding);
      EXPECT_TRUE(box_is_sound(box)) << ::testing::PrintToString(box);
      EXPECT_EQ(9u, box.size());
    }
  }
}

TEST(BulletinRows, AvatarNeverRepeatsTwentySixTimes) {
  // A repeat of 26 would write 0x1A, where the board stops showing the file: it is a repeat of 25
  // and the character once. Fills of 25 and 27 stay single repeats.
  struct row { std::string description; std::string fill; };
  const row rows[] = {
      {std::string(23, 'x'), "\x19 \x19"},
      {std::string(22, 'x'), "\x19 \x19 "},
      {std::string(21, 'x'), "\x19 \x1b"},
      // The multi-row form, whose every fill is a repeat.
      {std::string(22, 'x') + "\n" + std::string(48, 'y'), "\x19 \x19 "},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.description);
    bulletin_fixture f;
    f.entry("TOOLS.ZIP", 5, r.description);
    const std::vector<written_bulletin> bulletins = write_all(f.list);
    const std::string& avatar = bulletins[2].bytes;
    const std::string first_line = r.description.substr(0, r.description.find('\n'));
    EXPECT_NE(std::string::npos, avatar.find(" " + first_line + r.fill + " \x16\x01\x0a\xb3\r\n"));
    EXPECT_EQ(std::string::npos, avatar.find('\x1a'));
    const std::vector<std::string> box = shown_box(avatar, bulletin_encoding::avatar);
    ASSERT_TRUE(box_is_sound(box)) << ::testing::PrintToString(box);
    EXPECT_EQ(padded(first_line), box[7].substr(29, 48));
  }
}

TEST(BulletinRows, AvatarCentresWithoutRepeatingTwentySixTimes) {
  // k = 38 - L/2 blanks before a text of L characters and 77 - k - L after it.
  struct row { std::size_t length; std::string before, after; };
  const row rows[] = {
      {24, "\x19 \x19 ", "\x19 \x1b"},    // 26 and 27
      {25, "\x19 \x19 ", "\x19 \x19 "},   // 26 and 26
      {26, "\x19 \x19", "\x19 \x19 "},    // 25 and 26
      {27, "\x19 \x19", "\x19 \x19"},     // 25 and 25
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.length);
    bulletin_fixture f;
    f.list.title = numbered_text(r.length);
    const std::vector<written_bulletin> bulletins = write_all(f.list);
    EXPECT_NE(std::string::npos, bulletins[2].bytes.find("\x16\x01\x0d" + r.before + f.list.title + r.after + "\x16\x01\x0a\xb3"));
    EXPECT_EQ(std::string::npos, bulletins[2].bytes.find('\x1a'));
    const std::vector<std::string> box = shown_box(bulletins[2].bytes, bulletin_encoding::avatar);
    ASSERT_TRUE(box_is_sound(box)) << ::testing::PrintToString(box);
    EXPECT_EQ(shown_box(bulletins[1].bytes, bulletin_encoding::ansi)[1], box[1]);  // the title row as ANSI shows it
  }
}

TEST(BulletinRows, EndOfFileByteOfTheSysopsTextsIsABlank) {
  bulletin_fixture f;
  f.list.title = title_text(40, "Ctrl\x1aZ BBS");
  f.list.notice = "A notice\x1a";
  f.list.prompt_text = "Press\x1a(Enter)";
  f.list.colors = select_bulletin_colors(1, 0x1a);  // green on blue, from the board's own files
  for (const written_bulletin& b : write_all(f.list)) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(std::string::npos, b.bytes.find('\x1a'));
    EXPECT_NE(std::string::npos, b.bytes.find("40 Most Downloaded Files on Ctrl Z BBS"));
    EXPECT_NE(std::string::npos, b.bytes.find("Press (Enter)"));
    EXPECT_NE(std::string::npos, b.bytes.find("A notice "));
  }
  // AVATAR gives the prompt its foreground on black; ANSI had only a reset for it anyway.
  EXPECT_NE(std::string::npos, write_all(f.list)[2].bytes.find("\r\n\x16\x01\x0aPress (Enter)\x16\x01\x07\x01"));
}

TEST(BulletinRows, ControlBytesFromUploadsAreBlanks) {
  // ^X runs a program on the board, ESC reaches the caller's terminal, TAB and BS move the cursor.
  const std::string hostile = "Run\x18 this\x1b[2J\ttab\x08" "back\x01\x0b";
  const std::string blank = "Run  this [2J tab back  ";
  struct row { const char* name; std::string description; std::vector<std::string> cells; };
  const row rows[] = {
      {"one row", hostile, {padded(blank)}},
      // Blanked after the trim, so a trailing control byte goes with the blanks as before.
      {"several rows", hostile + "\n" + hostile + "\x18", {padded(blank), padded(blank.substr(0, 22))}},
      {"a long line", std::string(45, 'x') + hostile, {std::string(45, 'x') + blank.substr(0, 3), padded(blank.substr(3, 19))}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bulletin_fixture f;
    f.entry("EVIL\x1b.ZIP", 5, r.description);
    f.list.enter_prompt = false;  // its 0x01 is the writers' own
    for (const written_bulletin& b : write_all(f.list)) {
      SCOPED_TRACE(b.name);
      const std::vector<std::string> box = shown_box(b.bytes, b.encoding);
      ASSERT_TRUE(box_is_sound(box)) << ::testing::PrintToString(box);
      EXPECT_EQ(" EVIL .ZIP    ", box[7].substr(6, 14));
      EXPECT_EQ(r.cells, description_cells_shown(box));
      // Not in the file at all (an AVATAR file holds such bytes as attributes and counts).
      if (b.encoding != bulletin_encoding::avatar) {
        for (const char c : {'\x18', '\x08', '\x09', '\x0b', '\x01'}) EXPECT_EQ(std::string::npos, b.bytes.find(c)) << int(c);
      }
      if (b.encoding != bulletin_encoding::ansi) {
        EXPECT_EQ(std::string::npos, b.bytes.find('\x1b'));
      }
    }
  }
}

TEST(BulletinRows, EveryRowStaysInTheBoxAndEveryCharacterIsShown) {
  const std::string t48 = numbered_text(48), t49 = numbered_text(49), t96 = numbered_text(96), t97 = numbered_text(97);
  struct row { const char* name; std::string description; std::vector<std::string> cells; };
  const row rows[] = {
      // However short, a description with a line break takes a row for each line.
      {"short, LF", "Great game!\nRegistered", {padded("Great game!"), padded("Registered")}},
      {"short, CR", "Great game!\rRegistered", {padded("Great game!"), padded("Registered")}},
      {"48", t48, {t48}},
      {"49", t49, {t48, padded(t49.substr(48))}},
      {"96", t96, {t48, t96.substr(48)}},
      {"97", t97, {t48, t96.substr(48), padded(t97.substr(96))}},
      {"97 after a break", "Top\n" + t97 + "\nend", {padded("Top"), t48, t96.substr(48), padded(t97.substr(96)), padded("end")}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bulletin_fixture f;
    f.entry("TOOLS.ZIP", 5, r.description);
    for (const written_bulletin& b : write_all(f.list)) {
      SCOPED_TRACE(b.name);
      const std::vector<std::string> box = shown_box(b.bytes, b.encoding);
      ASSERT_TRUE(box_is_sound(box)) << ::testing::PrintToString(box);
      EXPECT_EQ(r.cells, description_cells_shown(box));
      // The further rows leave the three left cells empty.
      for (std::size_t i = 8; i + 1 < box.size(); ++i) EXPECT_EQ(std::string(4, ' '), box[i].substr(1, 4));
    }
  }
}

TEST(BulletinRows, NoBulletinOfAnyBoardHoldsTheEndOfFileByteOrLeavesTheBox) {
  std::mt19937 random(1994);
  const auto bytes = [&](std::size_t most, bool controls) {
    std::string text(random() % (most + 1), ' ');
    for (char& c : text) {
      c = static_cast<char>(controls ? random() % 255 + 1 : random() % 4 == 0 ? 0x1a : random() % 224 + 32);
      if (!controls && c == '\x7f') c = '\x1a';
    }
    return text;
  };
  for (int board = 0; board < 150; ++board) {
    SCOPED_TRACE(board);
    // The sysop's own texts hold 0x1A but no other control byte here, so that a caller's
    // terminal can show the box; uploads hold any byte.
    board_builder builder;
    builder.board_name(bytes(30, false)).language_prompt(bytes(60, false), static_cast<std::uint8_t>(random()));
    builder.area(1, "Files", 10);
    const int files = static_cast<int>(random() % 45);
    for (int i = 0; i < files; ++i) {
      std::string name = bytes(12, true);
      if (name.empty()) name = "X";
      builder.file(1, name, static_cast<std::uint16_t>(random()), bytes(random() % 2 ? 60 : 700, true));
    }
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    builder.write_to(fake.files);
    std::vector<std::string> arguments = {"COLOR=" + std::to_string(random() % 3 + 1)};
    if (random() % 3 == 0) arguments.push_back("NOFULLDESC");
    ASSERT_EQ(0, run_program(fake, arguments));
    for (const auto& [path, encoding] : default_bulletins) {
      SCOPED_TRACE(path);
      const std::string bulletin = fake.files.contents(path);
      ASSERT_EQ(std::string::npos, bulletin.find('\x1a'));
      const std::vector<std::string> box = shown_box(bulletin, encoding);
      ASSERT_TRUE(box_is_sound(box)) << ::testing::PrintToString(box);
    }
  }
}

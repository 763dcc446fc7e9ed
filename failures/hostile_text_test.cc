// Text from the board's files and its uploaders (board, area and file names, descriptions) may
// hold control bytes, escape sequences, runs of 0xFF and fields filled to their last byte. The
// console shows it without ever steering the terminal; the bulletins show every control byte of an
// upload as a blank, in rows of 79 columns, and the sysop's own text byte for byte but for 0x1A.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/fake_host.h"
#include "platform/text_mode.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"
#include "testing/run_binary.h"
#include "testing/shown_box.h"
#include "testing/temporary_folder.h"

namespace {

// The code points of UTF-8 text; nothing when it is not well formed.
std::optional<std::vector<char32_t>> decode_utf8(std::string_view bytes) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 0;
    if (length == 0 || i + length > bytes.size()) return std::nullopt;
    char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : (lead & 0x0Fu);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next >> 6) != 2) return std::nullopt;
      c = (c << 6) | (next & 0x3Fu);
    }
    if ((length == 2 && c < 0x80) || (length == 3 && c < 0x800)) return std::nullopt;  // overlong
    points.push_back(c);
    i += length;
  }
  return points;
}

// A character a terminal acts on rather than shows: C0 and C1 controls and DEL.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

TEST(ConsoleText, NoByteOfTheBoardsTextSteersTheTerminal) {
  for (const bool bell : {true, false}) {
    for (const bool utf8 : {true, false}) {
      SCOPED_TRACE(std::string(bell ? "terminal" : "pipe") + (utf8 ? ", UTF-8" : ", ASCII"));
      for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char byte = static_cast<char>(b);
        std::string out;
        append_console_text(out, std::string_view(&byte, 1), bell, utf8);
        // Only the cursor motions of the PC console pass, and the bell where there is one.
        if (b == '\r' || b == '\n' || b == '\b' || (b == '\a' && bell)) {
          EXPECT_EQ(std::string(1, byte), out);
          continue;
        }
        if (utf8) {
          const std::optional<std::vector<char32_t>> points = decode_utf8(out);
          ASSERT_TRUE(points.has_value());
          ASSERT_EQ(1u, points->size());
          EXPECT_FALSE(is_control(points->front())) << std::hex << static_cast<unsigned>(points->front());
        } else {
          ASSERT_EQ(1u, out.size());
          EXPECT_GE(out[0], 0x20);
          EXPECT_LT(out[0], 0x7F);
        }
      }
    }
  }
  std::string shown;
  append_console_text(shown, "\x1b[2J\x1b]0;x\x07", true, true);
  EXPECT_EQ("\xe2\x86\x90[2J\xe2\x86\x90]0;x\a", shown);  // the arrow glyph of ESC, the bell rings
  shown.clear();
  append_console_text(shown, "\x1b[2J\xff\x9b", false, false);
  EXPECT_EQ("?[2J??", shown);
}

namespace {

// Thirty bytes, the whole room of the board name: escape sequences, an OSC title ended by BEL,
// the 8-bit CSI, shift-out and shift-in, DEL, SOH, the DOS end-of-file byte and a run of 0xFF.
const std::string board_name = "\x1b[2J\x1b]0;owned\x07\x9b\x0e\x0f\x7f\x01\x1a" + std::string(10, '\xff');
// Forty bytes, the room RemoteAccess gives an area name, with the cursor controls among them.
const std::string area_name = "\x1b[H\x1b[2J\x1b[?25l\a\b\r\n\v\f\x9b" "31m" + std::string(21, '\xff');
// A name filling the whole record: its length byte reaches past the list security, whose zero ends it.
const std::string long_area_name(163, '\xff');
const std::string file_name = "\x1b[5m\a\xff\xff\xff\xff\xff\x01\x02";
// Words of eleven bytes: the wrap makes lines of three, 35 bytes each.
const std::string hostile_word = "\x1b[31m\xff\xff\xff\xff\a\b";
const std::string short_description = "\x1b[2J\xff\xff\a\x0c";

board_builder hostile_board() {
  std::string long_description;
  for (int i = 0; i < 60; ++i) long_description += hostile_word + " ";
  long_description += std::string(300, '\xff') + "\r\n" + hostile_word;
  return board_builder()
      .board_name(board_name)
      .area(1, area_name, 10)
      .area(2, long_area_name, 0)
      .file(1, file_name, 900, long_description)
      .file(1, "TINY.ZIP", 50, short_description)
      .file(2, std::string(12, '\xff'), 700, std::string(48, '\x1b'));
}

}  // namespace

TEST(HostileText, BulletinsBlankTheUploadsControlBytesInRowsOf79Columns) {
  // Blank for blank, as the rows show it.
  const auto blanked = [](std::string text) {
    for (char& c : text) {
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return text;
  };
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full descriptions" : "one-line descriptions");
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    hostile_board().board_name("Plain BBS").write_to(fake.files);
    std::vector<std::string> arguments = {"LOG"};
    if (!full) arguments.push_back("NOFULLDESC");
    ASSERT_EQ(0, run_program(fake, arguments));

    for (const auto& [path, encoding] : default_bulletins) {
      SCOPED_TRACE(path);
      const std::string bulletin = fake.files.contents(path);
      EXPECT_NE(std::string::npos, bulletin.find(blanked(file_name)));
      EXPECT_NE(std::string::npos, bulletin.find(std::string(12, '\xff')));
      EXPECT_NE(std::string::npos, bulletin.find(blanked(short_description)));
      // Wrapped lines keep every other byte; the control bytes that end a line are trimmed.
      if (full) {
        EXPECT_NE(std::string::npos, bulletin.find(blanked(hostile_word + " " + hostile_word + " ")));
      }
      EXPECT_EQ(std::string::npos, bulletin.find('\x1a'));
      // What a caller sees: every row of the box 79 columns, no glyph of a control byte, and the
      // 48 escape bytes of a description gone from the screen as well as from the file.
      const std::vector<std::string> rows = shown_box(bulletin, encoding);
      EXPECT_TRUE(box_is_sound(rows)) << ::testing::PrintToString(rows);
      // The heading's seven rows, the bottom border, and in one-line mode a row for each of the
      // three files; in full mode the 300 bytes of 0xFF alone take seven rows.
      if (full) {
        EXPECT_GT(rows.size(), 18u);
      } else {
        EXPECT_EQ(11u, rows.size());
      }
    }
    EXPECT_EQ(std::string::npos, fake.files.contents(default_bulletins[0].first).find('\x1b'));
    EXPECT_EQ(std::string::npos, fake.files.contents(default_bulletins[2].first).find('\x1b'));

    // The console is handed the names as they stand in FILES.RA, for the host to show as glyphs;
    // the log keeps them in text mode.
    EXPECT_NE(std::string::npos, fake.console.transcript.find("{14}" + area_name + "{2} ..."));
    EXPECT_NE(std::string::npos, fake.console.transcript.find("Reading file area # 2; {14}" + std::string(133, '\xff') + "{2} ..."));
    EXPECT_NE(std::string::npos,
              fake.files.contents("C:\\RA\\HITBO.LOG").find(to_text_mode("Reading file area # 1; " + area_name + "\n")));
  }
}

TEST(HostileText, TheSysopsOwnNameKeepsItsBytesButTheEndOfFileByte) {
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  hostile_board().write_to(fake.files);
  ASSERT_EQ(0, run_program(fake, {}));
  std::string shown_name = board_name;
  std::replace(shown_name.begin(), shown_name.end(), '\x1a', ' ');
  for (const auto& [path, encoding] : default_bulletins) {
    SCOPED_TRACE(path);
    const std::string bulletin = fake.files.contents(path);
    EXPECT_NE(std::string::npos, bulletin.find("40 Most Downloaded Files on " + shown_name));
    EXPECT_EQ(std::string::npos, bulletin.find('\x1a'));
  }
}

TEST(HostileText, RealConsoleOutputHoldsNoControlCodes) {
  const std::string hostile_folder = "\x1b[2J\x1b]0;x\a";
  struct row { const char* name; const char* locale; board_builder board; int status; std::string shown; };
  const row rows[] = {
      {"a complete run, UTF-8", "C.UTF-8", hostile_board(), 0, "\xe2\x86\x90[H\xe2\x86\x90[2J"},
      {"a complete run, plain ASCII", "C", hostile_board(), 0, "?[H?[2J"},
      // The file base comes from CONFIG.RA, and the message of its missing HDR\ shows it; on a
      // pipe the bell in it takes no column, as on the PC's screen.
      {"a fatal message naming a hostile path", "C.UTF-8", hostile_board().file_base("C:\\RA\\" + hostile_folder + "\\"), 9,
       "Invalid directory!  (C:\\RA\\\xe2\x86\x90[2J\xe2\x86\x90]0;x\\HDR\\)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // A host whose redirected output is UTF-8 whatever the locale has no plain ASCII to show.
    if (std::string(r.locale) == "C" && !child_output_follows_locale) continue;
    temporary_folder folder;
    // Windows allows no control codes in a name: there no board can have that folder.
    std::error_code refused;
    std::filesystem::create_directory(folder.path / hostile_folder, refused);
    if (refused) {
      std::cout << "[ SKIPPED  ] " << r.name << ": this host allows no such folder name\n";
      continue;
    }
    r.board.write_to_directory(folder.path);
    std::filesystem::remove_all(folder.path / "C" / "RA" / hostile_folder);
    const binary_result result = run_binary(
        HITBO_BINARY, {"LOG"}, {{"RA", "C:\\RA"}, {"HITBO_DRIVE_C", (folder.path / "C").string()}, {"LANG", r.locale}});
    EXPECT_EQ(r.status, result.status) << result.output;
    std::string output = result.output;
    // A fatal condition beeps once on standard output before its message; nothing else may.
    const std::size_t bells = static_cast<std::size_t>(std::count(output.begin(), output.end(), '\a'));
    EXPECT_EQ(r.status == 0 ? 0u : 1u, bells);
    std::erase(output, '\a');
    const std::optional<std::vector<char32_t>> points = decode_utf8(output);
    ASSERT_TRUE(points.has_value());
    for (const char32_t c : *points) {
      if (c == '\n') continue;
      EXPECT_FALSE(is_control(c)) << std::hex << static_cast<unsigned>(c);
      if (std::string(r.locale) == "C") {
        EXPECT_LT(c, 0x80u);
      }
    }
    EXPECT_NE(std::string::npos, output.find(r.shown)) << output;
  }
}

#include "radata/configuration.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "common/settings.h"
#include "platform/fake_host.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"
#include "testing/record_bytes.h"
#include "testing/run_stop.h"

namespace {

const std::string config_path = "C:\\RA\\CONFIG.RA";
const std::string language_path = "C:\\RA\\ENGLISH.RAL";

// A board in a fake host, read from C:\RA, and the settings its files are read into.
struct board_run {
  fake_host fake;
  board_settings board;
  std::string out_path;
  bool out_given = false;
  std::string language_file = language_path;
  explicit board_run(const board_builder& board) { board.write_to(fake.files); }
  void replace_file(const std::string& path, std::string bytes) { fake.files.add_file(path, std::move(bytes)); }
  void read_configuration() { ::read_configuration(fake, "C:\\RA\\", board, out_given ? nullptr : &out_path); }
  void read_language_prompt() { ::read_language_prompt(fake, language_file, board); }
};

}  // namespace

TEST(ReadConfiguration, TakesEachFieldFromItsOffset) {
  board_run b(board_builder()
                  .config_version(0x0262)
                  .board_name("Hitboard Central")
                  .prompt_color(0x1F0E)
                  .file_base("D:\\BBS\\FILES")
                  .default_out("D:\\BBS\\TXT"));
  b.read_configuration();
  EXPECT_EQ(0x0262, b.board.config_version);
  EXPECT_EQ("Hitboard Central", b.board.board_name);
  EXPECT_EQ(0x1F0E, b.board.prompt_color);
  EXPECT_EQ("D:\\BBS\\FILES", b.board.file_base_path);
  EXPECT_EQ("D:\\BBS\\TXT", b.out_path);
  EXPECT_EQ("{15}\xfe {2}Reading configuration file ...\r{clr}", b.fake.console.transcript);
  EXPECT_EQ(std::vector<std::string>{"open " + config_path}, b.fake.files.journal);
}

TEST(ReadConfiguration, OutGivenKeepsItsOwnDirectory) {
  // Offset 812 holds a different directory from OUT=: only a read of it could change out_path.
  board_run b(board_builder().default_out("C:\\RA\\TXT\\"));
  b.out_given = true;
  b.out_path = "E:\\BULLETIN";
  b.read_configuration();
  EXPECT_EQ("E:\\BULLETIN", b.out_path);

  // A length byte of 200 at 812 would even empty it, were it read.
  b.replace_file(config_path, record_bytes(board_builder().config_bytes()).prefixed(812, "", 200).bytes());
  b.read_configuration();
  EXPECT_EQ("E:\\BULLETIN", b.out_path);
}

TEST(ReadConfiguration, LengthBytesAreCutToTheirField) {
  const std::string seventy(70, 'P');
  struct row {
    std::size_t offset;
    std::string text;
    int length_byte;
    std::string board_name, file_base;
  };
  const row rows[] = {
      {1258, std::string(40, 'N'), 40, std::string(30, 'N'), "C:\\RA\\FILES\\"},  // board name room 30
      {3089, seventy, 70, "The Sample Board", std::string(60, 'P')},              // path room 60
      {1258, "Board", 128, "", "C:\\RA\\FILES\\"},                                // 128 and up count as negative
      {3089, "X", 255, "The Sample Board", ""},
      {1258, "Board", 0, "", "C:\\RA\\FILES\\"},
      {1258, std::string("Bo\0rd", 5), 5, "Bo", "C:\\RA\\FILES\\"},  // a text ends at its zero
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.offset);
    SCOPED_TRACE(r.length_byte);
    board_run b{board_builder()};
    b.replace_file(config_path, record_bytes(board_builder().config_bytes()).prefixed(r.offset, r.text, r.length_byte).bytes());
    b.read_configuration();
    EXPECT_EQ(r.board_name, b.board.board_name);
    EXPECT_EQ(r.file_base, b.board.file_base_path);
  }
}

TEST(ReadConfiguration, ShortFileLeavesWhatItDoesNotHold) {
  const std::string whole = board_builder().config_version(0x0250).prompt_color(0x1F0E).config_bytes();
  struct row {
    std::size_t length;
    std::uint16_t version, color;
    std::string out_path, board_name, file_base;
  };
  const row rows[] = {
      {0, 0, 0, "", "", ""},
      {1, 0x0050, 0, "", "", ""},  // only the low byte of the version is there
      {820, 0x0250, 0, "C:\\RA\\T", "", ""},
      {2587, 0x0250, 0x000E, "C:\\RA\\TXT\\", "The Sample Board", ""},
      {3094, 0x0250, 0x1F0E, "C:\\RA\\TXT\\", "The Sample Board", "C:\\R"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.length);
    board_run b{board_builder()};
    b.replace_file(config_path, whole.substr(0, r.length));
    b.read_configuration();
    EXPECT_EQ(r.version, b.board.config_version);
    EXPECT_EQ(r.color, b.board.prompt_color);
    EXPECT_EQ(r.out_path, b.out_path);
    EXPECT_EQ(r.board_name, b.board.board_name);
    EXPECT_EQ(r.file_base, b.board.file_base_path);
  }
}

TEST(ReadConfiguration, MissingFileEndsWithCode2) {
  board_run b{board_builder()};
  b.fake.files.remove(config_path);
  const std::optional<step_failure> failure = failure_of([&] { b.read_configuration(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(exit_code::config_not_opened, failure->code);
  EXPECT_EQ("The config file (C:\\RA\\CONFIG.RA) could not be opened!", message_text(failure->code, failure->detail));
  EXPECT_EQ(std::vector<std::string>{"open " + config_path}, b.fake.files.journal);
}

TEST(ReadLanguagePrompt, EntryCountAndColourByte) {
  struct row {
    std::uint16_t entries;
    std::uint8_t color_byte;
    std::string prompt;
    std::uint16_t color;
  };
  const row rows[] = {
      {257, 0x0E, "", 0x1F07},  // no entry 258: nothing is taken
      {258, 0x0E, "Hit Enter", 0x1F0E},
      {260, 0x8E, "Hit Enter", 0x1F07},  // a blinking colour counts as negative
      {260, 0x00, "Hit Enter", 0x1F07},
      {65535, 0x7F, "Hit Enter", 0x1F7F},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.entries);
    board_run b(board_builder().prompt_color(0x1F07).language_prompt("Hit Enter", r.color_byte).language_entry_count(r.entries));
    b.read_configuration();
    b.read_language_prompt();
    EXPECT_EQ(r.prompt, b.board.language_prompt);
    EXPECT_EQ(r.color, b.board.prompt_color);
  }
}

TEST(ReadLanguagePrompt, LocatorsGivePositionsLessTheirHighByte) {
  // Locator 600 is position 598 and locator 610 position 608: the colour at 598, nine characters.
  struct row {
    std::uint16_t locator_258, locator_259;
    std::size_t file_length;
    std::string prompt;
    std::uint16_t color;
  };
  const std::string text = "0123456789" + std::string(300, 'x');
  const row rows[] = {
      {600, 610, 1000, "012345678", 0x0C},
      {600, 600, 1000, "", 0x0C},  // entry 259 not above entry 258: no text, the colour still counts
      {610, 600, 1000, "", '9'},   // position 608 holds the ninth digit
      {600, 601, 1000, "", 0x0C},  // no room between them
      {600, 1000, 1000, "0123456789" + std::string(117, 'x'), 0x0C},  // at most 127 characters
      {600, 610, 603, "0123", 0x0C},  // a short file gives what it holds
      {600, 610, 598, "", 0x07},      // not even the colour byte
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.locator_259);
    const std::string bytes = record_bytes(1000)
                                  .u16(0, 260)
                                  .u16(516, r.locator_258)
                                  .u16(518, r.locator_259)
                                  .u8(598, 0x0C)
                                  .raw(599, text.substr(0, 401))
                                  .bytes()
                                  .substr(0, r.file_length);
    board_run b{board_builder()};
    b.board.prompt_color = 0x0007;
    b.replace_file(language_path, bytes);
    b.read_language_prompt();
    EXPECT_EQ(r.prompt, b.board.language_prompt);
    EXPECT_EQ(r.color, b.board.prompt_color);
  }
}

TEST(ReadLanguagePrompt, MissingFileEndsWithCode13NamingIt) {
  board_run b(board_builder().no_language_file());
  b.language_file = "C:\\RA\\DUTCH.RAL";
  const std::optional<step_failure> failure = failure_of([&] { b.read_language_prompt(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(exit_code::language_not_opened, failure->code);
  EXPECT_NE(std::string::npos, b.fake.console.transcript.find("{2}Reading language file ..."));
  EXPECT_EQ("The language file (C:\\RA\\DUTCH.RAL) could not be opened!", message_text(failure->code, failure->detail));
}

TEST(BuildDataPaths, BackslashesAndDerivedPaths) {
  struct row {
    std::string file_base, out;
    std::string completed_base, completed_out, header, description, pattern;
  };
  const row rows[] = {
      {"D:\\BBS\\FILES", "D:\\OUT", "D:\\BBS\\FILES\\", "D:\\OUT\\", "D:\\BBS\\FILES\\HDR\\", "D:\\BBS\\FILES\\TXT\\",
       "D:\\BBS\\FILES\\HDR\\*.HDR"},
      {"D:\\BBS\\FILES\\", "D:\\OUT\\", "D:\\BBS\\FILES\\", "D:\\OUT\\", "D:\\BBS\\FILES\\HDR\\", "D:\\BBS\\FILES\\TXT\\",
       "D:\\BBS\\FILES\\HDR\\*.HDR"},
      {"", "", "\\", "\\", "\\HDR\\", "\\TXT\\", "\\HDR\\*.HDR"},  // the root of the current drive
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file_base);
    board_settings board;
    board.file_base_path = r.file_base;
    std::string out_path = r.out;
    build_data_paths(board, out_path);
    EXPECT_EQ(r.completed_base, board.file_base_path);
    EXPECT_EQ(r.completed_out, out_path);
    EXPECT_EQ(r.header, board.header_path);
    EXPECT_EQ(r.description, board.description_path);
    EXPECT_EQ(r.pattern, board.header_search_pattern);
  }
}

TEST(CheckConfigVersion, OnlyMajorVersionTwoPasses) {
  struct row {
    std::uint16_t version;
    bool passes;
  };
  const row rows[] = {{0x0200, true}, {0x0202, true}, {0x0250, true}, {0x02FF, true},
                      {0x0100, false}, {0x0300, false}, {0x0000, false}, {0x1202, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.version);
    board_settings board;
    board.config_version = r.version;
    const auto code = stop_code([&] { check_config_version(board); });
    EXPECT_EQ(r.passes ? std::nullopt : std::optional(exit_code::wrong_version), code);
  }
}

TEST(CheckConfigVersion, MissingFilesRaIsReportedFirst) {
  struct row {
    std::uint16_t version;
    bool files_ra;
    int status;
  };
  const row rows[] = {{0x0300, false, 12}, {0x0300, true, 3}, {0x0100, true, 3}, {0x0250, false, 12}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.version);
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board_builder().config_version(r.version).area(1, "Utilities", 0).write_to(fake.files);
    if (!r.files_ra) fake.files.remove("C:\\RA\\FILES.RA");
    EXPECT_EQ(r.status, run_program(fake, {}));
  }
}

TEST(UnpackPrefixedString, TextAndZeroStayWithinTheField) {
  struct row {
    std::string field;
    std::string text;
  };
  const row rows[] = {
      {std::string("\x08ZETA.ARJ\0\0\0\0\0", 13), "ZETA.ARJ"},
      {std::string("\x00ZETA.ARJ\0\0\0\0\0", 13), ""},
      {std::string("\x14" "ABCDEFGHIJKL", 13), "ABCDEFGHIJKL"},  // a length of 20 in a field of 12
      {std::string("\x0C" "ABCDEFGHIJKL", 13), "ABCDEFGHIJKL"},
      {std::string("\x05" "AB\0DE", 6), "AB"},
      {std::string("\x09", 1), ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string field = r.field;
    EXPECT_EQ(r.text, unpack_prefixed_string(field));
    const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(r.field[0]), r.field.size() - 1);
    EXPECT_EQ(r.field.substr(1, length), field.substr(0, length));
    EXPECT_EQ('\0', field[length]);
  }
  EXPECT_EQ("", unpack_prefixed_string({}));
}

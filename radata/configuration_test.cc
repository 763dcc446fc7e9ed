#include "radata/configuration.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/fake_host.h"
#include "run/run_context.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"
#include "testing/record_bytes.h"
#include "testing/run_stop.h"

namespace {

const std::string config_path = "C:\\RA\\CONFIG.RA";
const std::string language_path = "C:\\RA\\ENGLISH.RAL";

// A run on a board in a fake host, with RA = C:\RA as the run sequence would have set it up.
struct board_run {
  fake_host fake;
  std::unique_ptr<run_context> run;
  explicit board_run(const board_builder& board) {
    board.write_to(fake.files);
    run = std::make_unique<run_context>(fake);
    run->system_path = "C:\\RA\\";
    run->options.language_file = language_path;
  }
  void replace_file(const std::string& path, std::string bytes) { fake.files.add_file(path, std::move(bytes)); }
};

}  // namespace

TEST(ReadConfiguration, TakesEachFieldFromItsOffset) {
  board_run b(board_builder()
                  .config_version(0x0262)
                  .board_name("Hitboard Central")
                  .prompt_color(0x1F0E)
                  .file_base("D:\\BBS\\FILES")
                  .default_out("D:\\BBS\\TXT"));
  read_configuration(*b.run);
  EXPECT_EQ(0x0262, b.run->board.config_version);
  EXPECT_EQ("Hitboard Central", b.run->board.board_name);
  EXPECT_EQ(0x1F0E, b.run->board.prompt_color);
  EXPECT_EQ("D:\\BBS\\FILES", b.run->board.file_base_path);
  EXPECT_EQ("D:\\BBS\\TXT", b.run->options.out_path);
  EXPECT_EQ("{15}\xfe {2}Reading configuration file ...\r{clr}", b.fake.console.transcript);
  EXPECT_EQ(std::vector<std::string>{"open " + config_path}, b.fake.files.journal);
}

TEST(ReadConfiguration, OutGivenKeepsItsOwnDirectory) {
  // Offset 812 holds a different directory from OUT=: only a read of it could change out_path.
  board_run b(board_builder().default_out("C:\\RA\\TXT\\"));
  b.run->options.out_given = true;
  b.run->options.out_path = "E:\\BULLETIN";
  read_configuration(*b.run);
  EXPECT_EQ("E:\\BULLETIN", b.run->options.out_path);

  // A length byte of 200 at 812 would even empty it, were it read.
  b.replace_file(config_path, record_bytes(board_builder().config_bytes()).prefixed(812, "", 200).bytes());
  read_configuration(*b.run);
  EXPECT_EQ("E:\\BULLETIN", b.run->options.out_path);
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
    read_configuration(*b.run);
    EXPECT_EQ(r.board_name, b.run->board.board_name);
    EXPECT_EQ(r.file_base, b.run->board.file_base_path);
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
    read_configuration(*b.run);
    EXPECT_EQ(r.version, b.run->board.config_version);
    EXPECT_EQ(r.color, b.run->board.prompt_color);
    EXPECT_EQ(r.out_path, b.run->options.out_path);
    EXPECT_EQ(r.board_name, b.run->board.board_name);
    EXPECT_EQ(r.file_base, b.run->board.file_base_path);
  }
}

TEST(ReadConfiguration, MissingFileEndsWithCode2) {
  board_run b{board_builder()};
  b.fake.files.remove(config_path);
  EXPECT_EQ(exit_code::config_not_opened, stop_code([&] { read_configuration(*b.run); }));
  EXPECT_NE(std::string::npos, b.fake.console.transcript.find("The config file (C:\\RA\\CONFIG.RA) could not be opened!"));
  EXPECT_EQ(config_path, b.run->working_path);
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
    read_configuration(*b.run);
    read_language_prompt(*b.run);
    EXPECT_EQ(r.prompt, b.run->board.language_prompt);
    EXPECT_EQ(r.color, b.run->board.prompt_color);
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
    b.run->board.prompt_color = 0x0007;
    b.replace_file(language_path, bytes);
    read_language_prompt(*b.run);
    EXPECT_EQ(r.prompt, b.run->board.language_prompt);
    EXPECT_EQ(r.color, b.run->board.prompt_color);
  }
}

TEST(ReadLanguagePrompt, MissingFileEndsWithCode13NamingIt) {
  board_run b(board_builder().no_language_file());
  b.run->options.language_file = "C:\\RA\\DUTCH.RAL";
  EXPECT_EQ(exit_code::language_not_opened, stop_code([&] { read_language_prompt(*b.run); }));
  EXPECT_NE(std::string::npos, b.fake.console.transcript.find("{2}Reading language file ..."));
  EXPECT_NE(std::string::npos, b.fake.console.transcript.find("The language file (C:\\RA\\DUTCH.RAL) could not be opened!"));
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
    fake_host fake;
    run_context run(fake);
    run.board.file_base_path = r.file_base;
    run.options.out_path = r.out;
    build_data_paths(run);
    EXPECT_EQ(r.completed_base, run.board.file_base_path);
    EXPECT_EQ(r.completed_out, run.options.out_path);
    EXPECT_EQ(r.header, run.board.header_path);
    EXPECT_EQ(r.description, run.board.description_path);
    EXPECT_EQ(r.pattern, run.board.header_search_pattern);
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
    fake_host fake;
    run_context run(fake);
    run.board.config_version = r.version;
    const auto code = stop_code([&] { check_config_version(run); });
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

#include "tools/sample_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "callers/user_record.h"
#include "radata/board_records.h"
#include "screen/caller_screen.h"
#include "testing/run_binary.h"
#include "testing/temporary_folder.h"

namespace {

std::string read_host_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(SampleBoard, ReadsAreasFilesAndDescriptions) {
  const sample_reading reading = read_sample_board(
      "# a comment\n"
      "board Tiny BBS\n"
      "\n"
      "area 3 100 Sysop's Corner\r\n"
      "file RAKEYS.ZIP 40000\n"
      ": ┌──┐ Café\n"
      ":\n"
      ":   two\tparts  \n"
      "file README 0\n"
      "later README 12\n"
      "uploads RAKEYS.ZIP,README Zoë Hart\n");
  ASSERT_EQ("", reading.error);
  EXPECT_EQ("Tiny BBS", reading.board.board_name);
  ASSERT_EQ(1u, reading.board.areas.size());
  EXPECT_EQ(3, reading.board.areas[0].number);
  EXPECT_EQ(100, reading.board.areas[0].list_security);
  EXPECT_EQ("Sysop's Corner", reading.board.areas[0].name);
  ASSERT_EQ(2u, reading.board.files.size());
  EXPECT_EQ(3, reading.board.files[0].area);
  EXPECT_EQ(40000, reading.board.files[0].downloads);
  EXPECT_EQ(std::nullopt, reading.board.files[0].week_later);
  EXPECT_EQ(12, reading.board.files[1].week_later);
  // Code page 437 bytes, lines joined by CR LF as the board stores them, the text kept exactly.
  EXPECT_EQ("\xda\xc4\xc4\xbf Caf\x82\r\n\r\n  two\tparts  ", reading.board.files[0].description);
  EXPECT_EQ("README", reading.board.files[1].name);
  EXPECT_EQ("", reading.board.files[1].description);
  EXPECT_EQ("Zo\x89 Hart", reading.board.files[0].uploader);
  EXPECT_EQ("Zo\x89 Hart", reading.board.files[1].uploader);
}

TEST(SampleBoard, FaultsNameTheirLine) {
  struct row { std::string text; int line; const char* error; };
  const row rows[] = {
      {"file A.ZIP 1\n", 1, "a file before any area"},
      {"area 1 10 Utils\nfile TOOLONGNAME.ZIP 1\n", 2, "no DOS file name"},
      {"area 1 10 Utils\nfile A.ZIPX 1\n", 2, "no DOS file name"},
      {"area 1 10 Utils\nfile A. 1\n", 2, "no DOS file name"},
      {"area 1 10 Utils\nfile A.ZIP 65536\n", 2, "a download count from 0 to 65535"},
      {"area 1 10 Utils\nfile A.ZIP\n", 2, "a download count from 0 to 65535"},
      {"area 1 10 Utils\nfile A.ZIP 1\nlater A.ZIP 70000\n", 3, "a download count from 0 to 65535"},
      {"area 1 10 Utils\nfile A.ZIP 1\nlater B.ZIP 2\n", 3, "\"B.ZIP\" is no file described above"},
      {"area 1 10 Utils\nfile A.ZIP 1\nlater A.ZIP 2\nlater A.ZIP 3\n", 4, "has a later count already"},
      {"area 0 10 Utils\n", 1, "an area number from 1 to 9999"},
      {"area 1 70000 Utils\n", 1, "a list security from 0 to 65535"},
      {"area 1 10\n", 1, "an area name"},
      {"area 1 10 A\narea 1 10 B\n", 2, "area 1 is described twice"},
      {": text\n", 1, "a description line before any file"},
      {"area 1 10 Utils\nfile A.ZIP 1\n:text\n", 3, "starts with \": \""},
      {"area 1 10 Utils\nfile A.ZIP 1\n: 10 \xe2\x82\xac\n", 3, "code page 437 does not have"},  // the euro sign
      {"area 1 10 Utils\nfile A.ZIP 1\n: \xff\n", 3, "code page 437 does not have"},         // no UTF-8
      {"area 1 10 Utils\nfiles A.ZIP 1\n", 2, "\"files\" is none of"},
      {"area 1 10 Utils\nfile A.ZIP 1\ndates B.ZIP 1 1\n", 3, "no file described above"},
      {"area 1 10 Utils\nfile A.ZIP 1\ndates A.ZIP 1 x\n", 3, "dates in days"},
      {"area 1 10 Utils\nfile A.ZIP 1\ndates A.ZIP -1 1\n", 3, "dates in days"},
      {"area 1 10 Utils\nfile A.ZIP 1\ndates A.ZIP 1 1\ndates A.ZIP 2 2\n", 4, "dated twice"},
      {"art TOOLONGER 3\n", 1, "an art name"},
      {"art TOP.ANS 3\n", 1, "an art name"},
      {"art TOP 16\n", 1, "an art colour"},
      {"area 1 10 Utils\nfile A.ZIP 1\nuploads A.ZIP,B.ZIP Al\n", 3, "no file \"B.ZIP\" above"},
      {"area 1 10 Utils\nfile A.ZIP 1\nuploads A.ZIP\n", 3, "a caller's name of 1 to 35"},
      {"area 1 10 Utils\nfile A.ZIP 1\nuploads A.ZIP " + std::string(36, 'x') + "\n", 3, "a caller's name of 1 to 35"},
      {"caller - 1 2 3 4 5 Al\n", 1, "a caller's six counts"},
      {"caller - 1 2 3 4 5 65536 Al\n", 1, "a caller's six counts"},
      {"caller - 4294967296 2 3 4 5 6 Al\n", 1, "a caller's six counts"},
      {"caller X 1 2 3 4 5 6 Al\n", 1, "caller flags"},
      {"caller - 1 2 3 4 5 6\n", 1, "a caller's name of 1 to 35"},
      {"handle Al\n", 1, "a handle before any caller"},
      {"caller - 1 2 3 4 5 6 Al\nhandle " + std::string(36, 'x') + "\n", 2, "a handle of 1 to 35"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    const sample_reading reading = read_sample_board(r.text);
    EXPECT_EQ(r.line, reading.error_line);
    EXPECT_NE(std::string::npos, reading.error.find(r.error)) << reading.error;
  }
}

TEST(SampleBoard, DatesCountBackFromTheDayWrittenAndArtGoesBesideTheBulletins) {
  const sample_reading reading = read_sample_board(
      "area 1 10 Utils\n"
      "file A.ZIP 5\n"
      "file B.ZIP 0\n"
      "file C.ZIP 0\n"
      ": about C\n"
      "art TOP 14\n"
      ": \xe2\x96\x91 Hello\n"
      ":\n"
      "dates A.ZIP 3 0\n"
      "dates B.ZIP - -\n");
  ASSERT_EQ("", reading.error) << reading.error_line;
  ASSERT_EQ(1u, reading.board.art.size());
  EXPECT_EQ("\xb0 Hello\r\n\r\n", reading.board.art[0].text);
  EXPECT_EQ("about C", reading.board.files[2].description);

  std::map<std::string, std::string> written;
  for (const board_file& f : sample_board_builder(reading.board, {2026, 1, 2}).files()) written[f.path] = f.bytes;
  const std::string& headers = written.at("C:\\RA\\FILES\\HDR\\FDB1.HDR");
  ASSERT_EQ(3 * header_record_size, headers.size());
  const auto date_at = [&](std::size_t record, std::size_t offset) { return read_u32(headers, record * header_record_size + offset) >> 16; };
  EXPECT_EQ((45u << 9) | (12u << 5) | 30u, date_at(0, header_uploaded_offset));  // 30 December 2025
  EXPECT_EQ((46u << 9) | (1u << 5) | 2u, date_at(0, header_last_download_offset));
  for (const std::size_t record : {1, 2}) {
    EXPECT_EQ(0u, read_u32(headers, record * header_record_size + header_uploaded_offset));  // not known
    EXPECT_EQ(0u, read_u32(headers, record * header_record_size + header_last_download_offset));
  }
  EXPECT_EQ("\xb0 Hello\r\n\r\n\x1A", written.at("C:\\RA\\TXT\\TOP.ASC"));
  EXPECT_EQ("\x1B[1;33m\xb0 Hello\r\n\r\n\x1A", written.at("C:\\RA\\TXT\\TOP.ANS"));
  EXPECT_EQ("\x16\x01\x0E\xb0 Hello\r\n\r\n\x1A", written.at("C:\\RA\\TXT\\TOP.AVT"));
}

// The bundled board holds what a first look at the program should show.
TEST(SampleBoard, BundledBoardHasEveryKindOfDescription) {
  const sample_reading reading = read_sample_board(read_host_file(HITBO_SAMPLE_DESCRIPTION));
  ASSERT_EQ("", reading.error) << "line " << reading.error_line;
  const sample_board& board = reading.board;
  EXPECT_GE(board.areas.size(), 20u);
  EXPECT_GE(board.files.size(), 200u);
  const auto any_file = [&](auto test) { return std::any_of(board.files.begin(), board.files.end(), test); };
  EXPECT_TRUE(any_file([](const sample_file& f) { return f.downloads > 32767; }));
  EXPECT_TRUE(any_file([](const sample_file& f) { return f.downloads == 0; }));
  EXPECT_TRUE(any_file([](const sample_file& f) { return f.description.find("\r\n") != std::string::npos; }));
  EXPECT_TRUE(any_file([](const sample_file& f) { return f.description.size() > 100 && f.description.find('\r') == std::string::npos; }));
  EXPECT_TRUE(any_file([](const sample_file& f) { return f.description.find('\xda') != std::string::npos; }));
  EXPECT_TRUE(any_file([](const sample_file& f) { return f.description.find('\t') != std::string::npos; }));
  EXPECT_TRUE(std::any_of(board.areas.begin(), board.areas.end(), [](const sample_area& a) { return a.list_security > 50; }));
  // The uploaders' list has callers to rank, a name spelt two ways, and files nobody uploaded.
  EXPECT_TRUE(any_file([](const sample_file& f) { return f.uploader == "Mark Hollister" && f.downloads > 0; }));
  EXPECT_TRUE(any_file([](const sample_file& f) { return f.uploader == "MARK HOLLISTER" && f.downloads > 0; }));
  EXPECT_TRUE(any_file([](const sample_file& f) { return f.uploader.empty() && f.downloads > 0; }));
  // The callers' lists have some forty callers to rank: with handles and without, some never
  // listed, the sysop to leave out, a tie, and counts past 16 bits.
  const std::vector<board_caller>& callers = board.callers;
  const auto any_caller = [&](auto test) { return std::any_of(callers.begin(), callers.end(), test); };
  EXPECT_GE(callers.size(), 40u);
  EXPECT_TRUE(any_caller([](const board_caller& c) { return !c.handle.empty(); }));
  EXPECT_TRUE(any_caller([](const board_caller& c) { return c.attribute & user_deleted; }));
  EXPECT_TRUE(any_caller([](const board_caller& c) { return c.attribute2 & user_hidden; }));
  EXPECT_TRUE(any_caller([](const board_caller& c) { return c.attribute2 & user_guest; }));
  EXPECT_TRUE(any_caller([](const board_caller& c) { return c.name == "The Sysop"; }));
  EXPECT_TRUE(any_caller([](const board_caller& c) { return c.calls > 65535 && c.attribute2 == 0; }));
  EXPECT_TRUE(any_caller([&](const board_caller& c) {
    return std::count_if(callers.begin(), callers.end(), [&](const board_caller& d) {
             return d.downloads == c.downloads && d.download_kb == c.download_kb;
           }) > 1;
  }));
}

// The sample board as the Quick start uses it: generated by hitbo-sample-board into a host
// directory, and run by the real hitbo with the security of a new caller.
class SampleBoardRun : public testing::Test {
 protected:
  static constexpr int caller_security = 10;

  static void SetUpTestSuite() {
    folder_ = new temporary_folder;
    root_ = &folder_->path;
    generator_status_ = run_binary(HITBO_SAMPLE_TOOL, {HITBO_SAMPLE_DESCRIPTION, (*root_ / "board").string()}, {}).status;
    run_ = new binary_result(run_binary(HITBO_BINARY, {"LOG", "SEC=" + std::to_string(caller_security)},
                                        {{"RA", "C:\\RA"}, {"HITBO_DRIVE_C", (*root_ / "board" / "C").string()}}));
  }

  static void TearDownTestSuite() {
    delete folder_;
    delete run_;
  }

  static std::filesystem::path text_directory() { return *root_ / "board" / "C" / "RA" / "TXT"; }
  static std::string bulletin(const char* name) { return read_host_file(text_directory() / name); }

  static sample_board sample() { return read_sample_board(read_host_file(HITBO_SAMPLE_DESCRIPTION)).board; }

  static temporary_folder* folder_;
  static std::filesystem::path* root_;
  static int generator_status_;
  static binary_result* run_;
};

temporary_folder* SampleBoardRun::folder_ = nullptr;
std::filesystem::path* SampleBoardRun::root_ = nullptr;
int SampleBoardRun::generator_status_ = -1;
binary_result* SampleBoardRun::run_ = nullptr;

TEST_F(SampleBoardRun, EndsWithStatusZeroAndWritesEveryBulletin) {
  ASSERT_EQ(0, generator_status_);
  EXPECT_EQ(0, run_->status) << run_->output;
  for (const char* name : {"HITBO.ASC", "HITBO.ANS", "HITBO.AVT"}) {
    EXPECT_FALSE(bulletin(name).empty()) << name;
    // hitbo-view shows each of them.
    EXPECT_EQ(0, run_binary(HITBO_VIEW_BINARY, {(text_directory() / name).string()}, {}).status) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(*root_ / "board" / "C" / "RA" / "HITBO.LOG"));
}

TEST_F(SampleBoardRun, ListsTheMostDownloadedFilesACallerMaySee) {
  const sample_board board = sample();
  std::map<int, std::uint16_t> security;
  for (const sample_area& area : board.areas) security[area.number] = area.list_security;
  std::map<std::string, const sample_file*> by_name;
  std::vector<std::uint16_t> visible_counts;
  for (const sample_file& file : board.files) {
    ASSERT_TRUE(by_name.emplace(file.name, &file).second) << file.name << " is in the sample twice";
    if (security[file.area] <= caller_security && file.downloads > 0) visible_counts.push_back(file.downloads);
  }
  std::sort(visible_counts.rbegin(), visible_counts.rend());
  visible_counts.resize(std::min<std::size_t>(visible_counts.size(), 40));

  // The first row of every entry: "| %2d | %-12s | %4d | ".
  const std::string text = bulletin("HITBO.ASC");
  std::vector<std::uint16_t> listed_counts;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find("\r\n", at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 2;
    int rank = 0, shown = 0;
    char name[13] = {};
    if (std::sscanf(line.c_str(), "| %d | %12s | %d |", &rank, name, &shown) != 3) continue;
    SCOPED_TRACE(line);
    EXPECT_EQ(static_cast<int>(listed_counts.size()) + 1, rank);
    ASSERT_EQ(1u, by_name.count(name));
    const sample_file& file = *by_name[name];
    EXPECT_LE(security[file.area], caller_security) << "a file of an area the caller cannot list";
    EXPECT_EQ(file.downloads, shown);  // counts are unsigned, up to 65535
    listed_counts.push_back(file.downloads);
  }
  EXPECT_EQ(visible_counts, listed_counts);
}

TEST_F(SampleBoardRun, AnsiAndAvatarShowTheSameScreen) {
  const caller_screen ansi = interpret_bulletin(bulletin("HITBO.ANS"), bulletin_encoding::ansi);
  const caller_screen avatar = interpret_bulletin(bulletin("HITBO.AVT"), bulletin_encoding::avatar);
  ASSERT_FALSE(ansi.fault) << ansi.fault->reason;
  ASSERT_FALSE(avatar.fault) << avatar.fault->reason;
  ASSERT_GT(ansi.rows.size(), 8u);
  ASSERT_EQ(ansi.rows.size(), avatar.rows.size());
  EXPECT_EQ(ansi.enter_prompts, avatar.enter_prompts);
  // Row 4 is the notice row: the AVATAR layout puts 16 blanks before the notice, ANSI 17.
  // The sample board's Enter prompt has no background colour, so its row needs no exception.
  constexpr std::size_t notice_row = 3;
  for (std::size_t r = 0; r < ansi.rows.size(); ++r) {
    for (std::size_t c = 0; c < screen_columns; ++c) {
      // The ANSI cell that should look like this AVATAR cell.
      std::size_t ansi_column = c;
      if (r == notice_row && c >= 1 && c <= 77) ansi_column = c == 77 ? 1 : c + 1;
      ASSERT_TRUE(looks_the_same(ansi.rows[r][ansi_column], avatar.rows[r][c]))
          << "row " << r + 1 << ", column " << c + 1 << "\nANSI:   " << row_text(ansi.rows[r])
          << "\nAVATAR: " << row_text(avatar.rows[r]);
    }
  }
}

TEST_F(SampleBoardRun, AsciiShowsTheSameTextWithPlainLines) {
  const caller_screen ascii = interpret_bulletin(bulletin("HITBO.ASC"), bulletin_encoding::ascii);
  const caller_screen ansi = interpret_bulletin(bulletin("HITBO.ANS"), bulletin_encoding::ansi);
  ASSERT_FALSE(ascii.fault) << ascii.fault->reason;
  ASSERT_FALSE(ansi.fault) << ansi.fault->reason;
  ASSERT_GT(ansi.rows.size(), 8u);
  ASSERT_EQ(ansi.rows.size(), ascii.rows.size());
  for (std::size_t r = 0; r < ansi.rows.size(); ++r) {
    for (std::size_t c = 0; c < screen_columns; ++c) {
      const unsigned char drawn = ansi.rows[r][c].character;
      const unsigned char plain = ascii.rows[r][c].character;
      const bool line_character = drawn >= 0xB3 && drawn <= 0xDA;
      ASSERT_TRUE(plain == drawn || (line_character && std::string_view("+-|=").find(static_cast<char>(plain)) != std::string_view::npos))
          << "row " << r + 1 << ", column " << c + 1 << "\nASCII: " << row_text(ascii.rows[r])
          << "\nANSI:  " << row_text(ansi.rows[r]);
    }
  }
}

// The callers' lists of the sample board, by the real hitbo: every row a caller the user file
// counts and the lists may show, under the handle where there is one, the highest counts first.
TEST(SampleBoardCallers, ListTheCallersTheUserFileCounts) {
  const temporary_folder folder;
  const std::filesystem::path board_root = folder.path / "board";
  ASSERT_EQ(0, run_binary(HITBO_SAMPLE_TOOL, {HITBO_SAMPLE_DESCRIPTION, board_root.string()}, {}).status);
  const binary_result run = run_binary(HITBO_BINARY, {"SEC=10", "MAX=20", "CALLERS=DL", "CALLERS=CALLS", "HIDE=The Sysop,Sysop Test"},
                                       {{"RA", "C:\\RA"}, {"HITBO_DRIVE_C", (board_root / "C").string()}});
  ASSERT_EQ(0, run.status) << run.output;
  const sample_board board = read_sample_board(read_host_file(HITBO_SAMPLE_DESCRIPTION)).board;
  const std::filesystem::path text = board_root / "C" / "RA" / "TXT";
  struct list { const char* stem; std::uint32_t board_caller::*count; };
  for (const list& l : {list{"HITDL", &board_caller::downloads}, list{"HITCALLS", &board_caller::calls}}) {
    SCOPED_TRACE(l.stem);
    const std::string ascii = read_host_file(text / (std::string(l.stem) + ".ASC"));
    std::vector<std::uint32_t> shown;
    for (std::size_t at = 0; (at = ascii.find("\r\n|", at)) != std::string::npos; ++at) {
      int rank = 0;
      unsigned long count = 0;
      char name[41] = {};
      if (std::sscanf(ascii.c_str() + at + 2, "| %d | %40[^|]| %lu |", &rank, name, &count) != 3) continue;
      std::string caller_name(name);
      caller_name.erase(caller_name.find_last_not_of(' ') + 1);
      const auto found = std::find_if(board.callers.begin(), board.callers.end(), [&](const board_caller& c) {
        return (c.handle.empty() ? c.name : c.handle) == caller_name;
      });
      ASSERT_NE(board.callers.end(), found) << caller_name;
      EXPECT_EQ(0, found->attribute & user_deleted) << caller_name;
      EXPECT_EQ(0, found->attribute2 & (user_hidden | user_guest)) << caller_name;
      EXPECT_NE("The Sysop", found->name);
      EXPECT_EQ((*found).*l.count, count) << caller_name;
      shown.push_back(static_cast<std::uint32_t>(count));
    }
    EXPECT_EQ(20u, shown.size());
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
    for (const char* extension : {".ASC", ".ANS", ".AVT"})
      EXPECT_EQ(0, run_binary(HITBO_VIEW_BINARY, {(text / (std::string(l.stem) + extension)).string()}, {}).status);
  }
}

// The board a week later, as ./demo.sh shows it: its week's downloads in HITRISE.*.
TEST(SampleBoardWeekLater, ListsTheWeeksDownloadsACallerMaySee) {
  const temporary_folder folder;
  const std::filesystem::path board_root = folder.path / "board";
  ASSERT_EQ(0, run_binary(HITBO_SAMPLE_TOOL, {"--week-later", HITBO_SAMPLE_DESCRIPTION, board_root.string()}, {}).status);
  const binary_result run = run_binary(HITBO_BINARY, {"LOG", "SEC=10", "RISING=7"},
                                       {{"RA", "C:\\RA"}, {"HITBO_DRIVE_C", (board_root / "C").string()}});
  ASSERT_EQ(0, run.status) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("Comparing with the counts of "));

  const sample_board board = read_sample_board(read_host_file(HITBO_SAMPLE_DESCRIPTION)).board;
  std::map<int, std::uint16_t> security;
  for (const sample_area& area : board.areas) security[area.number] = area.list_security;
  std::vector<int> week;
  for (const sample_file& file : board.files) {
    const int downloads = file.week_later.value_or(file.downloads) - file.downloads;
    if (security[file.area] <= 10 && downloads > 0) week.push_back(downloads);
  }
  std::sort(week.rbegin(), week.rend());
  ASSERT_GE(week.size(), 10u);

  const std::filesystem::path text = board_root / "C" / "RA" / "TXT";
  const std::string list = read_host_file(text / "HITRISE.ASC");
  std::vector<int> listed;
  for (std::size_t at = 0; (at = list.find("\r\n|", at)) != std::string::npos; ++at) {
    int rank = 0, count = 0;
    char name[13] = {};
    if (std::sscanf(list.c_str() + at + 2, "| %d | %12s | %d |", &rank, name, &count) == 3) listed.push_back(count);
  }
  EXPECT_EQ(week, listed);
  for (const char* name : {"HITRISE.ASC", "HITRISE.ANS", "HITRISE.AVT"})
    EXPECT_EQ(0, run_binary(HITBO_VIEW_BINARY, {(text / name).string()}, {}).status) << name;
}

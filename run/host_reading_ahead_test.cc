// The host's own reading ahead, on a board on the host disk large enough for it: every list, the
// log and the console the same as when the scan reads alone (and the history is merged on two
// threads), with the names as DOS wrote them and as a copy to a case-sensitive disk may leave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/fake_host.h"
#include "platform/native_host.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"
#include "testing/host_tree.h"
#include "testing/temporary_folder.h"

namespace {

// The host's files with no reading ahead: the scan reads every file itself.
class files_reading_alone : public host_files {
 public:
  explicit files_reading_alone(host_files& files) : files_(files) {}
  std::unique_ptr<input_file> open_read(std::string_view path) override { return files_.open_read(path); }
  std::unique_ptr<output_file> create(std::string_view path, create_mode mode) override {
    return files_.create(path, mode);
  }
  std::unique_ptr<output_file> open_append(std::string_view path) override { return files_.open_append(path); }
  std::optional<std::vector<std::string>> find_files(std::string_view pattern) override {
    return files_.find_files(pattern);
  }
  bool directory_exists(std::string_view path) override { return files_.directory_exists(path); }
  bool rename_file(std::string_view from, std::string_view to) override { return files_.rename_file(from, to); }
  bool delete_file(std::string_view path) override { return files_.delete_file(path); }
  replace_outcome replace_file(std::string_view from, std::string_view to) override {
    return files_.replace_file(from, to);
  }
  bool write_in_place(std::string_view from, std::string_view to) override { return files_.write_in_place(from, to); }
  std::optional<directory_identity> identify_directory(std::string_view path) override {
    return files_.identify_directory(path);
  }
  lock_attempt lock_file(std::string_view path) override { return files_.lock_file(path); }

 private:
  host_files& files_;
};

// Gives every entry below `root` its name in lower case, deepest first.
void lower_case_names(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.string() > b.string(); });
  for (const std::filesystem::path& entry : entries) {
    std::string name = entry.filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    std::filesystem::rename(entry, entry.parent_path() / name);
  }
}

struct run_result {
  int status = -1;
  std::string shown;
  std::map<std::string, std::string> files;  // the board's files afterwards, with the lists and the log
};

}  // namespace

TEST(HostReadingAhead, EveryListAsWhenTheScanReadsAlone) {
  // Sixty areas of ties and high counts, some above the list security, one without files; and the
  // same board three days before, with fewer downloads, for the history RISING= compares with.
  const auto make_board = [](bool days_before) {
    board_builder board;
    std::mt19937 random(1994);
    for (int area = 1; area <= 60; ++area) {
      board.area(area, "Area " + std::to_string(area), area % 7 == 0 ? 100 : 10);
      if (area == 23) {
        board.empty_area_files(area);
        continue;
      }
      for (int n = 0; n < 80; ++n) {
        const std::uint32_t r = random();
        const int downloads = r % 13 == 0 ? 60000 + r % 9 : r % 7;
        board.file(area, "F" + std::to_string(r % 500) + ".ZIP",
                   static_cast<std::uint16_t>(days_before ? downloads - downloads % 3 : downloads),
                   "area " + std::to_string(area) + " file " + std::to_string(n))
            .uploader(r % 3 == 0 ? "Sysop" : "Jane Doe");
      }
    }
    return board;
  };
  const board_builder board = make_board(false);
  const board_builder board_before = make_board(true);
  temporary_folder folder;
  struct drive_c {
    explicit drive_c(const std::filesystem::path& root) { set_process_variable("HITBO_DRIVE_C", root.string()); }
    ~drive_c() { set_process_variable("HITBO_DRIVE_C", std::nullopt); }
  } drive(folder.path / "C");
  const auto run = [&](const std::vector<std::string>& arguments, bool ahead, bool lower_case) {
    // Each run finds the board as written, without the lists and log of the run before; with
    // RISING=, with the history of a run three days before.
    std::filesystem::remove_all(folder.path / "C");
    fake_console console;
    fake_clock clock;
    fake_environment environment;
    environment.set("RA", "C:\\RA");
    native_files files;
    files_reading_alone alone(files);
    if (std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) { return a.starts_with("RISING="); })) {
      board_before.write_to_directory(folder.path);
      fake_clock before;
      before.time.day -= 3;
      fake_console ignored;
      EXPECT_EQ(0, run_program(host{alone, ignored, before, environment}, arguments));
    }
    board.write_to_directory(folder.path);
    if (lower_case) lower_case_names(folder.path / "C");
    run_result result;
    // Reading ahead, the history is merged on as many threads as a machine of sixteen processors has.
    environment.processors = ahead ? 16 : 1;
    result.status = run_program(host{ahead ? static_cast<host_files&>(files) : alone, console, clock, environment}, arguments);
    result.shown = console.transcript;
    result.files = files_under(folder.path);
    return result;
  };
  const struct {
    std::vector<std::string> arguments;
    bool lower_case;
  } cases[] = {{{"LOG"}, false},
               {{"LOG", "SEC=10", "MAX=7", "AREAS", "UPLOADERS"}, false},
               {{"NOFULLDESC", "SKIP=2-9"}, false},
               // Every record noted to the history, and the rising list from what came since.
               {{"LOG", "RISING=7", "MAX=6", "AREAS"}, false},
               // Every name on disk in lower case: each reader finds the names itself.
               {{"LOG", "AREAS"}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments) + (c.lower_case ? " lower case" : ""));
    const run_result alone = run(c.arguments, false, c.lower_case);
    ASSERT_EQ(0, alone.status) << alone.shown;
    for (int turn = 0; turn < 3; ++turn) {
      const run_result ahead = run(c.arguments, true, c.lower_case);
      EXPECT_EQ(alone.status, ahead.status);
      EXPECT_EQ(alone.shown, ahead.shown);
      EXPECT_EQ(alone.files, ahead.files);
    }
  }
}

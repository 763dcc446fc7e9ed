// The temporary files of a run ($HITBO$.ASC, .ANS, .AVT beside the bulletins and $HITBO$.TMP
// beside the log): whatever stands under their names before a run, a file left by a run cut short
// or a link, is removed and never written through, and it does not stop the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "failures/failure_board.h"
#include "platform/fake_host.h"
#include "run/run_sequence.h"
#include "testing/run_binary.h"
#include "testing/symbolic_link.h"
#include "testing/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace failure_board;  // `log` named in full: the C library has a log() too

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool journal_has(const fake_files& files, const std::string& entry) {
  for (const std::string& e : files.journal)
    if (e == entry) return true;
  return false;
}

}  // namespace

TEST(TemporaryFiles, StaleFilesOfARunCutShortAreReplacedThroughTheFake) {
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  board().write_to(fake.files);
  fake.files.add_file(failure_board::log, old_log);
  for (const std::string& temporary : temporaries) fake.files.add_file(temporary, "left by a run cut short");
  ASSERT_EQ(0, run_program(fake, {"LOG", "TRIM=30"}));

  for (const std::string& temporary : temporaries) {
    SCOPED_TRACE(temporary);
    EXPECT_FALSE(fake.files.exists(temporary));
    // Removed first, then created only where nothing stands: never opened as it was.
    EXPECT_TRUE(journal_has(fake.files, "delete " + temporary));
    EXPECT_TRUE(journal_has(fake.files, "create-new " + temporary));
    EXPECT_FALSE(journal_has(fake.files, "create " + temporary));
    EXPECT_FALSE(journal_has(fake.files, "append " + temporary));
  }
  for (const char* bulletin : {ascii, ansi, avatar})
    EXPECT_EQ(std::string::npos, fake.files.contents(bulletin).find("cut short")) << bulletin;
  EXPECT_TRUE(fake.files.contents(failure_board::log).starts_with(trimmed_log + "----------  Fri  2 Sep 1994"));
}

TEST(TemporaryFiles, AStaleFileThatCannotBeRemovedIsNeverWrittenThrough) {
  struct row { const char* temporary; const char* kept; std::vector<std::string> arguments; int status; };
  const row rows[] = {
      {ascii_temporary, ascii, {"LOG"}, 6},
      {ansi_temporary, ansi, {"LOG"}, 5},
      {avatar_temporary, avatar, {"LOG"}, 8},
      {log_temporary, failure_board::log, {"LOG", "TRIM=30"}, 16},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.temporary);
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board().write_to(fake.files);
    fake.files.add_file(failure_board::log, old_log);
    if (std::string(r.kept) != failure_board::log) fake.files.add_file(r.kept, "the earlier bulletin");
    fake.files.add_file(r.temporary, "not the program's");
    fake.files.fail_on(file_operation::remove, r.temporary);
    EXPECT_EQ(r.status, run_program(fake, r.arguments));
    EXPECT_EQ("not the program's", fake.files.contents(r.temporary));
    EXPECT_EQ(std::string(r.kept) == failure_board::log ? old_log : "the earlier bulletin", fake.files.contents(r.kept));
  }
}

namespace {


enum class standing { stale_read_only_file, link_to_a_file, dangling_link, link_to_a_directory };

}  // namespace

TEST(TemporaryFiles, WhateverStandsUnderTheirNamesOnTheHostDiskIsNeverFollowed) {
  struct row { const char* name; standing what; };
  const row rows[] = {
      {"a read-only file left by a run cut short", standing::stale_read_only_file},
      {"a link to a file elsewhere", standing::link_to_a_file},
      {"a link to a file that does not exist yet", standing::dangling_link},
      {"a link to a directory", standing::link_to_a_directory},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    temporary_folder folder;
    board().write_to_directory(folder.path);
    const fs::path c = folder.path / "C";
    std::ofstream(c / "RA" / "HITBO.LOG", std::ios::binary) << old_log;
    const fs::path elsewhere = folder.path / "elsewhere";
    fs::create_directories(elsewhere);

    const std::vector<fs::path> temporary_paths = {c / "RA" / "TXT" / "$HITBO$.ASC", c / "RA" / "TXT" / "$HITBO$.ANS",
                                                   c / "RA" / "TXT" / "$HITBO$.AVT", c / "RA" / "$HITBO$.TMP"};
    bool made = true;
    for (std::size_t i = 0; i < temporary_paths.size(); ++i) {
      const fs::path& temporary = temporary_paths[i];
      const fs::path target = elsewhere / ("precious" + std::to_string(i));
      switch (r.what) {
        case standing::stale_read_only_file:
          std::ofstream(temporary, std::ios::binary) << "left by a run cut short";
          fs::permissions(temporary, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
          break;
        case standing::link_to_a_file:
          std::ofstream(target, std::ios::binary) << "not the program's";
          made = made && make_symbolic_link(target, temporary);
          break;
        case standing::dangling_link: made = made && make_symbolic_link(target, temporary); break;
        case standing::link_to_a_directory:
          fs::create_directories(target);
          made = made && make_symbolic_link(target, temporary, true);
          break;
      }
    }
    if (!made) {
      std::cout << "[ SKIPPED  ] " << r.name << ": no symbolic links here\n";
      continue;
    }

    const binary_result result =
        run_binary(HITBO_BINARY, {"LOG", "TRIM=30"}, {{"RA", "C:\\RA"}, {"HITBO_DRIVE_C", c.string()}, {"LANG", "C"}});
    EXPECT_EQ(0, result.status) << result.output;

    for (const fs::path& temporary : temporary_paths)
      EXPECT_FALSE(fs::exists(fs::symlink_status(temporary))) << temporary;
    for (std::size_t i = 0; i < temporary_paths.size(); ++i) {
      const fs::path target = elsewhere / ("precious" + std::to_string(i));
      switch (r.what) {
        case standing::link_to_a_file: EXPECT_EQ("not the program's", read_file(target)); break;
        case standing::dangling_link: EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << target; break;
        case standing::link_to_a_directory: EXPECT_TRUE(fs::is_empty(target)) << target; break;
        case standing::stale_read_only_file: break;
      }
    }
    for (const char* name : {"HITBO.ASC", "HITBO.ANS", "HITBO.AVT"}) {
      const fs::path bulletin = c / "RA" / "TXT" / name;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(bulletin))) << bulletin;
      EXPECT_EQ(std::string::npos, read_file(bulletin).find("cut short")) << bulletin;
    }
    // Today's trim drops both blocks of 1994: the log holds this run's block alone.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c / "RA" / "HITBO.LOG")));
    const std::string log_bytes = read_file(c / "RA" / "HITBO.LOG");
    EXPECT_TRUE(log_bytes.starts_with("----------  ")) << log_bytes;
    EXPECT_EQ(std::string::npos, log_bytes.find("1994"));
    EXPECT_TRUE(log_bytes.ends_with("...\r\n\r\n")) << log_bytes;
  }
}

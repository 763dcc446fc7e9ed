// A live board: another run holding a directory's lock, and a node holding a bulletin open while
// the run puts the new one in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "failures/failure_board.h"
#include "lock/directory_locks.h"
#include "platform/fake_host.h"
#include "run/run_sequence.h"

namespace {

using namespace failure_board;

const char* const system_lock = "C:\\RA\\HITBO.LCK";
const char* const output_lock = "C:\\RA\\TXT\\HITBO.LCK";

std::string previous(const char* path) { return std::string("the bulletin of an earlier run: ") + path; }

struct live_run {
  fake_host fake;
  int status = -1;
  // The failure board with the bulletins and the log of an earlier run; `prepare` sets the trap,
  // standard output a terminal or not.
  live_run(const std::vector<std::string>& arguments, const std::function<void(fake_files&)>& prepare,
           bool terminal = true) {
    fake.console.standard_output_terminal = terminal;
    fake.environment.set("RA", "C:\\RA");
    board().write_to(fake.files);
    for (const char* path : {ascii, ansi, avatar}) fake.files.add_file(path, previous(path));
    fake.files.add_file(failure_board::log, old_log);
    prepare(fake.files);
    status = run_program(fake, arguments);
  }
  std::string shown() { return fake.console.plain_text(); }
  long count(const std::string& entry) const {
    return std::count(fake.files.journal.begin(), fake.files.journal.end(), entry);
  }
};

// The bulletins and the log a run without a trap leaves.
struct lone_run {
  std::string ascii_bytes, ansi_bytes, avatar_bytes, log_bytes;
  explicit lone_run(const std::vector<std::string>& arguments) {
    live_run clean(arguments, [](fake_files&) {});
    EXPECT_EQ(0, clean.status);
    ascii_bytes = clean.fake.files.contents(ascii);
    ansi_bytes = clean.fake.files.contents(ansi);
    avatar_bytes = clean.fake.files.contents(avatar);
    log_bytes = clean.fake.files.contents(failure_board::log);
  }
};

std::string waiting_line(const char* lock) {
  return std::string("Waiting for another run of Hitboard (") + lock + ") ...";
}

}  // namespace

TEST(LiveBoard, AnotherRunsLockIsWaitedForThenTheRunEndsWith19HavingWrittenNothing) {
  struct row {
    const char* name;
    std::vector<std::string> arguments;
    const char* lock;
    std::size_t looks;  // the waits of 200 ms before the time is up
    bool logged;        // the log was open when the wait began
  };
  const row rows[] = {
      {"the output directory, WAIT=1", {"LOG", "WAIT=1"}, output_lock, 5, true},
      {"the output directory, WAIT=0", {"LOG", "WAIT=0"}, output_lock, 0, true},
      {"the system directory, WAIT=2", {"LOG", "TRIM=30", "WAIT=2"}, system_lock, 10, false},
      {"the system directory with RISING=, WAIT=0", {"RISING=7", "WAIT=0"}, system_lock, 0, false},
      {"the web pages' directory, WAIT=1", {"WEB=C:\\WWW", "WAIT=1"}, "C:\\WWW\\HITBO.LCK", 5, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    live_run run(r.arguments, [&](fake_files& files) {
      files.add_directory("C:\\WWW");
      files.hold_lock(r.lock);
      files.add_file(ascii_temporary, "another run's bulletin, half written");
    });
    EXPECT_EQ(19, run.status);
    const std::string message = std::string("Another run of Hitboard is using ") + r.lock + ".";
    EXPECT_TRUE(run.shown().ends_with("\xfe " + message + "\n")) << run.shown();
    EXPECT_EQ("\a", run.fake.console.standard_output);
    EXPECT_EQ(std::vector<int>{1}, run.fake.clock.waits);
    EXPECT_EQ(std::vector<int>(r.looks, 200), run.fake.clock.millisecond_waits);
    // On a terminal the waiting line is erased by the message; WAIT=0 does not wait at all.
    const bool waited = r.looks > 0;
    EXPECT_EQ(waited, run.fake.console.transcript.find(waiting_line(r.lock)) != std::string::npos);
    EXPECT_EQ(static_cast<long>(r.looks) + 1, run.count(std::string("lock ") + r.lock));

    // Nothing written: the other run's temporary file, the bulletins and the log as they were,
    // but for this run's block when the log was already open.
    EXPECT_EQ("another run's bulletin, half written", run.fake.files.contents(ascii_temporary));
    EXPECT_EQ(0, run.count(std::string("delete ") + ascii_temporary));
    for (const char* path : {ascii, ansi, avatar}) EXPECT_EQ(previous(path), run.fake.files.contents(path));
    const std::string& log_bytes = run.fake.files.contents(failure_board::log);
    if (!r.logged) {
      EXPECT_EQ(old_log, log_bytes);
      continue;
    }
    EXPECT_TRUE(log_bytes.ends_with("! 00:00:00  " + message + "\r\n\r\n")) << log_bytes;
    EXPECT_EQ(waited, log_bytes.find("> 00:00:00  " + waiting_line(r.lock) + "\r\n") != std::string::npos);
  }
}

TEST(LiveBoard, ARunThatWaitedWritesWhatALoneRunWrites) {
  const lone_run lone({"LOG"});
  for (const char* lock : {system_lock, output_lock}) {
    SCOPED_TRACE(lock);
    live_run run({"LOG"}, [&](fake_files& files) { files.hold_lock(lock, 3); }, false);
    EXPECT_EQ(0, run.status) << run.shown();
    EXPECT_EQ((std::vector<int>{200, 200, 200}), run.fake.clock.millisecond_waits);
    EXPECT_EQ(lone.ascii_bytes, run.fake.files.contents(ascii));
    EXPECT_EQ(lone.ansi_bytes, run.fake.files.contents(ansi));
    EXPECT_EQ(lone.avatar_bytes, run.fake.files.contents(avatar));
    // The waiting line stays where the output is no terminal; in the log where it was open.
    EXPECT_NE(std::string::npos, run.shown().find("\xfe " + waiting_line(lock) + "\n")) << run.shown();
    const std::string waited = "> 00:00:00  " + waiting_line(lock) + "\r\n";
    const std::string& log_bytes = run.fake.files.contents(failure_board::log);
    if (lock == system_lock) {
      EXPECT_EQ(lone.log_bytes, log_bytes);
    } else {
      EXPECT_NE(std::string::npos, log_bytes.find(waited)) << log_bytes;
    }
    EXPECT_TRUE(run.fake.files.held_locks().empty());  // dropped when the run ended
  }
}

TEST(LiveBoard, ALockFileThatCannotBeMadeEndsTheRunAsItsDirectorysFirstFileWould) {
  struct row {
    std::vector<std::string> arguments;
    const char* lock;
    int status;
    const char* message;  // null: the run completes
  };
  const char* const ascii_message = "The output file C:\\RA\\TXT\\HITBO.LCK could not be created.";
  const char* const system_message = "The lock file C:\\RA\\HITBO.LCK could not be created.";
  const row rows[] = {
      {{"LOG"}, system_lock, 16, system_message},
      {{"RISING=7"}, system_lock, 16, system_message},
      {{}, system_lock, 0, nullptr},  // without LOG and RISING= nothing is written there
      {{"LOG"}, output_lock, 6, ascii_message},
      {{"LOG", "NOASCII"}, output_lock, 5, ascii_message},
      {{"NOASCII", "NOANSI"}, output_lock, 8, ascii_message},
      {{"NOASCII", "NOANSI", "NOAVT"}, output_lock, 0, nullptr},  // nothing is written there
      {{"WEB=C:\\WWW"}, "C:\\WWW\\HITBO.LCK", 21, "The web page C:\\WWW\\HITBO.LCK could not be created."},
      {{"WEB=C:\\WWW", "NOASCII", "NOANSI", "NOAVT"}, "C:\\WWW\\HITBO.LCK", 0, nullptr},  // no list, no page
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.arguments) + " " + r.lock);
    live_run run(r.arguments, [&](fake_files& files) {
      files.add_directory("C:\\WWW");
      files.fail_on(file_operation::lock, r.lock);
    });
    EXPECT_EQ(r.status, run.status) << run.shown();
    if (!r.message) continue;
    EXPECT_TRUE(run.shown().ends_with(std::string("\xfe ") + r.message + "\n")) << run.shown();
    for (const char* path : {ascii, ansi, avatar}) EXPECT_EQ(previous(path), run.fake.files.contents(path));
  }
}

TEST(LiveBoard, EachDirectoryIsLockedOnceInTheOrderOfWhatItIs) {
  // The system directory first, as the log needs it; the output directory, the same one here, not again.
  live_run same({"LOG", "RISING=7", "OUT=c:/ra"}, [](fake_files&) {});
  EXPECT_EQ(0, same.status) << same.shown();
  EXPECT_EQ(1, same.count(std::string("lock ") + system_lock));
  EXPECT_EQ(0, same.count("lock c:/ra\\HITBO.LCK"));

  // Other directories by their identities, whatever order they were added in or however spelt.
  fake_host fake;
  fake.files.add_directory("C:\\WWW\\SECOND");  // made first
  fake.files.add_directory("C:\\WWW\\FIRST");
  log_stream log(fake);
  {
    directory_locks locks(fake, log);
    locks.add("C:\\WWW\\FIRST\\", exit_code::out_path_invalid);
    locks.add("C:\\WWW\\SECOND\\", exit_code::out_path_invalid);
    locks.add("c:/www/first/", exit_code::out_path_invalid);
    locks.lock_added();
    EXPECT_EQ((std::vector<std::string>{"lock C:\\WWW\\SECOND\\HITBO.LCK", "lock C:\\WWW\\FIRST\\HITBO.LCK"}),
              fake.files.journal);
    EXPECT_EQ(2u, fake.files.held_locks().size());
  }
  EXPECT_TRUE(fake.files.held_locks().empty());
}

TEST(LiveBoard, AFileANodeHoldsOpenIsReplacedOrWrittenInPlace) {
  const lone_run lone({"LOG", "TRIM=30"});
  struct row {
    const char* name;
    const char* held;
    int refusals;            // the tries refused as held open; -1 for every one
    bool in_place_fails;
    int status;
    std::vector<int> waits;  // the pauses before each further try
  };
  const std::vector<int> every_wait = {250, 500, 1000, 1500, 1750};
  const row rows[] = {
      {"refused twice, then replaced", ansi, 2, false, 0, {250, 500}},
      {"always refused: written in place", ansi, -1, false, 0, every_wait},
      {"the in-place write fails too", ansi, -1, true, 5, every_wait},
      {"HITBO.ASC always refused", ascii, -1, false, 0, every_wait},
      {"HITBO.AVT: the in-place write fails", avatar, -1, true, 8, every_wait},
      {"the trimmed log always refused", failure_board::log, -1, false, 0, every_wait},
      {"the trimmed log: the in-place write fails", failure_board::log, -1, true, 16, every_wait},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    live_run run({"LOG", "TRIM=30"}, [&](fake_files& files) {
      files.hold_open(r.held, r.refusals);
      if (r.in_place_fails) files.fail_on(file_operation::in_place, r.held);
    });
    EXPECT_EQ(r.status, run.status) << run.shown();
    EXPECT_EQ(r.waits, run.fake.clock.millisecond_waits);
    for (const std::string& temporary : temporaries) EXPECT_FALSE(run.fake.files.exists(temporary)) << temporary;
    const std::string name = std::string(r.held).substr(std::string(r.held).rfind('\\') + 1);
    const std::string line = name + " is open on the board: written in place.";
    const bool in_place = r.refusals < 0 && !r.in_place_fails;
    EXPECT_EQ(in_place, run.shown().find("\xfe " + line + "\n") != std::string::npos) << run.shown();
    if (r.status != 0) {
      // The file's own code, and the old bytes kept.
      const std::string old = r.held == failure_board::log ? old_log : previous(r.held);
      EXPECT_EQ(old, run.fake.files.contents(r.held));
      continue;
    }
    EXPECT_EQ(lone.ascii_bytes, run.fake.files.contents(ascii));
    EXPECT_EQ(lone.ansi_bytes, run.fake.files.contents(ansi));
    EXPECT_EQ(lone.avatar_bytes, run.fake.files.contents(avatar));
    const std::string& log_bytes = run.fake.files.contents(failure_board::log);
    if (!in_place) {
      EXPECT_EQ(lone.log_bytes, log_bytes);
      continue;
    }
    // The lone run's log with the one line more.
    EXPECT_NE(std::string::npos, log_bytes.find("> 00:00:00  " + line + "\r\n")) << log_bytes;
    EXPECT_EQ(lone.log_bytes.size() + 12 + line.size() + 2, log_bytes.size());
  }
}

TEST(LiveBoard, AHistoryANodeHoldsOpenIsWrittenInPlace) {
  // Two nights: the second finds the first night's history, held open or not.
  const auto second_night = [](bool held) {
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board().write_to(fake.files);
    EXPECT_EQ(0, run_program(fake, {"RISING=7"}));
    fake.clock.time.day = 3;
    if (held) fake.files.hold_open("C:\\RA\\HITBO.HIS");
    EXPECT_EQ(0, run_program(fake, {"RISING=7", "LOG"}));
    return std::make_pair(fake.files.contents("C:\\RA\\HITBO.HIS"), fake.console.plain_text());
  };
  const auto [placed, placed_shown] = second_night(false);
  const auto [written, written_shown] = second_night(true);
  EXPECT_EQ(placed, written);
  const std::string line = "\xfe HITBO.HIS is open on the board: written in place.\n";
  EXPECT_EQ(std::string::npos, placed_shown.find(line));
  EXPECT_NE(std::string::npos, written_shown.find(line)) << written_shown;
}

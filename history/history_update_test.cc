#include "history/history_update.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/fake_host.h"

namespace {

constexpr const char* history_path = "C:\\RA\\HITBO.HIS";
constexpr const char* temp_path = "C:\\RA\\$HITBO$.HIS";

struct scanned_area {
  std::uint16_t number;
  std::vector<std::pair<std::string, std::uint16_t>> files;  // in the board's order
};

struct night {
  history_damage damage = history_damage::none;
  rising_plan plan;
  std::optional<calendar_date> compared;
  // Each file's downloads in the window, by "area:name"; nothing where its area stays out.
  std::map<std::string, std::optional<std::uint16_t>> windows;
  bool placed = false;
};

// One run's use of the history: every area of `board` scanned in its order.
night run_night(fake_files& files, const calendar_date& today, int days, const std::vector<scanned_area>& board,
                int processors = 1) {
  files.add_directory("C:\\RA");
  night result;
  fake_clock clock;  // nothing is held open here: it never waits
  history_update update(files, history_path, temp_path, today, days, processors);
  result.damage = update.damage();
  result.plan = update.plan();
  result.compared = update.compared_date();
  for (const scanned_area& area : board) {
    update.begin_area(area.number);
    for (const auto& [name, downloads] : area.files)
      result.windows[std::to_string(area.number) + ":" + name] = update.add_file(name, downloads);
    update.end_area();
  }
  update.finish_scan();
  result.placed = update.put_in_place(clock);
  return result;
}

std::optional<std::uint16_t> out_of_list() { return std::nullopt; }

// The history on disk: its snapshots, and each area's counts in them by name.
struct stored_history {
  history_damage damage;
  std::vector<calendar_date> snapshots;
  std::vector<std::uint16_t> areas;
  std::map<std::uint16_t, history_area> by_area;
};

stored_history read_back(fake_files& files) {
  stored_history stored;
  history_reader reader(files.open_read(history_path));
  stored.damage = reader.check();
  stored.snapshots = reader.snapshots();
  stored.areas = reader.areas();
  for (const std::uint16_t number : stored.areas) stored.by_area[number] = *reader.read_area(number);
  return stored;
}

// A file's counts in the snapshots, oldest first; -1 where a snapshot does not hold its area.
std::vector<int> counts_of(const stored_history& stored, std::uint16_t area, std::string_view name) {
  const history_area& a = stored.by_area.at(area);
  const std::optional<std::size_t> row = a.find(fold_history_name(name));
  std::vector<int> counts;
  for (std::size_t s = 0; s < stored.snapshots.size(); ++s) {
    const std::optional<std::size_t> position = a.held_position(s);
    counts.push_back(!position ? -1 : row ? a.count_at(*row, *position) : 0);
  }
  return counts;
}

const calendar_date dec15{2026, 12, 15}, dec19{2026, 12, 19}, dec22{2026, 12, 22};

}  // namespace

TEST(HistoryUpdate, TwoRunsAWindowApart) {
  fake_files files;
  const night first = run_night(files, dec15, 7,
                                {{1, {{"UP.ZIP", 10}, {"SAME.ZIP", 7}, {"RESET.ZIP", 40}, {"GONE.ZIP", 9}, {"readme.txt", 2}}},
                                 {5, {{"REMOVED.ZIP", 3}}}});
  EXPECT_EQ(rising_basis::no_history, first.plan.basis);
  EXPECT_EQ(out_of_list(), first.windows.at("1:UP.ZIP"));  // nothing to compare with on the first run
  ASSERT_TRUE(first.placed);

  const night second = run_night(files, dec22, 7,
                                 {{9, {{"ADDED.ZIP", 6}}},  // an area added since, scanned first
                                  {1, {{"README.TXT", 5}, {"UP.ZIP", 15}, {"SAME.ZIP", 7}, {"RESET.ZIP", 3}, {"NEW.ZIP", 4},
                                       {"NEVER.ZIP", 0}}}});
  EXPECT_EQ(rising_basis::window, second.plan.basis);
  EXPECT_EQ(dec15, second.compared);
  const std::map<std::string, std::optional<std::uint16_t>> expected = {
      {"1:UP.ZIP", 5},       {"1:SAME.ZIP", 0},   {"1:RESET.ZIP", 0},       {"1:NEW.ZIP", 4},
      {"1:README.TXT", 3},  // names without regard to case
      {"1:NEVER.ZIP", 0},    {"9:ADDED.ZIP", out_of_list()},
  };
  EXPECT_EQ(expected, second.windows);
  ASSERT_TRUE(second.placed);

  const stored_history stored = read_back(files);
  EXPECT_EQ(history_damage::none, stored.damage);
  EXPECT_EQ((std::vector<calendar_date>{dec15, dec22}), stored.snapshots);
  // The scan's order, then the area it did not read, still held by the snapshot kept.
  EXPECT_EQ((std::vector<std::uint16_t>{9, 1, 5}), stored.areas);
  EXPECT_EQ((std::vector<int>{-1, 6}), counts_of(stored, 9, "ADDED.ZIP"));
  EXPECT_EQ((std::vector<int>{9, 0}), counts_of(stored, 1, "GONE.ZIP"));  // gone, but a shown-again file is no new one
  EXPECT_EQ((std::vector<int>{0, 0}), counts_of(stored, 1, "NEVER.ZIP"));
  EXPECT_TRUE(stored.by_area.at(1).find(fold_history_name("NEVER.ZIP")));  // a count of 0 is kept too
  EXPECT_EQ((std::vector<int>{40, 3}), counts_of(stored, 1, "RESET.ZIP"));
  EXPECT_EQ((std::vector<int>{3, -1}), counts_of(stored, 5, "REMOVED.ZIP"));
  EXPECT_FALSE(files.exists(temp_path));
}

TEST(HistoryUpdate, ThreeRunsUseTheNewestSnapshotAWindowOldAndDropTheOlder) {
  fake_files files;
  const calendar_date dec8{2026, 12, 8};
  run_night(files, dec8, 7, {{1, {{"A.ZIP", 1}}}});
  run_night(files, dec15, 7, {{1, {{"A.ZIP", 5}}}});
  const night third = run_night(files, dec19, 7, {{1, {{"A.ZIP", 8}}}});
  EXPECT_EQ(dec8, third.compared);  // Dec 15 is only four days old
  EXPECT_EQ(7, third.windows.at("1:A.ZIP"));
  EXPECT_EQ((std::vector<calendar_date>{dec8, dec15, dec19}), read_back(files).snapshots);

  const night fourth = run_night(files, dec22, 7, {{1, {{"A.ZIP", 20}}}});
  EXPECT_EQ(dec15, fourth.compared);
  EXPECT_EQ(15, fourth.windows.at("1:A.ZIP"));
  const stored_history stored = read_back(files);
  EXPECT_EQ((std::vector<calendar_date>{dec15, dec19, dec22}), stored.snapshots);  // Dec 8 is no longer needed
  EXPECT_EQ((std::vector<int>{5, 8, 20}), counts_of(stored, 1, "A.ZIP"));

  // A second run the same day replaces today's snapshot and compares with the same one.
  const night again = run_night(files, dec22, 7, {{1, {{"A.ZIP", 21}}}});
  EXPECT_EQ(16, again.windows.at("1:A.ZIP"));
  EXPECT_EQ((std::vector<int>{5, 8, 21}), counts_of(read_back(files), 1, "A.ZIP"));
}

TEST(HistoryUpdate, SinceTheOldestWhileTheWindowIsNotFullYet) {
  fake_files files;
  run_night(files, dec19, 7, {{1, {{"A.ZIP", 4}}}, {2, {{"B.ZIP", 1}}}});
  // Area 2 skipped tonight: tomorrow it is compared with what it held on Dec 19.
  const night skipped = run_night(files, {2026, 12, 20}, 7, {{1, {{"A.ZIP", 6}}}});
  EXPECT_EQ(rising_basis::since, skipped.plan.basis);
  EXPECT_EQ(dec19, skipped.compared);
  EXPECT_EQ(2, skipped.windows.at("1:A.ZIP"));
  const night back = run_night(files, {2026, 12, 21}, 7, {{1, {{"A.ZIP", 6}}}, {2, {{"B.ZIP", 11}}}});
  EXPECT_EQ(10, back.windows.at("2:B.ZIP"));
  EXPECT_EQ((std::vector<int>{1, -1, 11}), counts_of(read_back(files), 2, "B.ZIP"));
}

TEST(HistoryUpdate, AreaReadTwiceInOneRunCountsOnce) {
  fake_files files;
  run_night(files, dec15, 1, {{3, {{"A.ZIP", 4}}}});
  const night second = run_night(files, {2026, 12, 16}, 1, {{3, {{"A.ZIP", 6}}}, {3, {{"B.ZIP", 9}}}});
  EXPECT_EQ(2, second.windows.at("3:A.ZIP"));
  EXPECT_EQ(out_of_list(), second.windows.at("3:B.ZIP"));
  const stored_history stored = read_back(files);
  EXPECT_EQ((std::vector<std::uint16_t>{3}), stored.areas);
  EXPECT_FALSE(stored.by_area.at(3).find(fold_history_name("B.ZIP")));
}

TEST(HistoryUpdate, ALargeHistoryIsReadAndMergedAlikeOnOneProcessorAndOnMany) {
  // Past a megabyte, on a machine of many processors, the check walks the old history from a few
  // places at once: the night after goes as on one processor, sound and damaged alike.
  std::vector<scanned_area> board;
  for (std::uint16_t a = 1; a <= 180; ++a) {
    scanned_area& area = board.emplace_back(scanned_area{static_cast<std::uint16_t>(a * 3), {}});
    for (int f = 0; f < 1000; ++f)
      area.files.emplace_back("F" + std::to_string(a) + "_" + std::to_string(100000 + f * 7), static_cast<std::uint16_t>(f % 300 + a));
  }
  fake_files first;
  run_night(first, dec15, 7, board);
  std::vector<scanned_area> later = board;
  for (scanned_area& area : later)
    for (auto& [name, downloads] : area.files) downloads = static_cast<std::uint16_t>(downloads + name.size() % 5);
  run_night(first, dec19, 7, later);
  for (scanned_area& area : later)
    for (auto& [name, downloads] : area.files) downloads = static_cast<std::uint16_t>(downloads + name[3] % 3);
  const std::string sound = first.contents(history_path);
  ASSERT_GT(sound.size(), 1'100'000u);
  // A name in lower case in the last areas: damage only a whole area's check finds.
  std::string damaged = sound;
  const std::size_t name = damaged.find("F170_100000");
  ASSERT_NE(std::string::npos, name);
  damaged[name] = 'f';
  for (const std::string& old : {sound, damaged}) {
    fake_files one, many;
    one.add_file(history_path, old);
    many.add_file(history_path, old);
    const night on_one = run_night(one, dec22, 7, later, 1);
    const night on_many = run_night(many, dec22, 7, later, 15);
    EXPECT_EQ(old == sound ? history_damage::none : history_damage::malformed, on_many.damage);
    EXPECT_EQ(on_one.damage, on_many.damage);
    EXPECT_EQ(on_one.compared, on_many.compared);
    EXPECT_EQ(on_one.windows, on_many.windows);
    EXPECT_TRUE(on_many.placed);
    EXPECT_EQ(one.contents(history_path), many.contents(history_path));
  }
}

TEST(HistoryUpdate, DamagedHistoryIsReplacedByANewOne) {
  fake_files files;
  run_night(files, dec15, 7, {{1, {{"A.ZIP", 4}}}});
  std::string bytes = files.contents(history_path);
  files.add_file(history_path, bytes.substr(0, bytes.size() - 1));
  const night damaged = run_night(files, dec22, 7, {{1, {{"A.ZIP", 9}}}});
  EXPECT_EQ(history_damage::truncated, damaged.damage);
  EXPECT_EQ(rising_basis::no_history, damaged.plan.basis);
  EXPECT_EQ(out_of_list(), damaged.windows.at("1:A.ZIP"));
  EXPECT_TRUE(damaged.placed);
  const stored_history stored = read_back(files);
  EXPECT_EQ(history_damage::none, stored.damage);
  EXPECT_EQ((std::vector<int>{9}), counts_of(stored, 1, "A.ZIP"));
}

TEST(HistoryUpdate, HistoryThatCannotBeWrittenOrReadLeavesTheOldOne) {
  struct row {
    file_operation operation;
    const char* path;
    std::size_t after_bytes;
    history_damage damage;
    std::optional<std::uint16_t> window;  // A.ZIP's downloads in the window
    const char* what;
    bool large = false;  // an area after A.ZIP's makes the history larger than one read of it
  };
  scanned_area large_area{2, {}};
  for (int i = 0; i < 20000; ++i) large_area.files.emplace_back("F" + std::to_string(10000 + i) + ".ZIP", 1000 + i);
  const row rows[] = {
      {file_operation::create, temp_path, 0, history_damage::none, 5, "the system directory refuses the temporary file"},
      {file_operation::write, temp_path, 0, history_damage::none, 5, "the disk is full"},
      {file_operation::close, temp_path, 0, history_damage::none, 5, "the last write fails at the close"},
      {file_operation::rename, temp_path, 0, history_damage::none, 5, "the new one cannot take the old one's place"},
      // No damage of its content: the run goes on as a first run, and nothing is begun beside it.
      {file_operation::open, history_path, 0, history_damage::unreadable, out_of_list(), "the old one cannot be opened"},
      {file_operation::read, history_path, 12, history_damage::unreadable, out_of_list(), "a read of the old one fails"},
      // Sound when checked, but its first area cannot be read again during the scan.
      {file_operation::seek, history_path, 0, history_damage::none, out_of_list(), "the old one fails later", true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fake_files files;
    std::vector<scanned_area> board = {{1, {{"A.ZIP", 4}}}};
    if (r.large) board.push_back(large_area);
    run_night(files, dec15, 7, board);
    const std::string old = files.contents(history_path);
    files.fail_on(r.operation, r.path, r.after_bytes);
    board[0].files[0].second = 9;
    const night failed = run_night(files, dec22, 7, board);
    EXPECT_EQ(r.damage, failed.damage);
    EXPECT_FALSE(failed.placed);
    EXPECT_EQ(r.window, failed.windows.at("1:A.ZIP"));  // the list is still made
    EXPECT_EQ(old, files.contents(history_path));
    EXPECT_FALSE(files.exists(temp_path));
  }
  // A directory in the history's place is no history, and no history can take its place.
  fake_files files;
  files.add_directory(history_path);
  const night in_place = run_night(files, dec22, 7, {{1, {{"A.ZIP", 9}}}});
  EXPECT_EQ(history_damage::none, in_place.damage);
  EXPECT_EQ(rising_basis::no_history, in_place.plan.basis);
  EXPECT_FALSE(in_place.placed);
  EXPECT_FALSE(files.exists(temp_path));
}

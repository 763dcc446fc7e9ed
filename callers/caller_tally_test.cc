#include "callers/caller_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "callers/caller_lists.h"
#include "callers/user_file.h"
#include "platform/dos_path.h"
#include "platform/fake_host.h"
#include "testing/board_builder.h"
#include "testing/caller_reference.h"
#include "testing/record_bytes.h"

namespace {

caller_selection only(caller_kind kind, std::vector<std::string> hidden = {}) {
  caller_selection selection;
  selection.lists[static_cast<std::size_t>(kind)] = true;
  selection.hidden_names = std::move(hidden);
  return selection;
}

// The record of a caller as the user file holds it, read back.
std::vector<caller_row> tallied(const std::vector<board_caller>& callers, const caller_selection& selection,
                                caller_kind kind, int max_rows = 40) {
  caller_tally tally(selection, max_rows);
  std::vector<std::string> records;
  for (const board_caller& c : callers) records.push_back(user_record_bytes(c));
  for (const std::string& bytes : records) tally.count(decode_user_record(bytes));
  return tally.top(kind);
}

std::vector<std::string> names_of(const std::vector<caller_row>& rows) {
  std::vector<std::string> names;
  for (const caller_row& row : rows) names.push_back(row.name);
  return names;
}

}  // namespace

TEST(UserRecord, FieldsAtTheirOffsets) {
  const std::string bytes = record_bytes(user_record_size)
                                .prefixed(0, "Mark Hollister")
                                .prefixed(266, std::string(35, 'H'), 200)  // the length byte overruns
                                .u8(434, 0x81)
                                .u8(435, 0x48)
                                .u16(448, 65535)
                                .u32(456, 4294967295u)
                                .u32(460, 2)
                                .u32(464, 3)
                                .u32(468, 4)
                                .u32(472, 5)
                                .bytes();
  const user_record record = decode_user_record(bytes);
  EXPECT_EQ("Mark Hollister", record.name);
  EXPECT_EQ(std::string(35, 'H'), record.handle);
  EXPECT_EQ(0x81, record.attribute);
  EXPECT_EQ(0x48, record.attribute2);
  EXPECT_EQ(65535, record.messages);
  EXPECT_EQ(4294967295u, record.calls);
  EXPECT_EQ(2u, record.uploads);
  EXPECT_EQ(3u, record.downloads);
  EXPECT_EQ(4u, record.upload_kb);
  EXPECT_EQ(5u, record.download_kb);
  // Each list's count and the companion that decides between equal counts.
  using pair = std::array<std::uint32_t, 2>;
  EXPECT_EQ((pair{3, 5}), caller_counts(record, caller_kind::downloads));
  EXPECT_EQ((pair{5, 3}), caller_counts(record, caller_kind::download_kb));
  EXPECT_EQ((pair{2, 4}), caller_counts(record, caller_kind::uploads));
  EXPECT_EQ((pair{4, 2}), caller_counts(record, caller_kind::upload_kb));
  EXPECT_EQ((pair{4294967295u, 65535}), caller_counts(record, caller_kind::calls));
  EXPECT_EQ((pair{65535, 4294967295u}), caller_counts(record, caller_kind::messages));
}

TEST(CallerTally, WhoIsListed) {
  struct row {
    board_caller caller;
    std::vector<std::string> hidden;
    bool listed;
    const char* what;
  };
  const row rows[] = {
      {{"Dana", "", 0, 0, 0, 0, 0, 5}, {}, true, "a caller who downloaded"},
      {{"Dana", "", 0x01, 0, 0, 0, 0, 5}, {}, false, "a deleted record"},
      {{"Dana", "", 0xFE, 0, 0, 0, 0, 5}, {}, true, "every other bit of the attribute"},
      {{"Dana", "", 0, 0x08, 0, 0, 0, 5}, {}, false, "hidden from the user list"},
      {{"Dana", "", 0, 0x40, 0, 0, 0, 5}, {}, false, "the guest account"},
      {{"Dana", "", 0, 0xB7, 0, 0, 0, 5}, {}, true, "every other bit of attribute 2"},
      {{"Dana", "", 0, 0, 9, 9, 9, 0, 9, 9}, {}, false, "nothing downloaded, whatever else"},
      {{"The Sysop", "", 0, 0, 0, 0, 0, 5}, {"the sysop"}, false, "HIDE= by name, letters folded"},
      {{"The Sysop   ", "", 0, 0, 0, 0, 0, 5}, {"THE SYSOP  "}, false, "trailing blanks on both sides"},
      {{"Mark Hollister", "Darkstar", 0, 0, 0, 0, 0, 5}, {"DARKSTAR"}, false, "HIDE= by handle"},
      {{"Mark Hollister", "Darkstar", 0, 0, 0, 0, 0, 5}, {"Mark Hollister"}, false, "HIDE= by the name under a handle"},
      {{"The Sysop", "", 0, 0, 0, 0, 0, 5}, {"The"}, true, "names are compared whole"},
      {{"The Sysop", "", 0, 0, 0, 0, 0, 5}, {"The Sys*"}, true, "no wildcards"},
      {{"The Sysop", "", 0, 0, 0, 0, 0, 5}, {" The Sysop"}, true, "leading blanks count"},
      {{"\x84rger", "", 0, 0, 0, 0, 0, 5}, {"\x8eRGER"}, true, "only A-Z are folded"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.listed ? 1u : 0u, tallied({r.caller}, only(caller_kind::downloads, r.hidden), caller_kind::downloads).size());
  }
}

TEST(CallerTally, OrderAtEveryLevelAndTheNameShown) {
  const std::vector<board_caller> callers = {
      {"Zed", "", 0, 0, 0, 0, 0, 10, 0, 5},
      {"Yan", "", 0, 0, 0, 0, 0, 10, 0, 9},          // the companion first
      {"alf", "", 0, 0, 0, 0, 0, 10, 0, 5},          // then the name, folded
      {"ALF", "", 0, 0, 0, 0, 0, 10, 0, 5},          // then the record's place
      {"Max", "", 0, 0, 0, 0, 0, 4294967295u, 0, 0},  // the largest count
      {"Zzz", "Bee   ", 0, 0, 0, 0, 0, 10, 0, 5},    // ranked by the handle it shows
      {"Al\x01", "", 0, 0, 0, 0, 0, 1, 0, 0},
  };
  const std::vector<caller_row> rows = tallied(callers, only(caller_kind::downloads), caller_kind::downloads);
  EXPECT_EQ((std::vector<std::string>{"Max", "Yan", "alf", "ALF", "Bee", "Zed", "Al\x01"}), names_of(rows));
  EXPECT_EQ(4294967295u, rows[0].number);
  EXPECT_EQ(9u, rows[1].companion);
  // MAX= keeps the first rows; the others are never held.
  EXPECT_EQ((std::vector<std::string>{"Max", "Yan"}),
            names_of(tallied(callers, only(caller_kind::downloads), caller_kind::downloads, 2)));
  EXPECT_TRUE(tallied(callers, only(caller_kind::downloads), caller_kind::downloads, 0).empty());
  // A list not asked for holds nothing.
  EXPECT_TRUE(tallied(callers, only(caller_kind::downloads), caller_kind::calls).empty());
}

// The table of MAX= rows gives the first rows of the whole file sorted, whatever the records are.
TEST(CallerTally, TheBoundedTableAgreesWithSortingEveryCaller) {
  std::mt19937 random(21);
  const char* const names[] = {"Ann", "ann", "Bob", "Cy", "dee", "Eve  ", "ANN"};
  std::string file;
  for (int n = 0; n < 600; ++n) {
    board_caller c;
    c.name = names[random() % std::size(names)];
    if (random() % 4 == 0) c.handle = names[random() % std::size(names)];
    c.attribute = random() % 9 == 0 ? 0x01 : 0;
    c.messages = static_cast<std::uint16_t>(random() % 4);
    c.calls = random() % 5;
    c.downloads = random() % 6;
    c.download_kb = random() % 3;
    file += user_record_bytes(c);
  }
  const auto text = [](const std::vector<caller_row>& rows) {
    std::string lines;
    for (const caller_row& row : rows)
      lines += row.name + " " + std::to_string(row.number) + " " + std::to_string(row.companion) + "\n";
    return lines;
  };
  for (const caller_kind kind : {caller_kind::downloads, caller_kind::calls, caller_kind::messages}) {
    for (const int max_rows : {1, 7, 40}) {
      SCOPED_TRACE(max_rows);
      const caller_selection selection = only(kind, {"Cy"});
      caller_tally tally(selection, max_rows);
      for (std::size_t at = 0; at < file.size(); at += user_record_size)
        tally.count(decode_user_record(std::string_view(file).substr(at, user_record_size)));
      EXPECT_EQ(text(reference_caller_rows(file, selection, kind, max_rows)), text(tally.top(kind)));
    }
  }
}

TEST(UserFile, ReadsWholeRecordsInOrder) {
  const char* const path = "C:\\RA\\MSGS\\USERS.BBS";
  std::string three;
  const auto named = [](std::string name) {
    board_caller caller;
    caller.name = std::move(name);
    return user_record_bytes(caller);
  };
  for (const char* name : {"One", "Two", "Three"}) three += named(name);
  std::string many;
  for (int n = 0; n < 600; ++n) many += named(std::to_string(n));
  struct row {
    std::string bytes;
    std::size_t fail_after;  // 0: no failure
    user_file_reading result;
    std::size_t taken;
    const char* what;
  };
  const row rows[] = {
      {"", 0, user_file_reading::read, 0, "an empty file"},
      {three, 0, user_file_reading::read, 3, "three records"},
      {three + std::string(user_record_size - 1, 'x'), 0, user_file_reading::read, 3, "a short last record"},
      {many, 0, user_file_reading::read, 600, "more records than one read takes"},
      {many, 300 * user_record_size + 5, user_file_reading::read_failed, 256, "a read that fails"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fake_files files;
    files.add_file(path, r.bytes);
    if (r.fail_after) files.fail_on(file_operation::read, path, r.fail_after);
    std::vector<std::string> names;
    EXPECT_EQ(r.result, read_user_file(files, path, [&](const user_record& record) { names.emplace_back(record.name); }));
    ASSERT_EQ(r.taken, names.size());
    for (std::size_t i = 0; i < names.size() && r.bytes == many; ++i) EXPECT_EQ(std::to_string(i), names[i]);
  }
  fake_files none;
  EXPECT_EQ(user_file_reading::not_opened, read_user_file(none, path, [](const user_record&) {}));
}

TEST(CallerLists, KindsTitlesAndFiles) {
  struct row {
    const char* name;
    caller_kind kind;
    const char* stem;
    const char* title;
    const char* headings;
  };
  const row rows[] = {
      {"dl", caller_kind::downloads, "HITDL", "40 Callers Who Downloaded Most Files on Nightfall", "Files KB"},
      {"Dlk", caller_kind::download_kb, "HITDLK", "40 Callers Who Downloaded Most KB on Nightfall", "KB Files"},
      {"UL", caller_kind::uploads, "HITUL", "40 Callers Who Uploaded Most Files on Nightfall", "Files KB"},
      {"ulK", caller_kind::upload_kb, "HITULK", "40 Callers Who Uploaded Most KB on Nightfall", "KB Files"},
      {"calls", caller_kind::calls, "HITCALLS", "40 Callers Who Called Most on Nightfall", "Calls Messages"},
      {"MSGS", caller_kind::messages, "HITMSGS", "40 Callers Who Wrote Most Messages on Nightfall", "Messages Calls"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.kind, caller_kind_named(r.name));
    EXPECT_EQ(r.stem, caller_list_stem(r.kind));
    EXPECT_EQ(r.title, caller_list_title(r.kind, 40, "Nightfall"));
    EXPECT_EQ(r.headings, std::string(caller_count_heading(r.kind)) + " " + std::string(caller_companion_heading(r.kind)));
  }
  for (const char* other : {"", "D", "DLX", "DL,UL", " DL", "MSG"}) EXPECT_FALSE(caller_kind_named(other)) << other;
}

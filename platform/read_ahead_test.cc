#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake_host.h"
#include "testing/reading_ahead_files.h"

namespace {

constexpr std::size_t record_size = 8;

// Keeps the records whose last character is an even digit.
class even_records : public record_sieve {
 public:
  bool keep(const char* record) override { return (record[record_size - 1] - '0') % 2 == 0; }
};

std::string records(int first, int count) {
  std::string bytes;
  for (int n = first; n < first + count; ++n) {
    char record[record_size + 1];
    std::snprintf(record, sizeof record, "R%07u", static_cast<unsigned>(n) % 10000000u);
    bytes.append(record, record_size);
  }
  return bytes;
}

std::string even_of(const std::string& bytes) {
  std::string kept;
  for (std::size_t at = 0; at + record_size <= bytes.size(); at += record_size) {
    if ((bytes[at + record_size - 1] - '0') % 2 == 0) kept += bytes.substr(at, record_size);
  }
  return kept;
}

std::string read_all(input_file& file) {
  std::string bytes;
  char buffer[64];
  for (std::size_t got; (got = file.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  return bytes;
}

}  // namespace

TEST(ReadAhead, KeptRecordsInOrderOrNothingWhereTheCallerMustReadTheFileAndTheirCompanionsOpened) {
  // Files of every kind a reader meets: whole records, a short tail, one it cannot open, one whose
  // read fails halfway, one whose kept records overflow a slot, and an empty one.
  fake_files fake;
  std::vector<std::string> paths;
  std::vector<std::optional<std::string>> expected;
  for (int n = 0; n < 24; ++n) {
    const std::string path = "C:\\F" + std::to_string(n);
    paths.push_back(path);
    std::string bytes = records(n * 100, n % 7 * 9);
    if (n % 6 == 1) bytes += "tail";
    switch (n % 8) {
      case 2: expected.push_back(std::nullopt); continue;  // never written: cannot be opened
      case 3:
        fake.fail_on(file_operation::read, path, 3 * record_size + 2);
        expected.push_back(bytes.size() > 3 * record_size + 2 ? std::nullopt : std::optional(even_of(bytes)));
        break;
      case 5:
        bytes = records(n * 100, 200);  // 100 kept records: more than a slot holds
        expected.push_back(std::nullopt);
        break;
      default: expected.push_back(even_of(bytes)); break;
    }
    fake.add_file(path, bytes);
  }
  // Beside every file but each fourth, a companion; each fourth of those is missing.
  std::vector<std::string> companions;
  std::vector<std::optional<std::string>> expected_companions;
  for (int n = 0; n < 24; ++n) {
    companions.push_back(n % 4 == 3 ? "" : "C:\\D" + std::to_string(n));
    if (n % 4 == 3 || n % 8 == 1) {
      expected_companions.push_back(std::nullopt);
      continue;
    }
    fake.add_file(companions.back(), "beside " + paths[static_cast<std::size_t>(n)]);
    expected_companions.push_back("beside " + paths[static_cast<std::size_t>(n)]);
  }
  struct setting {
    const char* name;
    reader_settings settings;
  };
  const setting settings[] = {
      {"one reader, one slot", {1, 1, 80 * record_size, 20, false}},
      {"three readers, records cut between pieces", {3, 4, 80 * record_size, 20, false}},
      {"pieces of whole records", {2, 3, 80 * record_size, 4 * record_size, false}},
      {"the caller reads what no reader began", {2, 2, 80 * record_size, 20, true}},
  };
  for (const setting& s : settings) {
    SCOPED_TRACE(s.name);
    reading_ahead_files files(fake, s.settings);
    read_ahead_request request;
    request.paths = paths;
    request.record_size = record_size;
    request.make_sieve = [](std::size_t) { return std::make_unique<even_records>(); };
    request.companion = [&](std::size_t index) { return companions[index]; };
    const std::unique_ptr<read_ahead> ahead = files.start_read_ahead(request);
    ASSERT_NE(nullptr, ahead);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(paths[i]);
      const std::optional<std::string_view> kept = ahead->take(i);
      const std::unique_ptr<input_file> companion = ahead->take_companion(i);
      const std::optional<std::string> companion_bytes = companion ? std::optional(read_all(*companion)) : std::nullopt;
      // The companion is opened beside its file, whatever became of the file itself.
      if (companion_bytes || !s.settings.caller_reads_files_not_begun) {
        EXPECT_EQ(expected_companions[i], companion_bytes);
      }
      if (s.settings.caller_reads_files_not_begun && !kept) continue;  // the caller's to read
      EXPECT_EQ(expected[i], kept ? std::optional<std::string>(*kept) : std::nullopt);
    }
    EXPECT_EQ(std::nullopt, ahead->take(paths.size()));
  }
}

TEST(ReadAhead, FilesPassedOverReadersStoppedHalfWayAndNoReaderAtAll) {
  fake_files fake;
  read_ahead_request request;
  for (int n = 0; n < 40; ++n) {
    request.paths.push_back("C:\\F" + std::to_string(n));
    fake.add_file(request.paths.back(), records(n * 100, 30));
  }
  request.record_size = record_size;
  {
    // No reader at all: every file is the caller's to read.
    reading_ahead_files files(fake, {0, 3, 64 * record_size, 64, false});
    const std::unique_ptr<read_ahead> ahead = files.start_read_ahead(request);
    for (std::size_t i = 0; i < request.paths.size(); ++i) EXPECT_EQ(std::nullopt, ahead->take(i)) << i;
  }
  for (const bool stop_early : {false, true}) {
    reading_ahead_files files(fake, {3, 3, 64 * record_size, 64, false});
    const std::unique_ptr<read_ahead> ahead = files.start_read_ahead(request);
    EXPECT_EQ(std::optional<std::string_view>(fake.contents(request.paths[0])), ahead->take(0));
    if (stop_early) continue;  // destroyed with readers at work and asleep: returns all the same
    // Without a sieve every record is kept; files asked for past others are read all the same.
    for (const std::size_t i : {5u, 6u, 20u, 39u}) {
      EXPECT_EQ(std::optional<std::string_view>(fake.contents(request.paths[i])), ahead->take(i)) << i;
    }
  }
}

TEST(ReadAhead, WithoutASieveAFileIsKeptWholeWhereItFitsItsSlotWithTheNotesOfItsRecords) {
  // Read in one call straight into the slot: what fills the slot exactly is kept, what runs past
  // it by a byte or a failed read is the caller's, and a short tail is dropped. Each record kept
  // has its note (here its last two characters), and a file not kept has none.
  constexpr std::size_t slot_records = 16;
  struct file_case {
    const char* name;
    std::string bytes;
    bool read_fails = false;
    bool kept = true;
  };
  const file_case cases[] = {
      {"empty", ""},
      {"records and a tail", records(0, 5) + "tail"},
      {"the slot exactly", records(100, slot_records)},
      {"a byte past the slot", records(200, slot_records) + "x", false, false},
      {"twice the slot", records(300, 2 * slot_records), false, false},
      {"a read that fails", records(400, 5), true, false},
  };
  fake_files fake;
  read_ahead_request request;
  request.record_size = record_size;
  request.note_size = 2;
  request.make_notes = [](const char* records, std::size_t count, char* notes) {
    for (std::size_t i = 0; i < count; ++i) std::memcpy(notes + 2 * i, records + i * record_size + record_size - 2, 2);
  };
  for (const file_case& c : cases) {
    request.paths.push_back(std::string("C:\\") + c.name);
    fake.add_file(request.paths.back(), c.bytes);
    if (c.read_fails) fake.fail_on(file_operation::read, request.paths.back(), record_size);
  }
  reading_ahead_files files(fake, {2, 3, slot_records * record_size, 4 * record_size, false});
  const std::unique_ptr<read_ahead> ahead = files.start_read_ahead(request);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::optional<std::string_view> kept = ahead->take(i);
    const std::string& bytes = cases[i].bytes;
    const std::optional<std::string> wanted =
        cases[i].kept ? std::optional(bytes.substr(0, bytes.size() - bytes.size() % record_size)) : std::nullopt;
    EXPECT_EQ(wanted, kept ? std::optional<std::string>(*kept) : std::nullopt);
    std::string notes;
    for (std::size_t at = 0; wanted && at < wanted->size(); at += record_size) notes += wanted->substr(at + record_size - 2, 2);
    EXPECT_EQ(notes, ahead->take_notes(i));
  }
}

TEST(ReadAhead, AReaderWithoutMemoryForAFileLeavesItToTheCaller) {
  // The memory a reader asks for on its way: its opener (the first a reader asks for, given once
  // only on the second asking), a file's opening and a file's sieve.
  fake_files fake;
  read_ahead_request request;
  std::vector<std::optional<std::string>> expected;
  for (int n = 0; n < 30; ++n) {
    request.paths.push_back("C:\\F" + std::to_string(n));
    fake.add_file(request.paths.back(), records(n * 100, 20));
    const bool no_memory = n % 5 == 3 || n % 7 == 4;
    expected.push_back(no_memory ? std::nullopt : std::optional(even_of(fake.contents(request.paths.back()))));
  }
  request.record_size = record_size;
  request.make_sieve = [](std::size_t index) -> std::unique_ptr<record_sieve> {
    if (index % 7 == 4) throw std::bad_alloc();
    return std::make_unique<even_records>();
  };
  for (const int readers : {1, 3}) {
    SCOPED_TRACE(readers);
    reading_ahead_files files(fake, {});
    std::atomic<int> openers_asked_for{0};
    const std::unique_ptr<read_ahead> ahead =
        start_reader_threads(request, {readers, 4, 64 * record_size, 48, false}, [&] {
          // With one reader the file it is asked for on is the first; with more, which reader asks
          // first for which file is not known, so only the one reader's opener fails.
          if (readers == 1 && openers_asked_for++ == 0) throw std::bad_alloc();
          return file_opener([&](std::string_view path) {
            if (path.ends_with("3") || path.ends_with("8")) throw std::bad_alloc();
            return files.open_read(path);
          });
        });
    for (std::size_t i = 0; i < request.paths.size(); ++i) {
      SCOPED_TRACE(request.paths[i]);
      const std::optional<std::string_view> kept = ahead->take(i);
      const std::optional<std::string> wanted = readers == 1 && i == 0 ? std::nullopt : expected[i];
      EXPECT_EQ(wanted, kept ? std::optional<std::string>(*kept) : std::nullopt);
    }
    if (readers == 1) {
      EXPECT_EQ(2, openers_asked_for.load());
    }
  }
}

TEST(ReadAhead, FilesTheCallerIsDoneWithAreClosedByTheTimeItEnds) {
  struct counted_file : input_file {
    explicit counted_file(std::atomic<int>& closed) : closed_(closed) {}
    ~counted_file() override { ++closed_; }
    std::size_t read(char*, std::size_t) override { return 0; }
    bool seek(std::uint64_t) override { return true; }
    bool failed() const override { return false; }
    std::atomic<int>& closed_;
  };
  fake_files fake;
  read_ahead_request request;
  for (int n = 0; n < 20; ++n) {
    request.paths.push_back("C:\\F" + std::to_string(n));
    fake.add_file(request.paths.back(), records(n * 100, 10));
  }
  request.record_size = record_size;
  std::atomic<int> closed{0};
  {
    reading_ahead_files files(fake, {2, 3, 64 * record_size, 64, true});
    const std::unique_ptr<read_ahead> ahead = files.start_read_ahead(request);
    for (std::size_t i = 0; i < request.paths.size(); ++i) {
      ahead->take(i);
      ahead->close_later(std::make_unique<counted_file>(closed));
      ahead->close_later(nullptr);
    }
  }
  EXPECT_EQ(20, closed.load());
}

#include "history/history_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fake_host.h"

namespace {

constexpr const char* path = "C:\\RA\\HITBO.HIS";

history_area area_of(std::uint16_t number, std::vector<std::uint16_t> held,
                     const std::vector<std::pair<std::string, std::vector<std::uint16_t>>>& files) {
  history_area area;
  area.number = number;
  area.held = std::move(held);
  for (const auto& [name, counts] : files) {
    area.names.push_back(fold_history_name(name));
    area.counts.insert(area.counts.end(), counts.begin(), counts.end());
  }
  return area;
}

std::string history_bytes(const std::vector<calendar_date>& snapshots, const std::vector<history_area>& areas) {
  fake_files files;
  files.add_directory("C:\\RA");
  std::unique_ptr<output_file> out = files.create(path, create_mode::replace);
  if (!out) throw std::logic_error("the fake refused the history file");
  history_writer writer(*out, snapshots);
  for (const history_area& area : areas) writer.write_area(area);
  EXPECT_TRUE(writer.finish());
  EXPECT_TRUE(out->close());
  return files.contents(path);
}

// The file as the format describes it, written the plain way, byte by byte: to hold the writer's
// bytes against, which a reader that undid the same slip as the writer could not tell.
std::string format_bytes(const std::vector<calendar_date>& snapshots, const std::vector<history_area>& areas) {
  std::string out = "HITBOHIS\x01";
  const auto u16 = [&](unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
  };
  const auto varint = [&](std::uint32_t value) {
    for (; value >= 0x80; value >>= 7) out += static_cast<char>((value & 0x7F) | 0x80);
    out += static_cast<char>(value);
  };
  u16(static_cast<unsigned>(snapshots.size()));
  for (const calendar_date& date : snapshots) {
    u16(date.year);
    out += static_cast<char>(date.month);
    out += static_cast<char>(date.day);
  }
  for (const history_area& area : areas) {
    u16(area.number);
    std::string mask((snapshots.size() + 7) / 8, '\0');
    for (const std::uint16_t s : area.held) mask[s / 8] = static_cast<char>(mask[s / 8] | 1 << s % 8);
    out += mask;
    varint(static_cast<std::uint32_t>(area.names.size()));
    std::string before;
    for (std::size_t row = 0; row < area.names.size(); ++row) {
      const std::string name(area.names[row].view());
      std::size_t shared = 0;
      while (shared < before.size() && shared < name.size() && before[shared] == name[shared]) ++shared;
      out += static_cast<char>(shared);
      out += static_cast<char>(name.size() - shared);
      out += name.substr(shared);
      int last = 0;
      for (std::size_t h = 0; h < area.held.size(); ++h) {
        const int count = area.counts[row * area.held.size() + h];
        varint(count >= last ? static_cast<std::uint32_t>(count - last) * 2 : static_cast<std::uint32_t>(last - count) * 2 - 1);
        last = count;
      }
      before = name;
    }
  }
  u16(0);
  return out;
}

struct opened {
  fake_host fake;
  std::unique_ptr<history_reader> reader;
  history_damage damage = history_damage::none;
};

std::unique_ptr<opened> open_history(const std::string& bytes) {
  auto o = std::make_unique<opened>();
  o->fake.files.add_file(path, bytes);
  o->reader = std::make_unique<history_reader>(o->fake.files.open_read(path));
  o->damage = o->reader->check();
  return o;
}

const std::vector<calendar_date> three_days = {{2026, 12, 15}, {2026, 12, 21}, {2026, 12, 22}};

// Area 12 held by all three snapshots, area 3 by the last two, in scan order (12 before 3).
const std::vector<history_area> two_areas = {
    area_of(12, {0, 1, 2}, {{"ARJ241A.EXE", {5, 9, 9}}, {"ARJ241B.EXE", {0, 0, 1}}, {"DOOM.ZIP", {65535, 0, 65535}}}),
    area_of(3, {1, 2}, {{"a", {0, 0}}, {"readme", {7, 3}}}),
};

void expect_same_area(const history_area& expected, const history_area& got) {
  EXPECT_EQ(expected.number, got.number);
  EXPECT_EQ(expected.held, got.held);
  EXPECT_EQ(expected.names, got.names);
  EXPECT_EQ(expected.counts, got.counts);
}

}  // namespace

TEST(HistoryFile, AreasReadBackAsWritten) {
  const std::unique_ptr<opened> o = open_history(history_bytes(three_days, two_areas));
  ASSERT_EQ(history_damage::none, o->damage);
  EXPECT_EQ(three_days, o->reader->snapshots());
  EXPECT_EQ((std::vector<std::uint16_t>{12, 3}), o->reader->areas());
  EXPECT_FALSE(o->reader->holds_area(4));
  EXPECT_FALSE(o->reader->read_area(4));
  // Asked out of the file's order, and one of them twice.
  for (const std::size_t a : {1, 0, 1}) {
    const std::optional<history_area> got = o->reader->read_area(two_areas[a].number);
    ASSERT_TRUE(got);
    expect_same_area(two_areas[a], *got);
  }
  const std::optional<history_area> area = o->reader->read_area(3);
  EXPECT_EQ(history_name(fold_history_name("README")), area->names[1]);
  EXPECT_EQ(std::nullopt, area->held_position(0));
  EXPECT_EQ(1u, area->held_position(2));
  EXPECT_EQ(3, area->count_at(*area->find(fold_history_name("ReadMe")), 1));
}

TEST(HistoryFile, CountsOfEveryWidthReadBackAsWritten) {
  // Rows are decoded and encoded eight counts at a time where each difference takes one byte:
  // counts that climb and fall by up to 64 and past it, and by nearly all of 0 to 65535 (which in
  // 16 bits looks like a step of under 64), near 0 and near 65535, for areas of 1 to 20 snapshots,
  // with enough rows that most lie well before the end of the file.
  std::vector<calendar_date> snapshots;
  for (std::uint16_t d = 1; d <= 20; ++d) snapshots.push_back({2026, 11, d});
  const std::uint16_t starts[] = {0, 1, 63, 64, 200, 447, 448, 9000, 65087, 65535};
  const int steps[] = {0, 1, -1, 31, -32, 63, -64, 64, -65, 300, -8191, 8192, 65472, -65535};
  std::vector<history_area> areas;
  for (std::uint16_t held = 1; held <= 20; ++held) {
    history_area area;
    area.number = held;
    for (std::uint16_t s = 0; s < held; ++s) area.held.push_back(static_cast<std::uint16_t>(20 - held + s));
    int row = 0;
    for (const std::uint16_t start : starts) {
      for (const int step : steps) {
        area.names.push_back(fold_history_name("F" + std::to_string(100000 + row++)));
        int count = start;
        for (std::uint16_t s = 0; s < held; ++s) {
          area.counts.push_back(static_cast<std::uint16_t>(count));
          // Each step taken while the count stays within 0 to 65535, turned back where it would not.
          const int next = count + (s % 3 == 2 ? -step : step);
          count = next < 0 || next > 65535 ? count - (s % 3 == 2 ? -step : step) : next;
          count = std::clamp(count, 0, 65535);
        }
      }
    }
    areas.push_back(std::move(area));
  }
  const std::string bytes = history_bytes(snapshots, areas);
  EXPECT_EQ(format_bytes(snapshots, areas), bytes);
  const std::unique_ptr<opened> o = open_history(bytes);
  ASSERT_EQ(history_damage::none, o->damage);
  for (const history_area& area : areas) {
    SCOPED_TRACE(area.number);
    const std::optional<history_area> got = o->reader->read_area(area.number);
    ASSERT_TRUE(got);
    expect_same_area(area, *got);
  }
}

TEST(HistoryFile, NamesSharingEveryLengthReadBackAsWritten) {
  // Each name shares 0 to 11 bytes with the one before and is 1 to 12 bytes long, so that its
  // own bytes start in either word of its room; an area of plain rows after it keeps its rows well
  // before the end of the file, where they are read a word at a time.
  const std::string stem = "ABCDEFGHIJKL";
  std::vector<std::string> names;
  for (std::size_t shared = 0; shared < stem.size(); ++shared)
    for (const char next : {'M', 'N'})
      for (std::size_t size = shared + 1; size <= stem.size(); ++size)
        names.push_back(stem.substr(0, shared) + next + std::string(size - shared - 1, '_'));
  std::sort(names.begin(), names.end());
  history_area area;
  area.number = 7;
  area.held = {0, 1, 2};
  for (std::size_t i = 0; i < names.size(); ++i) {
    area.names.push_back(fold_history_name(names[i]));
    area.counts.insert(area.counts.end(), {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(3 * i), 9});
  }
  history_area after;
  after.number = 8;
  after.held = {2};
  for (int f = 0; f < 200; ++f) {
    after.names.push_back(fold_history_name("Z" + std::to_string(1000 + f)));
    after.counts.push_back(static_cast<std::uint16_t>(f));
  }
  const std::string bytes = history_bytes(three_days, {area, after});
  EXPECT_EQ(format_bytes(three_days, {area, after}), bytes);
  const std::unique_ptr<opened> o = open_history(bytes);
  ASSERT_EQ(history_damage::none, o->damage);
  const std::optional<history_area> got = o->reader->read_area(7);
  ASSERT_TRUE(got);
  expect_same_area(area, *got);
}

TEST(HistoryFile, AreaOfTensOfThousandsOfFilesIsCheckedAndReadAllTheSame) {
  // Larger than the areas a sound file's check hands to its threads: the whole file is then
  // checked a byte at a time, and damage after it is found as anywhere else.
  history_area big;
  big.number = 7;
  big.held = {0, 1, 2};
  for (int f = 0; f < 60000; ++f) {
    big.names.push_back(fold_history_name("BIG" + std::to_string(100000 + f) + ".ZIP"));
    big.counts.insert(big.counts.end(), {static_cast<std::uint16_t>(f % 3000), static_cast<std::uint16_t>(f % 3000 + 1),
                                         static_cast<std::uint16_t>(f % 3000 + 40)});
  }
  std::vector<history_area> areas = two_areas;
  areas.insert(areas.begin() + 1, big);
  const std::string sound = history_bytes(three_days, areas);
  ASSERT_GT(sound.size(), 600'000u);
  const std::unique_ptr<opened> o = open_history(sound);
  ASSERT_EQ(history_damage::none, o->damage);
  EXPECT_EQ((std::vector<std::uint16_t>{12, 7, 3}), o->reader->areas());
  for (const history_area& area : areas) expect_same_area(area, *o->reader->read_area(area.number));
  // The last area's first name, "A" (its two counts and the next row's two length bytes before
  // "README"), in lower case.
  std::string damaged = sound;
  const std::size_t first_name = damaged.rfind("README") - 2 - 2 - 1;
  ASSERT_EQ('A', damaged[first_name]);
  damaged[first_name] = 'a';
  EXPECT_EQ(history_damage::malformed, open_history(damaged)->damage);
}

TEST(HistoryFile, StaysWithinAFewBytesPerFileAndSnapshot) {
  // Files downloaded now and then, named as an archive names them: two bytes per file and
  // snapshot at most, names included.
  history_area area;
  area.number = 1;
  area.held = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<calendar_date> snapshots = {{2026, 12, 14}, {2026, 12, 15}, {2026, 12, 16}, {2026, 12, 17},
                                                {2026, 12, 18}, {2026, 12, 19}, {2026, 12, 20}, {2026, 12, 21}};
  for (int f = 0; f < 1000; ++f) {
    area.names.push_back(fold_history_name("FILE" + std::to_string(1000 + f) + ".ZIP"));
    for (std::uint16_t s = 0; s < 8; ++s) area.counts.push_back(static_cast<std::uint16_t>(f % 50 + s / 3));
  }
  const std::string bytes = history_bytes(snapshots, {area});
  EXPECT_LE(bytes.size(), 1000u * 8 * 2);
  EXPECT_EQ(history_damage::none, open_history(bytes)->damage);
}

TEST(HistoryFile, EmptyFileIsASoundHistoryWithoutSnapshots) {
  const std::unique_ptr<opened> o = open_history("");
  EXPECT_EQ(history_damage::none, o->damage);
  EXPECT_TRUE(o->reader->snapshots().empty());
  EXPECT_TRUE(o->reader->areas().empty());
}

TEST(HistoryFile, EveryCutShortFileIsTruncated) {
  const std::string sound = history_bytes(three_days, two_areas);
  for (std::size_t size = 1; size < sound.size(); ++size) {
    const std::unique_ptr<opened> o = open_history(sound.substr(0, size));
    EXPECT_EQ(history_damage::truncated, o->damage) << size;
    EXPECT_TRUE(o->reader->areas().empty());
  }
}

TEST(HistoryFile, DamageOfEachKind) {
  const std::string sound = history_bytes(three_days, two_areas);
  const std::size_t dates = 11, areas = dates + 3 * 4;  // where the dates and the first area begin
  // The first file of area 12: its shared and rest bytes, then its name.
  const std::size_t first_name = areas + 2 + 1 + 1 + 2;
  const auto changed = [&](std::size_t at, std::string bytes, std::size_t replaced = std::string::npos) {
    std::string damaged = sound;
    damaged.replace(at, std::min(replaced, bytes.size()), bytes);
    return damaged;
  };
  struct row {
    std::string bytes;
    history_damage damage;
    const char* what;
  };
  const row rows[] = {
      {changed(0, "hitbohis"), history_damage::signature, "signature in lower case"},
      {"----------  Tue 22 Dec 2026, HITBO 1.00\r\n", history_damage::signature, "a log in its place"},
      {changed(8, "\x02"), history_damage::version, "a later version"},
      {changed(9, std::string("\0\0", 2)), history_damage::malformed, "no snapshot"},
      {changed(9, std::string("\x6f\x01", 2)), history_damage::malformed, "367 snapshots"},
      {changed(dates + 4 + 3, "\x0f"), history_damage::out_of_order, "the second date repeats the first"},
      {changed(dates + 4 + 3, "\x0e"), history_damage::out_of_order, "the second date before the first"},
      {changed(dates + 4 + 2, "\x0d"), history_damage::malformed, "month 13"},
      {changed(dates + 4 + 2, "\x02\x1e"), history_damage::malformed, "30 February"},
      {changed(areas, "\x03"), history_damage::out_of_order, "area 3 twice"},
      {changed(areas + 2, "\x08"), history_damage::malformed, "a snapshot past the last holds the area"},
      {changed(areas + 2, std::string(1, '\0')), history_damage::malformed, "no snapshot holds the area"},
      {changed(first_name, "Z"), history_damage::out_of_order, "the first name after the second"},
      {changed(first_name, "a"), history_damage::malformed, "a name not folded"},
      {changed(first_name, std::string(1, '\0')), history_damage::malformed, "a zero byte in a name"},
      {changed(first_name - 1, "\x0d"), history_damage::malformed, "a name of 13 bytes"},
      {changed(first_name - 2, "\x01"), history_damage::malformed, "the first name shares with none"},
      // The second name, "ARJ241B.EXE", written as sharing 5 bytes with the first, not all 6.
      {changed(first_name + 11 + 3, std::string("\x05\x06" "1B.EXE", 8), 7), history_damage::malformed,
       "a name that shares less than it could"},
      {changed(first_name + 11, "\x80\x80\x08"), history_damage::malformed, "a count past 65535"},
      {changed(first_name + 12, "\x0b"), history_damage::malformed, "a count below 0: 5, then 6 less"},
      {changed(first_name + 11, "\x80\x00"), history_damage::malformed, "a varint longer than it needs"},
      {sound + "x", history_damage::malformed, "bytes after the end mark"},
  };
  // Each damage as the file's last bytes, and again with a long area after it: rows near the end
  // of the file are decoded a byte at a time, the others a word at a time.
  history_area long_area;
  long_area.number = 40;
  long_area.held = {0, 1, 2};
  for (int f = 0; f < 2000; ++f) {
    long_area.names.push_back(fold_history_name("LONG" + std::to_string(1000 + f)));
    long_area.counts.insert(long_area.counts.end(), {7, 70, 700});
  }
  std::vector<history_area> three_areas = two_areas;
  three_areas.push_back(long_area);
  const std::string longer = history_bytes(three_days, three_areas);
  ASSERT_EQ(sound.substr(0, sound.size() - 2), longer.substr(0, sound.size() - 2));
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::unique_ptr<opened> o = open_history(r.bytes);
    EXPECT_EQ(r.damage, o->damage);
    EXPECT_TRUE(o->reader->snapshots().empty());
    // The same damage with the long area after its area, where the damage lies in an area.
    const bool in_an_area = r.bytes.size() >= sound.size() && r.bytes.compare(0, areas, sound, 0, areas) == 0 &&
                            r.bytes.compare(r.bytes.size() - 2, 2, std::string(2, '\0')) == 0;
    if (!in_an_area) continue;
    const std::unique_ptr<opened> before_more = open_history(r.bytes.substr(0, r.bytes.size() - 2) + longer.substr(sound.size() - 2));
    EXPECT_EQ(r.damage, before_more->damage) << "with an area after it";
  }
}

namespace {

// A handle that counts the bytes read through it.
struct counted_input final : input_file {
  counted_input(std::unique_ptr<input_file> file, std::size_t& read) : file(std::move(file)), read_bytes(read) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t got = file->read(buffer, size);
    read_bytes += got;
    return got;
  }
  bool seek(std::uint64_t offset) override { return file->seek(offset); }
  bool failed() const override { return file->failed(); }
  std::optional<std::uint64_t> size() const override { return file->size(); }
  std::unique_ptr<input_file> file;
  std::size_t& read_bytes;
};

// A history of many areas of many sizes: one to a few hundred files in two to eight snapshots.
std::vector<history_area> many_areas(int count) {
  std::vector<history_area> areas;
  for (int a = 0; a < count; ++a) {
    history_area area;
    area.number = static_cast<std::uint16_t>(1000 - 7 * a);
    for (std::uint16_t s = static_cast<std::uint16_t>(a % 7); s < 8; ++s) area.held.push_back(s);
    const int files = 1 + (a * 37) % 300;
    // Five digits after the area's number, so that the names (cut at twelve bytes) come in order.
    for (int f = 0; f < files; ++f) {
      area.names.push_back(fold_history_name("F" + std::to_string(a) + "_" + std::to_string(10000 + f * 3) + ".ZIP"));
      for (std::size_t s = 0; s < area.held.size(); ++s)
        area.counts.push_back(static_cast<std::uint16_t>((f * 11 + a) % 90 + s * (f % 3) + (f % 97 == 0 ? 60000 : 0)));
    }
    areas.push_back(std::move(area));
  }
  return areas;
}

const std::vector<calendar_date> eight_days = {{2026, 12, 14}, {2026, 12, 15}, {2026, 12, 16}, {2026, 12, 17},
                                               {2026, 12, 18}, {2026, 12, 19}, {2026, 12, 20}, {2026, 12, 21}};

// The file checked by one walk, or by `walks` walks from places shared out over all of it, each
// beginning where `areas_to_begin` areas read as sound (none: wherever an area might begin).
struct walked {
  fake_host fake;
  std::size_t first_read = 0;  // the bytes read through the reader's own handle
  std::unique_ptr<history_reader> reader;
  history_damage damage;
  walked(const std::string& bytes, std::size_t walks, std::size_t areas_to_begin = 2) {
    fake.files.add_file(path, bytes);
    const auto reopen = [this] { return fake.files.open_read(path); };
    reader = std::make_unique<history_reader>(std::make_unique<counted_input>(fake.files.open_read(path), first_read),
                                              walks > 1 ? std::function<std::unique_ptr<input_file>()>(reopen) : nullptr,
                                              history_check_threads{walks, 3, 1, areas_to_begin});
    damage = reader->check();
  }
};

}  // namespace

TEST(HistoryFile, ALargeFileWalkedFromSeveralPlacesFindsTheAreasOneWalkFinds) {
  const std::vector<history_area> areas = many_areas(160);
  const std::string sound = history_bytes(eight_days, areas);
  ASSERT_GT(sound.size(), 250'000u);
  const walked one(sound, 1);
  ASSERT_EQ(history_damage::none, one.damage);
  // Walks that begin wherever an area might, without reading one, begin at no beginning often:
  // the walk before passes that place, and walks on.
  for (const auto& [walks, areas_to_begin] : {std::pair<std::size_t, std::size_t>{2, 2}, {3, 2}, {5, 2}, {3, 0}, {5, 0}}) {
    SCOPED_TRACE(std::to_string(walks) + " walks, " + std::to_string(areas_to_begin));
    const walked split(sound, walks, areas_to_begin);
    ASSERT_EQ(history_damage::none, split.damage);
    EXPECT_EQ(eight_days, split.reader->snapshots());
    EXPECT_EQ(one.reader->areas(), split.reader->areas());
    // Its own handle read no more than the file once, as the slow check would have it read
    // again, and where every walk began at a beginning, its share and a piece past it.
    EXPECT_LE(split.first_read, sound.size());
    if (areas_to_begin > 0) {
      EXPECT_LT(split.first_read, sound.size() / walks + 128 * 1024);
    }
    for (const history_area& area : areas) {
      const std::optional<history_area> got = split.reader->read_area(area.number);
      ASSERT_TRUE(got);
      expect_same_area(area, *got);
    }
  }
}

TEST(HistoryFile, DamageAnywhereInAFileWalkedFromSeveralPlacesIsJudgedAsByOneWalk) {
  // Bytes changed all over the file, and near where each later walk's share begins, so that a
  // walk meets damage in its own share, begins at what is no beginning, or finds none; and the
  // sound file.
  const std::string sound = history_bytes(eight_days, many_areas(24));
  const std::size_t walks = 3;
  std::vector<std::size_t> places;
  for (std::size_t at = 17; at < sound.size(); at += sound.size() / 41) places.push_back(at);
  for (std::size_t w = 1; w < walks; ++w)
    for (int near = -3; near <= 40; near += 1) places.push_back(23 + (sound.size() - 23) * w / walks + near);
  // Walks that begin wherever an area might, without reading one, begin at no beginning often.
  const auto judged_alike = [&](const std::string& bytes, const std::string& what) {
    const walked one(bytes, 1);
    for (const std::size_t areas_to_begin : {2, 0}) {
      const walked split(bytes, walks, areas_to_begin);
      EXPECT_EQ(one.damage, split.damage) << what << ", " << areas_to_begin;
      EXPECT_EQ(one.reader->areas(), split.reader->areas()) << what << ", " << areas_to_begin;
      EXPECT_EQ(one.reader->snapshots(), split.reader->snapshots()) << what << ", " << areas_to_begin;
    }
  };
  judged_alike(sound, "sound");
  for (const std::size_t at : places) {
    for (const char to : {'\0', 'a', '\x7f', '\x81'}) {
      std::string damaged = sound;
      if (damaged[at] == to) continue;
      damaged[at] = to;
      judged_alike(damaged, std::to_string(at) + " to " + std::to_string(static_cast<unsigned char>(to)));
    }
    judged_alike(sound.substr(0, at), "cut at " + std::to_string(at));
  }
  // The last area's number made the first's: an area twice, in different walks' shares.
  const std::vector<history_area> areas = many_areas(24);
  std::vector<history_area> twice = areas;
  twice.back().number = twice.front().number;
  const std::string repeated = history_bytes(eight_days, twice);
  judged_alike(repeated, "an area twice");
  EXPECT_EQ(history_damage::out_of_order, walked(repeated, walks).damage);
}

TEST(HistoryFile, ReadFailureIsNoSoundHistory) {
  const std::string sound = history_bytes(three_days, two_areas);
  for (const std::size_t after : {std::size_t{0}, std::size_t{20}, sound.size() - 1}) {
    fake_host fake;
    fake.files.add_file(path, sound);
    fake.files.fail_on(file_operation::read, path, after);
    history_reader reader(fake.files.open_read(path));
    EXPECT_EQ(history_damage::unreadable, reader.check()) << after;
  }
}

TEST(HistoryName, FoldedAndCutLikeTheBoardsNames) {
  EXPECT_EQ("README.TXT", fold_history_name("readme.txt").view());
  EXPECT_EQ(std::string("\x81" "A_{", 4), fold_history_name("\x81" "a_{").view());  // a-z only
  EXPECT_EQ("AB", fold_history_name(std::string("ab\0cd", 5)).view());
  EXPECT_EQ("ABCDEFGHIJKL", fold_history_name("abcdefghijklmnop").view());
  EXPECT_TRUE(fold_history_name("A") < fold_history_name("A.ZIP"));
  EXPECT_TRUE(fold_history_name("Z") < fold_history_name("\x80"));
}

/*
 * Builds the boards the benchmark runs on: header files, a user file and a history, filled from
 * pseudo-random streams with fixed seeds so that the same size gives the same contents again. A
 * bench_size is the key to everything: its label names the directory, and every path is worked out
 * afresh from it by setting up the same board_builder. The board has to come first, since
 * generating it clears the whole directory, user file and history included. The history is then
 * computed from the header files as they stand on disk. Write failures surface as exceptions.
 */
#include "bench/bench_board.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "callers/user_record.h"
#include "history/history_update.h"
#include "platform/dos_path.h"
#include "platform/fake_host.h"
#include "radata/board_records.h"
#include "testing/area_file_writer.h"
#include "testing/board_builder.h"

namespace {

// Bump when the generated content changes, so that boards left from an older generator are redone.
constexpr int generator_version = 3;

// splitmix64: the same numbers on every machine and library, unlike the standard distributions.
class bench_random {
 public:
  explicit bench_random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    // The state only ever steps by an odd constant, so it runs through all 2^64 values before
    // repeating; the lines below scramble a copy and never feed back into it.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [low, high].
  int between(int low, int high) { return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1)); }
  // The top 53 bits, as many as a double holds exactly, divided by 2^53: the result reaches 0 but
  // never 1, so chance(0) never holds and chance(1) always does.
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  bool chance(double p) { return unit() < p; }

 private:
  std::uint64_t state_;
};

// Stems for file names and for the handles in the user file. Adding, removing or reordering
// entries here or in the lists below changes what a given draw picks, and so the generated
// content: generator_version has to move with it.
const char* const name_stems[] = {"PKZ", "ARJ", "LHA", "DOOM", "QUAKE", "WOLF", "VGA", "SVGA", "MOD", "GIF",
                                  "FONT", "BBS", "RA", "QWK", "FD", "TSR", "DISK", "UTIL", "EDIT", "CALC",
                                  "TETRIS", "CHESS", "MUSIC", "SB", "GUS", "WIN", "OS2", "DV", "CDROM", "NET",
                                  "MODEM", "TERM", "TELIX", "ZMODEM", "X", "Q"};

struct weighted_extension {
  const char* text;  // with its dot; "" for a name without extension
  int weight;
};
// The weights add up to 100, so each reads as a percentage. file_name sums them itself, so a
// changed weight needs no other edit.
const weighted_extension extensions[] = {{".ZIP", 40}, {".ARJ", 15}, {".LZH", 8}, {".EXE", 8}, {".RAR", 5},
                                         {".TXT", 6},  {".GIF", 5},  {".JPG", 3}, {".MOD", 3}, {".ZOO", 2},
                                         {".DOC", 2},  {"", 3}};

const char* const words[] = {
    "the", "best", "shareware", "utility", "for", "DOS", "Windows", "OS/2", "games", "archive", "version",
    "registered", "new", "release", "fast", "small", "editor", "viewer", "graphics", "sound", "Blaster",
    "support", "with", "source", "code", "docs", "included", "BBS", "door", "RemoteAccess", "FidoNet",
    "mailer", "tosser", "offline", "reader", "QWK", "modem", "terminal", "ZMODEM", "protocol", "fonts",
    "collection", "images", "CD-ROM", "pack", "of", "and", "1.0", "2.1", "v3.5", "(c)", "1994", "freeware",
    "386", "VGA", "SVGA", "memory", "manager", "disk", "cache", "backup", "tool", "compression", "virus",
    "scanner", "update", "patch", "bug", "fixes", "adventure", "arcade", "puzzle", "strategy", "simulation",
    "demo", "music", "MOD", "player", "tracker", "-", "a", "in", "to", "all", "by", "from", "full", "color"};

// Picked by area number modulo the 16 entries: area 1 is "Games", area 16 "Archivers", area 17
// "Games" again.
const char* const topics[] = {"Archivers", "Games", "Graphics", "Sound & Music", "BBS Utilities", "Fido Mail",
                              "Programming", "Windows 3.1", "OS/2", "Disk Utilities", "Text Files", "Hamradio",
                              "Education", "Business", "Fonts", "Virus Scanners"};

// Makes a base of 3 to 8 characters, the DOS limit, by cutting a long stem or padding a short one
// with digits and letters. Nothing keeps names apart, so an area may hold the same name twice.
std::string file_name(bench_random& random) {
  std::string base = name_stems[random.next() % std::size(name_stems)];
  const std::size_t length = static_cast<std::size_t>(random.between(3, 8));
  if (base.size() > length) base.resize(length);
  while (base.size() < length) {
    base += random.chance(0.6) ? static_cast<char>('0' + random.between(0, 9))
                               : static_cast<char>('A' + random.between(0, 25));
  }
  if (random.chance(0.01)) base[0] = '_';
  int total = 0;
  for (const weighted_extension& e : extensions) total += e.weight;
  // Walks the weights until the draw is used up: 40 leaves 0 at .ZIP and takes it; 41 leaves 1
  // there, then -14 at .ARJ, and takes that.
  int pick = random.between(1, total);
  const char* extension = "";
  for (const weighted_extension& e : extensions) {
    if ((pick -= e.weight) <= 0) {
      extension = e.text;
      break;
    }
  }
  std::string name = base + extension;
  // Files copied from other systems keep their lower-case names.
  if (random.chance(0.03)) {
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return name;
}

// A third of the files were never downloaded; the rest spread evenly over the orders of magnitude
// up to a few thousand, with a rare hit above that (the signed 16-bit range included).
std::uint16_t download_count(bench_random& random) {
  if (random.chance(0.35)) return 0;
  if (random.chance(0.001)) return static_cast<std::uint16_t>(random.between(3000, 40000));
  // An even draw in the exponent: 0 gives 1 download, 0.5 gives the square root of 3000, so 54,
  // and values near 1 approach 3000. Hence 1 to 10 come up about as often as 10 to 100.
  return static_cast<std::uint16_t>(std::floor(std::exp(random.unit() * std::log(3000.0))));
}

// Words up to `limit` characters, at least one word.
std::string words_line(bench_random& random, std::size_t limit) {
  std::string line;
  while (true) {
    const std::string_view word = words[random.next() % std::size(words)];
    // The word that does not fit is dropped although its draw is spent, so a line usually ends a
    // little short of the limit.
    if (!line.empty() && line.size() + 1 + word.size() > limit) return line;
    if (!line.empty()) line += ' ';
    line += word;
    // Reached when a word fills the line exactly, or when the very first word is longer than the
    // limit; only then does the cut take anything off.
    if (line.size() >= limit) return line.substr(0, limit);
  }
}

// Either one line of 30 to 70 characters, or a FILE_ID.DIZ block of 2 to 8 lines of up to 45
// characters with DOS line ends; 30 to 400 characters in all.
std::string description(bench_random& random) {
  std::string text;
  if (random.chance(0.55)) {
    // A line can stop short of its target, for example at 27 characters when the target is 30 and
    // the next word has 4. The loop then draws a whole new line until one has at least 30.
    const std::size_t target = static_cast<std::size_t>(random.between(30, 70));
    while (text.size() < 30) text = words_line(random, target);
    return text;
  }
  // The largest block, 8 lines of 45 characters with 7 line ends between them, comes to 374
  // characters. Two short lines can stay under 30; words are then added to the last one.
  const int lines = random.between(2, 8);
  for (int n = 0; n < lines; ++n) {
    const std::string line = words_line(random, static_cast<std::size_t>(random.between(20, 45)));
    if (text.size() + 2 + line.size() > 400) break;
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  while (text.size() < 30) text += " - " + words_line(random, 20);
  return text.substr(0, 400);
}

const char* const first_names[] = {"Mark", "Dana", "Chuck", "Linda", "Pete", "Jenny", "Tom", "Greg", "Sue", "Rich",
                                   "Vince", "Anna", "Bob", "Carl", "Eve", "Frank", "Gail", "Hank", "Ida", "Joe"};
const char* const last_names[] = {"Hollister", "Whitfield", "Ostrowski", "Park", "Ruiz", "Alvarez", "Brennan", "Ng",
                                  "Kowalski", "DeMarco", "Carbone", "Smith", "Jones", "Miller", "Davis"};

// The caller who uploaded a file: a few callers upload most files; some files name nobody, and
// some name their caller in capitals. Drawn from a stream of its own, so that the board's other
// contents are those of a board without names.
std::string uploader_name(bench_random& random) {
  if (random.chance(0.08)) return {};
  const std::size_t callers = std::size(first_names) * std::size(last_names);
  // The 20 first and 15 last names make 300 callers, numbered from 0. The draw is even in the
  // exponent, so low numbers dominate: 0.5 gives 17 - 1 = 16, and about half the uploads belong to
  // callers 0 to 16. The smallest draw gives 1 - 1 = 0, so the index never goes below zero.
  const std::size_t caller = static_cast<std::size_t>(std::exp(random.unit() * std::log(static_cast<double>(callers)))) - 1;
  // The remainder picks the first name and the quotient the last: caller 47 takes first name 7 and
  // last name 2, "Greg Ostrowski".
  std::string name = std::string(first_names[caller % std::size(first_names)]) + " " +
                     last_names[caller / std::size(first_names) % std::size(last_names)];
  if (random.chance(0.03))
    for (char& c : name) c = fold_letter(c);
  return name;
}

// Sets up the board's layout from the number of areas alone. The generator and the path functions
// both call it, so it must stay free of outside state, or the paths would no longer match the
// files written.
board_builder bench_board_builder(const bench_size& size) {
  board_builder board;
  board.board_name("The Archive Board");
  for (int n = 1; n <= size.areas; ++n) {
    const std::string name = "CD #" + std::to_string(n) + ": " + topics[static_cast<std::size_t>(n) % std::size(topics)];
    // A few sysop areas lie above the callers' level; the nightly run lists them all the same.
    board.area(n, name, n % 25 == 0 ? 100 : 10);
  }
  return board;
}

// The exact text board_is_current compares, for example "hitbo-bench board 3 1000 1000
// lower-case". Changing its wording makes every board already on disk count as stale.
std::string stamp_text(const bench_size& size) {
  std::ostringstream text;
  text << "hitbo-bench board " << generator_version << ' ' << size.areas << ' ' << size.files_per_area
       << (size.lower_case ? " lower-case" : "") << '\n';
  return text.str();
}

// The stamp lies beside the C directory, not in it, so it is no part of the board's drive and
// lower_case_names leaves its name alone.
std::filesystem::path stamp_path(const std::filesystem::path& root, const bench_size& size) {
  return board_directory(root, size) / "BOARD.OK";
}

// A DOS path with every component after the drive letter in lower case.
std::string lower_case_below_drive(std::string path) {
  // Starts after the two characters of "C:", so "C:\RA\HITBO.LOG" becomes "C:\ra\hitbo.log".
  for (std::size_t i = 2; i < path.size(); ++i) {
    if (path[i] >= 'A' && path[i] <= 'Z') path[i] = static_cast<char>(path[i] - 'A' + 'a');
  }
  return path;
}

// Gives every entry below `directory` its name in lower case, the deepest first.
void lower_case_names(const std::filesystem::path& directory) {
  // The paths are collected before anything is renamed, because renaming entries while the
  // iterator walks them could make it miss some or meet them twice.
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) entries.push_back(entry.path());
  // Depth is the number of path components. Were a directory renamed before its contents, the
  // collected paths below it would no longer exist.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
  });
  for (const std::filesystem::path& entry : entries) {
    std::string name = entry.filename().string();
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (name != entry.filename().string()) std::filesystem::rename(entry, entry.parent_path() / name);
  }
}

}  // namespace

// Also the board's directory name; the suffix lets both spellings of one size lie side by side.
// parse_bench_size does not read the suffix back.
std::string bench_size::label() const {
  return std::to_string(areas) + "x" + std::to_string(files_per_area) + (lower_case ? "-lower" : "");
}

// Splits at the first small x and wants a positive number that fills each side. "10x", "10x20x30",
// "-1x5" and numbers too large for an int are all refused. lower_case stays false for the caller
// to set.
std::optional<bench_size> parse_bench_size(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  bench_size size;
  const auto number = [](std::string_view digits, int& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value > 0;
  };
  if (!number(text.substr(0, x), size.areas) || !number(text.substr(x + 1), size.files_per_area)) return std::nullopt;
  // Area numbers are 16-bit in the board's files and header files have no room for more records
  // than a 32-bit description pointer can reach.
  if (size.areas > 65535 || size.files_per_area > 10'000'000) return std::nullopt;
  return size;
}

std::filesystem::path board_directory(const std::filesystem::path& root, const bench_size& size) {
  return root / size.label();
}

std::filesystem::path board_drive_c(const std::filesystem::path& root, const bench_size& size) {
  return board_directory(root, size) / "C";
}

std::filesystem::path board_log(const std::filesystem::path& root, const bench_size& size) {
  // The log does not exist before the first run, which creates it as the program spells it.
  return board_drive_c(root, size) / (size.lower_case ? "ra" : "RA") / "HITBO.LOG";
}

// Works the paths out without looking at the disk. Entry i belongs to area i + 1, which
// generate_history relies on when it numbers the areas.
std::vector<std::filesystem::path> board_header_files(const std::filesystem::path& root, const bench_size& size) {
  const board_builder board = bench_board_builder(size);
  std::vector<std::filesystem::path> paths;
  for (int n = 1; n <= size.areas; ++n) {
    std::string path = board.header_file_path(n);
    if (size.lower_case) path = lower_case_below_drive(path);
    paths.push_back(board_builder::host_path(board_directory(root, size), path));
  }
  return paths;
}

bool board_is_current(const std::filesystem::path& root, const bench_size& size) {
  std::ifstream stamp(stamp_path(root, size), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(stamp)), std::istreambuf_iterator<char>());
  // The iterators read the buffer directly, so reaching the end sets no flag on the stream; a
  // stamp that could not be opened does leave it false.
  return stamp && text == stamp_text(size);
}

void generate_board(const std::filesystem::path& root, const bench_size& size) {
  const std::filesystem::path where = board_directory(root, size);
  // Takes the old stamp away along with everything else, so from here until the last step the
  // board counts as incomplete.
  std::filesystem::remove_all(where);
  const board_builder board = bench_board_builder(size);
  board.write_to_directory(where);
  for (int n = 1; n <= size.areas; ++n) {
    // Seeded by the area number alone, so area 5 begins with the same files on a board of any size
    // and in either spelling of names.
    bench_random random(static_cast<std::uint64_t>(n) * 0x100000001B3ull);
    bench_random names(static_cast<std::uint64_t>(n) * 0x9E3779B97F4A7C15ull + 1);
    area_file_writer area(board, where, n);
    for (int f = 0; f < size.files_per_area; ++f) {
      // The name and the count are drawn in statements of their own because C++ leaves the order
      // of evaluating arguments open. The two draws left inside the call use separate streams, so
      // their order does not matter.
      const std::string name = file_name(random);
      const std::uint16_t downloads = download_count(random);
      area.file(name, downloads, description(random), 0, uploader_name(names));
    }
    area.close();
  }
  // The files are written under the capital names the builder gives, so the renaming has to wait
  // until every area is closed.
  if (size.lower_case) lower_case_names(board_drive_c(root, size));
  std::ofstream stamp(stamp_path(root, size), std::ios::binary | std::ios::trunc);
  stamp << stamp_text(size);
  if (!stamp.flush()) throw std::runtime_error("cannot write " + stamp_path(root, size).string());
}

std::filesystem::path board_user_file(const std::filesystem::path& root, const bench_size& size) {
  std::string path = bench_board_builder(size).users_path();
  if (size.lower_case) path = lower_case_below_drive(path);
  return board_builder::host_path(board_directory(root, size), path);
}

bool user_file_is_current(const std::filesystem::path& root, const bench_size& size, std::uint32_t callers) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(board_user_file(root, size), error);
  // The size is the whole test, so a change in what the records contain goes unnoticed here.
  // Raising generator_version covers it, as generate_board then clears the user file with the
  // board.
  return !error && bytes == static_cast<std::uintmax_t>(callers) * user_record_size;
}

void generate_user_file(const std::filesystem::path& root, const bench_size& size, std::uint32_t callers) {
  const std::filesystem::path where = board_user_file(root, size);
  std::filesystem::create_directories(where.parent_path());
  std::ofstream out(where, std::ios::binary | std::ios::trunc);
  bench_random random(0xCA11E25ull);
  // Most callers download a little, a few a lot: spread over the orders of magnitude.
  const auto spread = [&](double largest) {
    // A fifth of the counts are 0, the rest run from 1 up to about `largest`: with 5000, a draw of
    // 0.5 gives 70.
    return random.chance(0.2) ? 0u : static_cast<std::uint32_t>(std::exp(random.unit() * std::log(largest)));
  };
  std::string block;
  for (std::uint32_t n = 0; n < callers; ++n) {
    board_caller caller;
    // The running number at the end keeps every name distinct, although the name pairs repeat
    // after at most 300.
    caller.name = std::string(first_names[random.next() % std::size(first_names)]) + " " +
                  last_names[random.next() % std::size(last_names)] + " " + std::to_string(n);
    if (random.chance(0.3)) caller.handle = std::string(name_stems[random.next() % std::size(name_stems)]) + std::to_string(n);
    if (random.chance(0.02)) caller.attribute = user_deleted;
    if (random.chance(0.01)) caller.attribute2 = random.chance(0.5) ? user_hidden : user_guest;
    caller.downloads = spread(5000);
    // Count times an average file size in KB, so a caller without downloads has 0 KB too. The
    // largest product, about 5000 * 900 = 4.5 million, fits 32 bits easily.
    caller.download_kb = caller.downloads * static_cast<std::uint32_t>(random.between(20, 900));
    caller.uploads = spread(300);
    caller.upload_kb = caller.uploads * static_cast<std::uint32_t>(random.between(20, 900));
    caller.calls = spread(20000) + 1;
    caller.messages = static_cast<std::uint16_t>(spread(4000));
    block += user_record_bytes(caller);
    // Records go out in blocks of about 1 MiB, and the last caller pushes out what remains. With
    // no callers the loop never runs and the file is left empty.
    if (block.size() >= (1u << 20) || n + 1 == callers) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
  // A failed open or an earlier failed write leaves the stream in its failed state, so this one
  // check covers them all.
  if (!out.flush()) throw std::runtime_error("cannot write " + where.string());
}

std::filesystem::path board_history_file(const std::filesystem::path& root, const bench_size& size) {
  // Taken from the log's directory, so it follows that directory's spelling; the file's own name
  // stays in capitals even on a lower-case board.
  return board_log(root, size).parent_path() / "HITBO.HIS";
}

void generate_history(const std::filesystem::path& root, const bench_size& size, int year, int month, int day,
                      int days) {
  struct counted_file {
    std::string name;
    std::uint16_t downloads;
  };
  // Every named record of the board, area by area, as the scan meets them.
  std::vector<std::vector<counted_file>> areas;
  for (const std::filesystem::path& header : board_header_files(root, size)) {
    std::ifstream in(header, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) throw std::runtime_error("cannot read " + header.string());
    std::vector<counted_file>& files = areas.emplace_back();
    // Steps through whole records only; a shorter piece at the end is passed over.
    for (std::size_t at = 0; at + header_record_size <= bytes.size(); at += header_record_size) {
      // The first byte holds the name's length. It is read as unsigned so that values above 127 do
      // not turn negative, and capped so that the name never runs into the next field.
      const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(bytes[at]), header_name_room);
      files.push_back({bytes.substr(at + 1, length), read_u16(bytes, at + header_downloads_offset)});
    }
  }
  const std::string path = "C:\\RA\\HITBO.HIS";
  // The nights are played through in memory under the DOS path in capitals, however the real board
  // is spelt; only the finished bytes reach the disk.
  fake_files history;
  history.add_directory("C:\\RA");
  const std::int32_t today = date_to_day_number(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                                                static_cast<std::uint16_t>(day));
  // From the oldest night to yesterday, all on the same history. Today is left out, for the
  // measured run to add.
  for (int back = days; back >= 1; --back) {
    fake_clock clock;  // nothing is held open here: it never waits
    history_update night(history, path, "C:\\RA\\$HITBO$.HIS", day_number_to_date(today - back), days);
    for (std::size_t a = 0; a < areas.size(); ++a) {
      night.begin_area(static_cast<std::uint16_t>(a + 1));
      for (const counted_file& file : areas[a]) {
        // Each file's own pace: up to 22 downloads a week, spread evenly over its days.
        const int weekly = file.downloads % 23;
        // The share of the week's downloads still to come on that night, rounded up. A file with
        // 49 downloads has a weekly 3: seven nights back it shows 46, three back 47, one back 48.
        // Rounding up means any file with a pace differs from today's count even on the last
        // night.
        const int since = (weekly * back + days - 1) / days;
        night.add_file(file.name, static_cast<std::uint16_t>(std::max(0, file.downloads - since)));
      }
      night.end_area();
    }
    if (!night.put_in_place(clock)) throw std::runtime_error("the history could not be built");
  }
  const std::filesystem::path where = board_history_file(root, size);
  std::ofstream out(where, std::ios::binary | std::ios::trunc);
  const std::string& bytes = history.contents(path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + where.string());
}

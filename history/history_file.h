#pragma once
// HITBO.HIS, the counts the runs with RISING= have seen: a few snapshots, each the download count
// of every named file of every scanned area on one day.
//
// The file, all numbers little-endian:
//   "HITBOHIS", the version byte (1), the snapshot count (u16, 1 to 366), then each snapshot's
//   date (u16 year, u8 month, u8 day), oldest first, each a real date after the one before;
//   the areas, in the order the run that wrote them scanned them, each once:
//     the area number (u16, 1 to 65535);
//     which snapshots hold the area: one bit per snapshot, the first in bit 0 of the first byte,
//     (count + 7) / 8 bytes, at least one bit set and none past the last snapshot;
//     the number of files (varint), then each file, in ascending order of its name:
//       the bytes its name shares with the one before (u8), the number of bytes that follow (u8)
//       and those bytes: 1 to 12 in all, a-z folded to A-Z, no zero byte;
//       its count in each snapshot that holds the area, oldest first, each as the zigzag varint
//       of its difference from the one before (the first from 0), 0 to 65535;
//   a zero where the next area number would stand, and nothing after it.
// A varint is 7 bits a byte, lowest first, the top bit set on every byte but the last, in as few
// bytes as the value needs.
#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/calendar.h"
#include "platform/dos_path.h"
#include "platform/host.h"

inline constexpr std::string_view history_signature = "HITBOHIS";
inline constexpr std::uint8_t history_version = 1;
// RISING=365 keeps at most the 364 snapshots of the window's later days, the one compared with
// and today's.
inline constexpr std::size_t history_snapshot_limit = 366;
inline constexpr std::size_t history_name_room = 12;

// A file name as the history knows it: a-z folded to A-Z, as the board compares names. A name
// holds no zero byte and the bytes after it are zero, so that comparing all 12 bytes compares the
// names: byte by byte, unsigned, a name that ends first the smaller.
struct history_name {
  std::array<char, history_name_room> bytes{};
  std::uint8_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
  // The name's bytes as two numbers, first byte highest: the scan compares names a dozen times
  // for every file, so they compare as numbers do.
  std::uint64_t head() const {
    std::uint64_t value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return std::endian::native == std::endian::little ? __builtin_bswap64(value) : value;
  }
  std::uint32_t tail() const {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + 8, sizeof value);
    return std::endian::native == std::endian::little ? __builtin_bswap32(value) : value;
  }
  friend std::strong_ordering operator<=>(const history_name& a, const history_name& b) {
    if (const auto by_head = a.head() <=> b.head(); by_head != 0) return by_head;
    return a.tail() <=> b.tail();
  }
  friend bool operator==(const history_name& a, const history_name& b) {
    return a.head() == b.head() && a.tail() == b.tail();
  }
};
// Bytes eight at a time, for the names and the counts: every file of every area passes here.
namespace history_words {
constexpr std::uint64_t each_byte(std::uint8_t value) { return 0x0101010101010101ull * value; }
inline constexpr std::uint64_t high_bits = each_byte(0x80), low_bits = each_byte(0x7F);
// The high bit of each zero byte of `word`.
inline std::uint64_t zero_bytes(std::uint64_t word) { return ~(((word & low_bits) + low_bits) | word) & high_bits; }
// The high bit of each byte a-z of `word`.
inline std::uint64_t lower_letters(std::uint64_t word) {
  const std::uint64_t seven = word & low_bits;
  return (seven + each_byte(0x80 - 'a')) & ~(seven + each_byte(0x80 - 'z' - 1)) & ~word & high_bits;
}
// Each byte a-z of `word` as A-Z.
inline std::uint64_t folded_letters(std::uint64_t word) { return word ^ (lower_letters(word) >> 2); }
// The bytes of `word` below byte `count`.
inline std::uint64_t first_bytes(std::uint64_t word, std::size_t count) {
  return count >= 8 ? word : word & ((std::uint64_t{1} << (8 * count)) - 1);
}
}  // namespace history_words

// The name of a file as the history keeps it: up to its first zero byte and at most 12 bytes, a-z
// folded to A-Z.
history_name fold_history_name(std::string_view name);
// The same of the first `size` bytes at `bytes`, where all twelve bytes of a name's room may be read.
inline history_name fold_history_name_in(const char* bytes, std::size_t size) {
  using namespace history_words;
  history_name folded;
  const std::size_t room = size < history_name_room ? size : history_name_room;
  if constexpr (std::endian::native != std::endian::little) {
    std::size_t length = 0;
    for (; length < room && bytes[length] != '\0'; ++length) folded.bytes[length] = fold_letter(bytes[length]);
    folded.size = static_cast<std::uint8_t>(length);
    return folded;
  }
  // The twelve bytes are folded and cut at their first zero eight at a time.
  std::uint64_t head, tail = 0;
  std::memcpy(&head, bytes, 8);
  std::memcpy(&tail, bytes + 8, 4);
  head = first_bytes(head, room);
  tail = room > 8 ? first_bytes(tail, room - 8) : 0;
  std::size_t length;
  if (const std::uint64_t zeros = zero_bytes(head)) {
    length = static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
  } else {
    length = 8 + static_cast<std::size_t>(std::countr_zero(zero_bytes(tail))) / 8;  // its top four bytes are zero
  }
  head = folded_letters(first_bytes(head, length));
  tail = folded_letters(length > 8 ? first_bytes(tail, length - 8) : 0);
  std::memcpy(folded.bytes.data(), &head, 8);
  std::memcpy(folded.bytes.data() + 8, &tail, 4);
  folded.size = static_cast<std::uint8_t>(length);
  return folded;
}

// One area of the history, whole: which of the file's snapshots hold it, and for each file (in
// ascending order of name) its count in each of those, oldest first.
struct history_area {
  std::uint16_t number = 0;
  std::vector<std::uint16_t> held;  // the snapshots that hold it, by their place in the file, ascending
  std::vector<history_name> names;
  std::vector<std::uint16_t> counts;  // names.size() rows of held.size() counts
  // Where snapshot `snapshot` stands among those that hold the area; nothing when it does not hold
  // it. A file the snapshot does not hold although it holds the area (it came later, or was gone
  // then) has the count 0 there.
  std::optional<std::size_t> held_position(std::size_t snapshot) const;
  std::uint16_t count_at(std::size_t row, std::size_t position) const {
    return counts[row * held.size() + position];
  }
  // The row of a name, or nothing.
  std::optional<std::size_t> find(const history_name& name) const;
};

enum class history_damage {
  none,
  unreadable,    // the host failed a read (or, to history_update, would not open the file)
  signature,     // not a history file
  version,       // a history of another version of the program
  truncated,     // it ends before its end mark
  out_of_order,  // dates, names or areas not in their order, or an area twice
  malformed,     // a value outside its range, or bytes after the end mark
};
// A few words on the damage for the console and the log: "truncated", "out of order", ...
std::string_view damage_text(history_damage damage);

struct history_byte_source;

// How many threads a history's check takes: where the areas take `least_bytes` or more, `walks`
// walk the file from as many places at once, each after the first beginning where
// `areas_to_begin` whole areas read as sound ones, and `checkers` check the areas walked whole
// (three at most beside a single walk).
struct history_check_threads {
  std::size_t walks = 1, checkers = 3;
  std::uint64_t least_bytes = 1024 * 1024;
  std::size_t areas_to_begin = 2;
};

// Reads a history file: `check` walks it once from start to end (a large one in a few pieces at
// once), so that damage is found before any of it is used, and notes where each area lies;
// `read_area` then brings one area in whole.
class history_reader {
 public:
  // `reopen`, where given, opens the file once more, so that several walks may read it at once.
  explicit history_reader(std::unique_ptr<input_file> file,
                          std::function<std::unique_ptr<input_file>()> reopen = {}, history_check_threads threads = {});
  ~history_reader();
  history_reader(const history_reader&) = delete;
  history_reader& operator=(const history_reader&) = delete;

  // An empty file is a sound history without snapshots.
  history_damage check();
  // The snapshots' dates, oldest first, once `check` found no damage.
  const std::vector<calendar_date>& snapshots() const { return snapshots_; }
  // The areas, in the order of the file.
  const std::vector<std::uint16_t>& areas() const { return order_; }
  bool holds_area(std::uint16_t number) const { return place_of(number) != nullptr; }
  // Area `number` whole; nothing when the file does not hold it, or when it no longer reads as it
  // did when checked (the file changed meanwhile).
  std::optional<history_area> read_area(std::uint16_t number);
  // The same in two steps, so that several threads may decode areas while one reads: the bytes of
  // the area's block (with a few bytes of room after them), then, on any thread, those decoded.
  std::optional<std::vector<char>> read_area_block_bytes(std::uint16_t number);
  std::optional<history_area> decode_area(std::uint16_t number, std::vector<char> block) const;

 private:
  struct area_place {
    std::uint16_t number;
    std::uint64_t begin, end;  // the block after the area's number
  };
  // Where area `number` lies in the file; null when the file does not hold it.
  const area_place* place_of(std::uint16_t number) const;
  // A sound file found sound fast: one pass over the file finds where each area ends by the rows'
  // lengths, and hands each area's bytes to a few threads that check it whole. False, with nothing
  // kept, where anything is not as a sound file has it: full_check then walks the file again, to
  // find the first damage and say what it is.
  bool quick_check();
  history_damage full_check();
  // Sorts the places by area number; false where a number stands twice.
  static bool sort_by_number(std::vector<area_place>& places);
  // `size` bytes from `offset`; false where the file ends before them or a read fails.
  bool read_bytes(std::uint64_t offset, char* bytes, std::size_t size);
  std::unique_ptr<history_byte_source> source_;
  std::function<std::unique_ptr<input_file>()> reopen_;
  history_check_threads threads_;
  std::vector<calendar_date> snapshots_;
  std::vector<area_place> offsets_;   // by area number
  std::vector<std::uint16_t> order_;  // the areas in the order of the file
};

// Writes a history through a buffer into `output`. Every write reports failure through `failed`;
// nothing is known to be on disk before the caller closes the output.
class history_writer {
 public:
  // Writes the signature, the version and the snapshots' dates.
  history_writer(output_file& output, const std::vector<calendar_date>& snapshots);
  // One area; its `held` counts the snapshots given above.
  void write_area(const history_area& area);
  // The same in two steps, so that areas may be encoded on several threads while one writes: the
  // area's bytes at the start of `room` (made larger where the area may need more, never smaller),
  // their number returned; then those bytes, each area's in the order of the file.
  std::size_t encode_area(const history_area& area, std::vector<char>& room) const;
  void write_encoded(const std::vector<char>& bytes);
  // The end mark, and everything still buffered; false when any write failed.
  bool finish();
  bool failed() const { return failed_; }

 private:
  void append(std::string_view bytes);
  void flush();
  output_file& output_;
  std::size_t snapshot_count_;
  std::vector<char> buffer_;  // a piece to write
  std::size_t used_ = 0;
  std::vector<char> encoded_;  // write_area's area
  bool failed_ = false;
};

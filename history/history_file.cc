#include "history/history_file.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/dos_path.h"

namespace {

constexpr std::size_t read_size = 64 * 1024;
constexpr std::size_t read_slack = 16;
constexpr std::size_t write_size = 64 * 1024;
constexpr unsigned count_varint_bytes = 3;  // a difference of counts needs 17 bits zigzagged
constexpr unsigned size_varint_bytes = 5;
// The bytes of an area's mask of held snapshots: a bit for each of the file's snapshots.
constexpr std::size_t mask_bytes_of(std::size_t snapshot_count) { return (snapshot_count + 7) / 8; }

// Damage met while decoding; caught by the reader's two entries alone.
struct history_broken {
  history_damage damage;
};

[[noreturn]] void broken(history_damage damage) { throw history_broken{damage}; }

// A byte no folded name holds: a NUL, or a letter in lower case.
bool unsound_name_byte(unsigned char c) { return c == 0 || static_cast<unsigned>(c - 'a') < 26u; }

std::uint32_t zigzag(std::int32_t value) {
  return value < 0 ? static_cast<std::uint32_t>(-value) * 2 - 1 : static_cast<std::uint32_t>(value) * 2;
}
std::int32_t unzigzag(std::uint32_t value) {
  return static_cast<std::int32_t>(value >> 1) ^ -static_cast<std::int32_t>(value & 1);
}

void put_u8(std::string& out, unsigned value) { out += static_cast<char>(value & 0xFF); }
void put_u16(std::string& out, unsigned value) {
  put_u8(out, value);
  put_u8(out, value >> 8);
}
char* put_varint(char* out, std::uint32_t value) {
  while (value >= 0x80) {
    *out++ = static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  *out++ = static_cast<char>(value);
  return out;
}

}  // namespace

using namespace history_words;

history_name fold_history_name(std::string_view name) {
  const std::size_t room = std::min(name.size(), history_name_room);
  char bytes[history_name_room] = {};
  std::copy_n(name.data(), room, bytes);
  return fold_history_name_in(bytes, room);
}

std::optional<std::size_t> history_area::held_position(std::size_t snapshot) const {
  const auto at = std::lower_bound(held.begin(), held.end(), snapshot);
  if (at == held.end() || *at != snapshot) return std::nullopt;
  return static_cast<std::size_t>(at - held.begin());
}

std::optional<std::size_t> history_area::find(const history_name& name) const {
  const auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at == names.end() || *at != name) return std::nullopt;
  return static_cast<std::size_t>(at - names.begin());
}

std::string_view damage_text(history_damage damage) {
  switch (damage) {
    case history_damage::none: return "sound";
    case history_damage::unreadable: return "cannot be read";
    case history_damage::signature: return "not a history file";
    case history_damage::version: return "unknown version";
    case history_damage::truncated: return "truncated";
    case history_damage::out_of_order: return "out of order";
    case history_damage::malformed: return "bad values";
  }
  return "damaged";
}

// What a block read whole before its decoding reads next: nothing, and no failure.
struct no_more_input final : input_file {
  std::size_t read(char*, std::size_t) override { return 0; }
  bool seek(std::uint64_t) override { return false; }
  bool failed() const override { return false; }
};

// The file's bytes in order, read a piece at a time.
struct history_byte_source {
  // The buffer has room past the bytes it holds: the rows are decoded a few bytes at a time,
  // and what is read past a row's end is never used.
  explicit history_byte_source(std::unique_ptr<input_file> opened)
      : file(std::move(opened)), buffer(read_size + read_slack) {}
  // The bytes of `block` before `size`, read from the file already; the rest is room past them.
  history_byte_source(std::vector<char> block, std::size_t size)
      : file(std::make_unique<no_more_input>()), buffer(std::move(block)), filled(size), ended(true) {}
  std::unique_ptr<input_file> file;
  std::vector<char> buffer;
  std::size_t filled = 0, next = 0;
  std::uint64_t start = 0;  // the file offset of buffer[0]
  bool ended = false;

  std::uint64_t position() const { return start + next; }
  // The next byte, or -1 at the end of the file or once a read failed.
  int get() {
    if (next < filled) return static_cast<unsigned char>(buffer[next++]);
    return refill();
  }
  [[gnu::noinline]] int refill() {
    if (ended) return -1;
    start += filled;
    next = 0;
    filled = file->read(buffer.data(), read_size);
    if (filled < read_size) ended = true;
    if (filled == 0) return -1;
    return static_cast<unsigned char>(buffer[next++]);
  }
  bool seek(std::uint64_t offset) {
    if (offset >= start && offset <= start + filled) {
      next = static_cast<std::size_t>(offset - start);
      return true;
    }
    filled = next = 0;
    start = offset;
    ended = false;
    return file->seek(offset);
  }

  std::uint8_t byte() {
    if (next < filled) return static_cast<std::uint8_t>(buffer[next++]);
    const int c = refill();
    if (c < 0) broken(file->failed() ? history_damage::unreadable : history_damage::truncated);
    return static_cast<std::uint8_t>(c);
  }
  std::uint16_t u16() {
    const std::uint8_t low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
  }

  // Bytes decoded straight from the buffer, with no look at the file between them: the rows of an
  // area, which are most of a history.
  struct window {
    const unsigned char* at;
    const unsigned char* end;
    const input_file* file;  // whose failure tells what it means to need a byte past the end
    std::uint8_t byte() {
      if (at == end) broken(file->failed() ? history_damage::unreadable : history_damage::truncated);
      return *at++;
    }
  };
  // At least `wanted` bytes from here on, where the file holds them.
  window open_window(std::size_t wanted) {
    if (filled - next < wanted && !ended) {
      // What is left moves to the front, and the file fills the room after it.
      std::memmove(buffer.data(), buffer.data() + next, filled - next);
      start += next;
      filled -= next;
      next = 0;
      while (filled < read_size && !ended) {
        const std::size_t asked = read_size - filled;
        const std::size_t got = file->read(buffer.data() + filled, asked);
        filled += got;
        if (got < asked) ended = true;
      }
    }
    const auto* const base = reinterpret_cast<const unsigned char*>(buffer.data());
    return {base + next, base + filled, file.get()};
  }
  void close_window(const window& used) {
    next = static_cast<std::size_t>(used.at - reinterpret_cast<const unsigned char*>(buffer.data()));
  }
};

namespace {

// A varint read byte by byte from the file or from a window of it.
template <class source>
std::uint32_t read_varint(source& in, unsigned max_bytes) {
  std::uint32_t value = 0;
  for (unsigned i = 0; i < max_bytes; ++i) {
    const std::uint8_t b = in.byte();
    // The last byte a 32-bit value can have holds its top four bits.
    if (i == 4 && (b & 0x70) != 0) broken(history_damage::malformed);
    value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) {
      if (b == 0 && i > 0) broken(history_damage::malformed);  // not in as few bytes as it needs
      return value;
    }
  }
  broken(history_damage::malformed);
}


// The name of the row decoded last, as decoding keeps it: its bytes 0 to 7 and 8 to 11 as they lie
// in memory, the bytes past its end zero.
struct row_name {
  std::uint64_t low = 0, high = 0;
  std::size_t size = 0;
  std::uint8_t byte(std::size_t at) const {
    return static_cast<std::uint8_t>((at < 8 ? low >> 8 * at : high >> 8 * (at - 8)) & 0xFF);
  }
  // The name's bytes as two numbers, first byte highest, so that they compare as names do.
  std::uint64_t head() const { return std::endian::native == std::endian::little ? __builtin_bswap64(low) : low; }
  std::uint64_t tail() const { return std::endian::native == std::endian::little ? __builtin_bswap64(high) : high; }
  bool before(const row_name& other) const {
    return head() != other.head() ? head() < other.head() : tail() < other.tail();
  }
  history_name folded() const {
    history_name name;
    std::memcpy(name.bytes.data(), &low, 8);
    std::memcpy(name.bytes.data() + 8, &high, history_name_room - 8);
    name.size = static_cast<std::uint8_t>(size);
    return name;
  }
  void take(const history_name& name) {
    low = high = 0;
    std::memcpy(&low, name.bytes.data(), 8);
    std::memcpy(&high, name.bytes.data() + 8, history_name_room - 8);
    size = name.size;
  }
};

// A varint of a count difference whose first byte has its top bit set, at `at`, where the three
// bytes it may take can be read.
[[gnu::always_inline]] inline std::uint32_t long_count_varint(const unsigned char*& at) {
  const std::uint32_t first = at[0] & 0x7F, second = at[1];
  if (second < 0x80) {
    if (second == 0) broken(history_damage::malformed);  // not in as few bytes as it needs
    at += 2;
    return first | second << 7;
  }
  const std::uint32_t third = at[2];
  if (third == 0 || third >= 0x80) broken(history_damage::malformed);
  at += 3;
  return first | (second & 0x7F) << 7 | third << 14;
}

// The two words of a name whose first `shared` bytes (at most 12) are those of `low` and `high`
// and whose bytes after them are those of `own_low` and `own_high`, as they lie in memory. Each
// word is worked out both ways, by whether the shared bytes reach into the second one, and the
// right one taken, rather than the way chosen row by row.
inline void join_name(std::uint64_t low, std::uint64_t high, std::uint64_t own_low, std::uint64_t own_high,
                      std::size_t shared, std::uint64_t& joined_low, std::uint64_t& joined_high) {
  const unsigned shift = 8 * static_cast<unsigned>(shared);
  const bool second = shift >= 64;
  const unsigned first_shift = second ? 0 : shift, second_shift = second ? shift - 64 : 0;
  const std::uint64_t in_first_low = (low & ((std::uint64_t{1} << first_shift) - 1)) | own_low << first_shift;
  // The own bytes that pass into the second word (none where the shift is 0).
  const std::uint64_t in_first_high = own_high << first_shift | (own_low >> 1) >> (63 - first_shift);
  const std::uint64_t in_second_high = (high & ((std::uint64_t{1} << second_shift) - 1)) | own_low << second_shift;
  joined_low = second ? low : in_first_low;
  joined_high = second ? in_second_high : in_first_high;
}

// The bytes of a name (its two words `low` and `high`) from byte `shared` (at most 12) on, in
// `from_low` and `from_high`, the bytes past the name's room zero.
inline void name_from(std::uint64_t low, std::uint64_t high, std::size_t shared, std::uint64_t& from_low,
                      std::uint64_t& from_high) {
  const unsigned shift = 8 * static_cast<unsigned>(shared);
  const bool second = shift >= 64;
  const unsigned first_shift = second ? 0 : shift, second_shift = second ? shift - 64 : 0;
  from_low = second ? high >> second_shift : low >> first_shift | (high << 1) << (63 - first_shift);
  from_high = second ? 0 : high >> first_shift;
}

// Eight counts from `count` on and the differences after it, a signed byte each in `differences`
// (those past the row's last count zero), each count within 0 to 65535, at `out`, where all eight
// may be written: the differences are added up side by side.
inline void put_counts(std::uint16_t* out, std::int32_t count, std::uint64_t differences) {
  using byte_lanes = std::int8_t __attribute__((vector_size(8)));
  using count_lanes = std::uint16_t __attribute__((vector_size(16)));
  byte_lanes bytes;
  std::memcpy(&bytes, &differences, 8);
  count_lanes sums = __builtin_convertvector(bytes, count_lanes);
  // Each lane adds the one before it, then the two, then the four: each holds the sum up to it.
  const count_lanes none = {};
  sums += __builtin_shufflevector(sums, none, 8, 0, 1, 2, 3, 4, 5, 6);
  sums += __builtin_shufflevector(sums, none, 8, 8, 0, 1, 2, 3, 4, 5);
  sums += __builtin_shufflevector(sums, none, 8, 8, 8, 8, 0, 1, 2, 3);
  // Added to the count in 16 bits, which wrap (a difference below zero is its sign extended):
  // every count lies within them.
  sums += static_cast<std::uint16_t>(count);
  std::memcpy(out, &sums, sizeof sums);
}

// The counts past a row's last that put_counts may write.
constexpr std::size_t count_slack = 8;

// Decodes one row at `at`, where the most a row may take and read_slack bytes more can be read:
// most of a history is rows, so they are decoded a word at a time with no look at the window's
// end. `name` is the row before's name, and becomes this one's; `counts` is null when the row is
// only checked.
[[gnu::always_inline]] inline const unsigned char* decode_whole_row(const unsigned char* at, row_name& name, bool first, std::size_t held,
                                      std::uint16_t* counts) {
  const std::size_t shared = at[0], rest = at[1], size = shared + rest;
  if (shared > name.size || size == 0 || size > history_name_room) broken(history_damage::malformed);
  // The shared bytes of the name before, then the row's own, joined in registers: put together
  // in memory, the name's two words were read back across the row's bytes just stored there,
  // which the processor cannot hand on from its stores, and every row waited for it.
  std::uint64_t row_low, row_high;
  std::memcpy(&row_low, at + 2, 8);
  std::memcpy(&row_high, at + 10, 8);
  row_name next;
  join_name(name.low, name.high, row_low, row_high, shared, next.low, next.high);
  next.size = size;
  const std::uint64_t low_mask = first_bytes(~std::uint64_t{0}, size);
  const std::uint64_t high_mask = size > 8 ? first_bytes(~std::uint64_t{0}, size - 8) : 0;
  next.low &= low_mask;
  next.high &= high_mask;
  // No zero byte and no letter a-z among the row's own bytes: names are kept folded.
  const std::uint64_t own_low = low_mask & ~first_bytes(~std::uint64_t{0}, shared);
  const std::uint64_t own_high = high_mask & ~(shared > 8 ? first_bytes(~std::uint64_t{0}, shared - 8) : 0);
  if (((zero_bytes(next.low) | lower_letters(next.low)) & own_low) |
      ((zero_bytes(next.high) | lower_letters(next.high)) & own_high))
    broken(history_damage::malformed);
  // The shared part is all the two names share, so that each history has one spelling.
  if (shared < name.size && rest > 0 && at[2] == name.byte(shared)) broken(history_damage::malformed);
  if (!first && !name.before(next)) broken(history_damage::out_of_order);
  name = next;
  at += 2 + rest;
  std::int32_t count = 0;
  std::size_t h = 0;
  // The first count stands whole, most often in two bytes or three; the differences after it take
  // one byte each, eight at a time where they do: each byte's zigzag undone at once, then added
  // up, a count outside 0 to 65535 on the way showing in `outside`.
  if (held > 1 && *at >= 0x80) {
    count = static_cast<std::int32_t>(unzigzag(long_count_varint(at)));
    if (static_cast<std::uint32_t>(count) > 0xFFFF) broken(history_damage::malformed);
    if (counts) counts[0] = static_cast<std::uint16_t>(count);
    h = 1;
  }
  std::uint32_t outside = 0;
  while (h < held) {
    const std::size_t n = std::min<std::size_t>(held - h, 8);
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    word = first_bytes(word, n);
    if (word & high_bits) break;
    // None of the counts can leave 0 to 65535 where the differences that lower the count, all
    // taken first, leave it at 0 or more, and those that raise it, all taken first, at 65535 or
    // less: then, only checked, the counts need not be known one by one, and decoded, they are
    // added up eight at once. A zigzagged byte z lowers by (z + 1) / 2 where it is odd and raises
    // by z / 2 where it is even; their sums are the bytes' added up.
    const std::uint64_t odd = word & each_byte(1), half = (word >> 1) & each_byte(0x3F);
    const std::uint64_t lowered = (half + odd) & (odd * 0xFF), raised = half & ~(odd * 0xFF);
    const auto sum = [](std::uint64_t bytes) {
      const std::uint64_t pairs = (bytes & 0x00FF00FF00FF00FFull) + (bytes >> 8 & 0x00FF00FF00FF00FFull);
      return static_cast<std::int32_t>((pairs * 0x0001000100010001ull) >> 48);
    };
    const std::int32_t down = sum(lowered), up = sum(raised);
    word = ((word >> 1) & low_bits) ^ ((word & each_byte(1)) * 0xFF);
    if (count - down >= 0 && count + up <= 0xFFFF) {
      if (counts) put_counts(counts + h, count, word);
      count += up - down;
      at += n;
      h += n;
      continue;
    }
    for (std::size_t b = 0; b < n; ++b) {
      count += static_cast<std::int8_t>(word >> 8 * b & 0xFF);
      outside |= static_cast<std::uint32_t>(count);
      if (counts) counts[h + b] = static_cast<std::uint16_t>(count);
    }
    at += n;
    h += n;
  }
  if (outside > 0xFFFF) broken(history_damage::malformed);
  for (; h < held; ++h) {
    // Most values of a history are small differences of counts, one byte each.
    std::uint32_t difference = *at;
    if (difference < 0x80) {
      ++at;
    } else {
      difference = long_count_varint(at);
    }
    count += unzigzag(difference);
    if (static_cast<std::uint32_t>(count) > 0xFFFF) broken(history_damage::malformed);
    if (counts) counts[h] = static_cast<std::uint16_t>(count);
  }
  return at;
}

// The same of a row that may run past the window's end (the file's last bytes), a byte at a time.
void decode_row_in(history_byte_source::window& row, row_name& name, bool first, std::size_t held,
                   std::uint16_t* counts) {
  const std::uint8_t shared = row.byte();
  const std::uint8_t rest = row.byte();
  if (shared > name.size || shared + rest == 0 || shared + rest > static_cast<int>(history_name_room))
    broken(history_damage::malformed);
  history_name previous = name.folded(), next = previous;
  next.size = static_cast<std::uint8_t>(shared + rest);
  std::fill(next.bytes.begin() + shared, next.bytes.end(), '\0');
  for (std::size_t i = shared; i < next.size; ++i) {
    const std::uint8_t c = row.byte();
    if (unsound_name_byte(c)) broken(history_damage::malformed);
    next.bytes[i] = static_cast<char>(c);
  }
  if (shared < previous.size && shared < next.size && next.bytes[shared] == previous.bytes[shared])
    broken(history_damage::malformed);
  if (!first && !(previous < next)) broken(history_damage::out_of_order);
  name.take(next);
  std::int32_t count = 0;
  for (std::size_t h = 0; h < held; ++h) {
    count += unzigzag(read_varint(row, count_varint_bytes));
    if (static_cast<std::uint32_t>(count) > 0xFFFF) broken(history_damage::malformed);
    if (counts) counts[h] = static_cast<std::uint16_t>(count);
  }
}

// Decodes one area block after its number into `area`, whose vectors are reused. Without
// `keep` the block is only checked: its files are read and judged but not kept.
template <bool keep>
void read_area_block(history_byte_source& in, std::size_t snapshot_count, std::uint16_t number,
                     history_area& area) {
  area.number = number;
  area.held.clear();
  area.names.clear();
  area.counts.clear();
  const std::size_t mask_bytes = mask_bytes_of(snapshot_count);
  for (std::size_t i = 0; i < mask_bytes; ++i) {
    const std::uint8_t bits = in.byte();
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((bits >> bit & 1) == 0) continue;
      const std::size_t snapshot = i * 8 + bit;
      if (snapshot >= snapshot_count) broken(history_damage::malformed);
      area.held.push_back(static_cast<std::uint16_t>(snapshot));
    }
  }
  if (area.held.empty()) broken(history_damage::malformed);
  const std::uint32_t files = read_varint(in, size_varint_bytes);
  const std::size_t held = area.held.size();
  // Room for as many files as a damaged count would claim is never taken at once.
  const std::size_t room = keep ? std::min<std::size_t>(files, 1 << 16) : 0;
  if (keep) {
    // The names are added as they come; the counts are decoded into their place.
    area.names.reserve(room);
    area.counts.resize(room * held + count_slack);
  }
  row_name name;
  // The most a row takes: its two length bytes, its name and three bytes a count.
  const std::size_t row_room = 2 + history_name_room + 3 * held;
  for (std::uint32_t f = 0; f < files;) {
    history_byte_source::window row = in.open_window(row_room);
    do {
      if (keep && (f + 1) * held + count_slack > area.counts.size()) area.counts.resize(2 * (f + 1) * held + count_slack);
      std::uint16_t* const counts = keep ? area.counts.data() + f * held : nullptr;
      if (static_cast<std::size_t>(row.end - row.at) >= row_room) {
        row.at = decode_whole_row(row.at, name, f == 0, held, counts);
      } else {
        decode_row_in(row, name, f == 0, held, counts);
      }
      if (keep) area.names.push_back(name.folded());
      ++f;
    } while (f < files && static_cast<std::size_t>(row.end - row.at) >= row_room);
    in.close_window(row);
  }
  if (keep) area.counts.resize(static_cast<std::size_t>(files) * held);
}

}  // namespace

history_reader::history_reader(std::unique_ptr<input_file> file, std::function<std::unique_ptr<input_file>()> reopen,
                               history_check_threads threads)
    : source_(new history_byte_source(std::move(file))), reopen_(std::move(reopen)), threads_(threads) {}

history_reader::~history_reader() = default;

history_damage history_reader::check() {
  if (quick_check()) return history_damage::none;
  return full_check();
}

namespace {

// The bytes of the areas waiting for the threads that check them: an area larger than that
// (thousands of files in many snapshots) has the whole file checked the slow way, a byte at a
// time, as memory stays flat.
constexpr std::size_t quick_check_room = 512 * 1024;
// The areas handed to them at a time: as many, or as many bytes, whichever comes first.
constexpr std::size_t batch_areas = 8, batch_room = 128 * 1024;
// How far past the start of its share a later walk looks for the beginning of an area: most areas
// take a few kilobytes.
constexpr std::uint64_t area_search_room = 1024 * 1024;

// The snapshots' dates after the signature and the version; damage of any kind throws.
std::vector<calendar_date> read_snapshot_dates(history_byte_source& in) {
  const std::uint16_t count = in.u16();
  if (count == 0 || count > history_snapshot_limit) broken(history_damage::malformed);
  std::vector<calendar_date> dates;
  for (std::uint16_t s = 0; s < count; ++s) {
    calendar_date date;
    date.year = in.u16();
    date.month = in.byte();
    date.day = in.byte();
    if (!is_real_date(date)) broken(history_damage::malformed);
    if (!dates.empty() && !(dates.back() < date)) broken(history_damage::out_of_order);
    dates.push_back(date);
  }
  return dates;
}

// How many snapshots the area's mask at `mask` says hold the area (there are `snapshot_count`, one
// at least); 0 where none does or a bit past the last one is set, as no sound mask has it.
std::size_t held_by_mask(const unsigned char* mask, std::size_t snapshot_count) {
  const std::size_t mask_bytes = mask_bytes_of(snapshot_count);
  if (snapshot_count % 8 != 0 && (mask[mask_bytes - 1] >> (snapshot_count % 8)) != 0) return 0;
  std::size_t held = 0;
  for (std::size_t i = 0; i < mask_bytes; ++i) held += static_cast<std::size_t>(std::popcount(mask[i]));
  return held;
}

// Passes over one area block after its number, finding only where it ends (each row's length byte
// and the last byte of each count), and copies its bytes into `block`. False where the block is
// not as a sound one is.
bool skim_area_block(history_byte_source& in, std::size_t snapshot_count, std::vector<char>& block) {
  block.clear();
  const auto keep = [&](const unsigned char* from, const unsigned char* to) {
    block.insert(block.end(), reinterpret_cast<const char*>(from), reinterpret_cast<const char*>(to));
  };
  const std::size_t mask_bytes = mask_bytes_of(snapshot_count);
  history_byte_source::window head = in.open_window(mask_bytes + size_varint_bytes);
  const unsigned char* const head_start = head.at;
  if (static_cast<std::size_t>(head.end - head.at) < mask_bytes) return false;
  const std::size_t held = held_by_mask(head.at, snapshot_count);
  if (held == 0) return false;
  head.at += mask_bytes;
  const std::uint32_t files = read_varint(head, size_varint_bytes);
  keep(head_start, head.at);
  in.close_window(head);
  const std::size_t row_room = 2 + history_name_room + 3 * held;
  for (std::uint32_t f = 0; f < files;) {
    history_byte_source::window row = in.open_window(row_room);
    const unsigned char* const window_start = row.at;
    if (static_cast<std::size_t>(row.end - row.at) < row_room) {
      // Near the end of the file, a byte at a time.
      row.byte();
      const std::uint8_t rest = row.byte();
      for (std::uint8_t i = 0; i < rest; ++i) row.byte();
      for (std::size_t h = 0; h < held; ++h) {
        for (unsigned b = 0; (row.byte() & 0x80) != 0; ++b)
          if (b + 1 == count_varint_bytes) return false;
      }
      ++f;
    }
    while (f < files && static_cast<std::size_t>(row.end - row.at) >= row_room) {
      const unsigned char* const start = row.at;
      const unsigned char* at = start + 2 + start[1];
      if (static_cast<std::size_t>(at - start) > 2 + history_name_room) return false;
      // The first count stands whole, in a byte to three, and the differences after it most
      // often take a byte each: where they do, the row's end lies that many bytes on, known
      // before the bytes are, so that the walk runs ahead of its reads.
      std::size_t left = held;
      const std::size_t first = 1 + (at[0] >> 7) + (at[0] >> 7 & at[1] >> 7);
      if (at[first - 1] < 0x80) {
        at += first;
        --left;
      }
      while (left > 0) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        const std::size_t step = std::min<std::size_t>(left, 8);
        if ((word & first_bytes(high_bits, step)) != 0) break;
        at += step;
        left -= step;
      }
      // Otherwise the counts end where a byte has its top bit clear: `left` such bytes, eight at
      // a time.
      while (left > 0) {
        if (static_cast<std::size_t>(at - start) + 8 > row_room + read_slack) return false;
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        std::uint64_t ends = ~word & high_bits;
        // Their number: each end's bit moved to the bottom of its byte, the bytes added up.
        const auto found = static_cast<std::size_t>(((ends >> 7) * each_byte(1)) >> 56);
        if (found < left) {
          at += 8;
          left -= found;
          continue;
        }
        if (found == left) {
          // The last end in the word (a row whose counts all fit in it, as most do).
          at += (63 - std::countl_zero(ends)) / 8 + 1;
        } else {
          for (; left > 1; --left) ends &= ends - 1;
          at += std::countr_zero(ends) / 8 + 1;
        }
        left = 0;
      }
      if (static_cast<std::size_t>(at - start) > row_room) return false;
      row.at = at;
      ++f;
    }
    keep(window_start, row.at);
    in.close_window(row);
    if (block.size() > quick_check_room) return false;
  }
  return true;
}

}  // namespace

namespace {

// The most bytes may_begin_area looks at: an area's number, its mask, its count of files and its
// first name.
std::size_t area_head_room(std::size_t snapshot_count) {
  return 2 + mask_bytes_of(snapshot_count) + size_varint_bytes + 2 + history_name_room;
}

// Where a sound area may begin, judged from its first bytes alone: a number, a mask of held
// snapshots, a count of files, and a first name that shares nothing with one before. Most places
// in a file fail it within a byte or two.
bool may_begin_area(const unsigned char* at, const unsigned char* end, std::size_t snapshot_count) {
  const std::size_t mask_bytes = mask_bytes_of(snapshot_count);
  if (static_cast<std::size_t>(end - at) < area_head_room(snapshot_count)) return false;
  if ((at[0] | at[1]) == 0 || held_by_mask(at + 2, snapshot_count) == 0) return false;
  at += 2 + mask_bytes;
  std::uint32_t files = 0;
  for (unsigned i = 0;; ++i) {
    if (i == size_varint_bytes) return false;
    files |= static_cast<std::uint32_t>(*at & 0x7F) << (7 * i);
    if ((*at++ & 0x80) == 0) break;
  }
  if (files == 0 || at[0] != 0 || at[1] == 0 || at[1] > history_name_room) return false;
  for (std::size_t i = 0; i < at[1]; ++i)
    if (unsound_name_byte(at[2 + i])) return false;
  return true;
}

// After the end mark (an area number of 0): true where the file ends there, as a sound one does,
// and no read failed on the way.
bool ends_after_mark(history_byte_source& in) { return in.get() < 0 && !in.file->failed(); }

// `areas` whole areas from `offset` on, decoded and checked as the scan will decode them (or fewer
// and the end mark): a place where no area begins hardly ever reads so.
bool areas_begin_at(history_byte_source& in, std::uint64_t offset, std::size_t areas, std::size_t snapshot_count,
                    history_area& scratch) {
  try {
    if (!in.seek(offset)) return false;
    for (std::size_t area = 0; area < areas; ++area) {
      const std::uint16_t number = in.u16();
      if (number == 0) return ends_after_mark(in);
      read_area_block<false>(in, snapshot_count, number, scratch);
    }
    return true;
  } catch (const history_broken&) {
    return false;
  }
}

// The first place at or after `from`, and within `room` bytes of it, where areas begin; nothing
// where none is found.
std::optional<std::uint64_t> find_area_start(history_byte_source& in, std::uint64_t from, std::uint64_t room,
                                             std::size_t areas, std::size_t snapshot_count) {
  history_area scratch;
  const std::size_t wanted = area_head_room(snapshot_count);
  for (std::uint64_t at = from; at < from + room;) {
    if (!in.seek(at)) return std::nullopt;
    const history_byte_source::window window = in.open_window(wanted + 4096);
    const std::uint64_t window_start = at;
    if (static_cast<std::size_t>(window.end - window.at) < wanted) return std::nullopt;
    const unsigned char* c = window.at;
    for (; c + wanted <= window.end && !may_begin_area(c, window.end, snapshot_count); ++c) {}
    at = window_start + static_cast<std::uint64_t>(c - window.at);
    if (c + wanted > window.end) continue;
    if (areas_begin_at(in, at, areas, snapshot_count, scratch)) return at;
    ++at;
  }
  return std::nullopt;
}

}  // namespace

bool history_reader::quick_check() {
  snapshots_.clear();
  offsets_.clear();
  order_.clear();
  history_byte_source& in = *source_;
  std::vector<calendar_date> dates;

  // The areas are walked from the start on this thread and, in a large file, from further places
  // on by others, each of which first finds where an area begins past its share's start. A walk
  // stops where it comes to the place another began at; what that one walked then follows what
  // this one did. A place passed over without stopping there was no beginning, and what was walked
  // from it counts for nothing: the walk that passed it goes on itself. So the areas found are
  // those of one walk from the start, whatever each other walk finds.
  struct walk {
    std::unique_ptr<history_byte_source> source;  // none for the first: the reader's own
    std::uint64_t share = 0;  // where its share of the file begins; it begins at the next area after
    // Set before `searched`, by the walk itself.
    std::optional<std::uint64_t> start;
    std::atomic<bool> searched{false};
    // Another walk passed `start` without stopping there (`passed`), or stopped there (`met`),
    // under the mutex; the areas walked here were found damaged (`damaged`).
    bool passed = false, met = false;
    std::atomic<bool> stop{false};
    bool damaged = false;
    enum class ending { none, met_next, end_mark, failed } how = ending::none;
    std::size_t next = 0;  // the walk it came to, for met_next
    std::vector<area_place> places;
    std::vector<std::uint16_t> order;
  };

  // The walks hand each area's bytes to a few threads, which check it whole, a few areas at most
  // waiting.
  struct area_bytes {
    std::uint16_t number;
    std::size_t walk;
    std::vector<char> block;
  };
  std::mutex mutex;
  std::condition_variable area_waiting, room_for_area, walk_searched;
  std::deque<area_bytes> waiting;
  std::size_t waiting_bytes = 0, walking = 0;
  bool all_stop = false;  // the first walk, which all others follow, failed
  std::deque<walk> walks(1);
  const auto fail_walk = [&](std::size_t w) {
    // Under the mutex.
    walks[w].damaged = true;
    walks[w].stop = true;
    if (w == 0) {
      all_stop = true;
      for (walk& each : walks) each.stop = true;
    }
    room_for_area.notify_all();
    area_waiting.notify_all();
    walk_searched.notify_all();
  };
  const auto check_areas = [&] {
    history_area scratch;
    for (;;) {
      area_bytes area;
      {
        std::unique_lock lock(mutex);
        area_waiting.wait(lock, [&] { return !waiting.empty() || walking == 0 || all_stop; });
        if (waiting.empty() || all_stop) return;
        area = std::move(waiting.front());
        waiting.pop_front();
        waiting_bytes -= area.block.size();
      }
      room_for_area.notify_one();
      bool sound = false;
      try {
        const std::size_t size = area.block.size();
        area.block.resize(size + read_slack);
        history_byte_source bytes(std::move(area.block), size);
        read_area_block<false>(bytes, dates.size(), area.number, scratch);
        sound = bytes.position() == size;
      } catch (...) {
      }
      if (!sound) {
        const std::lock_guard lock(mutex);
        fail_walk(area.walk);
      }
    }
  };

  // One walk from its first area on, until it comes to where a later one began, to the end mark,
  // or to anything not as a sound file has it.
  const auto walk_areas = [&](std::size_t w) {
    walk& self = walks[w];
    history_byte_source& from = self.source ? *self.source : in;
    // The areas walked go to the threads a few at a time, so that a thread is woken for several.
    std::vector<area_bytes> batch;
    std::size_t batch_bytes = 0, block_room = 0;
    const auto hand_over = [&] {
      if (batch.empty()) return true;
      std::unique_lock lock(mutex);
      room_for_area.wait(lock, [&] {
        return waiting.empty() || waiting_bytes + batch_bytes <= quick_check_room || self.stop;
      });
      if (self.stop) return false;
      waiting_bytes += batch_bytes;
      for (area_bytes& area : batch) waiting.push_back(std::move(area));
      batch.clear();
      batch_bytes = 0;
      lock.unlock();
      area_waiting.notify_all();
      return true;
    };
    // Whether the walk stops here, at `at`, where the next walk it may come to began.
    std::size_t next = w + 1;
    const auto meets_next = [&](std::uint64_t at) {
      for (; next < walks.size(); ++next) {
        walk& later = walks[next];
        if (at < later.share) return false;
        if (!later.searched.load(std::memory_order_acquire)) {
          std::unique_lock lock(mutex);
          walk_searched.wait(lock, [&] { return later.searched.load(std::memory_order_acquire) || self.stop; });
          if (self.stop) return false;
        }
        if (!later.start) continue;  // nothing walks from there
        if (at < *later.start) return false;
        const std::lock_guard lock(mutex);
        if (at == *later.start && !later.passed) {
          later.met = true;
          self.how = walk::ending::met_next;
          self.next = next;
          return true;
        }
        // Passed: it began at no beginning, or a walk that went astray passed it first.
        if (!later.met) {
          later.passed = true;
          later.stop = true;
          room_for_area.notify_all();
        }
      }
      return false;
    };
    try {
      for (;;) {
        if (self.stop) break;
        const std::uint64_t at = from.position();
        if (meets_next(at) || self.stop) break;
        const std::uint16_t number = from.u16();
        if (number == 0) {
          self.how = ends_after_mark(from) ? walk::ending::end_mark : walk::ending::failed;
          break;
        }
        const std::uint64_t begin = from.position();
        area_bytes& area = batch.emplace_back(area_bytes{number, w, {}});
        // Room for an area the size of the one before, and the few bytes the check adds after it.
        area.block.reserve(block_room);
        if (!skim_area_block(from, dates.size(), area.block)) {
          self.how = walk::ending::failed;
          break;
        }
        block_room = area.block.size() + area.block.size() / 8 + read_slack;
        batch_bytes += area.block.size();
        self.places.push_back({number, begin, from.position()});
        self.order.push_back(number);
        if (batch.size() == batch_areas || batch_bytes >= batch_room) {
          if (!hand_over()) break;
        }
      }
      // What was walked and not handed over leaves the walk unfinished.
      if (self.how != walk::ending::failed && !hand_over()) self.how = walk::ending::none;
    } catch (...) {
      // Damage, or no memory: the slow way judges the file.
      self.how = walk::ending::failed;
    }
    const std::lock_guard lock(mutex);
    if (self.how == walk::ending::failed) fail_walk(w);
    --walking;
    area_waiting.notify_all();
  };
  // A later walk: first where an area begins in its share, then its areas.
  const auto walk_share = [&](std::size_t w) {
    walk& self = walks[w];
    try {
      self.start = find_area_start(*self.source, self.share, area_search_room, threads_.areas_to_begin, dates.size());
      if (self.start && !self.source->seek(*self.start)) self.start.reset();
    } catch (...) {
      self.start.reset();
    }
    {
      const std::lock_guard lock(mutex);
      self.searched.store(true, std::memory_order_release);
      walk_searched.notify_all();
    }
    if (self.start) {
      walk_areas(w);
    } else {
      const std::lock_guard lock(mutex);
      --walking;
      area_waiting.notify_all();
    }
  };

  std::vector<std::thread> threads;
  const auto join = [&] {
    {
      const std::lock_guard lock(mutex);
      for (walk& each : walks) each.stop = true;
      all_stop = true;
      room_for_area.notify_all();
      area_waiting.notify_all();
      walk_searched.notify_all();
    }
    for (std::thread& thread : threads) thread.join();
    threads.clear();
  };
  try {
    // The signature and the version, then the dates; then the areas.
    if (!in.seek(0)) return false;
    for (const char c : history_signature)
      if (in.get() != static_cast<unsigned char>(c)) return false;
    if (in.byte() != history_version) return false;
    dates = read_snapshot_dates(in);
    const std::uint64_t areas_begin = in.position();
    // The later walks read the file through handles of their own, opened here.
    const std::optional<std::uint64_t> size = in.file->size();
    if (reopen_ && size && *size > areas_begin && *size - areas_begin >= threads_.least_bytes) {
      for (std::size_t w = 1; w < threads_.walks; ++w) {
        std::unique_ptr<input_file> again = reopen_();
        if (!again) break;
        walk& later = walks.emplace_back();
        later.source = std::make_unique<history_byte_source>(std::move(again));
        later.share = areas_begin + (*size - areas_begin) * w / threads_.walks;
      }
    }
    walking = walks.size();
    for (std::size_t w = 1; w < walks.size(); ++w) {
      try {
        threads.emplace_back(walk_share, w);
      } catch (...) {
        // No thread for it: nothing walks from there, and the walks before go on past it.
        const std::lock_guard lock(mutex);
        walks[w].searched.store(true, std::memory_order_release);
        --walking;
        walk_searched.notify_all();
      }
    }
    // A file walked once keeps three busy at most.
    const std::size_t checkers = walks.size() > 1 ? threads_.checkers : std::min<std::size_t>(threads_.checkers, 3);
    for (std::size_t t = 0; t < std::max<std::size_t>(checkers, 1); ++t) threads.emplace_back(check_areas);
  } catch (...) {
    // Damage, or no memory or thread to be had: the slow way judges the file.
    join();
    return false;
  }
  walk_areas(0);
  // Every walk ends, whether or not it is met; then the checks of the areas handed over.
  for (std::thread& thread : threads) thread.join();
  threads.clear();
  // The walk from the start, and those it came to in turn.
  std::vector<area_place> places;
  std::vector<std::uint16_t> order;
  for (std::size_t w = 0;;) {
    walk& each = walks[w];
    if (each.damaged || each.how == walk::ending::failed || each.how == walk::ending::none) return false;
    places.insert(places.end(), each.places.begin(), each.places.end());
    order.insert(order.end(), each.order.begin(), each.order.end());
    if (each.how == walk::ending::end_mark) break;
    w = each.next;
  }
  std::vector<area_place> by_number = places;
  if (!sort_by_number(by_number)) return false;
  snapshots_ = std::move(dates);
  offsets_ = std::move(by_number);
  order_ = std::move(order);
  return true;
}

bool history_reader::sort_by_number(std::vector<area_place>& places) {
  std::sort(places.begin(), places.end(), [](const area_place& a, const area_place& b) { return a.number < b.number; });
  return std::adjacent_find(places.begin(), places.end(), [](const area_place& a, const area_place& b) {
           return a.number == b.number;
         }) == places.end();
}

history_damage history_reader::full_check() {
  snapshots_.clear();
  offsets_.clear();
  order_.clear();
  history_byte_source& in = *source_;
  try {
    if (!in.seek(0)) broken(history_damage::unreadable);
    const int first = in.get();
    if (first < 0) return in.file->failed() ? history_damage::unreadable : history_damage::none;
    // A file cut within its signature is a history cut short; any other start is no history.
    if (static_cast<char>(first) != history_signature[0]) broken(history_damage::signature);
    for (std::size_t i = 1; i < history_signature.size(); ++i) {
      const int c = in.get();
      if (c < 0) broken(in.file->failed() ? history_damage::unreadable : history_damage::truncated);
      if (static_cast<char>(c) != history_signature[i]) broken(history_damage::signature);
    }
    if (in.byte() != history_version) broken(history_damage::version);
    std::vector<calendar_date> dates = read_snapshot_dates(in);
    history_area scratch;
    std::vector<area_place> offsets;
    std::vector<std::uint16_t> order;
    for (;;) {
      const std::uint16_t number = in.u16();
      if (number == 0) break;
      const std::uint64_t begin = in.position();
      order.push_back(number);
      read_area_block<false>(in, dates.size(), number, scratch);
      offsets.push_back({number, begin, in.position()});
    }
    if (in.get() >= 0) broken(history_damage::malformed);
    if (in.file->failed()) broken(history_damage::unreadable);
    if (!sort_by_number(offsets)) broken(history_damage::out_of_order);
    snapshots_ = std::move(dates);
    offsets_ = std::move(offsets);
    order_ = std::move(order);
  } catch (const history_broken& damage) {
    return damage.damage;
  }
  return history_damage::none;
}

const history_reader::area_place* history_reader::place_of(std::uint16_t number) const {
  const auto at = std::lower_bound(offsets_.begin(), offsets_.end(), number,
                                   [](const area_place& place, std::uint16_t n) { return place.number < n; });
  if (at == offsets_.end() || at->number != number) return nullptr;
  return &*at;
}

std::optional<history_area> history_reader::read_area(std::uint16_t number) {
  std::optional<std::vector<char>> block = read_area_block_bytes(number);
  if (!block) return std::nullopt;
  return decode_area(number, std::move(*block));
}

std::optional<std::vector<char>> history_reader::read_area_block_bytes(std::uint16_t number) {
  const area_place* const place = place_of(number);
  if (!place) return std::nullopt;
  const auto size = static_cast<std::size_t>(place->end - place->begin);
  // Room past the bytes for the rows' decoding, which reads a few bytes ahead.
  std::vector<char> block(size + read_slack);
  if (!read_bytes(place->begin, block.data(), size)) return std::nullopt;
  return block;
}

bool history_reader::read_bytes(std::uint64_t offset, char* bytes, std::size_t size) {
  if (!source_->seek(offset)) return false;
  history_byte_source& in = *source_;
  for (std::size_t done = 0; done < size;) {
    history_byte_source::window window = in.open_window(std::min(size - done, read_size));
    const std::size_t part = std::min<std::size_t>(size - done, static_cast<std::size_t>(window.end - window.at));
    if (part == 0) return false;
    std::memcpy(bytes + done, window.at, part);
    window.at += part;
    in.close_window(window);
    done += part;
  }
  return true;
}

std::optional<history_area> history_reader::decode_area(std::uint16_t number, std::vector<char> block) const {
  if (!place_of(number) || block.size() < read_slack) return std::nullopt;
  const std::size_t size = block.size() - read_slack;
  history_byte_source in(std::move(block), size);
  history_area area;
  try {
    read_area_block<true>(in, snapshots_.size(), number, area);
  } catch (const history_broken&) {
    return std::nullopt;
  }
  // The block is the area's, whole, as it was when checked.
  if (in.position() != size) return std::nullopt;
  return area;
}

namespace {

// An area's number, its mask and its number of files.
constexpr std::size_t area_head_limit = 2 + mask_bytes_of(history_snapshot_limit) + size_varint_bytes;

// The bytes the two names share from their start.
std::size_t shared_bytes(const history_name& a, const history_name& b) {
  std::size_t shared = 0;
  if (const std::uint64_t head = a.head() ^ b.head()) {
    shared = static_cast<std::size_t>(std::countl_zero(head)) / 8;
  } else {
    const std::uint32_t tail = a.tail() ^ b.tail();
    shared = tail ? 8 + static_cast<std::size_t>(std::countl_zero(tail)) / 8 : history_name_room;
  }
  // Bytes past the end of a name are zero, and a name holds no zero byte.
  return std::min({shared, static_cast<std::size_t>(a.size), static_cast<std::size_t>(b.size)});
}

// Whether the differences of the first `count` of the eight counts at `at` from the one before
// each take one byte, zigzagged; and if so those bytes, first lowest, in `bytes` (those past
// `count` of no use). In 16-bit lanes, which wrap: a difference that wraps into -64 to 63 is one
// of 65,472 or more, which only a count of 65,280 or more can make, so that where one may stand
// (two side by side together have a top byte of all ones) the answer is no, and the caller takes
// the counts one by one.
bool one_byte_differences(const std::uint16_t* at, std::size_t count, std::uint64_t& bytes) {
  using count_lanes = std::uint16_t __attribute__((vector_size(16)));
  using byte_lanes = std::uint8_t __attribute__((vector_size(8)));
  count_lanes now, before;
  std::memcpy(&now, at, sizeof now);
  std::memcpy(&before, at - 1, sizeof before);
  const count_lanes difference = now - before;
  // Each lane's zigzag: its bits moved up one, all of them flipped where it is below zero.
  const count_lanes zigzagged = (difference << 1) ^ (count_lanes{} - (difference >> 15));
  const count_lanes large = (zigzagged > 0x7F) | ((now | before) >= 0xFF00);
  const byte_lanes flags = __builtin_convertvector(large, byte_lanes);
  std::uint64_t any;
  std::memcpy(&any, &flags, 8);
  if (first_bytes(any, count) != 0) return false;
  const byte_lanes small = __builtin_convertvector(zigzagged, byte_lanes);
  std::memcpy(&bytes, &small, 8);
  return true;
}

}  // namespace

history_writer::history_writer(output_file& output, const std::vector<calendar_date>& snapshots)
    : output_(output), snapshot_count_(snapshots.size()), buffer_(write_size) {
  std::string head(history_signature);
  put_u8(head, history_version);
  put_u16(head, static_cast<unsigned>(snapshots.size()));
  for (const calendar_date& date : snapshots) {
    put_u16(head, date.year);
    put_u8(head, date.month);
    put_u8(head, date.day);
  }
  append(head);
}

void history_writer::append(std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t part = std::min(bytes.size() - done, buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data() + done, part);
    used_ += part;
    done += part;
    if (used_ == buffer_.size()) flush();
  }
}

void history_writer::write_area(const history_area& area) {
  const std::size_t size = encode_area(area, encoded_);
  append(std::string_view(encoded_.data(), size));
}

std::size_t history_writer::encode_area(const history_area& area, std::vector<char>& room) const {
  const std::size_t held = area.held.size();
  // The most the area takes: its number, mask and count, and each row at its longest; and the
  // bytes past it that the last row's name and counts may write over, sixteen and eight at a time.
  const std::size_t most = area_head_limit + area.names.size() * (2 + history_name_room + 3 * held) + 8;
  if (room.size() < most) room.resize(most);
  char* out = room.data();
  *out++ = static_cast<char>(area.number & 0xFF);
  *out++ = static_cast<char>(area.number >> 8);
  const std::size_t mask_bytes = mask_bytes_of(snapshot_count_);
  std::fill_n(out, mask_bytes, '\0');
  for (const std::uint16_t snapshot : area.held) out[snapshot / 8] = static_cast<char>(out[snapshot / 8] | 1 << snapshot % 8);
  out = put_varint(out + mask_bytes, static_cast<std::uint32_t>(area.names.size()));
  const history_name* previous = nullptr;
  for (std::size_t row = 0; row < area.names.size(); ++row) {
    const history_name& name = area.names[row];
    const std::size_t shared = previous ? shared_bytes(*previous, name) : 0;
    *out++ = static_cast<char>(shared);
    *out++ = static_cast<char>(name.size - shared);
    // The name's bytes from the shared ones on, sixteen written at once: the row's room, and the
    // eight bytes past the last row, have them, and the rest of the row writes over those past
    // the name.
    std::uint64_t name_low, name_high = 0;
    std::memcpy(&name_low, name.bytes.data(), 8);
    std::memcpy(&name_high, name.bytes.data() + 8, history_name_room - 8);
    std::uint64_t own[2];
    name_from(name_low, name_high, shared, own[0], own[1]);
    std::memcpy(out, own, sizeof own);
    out += name.size - shared;
    const std::uint16_t* const counts = area.counts.data() + row * held;
    // The first count stands whole, most often in two bytes or three; the differences after it
    // take one byte each, eight at a time while they do.
    std::int32_t before = held > 0 ? counts[0] : 0;
    if (held > 0) out = put_varint(out, zigzag(before));
    std::size_t h = 1;
    while (h < held) {
      const std::size_t n = std::min<std::size_t>(held - h, 8);
      // Where the eight counts from here on lie in the area, their differences are found side by
      // side.
      if (row * held + h + 8 <= area.counts.size()) {
        std::uint64_t word;
        if (!one_byte_differences(counts + h, n, word)) break;
        std::memcpy(out, &word, 8);
        out += n;
        h += n;
        before = counts[h - 1];
        continue;
      }
      std::uint64_t word = 0;
      std::uint32_t large = 0;
      std::int32_t last = before;
      for (std::size_t b = 0; b < n; ++b) {
        const std::int32_t count = counts[h + b];
        const std::uint32_t difference = zigzag(count - last);
        large |= difference;
        word |= static_cast<std::uint64_t>(difference) << 8 * b;
        last = count;
      }
      if (large >= 0x80) break;
      // All eight bytes are written, the row's room has them, and the next bytes write over those
      // past the counts.
      std::memcpy(out, &word, 8);
      out += n;
      h += n;
      before = last;
    }
    for (; h < held; ++h) {
      const std::int32_t count = counts[h];
      const std::uint32_t difference = zigzag(count - before);
      // Most differences take one byte.
      if (difference < 0x80) {
        *out++ = static_cast<char>(difference);
      } else {
        out = put_varint(out, difference);
      }
      before = count;
    }
    previous = &name;
  }
  return static_cast<std::size_t>(out - room.data());
}

void history_writer::write_encoded(const std::vector<char>& bytes) { append(std::string_view(bytes.data(), bytes.size())); }

bool history_writer::finish() {
  std::string end;
  put_u16(end, 0);
  append(end);
  flush();
  return !failed_;
}

void history_writer::flush() {
  if (!failed_ && used_ > 0 && !output_.write(std::string_view(buffer_.data(), used_))) failed_ = true;
  used_ = 0;
}

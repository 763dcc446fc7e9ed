#include "history/history_file.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_path.h"

namespace {

constexpr std::size_t read_size = 64 * 1024;
constexpr std::size_t write_size = 64 * 1024;
constexpr unsigned count_varint_bytes = 3;  // a difference of counts needs 17 bits zigzagged
constexpr unsigned size_varint_bytes = 5;

// Damage met while decoding; caught by the reader's two entries alone.
struct history_broken {
  history_damage damage;
};

[[noreturn]] void broken(history_damage damage) { throw history_broken{damage}; }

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

namespace {

constexpr std::uint64_t each_byte(std::uint8_t value) { return 0x0101010101010101ull * value; }
constexpr std::uint64_t high_bits = each_byte(0x80), low_bits = each_byte(0x7F);

// The high bit of each zero byte of `word`.
std::uint64_t zero_bytes(std::uint64_t word) { return ~(((word & low_bits) + low_bits) | word) & high_bits; }
// Each byte a-z of `word` as A-Z, eight at a time.
std::uint64_t folded_letters(std::uint64_t word) {
  const std::uint64_t seven = word & low_bits;
  const std::uint64_t lower = (seven + each_byte(0x80 - 'a')) & ~(seven + each_byte(0x80 - 'z' - 1)) & ~word & high_bits;
  return word ^ (lower >> 2);
}
// The bytes of `word` below byte `count`.
std::uint64_t first_bytes(std::uint64_t word, std::size_t count) {
  return count >= 8 ? word : word & ((std::uint64_t{1} << (8 * count)) - 1);
}

}  // namespace

history_name fold_history_name(std::string_view name) {
  const std::size_t room = std::min(name.size(), history_name_room);
  char bytes[history_name_room] = {};
  std::copy_n(name.data(), room, bytes);
  return fold_history_name_in(bytes, room);
}

history_name fold_history_name_in(const char* bytes, std::size_t size) {
  history_name folded;
  const std::size_t room = std::min(size, history_name_room);
  if constexpr (std::endian::native != std::endian::little) {
    std::size_t length = 0;
    for (; length < room && bytes[length] != '\0'; ++length) folded.bytes[length] = fold_letter(bytes[length]);
    folded.size = static_cast<std::uint8_t>(length);
    return folded;
  }
  // Every file of every area passes here: the twelve bytes are folded and cut at their first zero
  // eight at a time.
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

// The file's bytes in order, read a piece at a time.
struct history_byte_source {
  explicit history_byte_source(std::unique_ptr<input_file> opened) : file(std::move(opened)), buffer(read_size) {}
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
    filled = file->read(buffer.data(), buffer.size());
    if (filled < buffer.size()) ended = true;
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
      while (filled < buffer.size() && !ended) {
        const std::size_t asked = buffer.size() - filled;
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


// Decodes one area block after its number into `area`, whose vectors are reused. Without
// `keep` the block is only checked: its files are read and judged but not kept.
template <bool keep>
void read_area_block(history_byte_source& in, std::size_t snapshot_count, std::uint16_t number,
                     history_area& area) {
  area.number = number;
  area.held.clear();
  area.names.clear();
  area.counts.clear();
  const std::size_t mask_bytes = (snapshot_count + 7) / 8;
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
  // Room for as many files as a damaged count would claim is never taken at once.
  if (keep) {
    area.names.reserve(std::min<std::uint32_t>(files, 1 << 16));
    area.counts.resize(std::min<std::size_t>(files, 1 << 16) * area.held.size());
  }
  history_name previous;
  // The most a row takes: its two length bytes, its name and three bytes a count.
  const std::size_t held = area.held.size();
  const std::size_t row_room = 2 + history_name_room + 3 * held;
  for (std::uint32_t f = 0; f < files; ++f) {
    history_byte_source::window row = in.open_window(row_room);
    // Where the whole row may lie in the window, no byte of it needs a look at the window's end.
    const bool whole = static_cast<std::size_t>(row.end - row.at) >= row_room;
    const std::uint8_t shared = whole ? *row.at++ : row.byte();
    const std::uint8_t rest = whole ? *row.at++ : row.byte();
    if (shared > previous.size || shared + rest == 0 || shared + rest > static_cast<int>(history_name_room))
      broken(history_damage::malformed);
    history_name name = previous;
    name.size = static_cast<std::uint8_t>(shared + rest);
    std::fill(name.bytes.begin() + shared, name.bytes.end(), '\0');
    for (std::size_t i = shared; i < name.size; ++i) {
      const std::uint8_t c = whole ? *row.at++ : row.byte();
      // No zero byte, and no letter a-z: names are kept folded.
      if (c == 0 || static_cast<unsigned>(c - 'a') < 26u) broken(history_damage::malformed);
      name.bytes[i] = static_cast<char>(c);
    }
    // The shared part is all the two names share, so that each history has one spelling.
    if (shared < previous.size && shared < name.size && name.bytes[shared] == previous.bytes[shared])
      broken(history_damage::malformed);
    if (f > 0 && !(previous < name)) broken(history_damage::out_of_order);
    if (keep) area.names.push_back(name);
    previous = name;
    std::uint16_t* counts = nullptr;
    if (keep) {
      if (area.counts.size() < (f + 1) * held) area.counts.resize(std::max<std::size_t>(2 * area.counts.size(), (f + 1) * held));
      counts = area.counts.data() + f * held;
    }
    std::int32_t count = 0;
    const unsigned char* at = row.at;
    for (std::size_t h = 0; h < held; ++h) {
      // Most values of a history are small differences of counts, one byte each.
      std::uint32_t difference;
      if ((whole || at < row.end) && *at < 0x80) {
        difference = *at++;
      } else {
        row.at = at;
        difference = read_varint(row, count_varint_bytes);
        at = row.at;
      }
      count += unzigzag(difference);
      if (static_cast<std::uint32_t>(count) > 0xFFFF) broken(history_damage::malformed);
      if (keep) counts[h] = static_cast<std::uint16_t>(count);
    }
    row.at = at;
    in.close_window(row);
  }
  if (keep) area.counts.resize(static_cast<std::size_t>(files) * held);
}

}  // namespace

history_reader::history_reader(std::unique_ptr<input_file> file) : source_(new history_byte_source(std::move(file))) {}

history_reader::~history_reader() = default;

history_damage history_reader::check() {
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
    history_area scratch;
    std::vector<std::pair<std::uint16_t, std::uint64_t>> offsets;
    std::vector<std::uint16_t> order;
    for (;;) {
      const std::uint16_t number = in.u16();
      if (number == 0) break;
      offsets.emplace_back(number, in.position());
      order.push_back(number);
      read_area_block<false>(in, dates.size(), number, scratch);
    }
    if (in.get() >= 0) broken(history_damage::malformed);
    if (in.file->failed()) broken(history_damage::unreadable);
    std::sort(offsets.begin(), offsets.end());
    for (std::size_t i = 1; i < offsets.size(); ++i)
      if (offsets[i].first == offsets[i - 1].first) broken(history_damage::out_of_order);
    snapshots_ = std::move(dates);
    offsets_ = std::move(offsets);
    order_ = std::move(order);
  } catch (const history_broken& damage) {
    return damage.damage;
  }
  return history_damage::none;
}

std::optional<std::uint64_t> history_reader::offset_of(std::uint16_t number) const {
  const auto at = std::lower_bound(offsets_.begin(), offsets_.end(), std::pair<std::uint16_t, std::uint64_t>(number, 0));
  if (at == offsets_.end() || at->first != number) return std::nullopt;
  return at->second;
}

std::optional<history_area> history_reader::read_area(std::uint16_t number) {
  const std::optional<std::uint64_t> offset = offset_of(number);
  if (!offset) return std::nullopt;
  history_area area;
  try {
    if (!source_->seek(*offset)) return std::nullopt;
    read_area_block<true>(*source_, snapshots_.size(), number, area);
  } catch (const history_broken&) {
    return std::nullopt;
  }
  return area;
}

namespace {

// The most one row of an area takes: its two length bytes, its name, three bytes a count.
constexpr std::size_t row_limit = 2 + history_name_room + 3 * history_snapshot_limit;
// An area's number, its mask and its number of files.
constexpr std::size_t area_head_limit = 2 + (history_snapshot_limit + 7) / 8 + size_varint_bytes;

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

}  // namespace

history_writer::history_writer(output_file& output, const std::vector<calendar_date>& snapshots)
    : output_(output), snapshot_count_(snapshots.size()), buffer_(write_size + row_limit + area_head_limit) {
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
  if (used_ >= write_size) flush();
  char* out = buffer_.data() + used_;
  *out++ = static_cast<char>(area.number & 0xFF);
  *out++ = static_cast<char>(area.number >> 8);
  const std::size_t mask_bytes = (snapshot_count_ + 7) / 8;
  std::fill_n(out, mask_bytes, '\0');
  for (const std::uint16_t snapshot : area.held) out[snapshot / 8] = static_cast<char>(out[snapshot / 8] | 1 << snapshot % 8);
  out = put_varint(out + mask_bytes, static_cast<std::uint32_t>(area.names.size()));
  used_ = static_cast<std::size_t>(out - buffer_.data());
  const std::size_t held = area.held.size();
  const history_name* previous = nullptr;
  for (std::size_t row = 0; row < area.names.size(); ++row) {
    if (used_ >= write_size) flush();
    out = buffer_.data() + used_;
    const history_name& name = area.names[row];
    const std::size_t shared = previous ? shared_bytes(*previous, name) : 0;
    *out++ = static_cast<char>(shared);
    *out++ = static_cast<char>(name.size - shared);
    // All twelve bytes are copied, the row's room has them, and the next row writes over the rest.
    std::memcpy(out, name.bytes.data() + shared, history_name_room - shared);
    out += name.size - shared;
    const std::uint16_t* const counts = area.counts.data() + row * held;
    std::int32_t before = 0;
    for (std::size_t h = 0; h < held; ++h) {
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
    used_ = static_cast<std::size_t>(out - buffer_.data());
    previous = &name;
  }
}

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

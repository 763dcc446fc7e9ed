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
  return (value & 1) ? -static_cast<std::int32_t>((value + 1) / 2) : static_cast<std::int32_t>(value / 2);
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
void put_varint(std::string& out, std::uint32_t value) {
  char bytes[5];
  out.append(bytes, static_cast<std::size_t>(put_varint(bytes, value) - bytes));
}

}  // namespace

history_name fold_history_name(std::string_view name) {
  history_name folded;
  const std::size_t room = std::min(name.size(), history_name_room);
  std::size_t size = 0;
  for (; size < room && name[size] != '\0'; ++size) folded.bytes[size] = fold_letter(name[size]);
  folded.size = static_cast<std::uint8_t>(size);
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
    history_damage short_by;  // what it means to need a byte past the end
    std::uint8_t byte() {
      if (at == end) broken(short_by);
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
    return {base + next, base + filled, file->failed() ? history_damage::unreadable : history_damage::truncated};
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
    area.counts.reserve(std::min<std::size_t>(files, 1 << 16) * area.held.size());
  }
  history_name previous;
  // The most a row takes: its two length bytes, its name and three bytes a count.
  const std::size_t row_room = 2 + history_name_room + 3 * area.held.size();
  for (std::uint32_t f = 0; f < files; ++f) {
    history_byte_source::window row = in.open_window(row_room);
    const std::uint8_t shared = row.byte();
    const std::uint8_t rest = row.byte();
    if (shared > previous.size || shared + rest == 0 || shared + rest > static_cast<int>(history_name_room))
      broken(history_damage::malformed);
    history_name name = previous;
    name.size = static_cast<std::uint8_t>(shared + rest);
    std::fill(name.bytes.begin() + shared, name.bytes.end(), '\0');
    for (std::size_t i = shared; i < name.size; ++i) {
      const char c = static_cast<char>(row.byte());
      if (c == '\0' || fold_letter(c) != c) broken(history_damage::malformed);
      name.bytes[i] = c;
    }
    // The shared part is all the two names share, so that each history has one spelling.
    if (shared < previous.size && shared < name.size && name.bytes[shared] == previous.bytes[shared])
      broken(history_damage::malformed);
    if (f > 0 && !(previous < name)) broken(history_damage::out_of_order);
    if (keep) area.names.push_back(name);
    previous = name;
    std::int32_t count = 0;
    for (std::size_t h = 0; h < area.held.size(); ++h) {
      // Most values of a history are small differences of counts, one byte each.
      const std::uint32_t difference =
          row.at < row.end && *row.at < 0x80 ? *row.at++ : read_varint(row, count_varint_bytes);
      count += unzigzag(difference);
      if (count < 0 || count > 0xFFFF) broken(history_damage::malformed);
      if (keep) area.counts.push_back(static_cast<std::uint16_t>(count));
    }
    in.close_window(row);
  }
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

history_writer::history_writer(output_file& output, const std::vector<calendar_date>& snapshots)
    : output_(output), snapshot_count_(snapshots.size()) {
  buffer_.reserve(write_size + 1024);
  buffer_ += history_signature;
  put_u8(buffer_, history_version);
  put_u16(buffer_, static_cast<unsigned>(snapshots.size()));
  for (const calendar_date& date : snapshots) {
    put_u16(buffer_, date.year);
    put_u8(buffer_, date.month);
    put_u8(buffer_, date.day);
  }
}

void history_writer::write_area(const history_area& area) {
  put_u16(buffer_, area.number);
  std::string mask((snapshot_count_ + 7) / 8, '\0');
  for (const std::uint16_t snapshot : area.held) mask[snapshot / 8] = static_cast<char>(mask[snapshot / 8] | 1 << snapshot % 8);
  buffer_ += mask;
  put_varint(buffer_, static_cast<std::uint32_t>(area.names.size()));
  const history_name* previous = nullptr;
  for (std::size_t row = 0; row < area.names.size(); ++row) {
    const history_name& name = area.names[row];
    std::size_t shared = 0;
    if (previous) {
      while (shared < previous->size && shared < name.size && previous->bytes[shared] == name.bytes[shared]) ++shared;
    }
    char row_bytes[2 + history_name_room + 3 * history_snapshot_limit];
    char* out = row_bytes;
    *out++ = static_cast<char>(shared);
    *out++ = static_cast<char>(name.size - shared);
    out = std::copy(name.bytes.data() + shared, name.bytes.data() + name.size, out);
    std::int32_t before = 0;
    for (std::size_t h = 0; h < area.held.size(); ++h) {
      const std::int32_t count = area.count_at(row, h);
      out = put_varint(out, zigzag(count - before));
      before = count;
    }
    buffer_.append(row_bytes, static_cast<std::size_t>(out - row_bytes));
    previous = &name;
    if (buffer_.size() >= write_size) flush();
  }
  if (buffer_.size() >= write_size) flush();
}

bool history_writer::finish() {
  put_u16(buffer_, 0);
  flush();
  return !failed_;
}

void history_writer::flush() {
  if (!failed_ && !buffer_.empty() && !output_.write(buffer_)) failed_ = true;
  buffer_.clear();
}

#include "tools/sample_board.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "bulletin/bulletin_colors.h"
#include "callers/user_record.h"
#include "history/history_update.h"
#include "platform/cp437.h"
#include "platform/fake_host.h"

namespace {

std::optional<long long> whole_number(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The first word of text and what follows the blanks after it.
std::pair<std::string_view, std::string_view> split_word(std::string_view text) {
  const std::size_t end = std::min(text.find(' '), text.size());
  std::string_view rest = text.substr(end);
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  return {text.substr(0, end), rest};
}

// A DOS file name: one to eight characters, and optionally a dot and one to three more, none of
// them a blank, a dot or a wildcard.
bool is_dos_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (const std::string_view part : {base, extension}) {
    for (const char c : part) {
      if (c <= ' ' || c == '.' || c == '*' || c == '?' || static_cast<unsigned char>(c) >= 0x80) return false;
    }
  }
  return true;
}

}  // namespace

sample_reading read_sample_board(std::string_view description) {
  sample_reading reading;
  sample_board& board = reading.board;
  int line_number = 0;
  bool in_description = false;  // the current file has description lines already
  bool in_art = false;          // the ": " lines belong to art
  while (!description.empty() && reading.error.empty()) {
    const std::size_t end = std::min(description.find('\n'), description.size());
    std::string_view line = description.substr(0, end);
    description.remove_prefix(std::min(end + 1, description.size()));
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto fail = [&](const std::string& what) {
      reading.error_line = line_number;
      reading.error = what;
    };

    if (line.starts_with(":")) {
      if (board.files.empty() && !in_art) {
        fail("a description line before any file");
        continue;
      }
      if (line.size() > 1 && line[1] != ' ') {
        fail("a description line starts with \": \"");
        continue;
      }
      const std::optional<std::string> text = cp437_from_utf8(line.substr(std::min<std::size_t>(2, line.size())), true);
      if (!text) {
        fail("a character that code page 437 does not have");
        continue;
      }
      if (in_art) {
        board.art.back().text += *text + "\r\n";
        continue;
      }
      std::string& kept = board.files.back().description;
      if (in_description) kept += "\r\n";
      kept += *text;
      in_description = true;
      continue;
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with("#")) continue;

    const auto [keyword, rest] = split_word(line);
    if (keyword == "board") {
      const std::optional<std::string> name = cp437_from_utf8(rest, true);
      if (!name || name->empty() || name->size() > 30) {
        fail("the board name must be 1 to 30 code page 437 characters");
        continue;
      }
      board.board_name = *name;
    } else if (keyword == "area") {
      const auto [number_text, after_number] = split_word(rest);
      const auto [security_text, name_text] = split_word(after_number);
      const std::optional<long long> number = whole_number(number_text);
      const std::optional<long long> security = whole_number(security_text);
      const std::optional<std::string> name = cp437_from_utf8(name_text, true);
      if (!number || *number < 1 || *number > 9999) fail("an area number from 1 to 9999");
      else if (!security || *security < 0 || *security > 65535) fail("a list security from 0 to 65535");
      else if (!name || name->empty() || name->size() > 40) fail("an area name of 1 to 40 code page 437 characters");
      else if (std::any_of(board.areas.begin(), board.areas.end(), [&](const sample_area& a) { return a.number == *number; }))
        fail("area " + std::to_string(*number) + " is described twice");
      else board.areas.push_back({static_cast<int>(*number), static_cast<std::uint16_t>(*security), *name});
    } else if (keyword == "file") {
      const auto [name, count_text] = split_word(rest);
      const std::optional<long long> downloads = whole_number(count_text);
      if (board.areas.empty()) fail("a file before any area");
      else if (!is_dos_name(name)) fail("\"" + std::string(name) + "\" is no DOS file name (8.3)");
      else if (!downloads || *downloads < 0 || *downloads > 65535) fail("a download count from 0 to 65535");
      else {
        board.files.push_back({board.areas.back().number, std::string(name), static_cast<std::uint16_t>(*downloads), {}, {}, {}, {}, false, {}});
        in_description = false;
        in_art = false;
      }
    } else if (keyword == "dates") {
      const auto [name, after_name] = split_word(rest);
      const auto [uploaded_text, downloaded_text] = split_word(after_name);
      // -1 for "-", nothing for a fault.
      const auto days = [](std::string_view text) -> std::optional<int> {
        if (text == "-") return -1;
        const std::optional<long long> value = whole_number(text);
        if (!value || *value < 0 || *value > 9999) return std::nullopt;
        return static_cast<int>(*value);
      };
      const std::optional<int> uploaded = days(uploaded_text);
      const std::optional<int> downloaded = days(downloaded_text);
      const std::string_view dated_name = name;  // clang 14 cannot capture a structured binding
      const auto file = std::find_if(board.files.begin(), board.files.end(),
                                     [&](const sample_file& f) { return f.name == dated_name; });
      const auto known = [](int value) { return value < 0 ? std::nullopt : std::optional<int>(value); };
      if (file == board.files.end()) fail("\"" + std::string(name) + "\" is no file described above");
      else if (!uploaded || !downloaded) fail("dates in days from 0 to 9999, or \"-\"");
      else if (file->dated) fail(std::string(name) + " is dated twice");
      else {
        file->uploaded_days_ago = known(*uploaded);
        file->downloaded_days_ago = known(*downloaded);
        file->dated = true;
      }
      in_art = false;
    } else if (keyword == "art") {
      const auto [name, color_text] = split_word(rest);
      const std::optional<long long> color = whole_number(color_text);
      if (name.empty() || name.size() > 8 || !is_dos_name(name) || name.find('.') != std::string_view::npos)
        fail("an art name of 1 to 8 characters, without extension");
      else if (!color || *color < 0 || *color > 15) fail("an art colour from 0 to 15");
      else {
        board.art.push_back({std::string(name), static_cast<int>(*color), {}});
        in_art = true;
      }
    } else if (keyword == "uploads") {
      const auto [names, caller_text] = split_word(rest);
      const std::optional<std::string> caller = cp437_from_utf8(caller_text);
      if (!caller || caller->empty() || caller->size() > 35) {
        fail("a caller's name of 1 to 35 code page 437 characters");
        continue;
      }
      std::string_view left = names;
      while (reading.error.empty()) {
        const std::size_t comma = std::min(left.find(','), left.size());
        const std::string_view name = left.substr(0, comma);
        bool found = false;
        for (sample_file& f : board.files) {
          if (f.name != name) continue;
          f.uploader = *caller;
          found = true;
        }
        if (!found) fail("no file \"" + std::string(name) + "\" above this line");
        if (comma == left.size()) break;
        left.remove_prefix(comma + 1);
      }
    } else if (keyword == "later") {
      const auto [name, count_text] = split_word(rest);
      const std::optional<long long> downloads = whole_number(count_text);
      const auto file = std::find_if(board.files.begin(), board.files.end(),
                                     [&, name = name](const sample_file& f) { return f.name == name; });
      if (file == board.files.end()) fail("\"" + std::string(name) + "\" is no file described above");
      else if (file->week_later) fail(std::string(name) + " has a later count already");
      else if (!downloads || *downloads < 0 || *downloads > 65535) fail("a download count from 0 to 65535");
      else file->week_later = static_cast<std::uint16_t>(*downloads);
      in_art = false;
    } else if (keyword == "caller") {
      std::string_view left = rest;
      const auto [flags, after_flags] = split_word(left);
      left = after_flags;
      std::array<std::optional<long long>, 6> counts;
      for (std::optional<long long>& count : counts) {
        const auto [count_text, after_count] = split_word(left);
        count = whole_number(count_text);
        left = after_count;
      }
      const std::optional<std::string> name = cp437_from_utf8(left);
      board_caller entry;
      for (const char flag : flags == "-" ? std::string_view() : flags) {
        if (flag == 'D') entry.attribute |= user_deleted;
        else if (flag == 'H') entry.attribute2 |= user_hidden;
        else if (flag == 'G') entry.attribute2 |= user_guest;
        else fail("caller flags \"-\" or of D, H and G");
      }
      const bool counted = std::all_of(counts.begin(), counts.end(), [](const std::optional<long long>& c) {
        return c && *c >= 0 && *c <= 4294967295LL;
      });
      if (!reading.error.empty()) continue;
      if (flags.empty() || !counted || *counts[5] > 65535)
        fail("a caller's six counts (from 0 to 4294967295, messages to 65535)");
      else if (!name || name->empty() || name->size() > 35) fail("a caller's name of 1 to 35 code page 437 characters");
      else {
        entry.name = *name;
        entry.downloads = static_cast<std::uint32_t>(*counts[0]);
        entry.download_kb = static_cast<std::uint32_t>(*counts[1]);
        entry.uploads = static_cast<std::uint32_t>(*counts[2]);
        entry.upload_kb = static_cast<std::uint32_t>(*counts[3]);
        entry.calls = static_cast<std::uint32_t>(*counts[4]);
        entry.messages = static_cast<std::uint16_t>(*counts[5]);
        board.callers.push_back(entry);
      }
      in_art = false;
    } else if (keyword == "handle") {
      const std::optional<std::string> handle = cp437_from_utf8(rest);
      if (board.callers.empty()) fail("a handle before any caller");
      else if (!handle || handle->empty() || handle->size() > 35) fail("a handle of 1 to 35 code page 437 characters");
      else board.callers.back().handle = *handle;
      in_art = false;
    } else {
      fail("\"" + std::string(keyword) + "\" is none of board, area, file, uploads, dates, art, later, caller, handle or \":\"");
    }
  }
  return reading;
}

namespace {

std::uint32_t stamp_days_before(const std::optional<int>& days, const calendar_date& today, int hour) {
  if (!days) return 0;
  const calendar_date date = day_number_to_date(date_to_day_number(today) - *days);
  return dos_date_stamp(date.year, date.month, date.day, hour, 17);
}

}  // namespace

board_builder sample_board_builder(const sample_board& board, const calendar_date& today, bool week_later) {
  board_builder builder;
  builder.board_name(board.board_name);
  for (const sample_area& area : board.areas) {
    builder.area(area.number, area.name, area.list_security);
    builder.empty_area_files(area.number);
  }
  for (const sample_file& file : board.files) {
    const std::uint16_t downloads = week_later ? file.week_later.value_or(file.downloads) : file.downloads;
    builder.file(file.area, file.name, downloads, file.description)
        .file_dates(stamp_days_before(file.uploaded_days_ago, today, 21),
                    stamp_days_before(file.downloaded_days_ago, today, 8));
    if (!file.uploader.empty()) builder.uploader(file.uploader);
  }
  for (const board_caller& caller : board.callers) builder.caller(caller);
  for (const sample_art& art : board.art) {
    // As an art editor saves it: the end-of-file mark after the text.
    const ansi_color color = ansi_from_attribute(art.color);
    const std::string ansi_code =
        "\x1B[" + std::to_string(color.intensity) + ";" + std::to_string(color.foreground) + "m";
    builder.extra_file(builder.out_directory() + art.name + ".ASC", art.text + "\x1A");
    builder.extra_file(builder.out_directory() + art.name + ".ANS", ansi_code + art.text + "\x1A");
    builder.extra_file(builder.out_directory() + art.name + ".AVT",
                       "\x16\x01" + std::string(1, static_cast<char>(art.color)) + art.text + "\x1A");
  }
  return builder;
}

std::string sample_history(const sample_board& board, const calendar_date& day) {
  const std::string path = "C:\\RA\\HITBO.HIS";
  fake_files files;
  files.add_directory("C:\\RA");
  fake_clock clock;  // nothing is held open here: it never waits
  history_update update(files, path, "C:\\RA\\$HITBO$.HIS", day, 7);
  for (const sample_area& area : board.areas) {
    update.begin_area(static_cast<std::uint16_t>(area.number));
    for (const sample_file& file : board.files)
      if (file.area == area.number) update.add_file(file.name, file.downloads);
    update.end_area();
  }
  if (!update.put_in_place(clock)) throw std::logic_error("the sample history could not be written");
  return files.contents(path);
}

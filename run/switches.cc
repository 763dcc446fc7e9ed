#include "run/switches.h"

#include <algorithm>
#include <optional>

#include "callers/caller_lists.h"
#include "common/text_file.h"
#include "history/rising_window.h"
#include "lock/directory_locks.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "ranking/rank_table.h"
#include "run/fatal_exit.h"
#include "run/run_context.h"
#include "run/switch_values.h"
#include "run/web_steps.h"

namespace {

bool starts_folded(std::string_view argument, std::string_view prefix) {
  return argument.size() >= prefix.size() && equal_folded(argument.substr(0, prefix.size()), prefix);
}

// Fails the step with code 17 when the value of `argument` could not be used.
void refuse_on(std::string_view argument, const value_fault& fault) {
  if (fault) refuse_switch(argument, *fault);
}

// EXCLUDE=@<file> and HIDE=@<file>: the bytes of a list file of the sysop's, from the current
// directory unless the path says otherwise, as every path on the command line.
std::string list_file_bytes(run_context& run, std::string_view argument, std::string_view path) {
  text_file_reading list = read_text_file(run.machine.files, path, std::string::npos);
  if (list.result == text_file_reading::outcome::missing) refuse_switch(argument, "the file cannot be opened");
  if (list.result != text_file_reading::outcome::read) refuse_switch(argument, "the file cannot be read");
  return std::move(list.bytes);
}

// HEADER= or FOOTER=: the art is read once the output directory is known.
art_switch art_switch_of(std::string_view argument, std::string_view name) {
  if (name.empty()) refuse_switch(argument, "no file named");
  return {std::string(argument), std::string(name)};
}

// Applies one argument; false when it matches no switch. A value that cannot be used fails the
// step with code 17.
bool apply_switch(run_context& run, std::string_view argument) {
  run_options& options = run.options;
  const auto value_after = [&](std::string_view prefix) { return argument.substr(prefix.size()); };
  if (starts_folded(argument, "out=")) {
    options.out_path = fold_case(value_after("out="));
    options.out_given = true;
  } else if (starts_folded(argument, "max=")) {
    // The table has room for rank_capacity entries and needs at least one.
    const std::int16_t wanted = low_16_bits(number_of(value_after("max=")));
    options.max_downloads = std::clamp<std::int16_t>(wanted, 1, rank_capacity);
  } else if (starts_folded(argument, "sec=")) {
    options.list_security = number_of(value_after("sec="));
  } else if (starts_folded(argument, "lang=")) {
    options.language_file = std::string(value_after("lang="));
  } else if (starts_folded(argument, "color=")) {
    const std::int16_t chosen = low_16_bits(number_of(value_after("color=")));
    options.color_template = (chosen < 1 || chosen > 3) ? 1 : chosen;
  } else if (equal_folded(argument, "noenter")) {
    options.enter_prompt = false;
  } else if (equal_folded(argument, "noascii")) {
    options.no_ascii = true;
  } else if (equal_folded(argument, "noansi")) {
    options.no_ansi = true;
  } else if (equal_folded(argument, "noavt")) {
    options.no_avatar = true;
  } else if (equal_folded(argument, "nofulldesc")) {
    options.full_descriptions = false;
  } else if (equal_folded(argument, "nomore")) {
    options.no_more = true;
  } else if (equal_folded(argument, "log")) {
    options.log_enabled = true;
  } else if (starts_folded(argument, "trim=")) {
    options.trim_requested = true;
    options.trim_days = low_16_bits(number_of(value_after("trim=")));
  } else if (starts_folded(argument, "skip=")) {
    refuse_on(argument, add_area_list(options.selection.skipped_areas, value_after("skip=")));
    options.skip_values.push_back(cp437_shown_from_utf8(value_after("skip=")));
  } else if (starts_folded(argument, "exclude=")) {
    const std::string_view value = value_after("exclude=");
    if (value.starts_with("@")) {
      add_pattern_lines(options.selection.excluded_names, list_file_bytes(run, argument, value.substr(1)));
    } else {
      refuse_on(argument, add_pattern_list(options.selection.excluded_names, value));
    }
    options.exclude_values.push_back(cp437_shown_from_utf8(value));
  } else if (starts_folded(argument, "new=")) {
    std::uint16_t days = 0;
    refuse_on(argument, read_days(value_after("new="), days));
    options.selection.uploaded_within = days;
  } else if (starts_folded(argument, "active=")) {
    std::uint16_t days = 0;
    refuse_on(argument, read_days(value_after("active="), days));
    options.selection.downloaded_within = days;
  } else if (starts_folded(argument, "title=")) {
    std::string text;
    refuse_on(argument, read_list_text(value_after("title="), text));
    options.list_title = text;
  } else if (starts_folded(argument, "notice=")) {
    std::string text;
    refuse_on(argument, read_list_text(value_after("notice="), text));
    options.list_notice = text;
  } else if (starts_folded(argument, "header=")) {
    options.header_art = art_switch_of(argument, value_after("header="));
  } else if (starts_folded(argument, "footer=")) {
    options.footer_art = art_switch_of(argument, value_after("footer="));
  } else if (equal_folded(argument, "areas")) {
    options.area_lists = true;
  } else if (equal_folded(argument, "uploaders")) {
    options.uploader_list = true;
  } else if (starts_folded(argument, "rising=")) {
    // Every value it cannot use, a number or not, has the one reason that gives its range.
    std::uint16_t days = 0;
    if (read_days(value_after("rising="), days) || days < 1 || days > rising_days_limit)
      refuse_switch(argument, "not a number of days from 1 to 365");
    options.rising_days = days;
  } else if (equal_folded(argument, "callers")) {
    options.callers.lists[static_cast<std::size_t>(caller_kind::downloads)] = true;
  } else if (starts_folded(argument, "callers=")) {
    const std::optional<caller_kind> kind = caller_kind_named(value_after("callers="));
    if (!kind) refuse_switch(argument, "not one of DL, DLK, UL, ULK, CALLS and MSGS");
    options.callers.lists[static_cast<std::size_t>(*kind)] = true;
  } else if (starts_folded(argument, "hide=")) {
    const std::string_view value = value_after("hide=");
    std::vector<std::string>& names = options.callers.hidden_names;
    if (value.starts_with("@")) {
      if (value.size() == 1) refuse_switch(argument, "no file named");
      refuse_on(argument, add_name_lines(names, list_file_bytes(run, argument, value.substr(1))));
    } else {
      refuse_on(argument, add_name_list(names, value));
    }
    options.hide_values.push_back(cp437_shown_from_utf8(value));
  } else if (starts_folded(argument, "web=")) {
    options.web_path = web_directory_of(run.machine.files, argument, value_after("web="));
  } else if (starts_folded(argument, "wait=")) {
    refuse_on(argument, read_seconds(value_after("wait="), wait_seconds_limit, options.wait_seconds));
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::int32_t number_of(std::string_view value) {
  std::size_t at = 0;
  while (at < value.size() && (value[at] == ' ' || (value[at] >= '\t' && value[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < value.size() && (value[at] == '+' || value[at] == '-')) negative = value[at++] == '-';
  std::uint32_t number = 0;  // wraps as a 32-bit register does
  for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
    number = number * 10u + static_cast<std::uint32_t>(value[at] - '0');
  if (negative) number = 0u - number;
  return static_cast<std::int32_t>(number);
}

std::int16_t low_16_bits(std::int32_t number) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(number) & 0xFFFFu));
}

void parse_switches(run_context& run, const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (!apply_switch(run, argument)) fatal_exit(run, exit_code::help);
  }
}

void refuse_switch(std::string_view argument, std::string_view reason) {
  fail_step(exit_code::bad_switch_value, cp437_shown_from_utf8(argument) + " cannot be used: " + std::string(reason));
}

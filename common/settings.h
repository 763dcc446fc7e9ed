#pragma once
// The settings the whole run shares: the program's own constants, the switches, and what the
// board's files say.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/caller_selection.h"
#include "common/file_selection.h"

// The version stands in one place, the project() line of CMakeLists.txt, which the build hands
// over as HITBO_VERSION.
inline constexpr std::string_view program_version = HITBO_VERSION;
// The host the program was built for, as the help screen names it.
extern const std::string_view build_tag;
// The help screen's build line: "Sep 02 1994" and the toolchain that built the program.
extern const std::string_view build_date;
extern const std::string_view build_toolchain;

// "Jan" to "Dec" for months 1 to 12 (index 0 is January).
extern const std::array<std::string_view, 12> month_names;

inline constexpr int default_max_downloads = 40;
// WAIT=: how long a run waits for another run's lock.
inline constexpr int default_wait_seconds = 120;

// HEADER= or FOOTER=: the art's name, and the argument as given for a message about it.
struct art_switch {
  std::string argument;
  std::string name;
};

// The switches of one run; fixed once the command line has been read.
struct run_options {
  std::int16_t trim_days = 0;
  std::int16_t color_template = 1;
  std::int32_t list_security = 65535;
  std::int16_t max_downloads = default_max_downloads;
  bool out_given = false;
  bool no_ansi = false;
  bool no_ascii = false;
  bool no_avatar = false;
  bool log_enabled = false;
  bool no_more = false;
  bool trim_requested = false;
  bool full_descriptions = true;
  bool enter_prompt = true;
  bool area_lists = false;     // AREAS: a list of each file area read besides the main one
  bool uploader_list = false;  // UPLOADERS: the list of top uploaders besides the main one
  int rising_days = 0;         // RISING=: the list of the last 1 to 365 days' downloads; 0 without it
  int wait_seconds = default_wait_seconds;  // WAIT=: for another run's lock, 0 to 3600
  std::string out_path;       // ends in a backslash once the data paths are built
  std::string language_file;  // system_path + "ENGLISH.RAL" unless LANG= names another

  // The switches that choose and dress the lists.
  file_selection selection;                 // SKIP=, EXCLUDE=, NEW=, ACTIVE=; the scan's copy gets the day
  std::vector<std::string> skip_values;     // each SKIP= and EXCLUDE= value as given, for the settings lines
  std::vector<std::string> exclude_values;
  std::optional<std::string> list_title;    // TITLE=, code page 437
  std::optional<std::string> list_notice;   // NOTICE=
  std::optional<art_switch> header_art;     // HEADER=
  std::optional<art_switch> footer_art;     // FOOTER=

  // CALLERS= and HIDE=: the lists of callers from the user file, and whom they leave out.
  caller_selection callers;
  std::vector<std::string> hide_values;     // each HIDE= value as given, for the settings line
  std::optional<std::string> web_path;      // WEB=: the pages' directory, with its backslash
};

// What CONFIG.RA and the language file say, and the directories derived from them. Texts are
// code page 437 bytes, as the board stores them.
struct board_settings {
  std::uint16_t config_version = 0;  // high byte major, low byte minor
  std::string board_name;
  std::uint16_t prompt_color = 0;    // only its low byte is used
  std::string file_base_path;
  std::string header_path;
  std::string description_path;
  std::string header_search_pattern;
  std::string language_prompt;
  // With CALLERS=: the message base directory, where USERS.BBS lies, ending in a backslash.
  std::string message_base_path;
};

// Appends a backslash unless the text already ends in one (an empty text becomes "\").
void complete_directory(std::string& directory);

#pragma once
// What the three bulletins share: a box 79 columns wide with a title, a date row, the notice, the
// column headings and one or more rows per ranked file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

struct run_context;

// The notice row's fixed text, the same in all three bulletins.
inline constexpr std::string_view notice_text = "Counted over every file area open to callers";
static_assert(notice_text.size() == 44);

// Columns of the description cell's text, and of the box's interior.
inline constexpr int description_width = 48;
inline constexpr int interior_width = 77;

// k spaces and the text, where k = 38 - L/2 (L the text's length); the text alone when k <= 0.
std::string center_text(std::string_view text);
// That k, which may be 0 or negative for a long text.
std::int16_t center_offset(std::string_view text);
// Spaces after a centred text until the interior holds 77 characters; none when it is full.
int center_fill(std::string_view text);
// Cuts the text after its last byte above 0x20: trailing blanks and control bytes go, bytes of
// 0x80 and above stay. Returns the same text.
std::string& trim_right(std::string& text);

// 0x05 with NOMORE (the board shows the file without its pauses), else 0x04.
char display_control_byte(const run_context& run);
// "%d Most Downloaded Files on %s" with max_downloads and board_name, or the TITLE= text.
std::string title_text(const run_context& run);
// The NOTICE= text, centred as the title is; nothing for the fixed notice, which has a place of
// its own.
std::optional<std::string> custom_notice(const run_context& run);
// "This list was created Sep 2, 1994 by Hitboard 1.00" for the given day.
std::string date_line(const date_time& today);

// One row for the entry: without full descriptions, or for a description of at most 48 characters
// (whatever line breaks it holds); otherwise one row per line.
bool one_row_form(const run_context& run, std::string_view description);
// The lines of a multi-row description: cut at every LF and every CR (each ends a line and is
// dropped), each trimmed. A description ending in a line break has an empty last line.
std::vector<std::string> description_lines(std::string_view description);
// Spaces that pad a description text to 48 columns; none for a longer one.
int description_fill(std::string_view text);

// The ranked entry at table position `index`, as the rows print it.
struct bulletin_entry {
  int rank;  // position + 1
  std::string file_name;
  unsigned downloads;  // 0 to 65535, never shown negative
  std::string_view description;
};
bulletin_entry entry_at(const run_context& run, int index);

// The bytes of each bulletin file as they go on disk, built from the sorted and wrapped rank
// table and the run's settings; today's date is read from the clock once, at the start.
// HITBO.ASC is in text mode (every line ends CR LF, a CR of a description stays a lone CR).
std::string write_ascii_bulletin(const run_context& run);
// HITBO.ANS and HITBO.AVT use the colours select_bulletin_colors set.
std::string write_ansi_bulletin(const run_context& run);
std::string write_avatar_bulletin(const run_context& run);

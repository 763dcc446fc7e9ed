#pragma once
// What the three bulletins share: a box 79 columns wide with a title, a date row, the notice, the
// column headings and one or more rows per ranked file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_list.h"
#include "platform/host.h"

// The cells of a list of files: rank, file name, downloads and description.
inline constexpr std::array<int, 4> file_cell_widths = {4, 14, 6, 50};
// The widths of the list's cells: its own columns', or the files' four.
std::vector<int> cell_widths(const bulletin_list& list);
// The colour number of a cell in the list's colours.
int cell_color_number(const bulletin_list& list, cell_color color);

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
char display_control_byte(bool no_more);
// "%d Most Downloaded Files on %s" with max_downloads and board_name.
std::string title_text(int max_downloads, std::string_view board_name);
// "Dec 30, 2026": the day a list was made, as its date line gives it.
std::string list_date_text(const date_time& today);
// "This list was created Sep 2, 1994 by Hitboard 1.00" for the given day.
std::string date_line(const date_time& today);

// One row for the entry: without full descriptions, or for a description of at most 48 characters
// without a line break; otherwise the multi-row form.
bool one_row_form(const bulletin_list& list, std::string_view description);
// The lines of a multi-row description: cut at every LF and every CR (each ends a line and is
// dropped), each trimmed. A description ending in a line break has an empty last line.
std::vector<std::string> description_lines(std::string_view description);
// Spaces that pad a description text to 48 columns; none for a longer one.
int description_fill(std::string_view text);

// What the description cell holds in each of an entry's rows. In the one-row form, the
// description as it stands; in the multi-row form, each trimmed line, a line of more than 48
// characters going on in further rows 48 characters at a time. Every byte below 0x20 left in a
// text is a blank. So each text is at most 48 columns (a one-row description without full
// descriptions is at most 48 when the scan gives it), and nothing of a line is lost.
struct description_cells {
  bool one_row = true;
  std::string shown;               // the rows' texts one after another
  std::vector<std::size_t> ends;   // where each row's text ends in `shown`: one per row, never empty
  std::size_t rows() const { return ends.size(); }
  std::string_view text(std::size_t row) const {
    const std::size_t start = row == 0 ? 0 : ends[row - 1];
    return std::string_view(shown).substr(start, ends[row] - start);
  }
};
description_cells description_cells_of(const bulletin_list& list, std::string_view description);
// The description cells of each of the list's rows, in order: made once for all its encodings.
using row_cells = std::vector<description_cells>;
row_cells row_cells_of(const bulletin_list& list);

// Text from a caller's upload (a file name, a description line) as a row shows it: every byte
// below 0x20 a blank. The board acts on control bytes in the files it shows (^X runs a program,
// ^Z ends the file, ESC reaches the caller's terminal), and TAB or BS would break the box.
std::string shown_text(std::string_view text);
// The sysop's own text (the title with the board's name, the notice, the Enter prompt) as the
// bulletins hold it: byte for byte, but a 0x1A, at which the board stops showing a file, as a blank.
std::string without_end_of_file(std::string_view text);

// The rank cell " %2d ", the file name cell " %-12s " (a control byte a blank) and the download
// count cell "%5u ": 4, 14 and 6 columns for every rank, name and count from 0 to 65535.
std::string rank_cell(int rank);
// Appends each piece in turn, making no text of the pieces put together.
template <typename... Pieces>
void append_all(std::string& text, const Pieces&... pieces) {
  ((text += pieces), ...);
}
// printf's "%*d" appended: the number right-aligned in at least `width` columns.
void append_number(std::string& text, long long number, int width);
std::string name_cell(std::string_view file_name);
std::string count_cell(unsigned downloads);

// The notice row's text in the ASCII and ANSI bulletins: 17 spaces, the notice, and spaces to the
// interior's width (the fixed notice stands one column right of centre); centred as the title is
// when `centred`.
std::string notice_row(std::string_view notice, bool centred);

// How the ANSI or the AVATAR file writes a colour, a run of one character and a cell's text, and
// the rows of one file entry: what the two encodings do differently in the part of the box they
// share.
struct box_codes {
  std::string (*color)(int attribute);
  std::string (*run)(char c, int count);
  std::string (*cell_text)(std::string_view text);
  std::string (*entry_rows)(const bulletin_list& list, int rank, const bulletin_row& entry,
                            const description_cells& cells);
};
// The ANSI and AVATAR box from the rule under the notice row to the footer art: the column
// headings, the rows (each with its cells, `cells` from row_cells_of) and the bottom rule.
std::string box_body(const bulletin_list& list, bulletin_kind kind, const box_codes& codes, const row_cells& cells);

// The bytes of each bulletin file of a list as they go on disk. The ASCII file is in text mode
// (every line ends CR LF, a CR of a description stays a lone CR); the ANSI and AVATAR files use
// the list's colours.
// `cells` are the list's row_cells_of.
std::string write_ascii_bulletin(const bulletin_list& list, const row_cells& cells);
std::string write_ansi_bulletin(const bulletin_list& list, const row_cells& cells);
std::string write_avatar_bulletin(const bulletin_list& list, const row_cells& cells);
inline std::string write_ascii_bulletin(const bulletin_list& list) { return write_ascii_bulletin(list, row_cells_of(list)); }
inline std::string write_ansi_bulletin(const bulletin_list& list) { return write_ansi_bulletin(list, row_cells_of(list)); }
inline std::string write_avatar_bulletin(const bulletin_list& list) { return write_avatar_bulletin(list, row_cells_of(list)); }

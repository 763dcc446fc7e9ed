#include "callers/caller_lists.h"

#include "common/text_format.h"
#include "platform/dos_path.h"

namespace {

struct kind_texts {
  const char* name;  // on the command line
  const char* stem;
  const char* title;  // before " on " and the board's name, with %d for MAX=
  const char* count_heading;
  const char* companion_heading;
  const char* description;
};

// By caller_kind.
constexpr kind_texts texts[] = {
    {"DL", "HITDL", "%d Callers Who Downloaded Most Files on ", "Files", "KB",
     "the list of callers who downloaded most files"},
    {"DLK", "HITDLK", "%d Callers Who Downloaded Most KB on ", "KB", "Files",
     "the list of callers who downloaded most KB"},
    {"UL", "HITUL", "%d Callers Who Uploaded Most Files on ", "Files", "KB",
     "the list of callers who uploaded most files"},
    {"ULK", "HITULK", "%d Callers Who Uploaded Most KB on ", "KB", "Files", "the list of callers who uploaded most KB"},
    {"CALLS", "HITCALLS", "%d Callers Who Called Most on ", "Calls", "Messages", "the list of callers who called most"},
    {"MSGS", "HITMSGS", "%d Callers Who Wrote Most Messages on ", "Messages", "Calls",
     "the list of callers who wrote most messages"},
};
static_assert(std::size(texts) == caller_kind_count);

const kind_texts& texts_of(caller_kind kind) { return texts[static_cast<std::size_t>(kind)]; }

}  // namespace

std::optional<caller_kind> caller_kind_named(std::string_view name) {
  for (const caller_kind kind : all_caller_kinds)
    if (equal_folded(name, texts_of(kind).name)) return kind;
  return std::nullopt;
}

std::string_view caller_list_stem(caller_kind kind) { return texts_of(kind).stem; }

std::string caller_list_title(caller_kind kind, int max_rows, std::string_view board_name) {
  // Joined, not formatted: the name's bytes go in as they are.
  return format_text(texts_of(kind).title, max_rows) + std::string(board_name);
}

std::string_view caller_count_heading(caller_kind kind) { return texts_of(kind).count_heading; }
std::string_view caller_companion_heading(caller_kind kind) { return texts_of(kind).companion_heading; }
std::string_view caller_list_description(caller_kind kind) { return texts_of(kind).description; }

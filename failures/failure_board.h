#pragma once
// The board the failure tests run on: two areas with a few files, an earlier log and the
// bulletins of an earlier run, so that every file operation of a whole run happens at least once.
#include <string>
#include <vector>

#include "testing/board_builder.h"

namespace failure_board {

inline constexpr const char* config = "C:\\RA\\CONFIG.RA";
inline constexpr const char* language = "C:\\RA\\ENGLISH.RAL";
inline constexpr const char* files_ra = "C:\\RA\\FILES.RA";
inline constexpr const char* header_directory = "C:\\RA\\FILES\\HDR\\";
inline constexpr const char* header_1 = "C:\\RA\\FILES\\HDR\\FDB1.HDR";
inline constexpr const char* header_2 = "C:\\RA\\FILES\\HDR\\FDB2.HDR";
inline constexpr const char* descriptions_1 = "C:\\RA\\FILES\\TXT\\FDB1.TXT";
inline constexpr const char* descriptions_2 = "C:\\RA\\FILES\\TXT\\FDB2.TXT";
inline constexpr const char* ascii = "C:\\RA\\TXT\\HITBO.ASC";
inline constexpr const char* ansi = "C:\\RA\\TXT\\HITBO.ANS";
inline constexpr const char* avatar = "C:\\RA\\TXT\\HITBO.AVT";
inline constexpr const char* ascii_temporary = "C:\\RA\\TXT\\$HITBO$.ASC";
inline constexpr const char* ansi_temporary = "C:\\RA\\TXT\\$HITBO$.ANS";
inline constexpr const char* avatar_temporary = "C:\\RA\\TXT\\$HITBO$.AVT";
inline constexpr const char* log = "C:\\RA\\HITBO.LOG";
inline constexpr const char* log_temporary = "C:\\RA\\$HITBO$.TMP";

// Two blocks: TRIM=30 on Friday 2 September 1994 drops the first and keeps the second.
inline const std::string old_log =
    "----------  Mon  1 Aug 1994, HITBO 1.00\r\n> 00:00:00  dropped by the trim\r\n\r\n"
    "----------  Thu  1 Sep 1994, HITBO 1.00\r\n> 00:00:00  kept by the trim\r\n\r\n";
inline const std::string trimmed_log =
    "----------  Thu  1 Sep 1994, HITBO 1.00\r\n> 00:00:00  kept by the trim\r\n\r\n";

inline board_builder board() {
  return board_builder()
      .area(1, "Utilities", 10)
      .area(2, "Games", 10)
      .file(1, "ZETA.ARJ", 7, "Packs files.\r\nFast and small.")
      .file(1, "TOOLS.ZIP", 40, "Disk tools")
      .file(2, "DOOM.ZIP", 500,
            "A long description of more than forty-eight characters, so that the word wrap has work.")
      .file(2, "QUAKE.ZIP", 320, "Another game.");
}

inline const std::vector<std::string> temporaries = {ascii_temporary, ansi_temporary, avatar_temporary,
                                                     log_temporary};

}  // namespace failure_board

#pragma once
// What the fuzz entries share: where the board they lay out on the fake host keeps its files,
// and the check that turns a broken promise into a finding.
#include <string>

#include "fuzz/fuzz_entries.h"
#include "platform/fake_host.h"

namespace fuzz_board {

inline const std::string system_path = "C:\\RA\\";
inline const std::string file_base = "C:\\RA\\FILES\\";
inline const std::string header_directory = file_base + "HDR\\";
inline const std::string description_directory = file_base + "TXT\\";
inline const std::string log_path = system_path + "HITBO.LOG";
inline const std::string history_path = system_path + "HITBO.HIS";
inline const std::string temp_path = system_path + "$HITBO$.TMP";

// RA's directory and the file base's HDR\ and TXT\, there before any file of the board is.
inline void add_board_directories(fake_files& files) {
  files.add_directory(system_path);
  files.add_directory(header_directory);
  files.add_directory(description_directory);
}

inline void expect(bool promise, const char* what) {
  if (!promise) throw broken_promise(what);
}

}  // namespace fuzz_board

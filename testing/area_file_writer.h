#pragma once
// Writes one area's header file and description file into a host directory a file at a time,
// laid out exactly as board_builder lays them out, so that a board of a million files never has
// to lie in memory at once.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

class board_builder;

class area_file_writer {
 public:
  // Creates (or empties) area n's header and description files of `board` under `root`, where
  // board_builder::write_to_directory puts them; throws when they cannot be created.
  area_file_writer(const board_builder& board, const std::filesystem::path& root, int area);
  // Appends one file: its header record, and its description with a zero byte after it (written
  // as given: pass "\r\n" for DOS line ends), and the name of its uploader.
  void file(std::string_view name, std::uint16_t downloads, std::string_view description,
            std::uint8_t attributes = 0, std::string_view uploader = {});
  // Flushes and closes both files; throws when anything did not reach them.
  void close();

 private:
  std::filesystem::path header_path_, description_path_;
  std::ofstream headers_, descriptions_;
  std::uint64_t description_size_ = 0;
};

#include "testing/area_file_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "testing/board_builder.h"
#include "testing/temporary_folder.h"

namespace {

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

struct test_file {
  int area;
  std::string name;
  std::uint16_t downloads;
  std::string description;
  std::uint8_t attributes;
};

}  // namespace

// A board streamed area by area lands on the same bytes as the builder's own whole-board output.
TEST(AreaFileWriter, WritesWhatTheBuilderWrites) {
  const test_file files[] = {
      {1, "PKZ204G.EXE", 1422, "PKZIP 2.04g.\r\nThe archiver.", 0},
      {1, "EMPTY.TXT", 0, "", 0x04},
      {1, std::string(12, 'N'), 65535, std::string(999, 'x'), 0},
      {3, "readme", 7, std::string("zero\0inside", 11), 0},
  };
  board_builder whole, streamed;
  for (board_builder* board : {&whole, &streamed}) board->area(1, "Utilities", 10).area(2, "Empty", 0).area(3, "CD", 5);
  for (const test_file& f : files) whole.file(f.area, f.name, f.downloads, f.description, f.attributes);
  whole.empty_area_files(2);

  temporary_folder expected, actual;
  whole.write_to_directory(expected.path);
  streamed.write_to_directory(actual.path);
  for (int area : {1, 2, 3}) {
    area_file_writer writer(streamed, actual.path, area);
    for (const test_file& f : files) {
      if (f.area == area) writer.file(f.name, f.downloads, f.description, f.attributes);
    }
    writer.close();
  }

  for (const board_file& f : whole.files()) {
    SCOPED_TRACE(f.path);
    EXPECT_EQ(file_bytes(board_builder::host_path(expected.path, f.path)),
              file_bytes(board_builder::host_path(actual.path, f.path)));
  }
}

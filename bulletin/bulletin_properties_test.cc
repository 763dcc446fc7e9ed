// Properties every bulletin keeps over a full table of varied descriptions: the box stays 79
// columns wide, every row has its borders, and the entries appear in table order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_colors.h"
#include "bulletin/bulletin_fixture.h"
#include "bulletin/bulletin_layout.h"
#include "common/text_format.h"
#include "ranking/rank_table.h"

namespace {

enum class encoding { ascii, ansi, avatar };

// What a caller's screen shows of a file: escape sequences and attribute codes take no columns, a
// repeat code takes its count. Cut into rows at CR LF.
std::vector<std::string> screen_rows(const std::string& file, encoding kind) {
  std::string shown;
  std::size_t i = 1;  // the display-control byte
  while (i < file.size()) {
    const char c = file[i];
    if (kind == encoding::ansi && c == '\x1b') {
      i += 2;
      while (i < file.size() && !std::isalpha(static_cast<unsigned char>(file[i]))) ++i;
      ++i;
    } else if (kind == encoding::avatar && c == '\x16') {
      i += 3;
    } else if (kind == encoding::avatar && c == '\x19') {
      shown.append(static_cast<unsigned char>(file[i + 2]), file[i + 1]);
      i += 3;
    } else if (c == '\x0c' && (kind != encoding::ansi)) {
      ++i;
    } else {
      shown += c;
      ++i;
    }
  }
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = shown.find("\r\n", start)) != std::string::npos; start = end + 2)
    rows.push_back(shown.substr(start, end - start));
  rows.push_back(shown.substr(start));
  return rows;
}

// A full table: short one-row texts, texts of exactly 48, and several-line texts cut by LF, CR
// and CR LF with trailing blanks, every line at most 48 characters.
std::vector<std::string> varied_descriptions() {
  std::vector<std::string> descriptions;
  for (int i = 0; i < rank_capacity; ++i) {
    const std::string word = format_text("entry %d ", i + 1);
    std::string text;
    switch (i % 5) {
      case 0: text = std::string(static_cast<std::size_t>(i % 49), 'a'); break;
      case 1: text = std::string(48, 'b'); break;
      case 2: text = std::string(40, 'c') + word + "\n" + word + "  \t\nlast"; break;
      case 3: text = word + std::string(static_cast<std::size_t>(i), '\xb3') + "\r\n" + std::string(48, 'd') + "\n"; break;
      default: text = std::string(45 + i % 4, 'e') + "\r" + std::string(3, 'f') + "\n" + word; break;
    }
    descriptions.push_back(text);
  }
  return descriptions;
}

void check_bulletin(const std::string& file, encoding kind, const std::vector<std::string>& descriptions) {
  const std::vector<std::string> rows = screen_rows(file, kind);
  const std::string borders = kind == encoding::ascii ? "+|" : "\xda\xbf\xb3\xc6\xb5\xc3\xb4\xc0\xd9";
  const char bottom_corner = kind == encoding::ascii ? '+' : '\xc0';
  std::size_t bottom = 1;
  while (bottom < rows.size() && rows[bottom][0] != bottom_corner) ++bottom;
  ASSERT_LT(bottom, rows.size());
  for (std::size_t r = 0; r <= bottom; ++r) {
    SCOPED_TRACE(r);
    ASSERT_EQ(79u, rows[r].size()) << rows[r];
    EXPECT_NE(std::string::npos, borders.find(rows[r].front()));
    EXPECT_NE(std::string::npos, borders.find(rows[r].back()));
  }
  // Below the column rule: each entry's rows, its rank number and name on the first, one row per
  // description line.
  std::size_t r = 7;
  for (int e = 0; e < rank_capacity; ++e) {
    SCOPED_TRACE(e);
    ASSERT_LT(r, bottom);
    EXPECT_EQ(format_text(" %2d ", e + 1), rows[r].substr(1, 4));
    EXPECT_EQ(format_text(" FILE%02d.ZIP   ", e + 1), rows[r].substr(6, 14));
    std::vector<std::string> lines = description_lines(descriptions[static_cast<std::size_t>(e)]);
    if (descriptions[static_cast<std::size_t>(e)].size() <= 48) lines = {descriptions[static_cast<std::size_t>(e)]};
    for (std::size_t l = 0; l < lines.size(); ++l, ++r) {
      if (l > 0) {
        EXPECT_EQ("    ", rows[r].substr(1, 4));
      }
      std::string shown = rows[r].substr(29, 48);
      EXPECT_EQ(lines[l], trim_right(shown));
    }
  }
  EXPECT_EQ(bottom, r);
}

}  // namespace

TEST(BulletinProperties, FullTableKeepsTheBoxInEveryEncodingAndTemplate) {
  const std::vector<std::string> descriptions = varied_descriptions();
  for (int chosen = 1; chosen <= 3; ++chosen) {
    SCOPED_TRACE(chosen);
    bulletin_fixture f;
    f.list.colors = select_bulletin_colors(chosen, 14);
    for (int i = 0; i < rank_capacity; ++i)
      f.entry(format_text("FILE%02d.ZIP", i + 1), static_cast<std::uint16_t>(9999 - i * 250),
              descriptions[static_cast<std::size_t>(i)]);
    if (chosen == 1) {
      SCOPED_TRACE("ASCII");
      check_bulletin(write_ascii_bulletin(f.list), encoding::ascii, descriptions);
    }
    {
      SCOPED_TRACE("ANSI");
      check_bulletin(write_ansi_bulletin(f.list), encoding::ansi, descriptions);
    }
    {
      SCOPED_TRACE("AVATAR");
      check_bulletin(write_avatar_bulletin(f.list), encoding::avatar, descriptions);
    }
  }
}

// The writers print whatever list they are given: a hand-built one of two rows, not from the
// ranked table, keeps its own title, date line and rows, and the box closes after its last row.
TEST(BulletinProperties, HandBuiltTwoRowListInEveryEncoding) {
  bulletin_fixture f;
  f.list.title = "Top Uploaders of Utilities";
  f.list.date_line = "Counted Dec 22, 2026";
  f.entry("SYSOP", 812, "Uploads of the year.").entry("J.DOE", 7, "Second of the year.");
  const std::pair<encoding, std::string> files[] = {
      {encoding::ascii, write_ascii_bulletin(f.list)},
      {encoding::ansi, write_ansi_bulletin(f.list)},
      {encoding::avatar, write_avatar_bulletin(f.list)},
  };
  for (const auto& [kind, file] : files) {
    SCOPED_TRACE(static_cast<int>(kind));
    const std::vector<std::string> rows = screen_rows(file, kind);
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(std::string(25, ' ') + "Top Uploaders of Utilities" + std::string(26, ' '), rows[1].substr(1, 77));
    EXPECT_EQ(std::string(28, ' ') + "Counted Dec 22, 2026" + std::string(29, ' '), rows[2].substr(1, 77));
    EXPECT_EQ("  1 ", rows[7].substr(1, 4));
    EXPECT_EQ(" SYSOP        ", rows[7].substr(6, 14));
    EXPECT_EQ("  812 ", rows[7].substr(21, 6));
    EXPECT_EQ("  2 ", rows[8].substr(1, 4));
    EXPECT_EQ(" J.DOE        ", rows[8].substr(6, 14));
    EXPECT_EQ(" Second of the year.", rows[8].substr(28, 20));
    EXPECT_EQ(kind == encoding::ascii ? '+' : '\xc0', rows[9][0]);
    for (std::size_t r = 0; r <= 9; ++r) EXPECT_EQ(79u, rows[r].size()) << r;
  }
}

#include "ranking/word_wrap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "common/exit_codes.h"
#include "ranking/rank_table.h"

namespace {

// Wraps a copy of `text` in a buffer of `room` bytes (at least the text and its zero).
std::string wrapped(std::string text, std::size_t room = 0) {
  std::vector<char> buffer(std::max(room, text.size() + 1), '\0');
  std::memcpy(buffer.data(), text.data(), text.size());
  const char* result = word_wrap(buffer.data(), wrap_width, buffer.size());
  EXPECT_EQ(buffer.data(), result);
  return result;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string without_white(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if (!is_white(c)) kept += c;
  }
  return kept;
}

// A table whose entries hold only the given descriptions. The table is large: it lives on the heap.
struct wrap_table {
  explicit wrap_table(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::memcpy(table.descriptions[i].data(), texts[i].data(), texts[i].size());
    }
    table.count = static_cast<int>(texts.size());
  }
  std::string description(int index) const { return std::string(entry_description(table, index)); }
  std::unique_ptr<rank_table> owned = std::make_unique<rank_table>();
  rank_table& table = *owned;
};

}  // namespace

TEST(MeasureWord, CountsLeadingWhiteSpaceAndTheWord) {
  struct row {
    std::string text;
    std::uint16_t columns;
    std::string after;  // the text once measured
  };
  const row rows[] = {
      {"", 0, ""},
      {"word rest", 4, "word rest"},
      {" \t\nword\tx", 7, "   word\tx"},     // tab and line feed of the leading run become blanks
      {"\v\f\rword", 7, "\v\f\rword"},       // the other white space stays
      {"   ", 3, "   "},                    // white space up to the end
      {"\xB0\xFF next", 2, "\xB0\xFF next"},  // no byte above 127 is white space
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string text = r.text;
    EXPECT_EQ(r.columns, measure_word(text.data()));
    EXPECT_EQ(r.after, text);
  }
}

TEST(WordWrap, RefillsLinesBelowTheWidth) {
  struct row {
    const char* comment;
    std::string text;
    std::vector<std::string> lines;
  };
  const row rows[] = {
      {"three lines",
       "This is a fairly long description of a file that will be wrapped at forty-five columns by the program.",
       {"This is a fairly long description of a file", "that will be wrapped at forty-five columns", "by the program."}},
      {"an old line break becomes a blank",
       "Line one of text\nLine two of the description, and here is more text to go beyond.",
       {"Line one of text Line two of the", "description, and here is more text to go", "beyond."}},
      {"44 columns fit, 45 do not",
       "exactly forty-four chars line here xxxxxxxxx yyy",
       {"exactly forty-four chars line here xxxxxxxxx", "yyy"}},
      {"the second of two blanks leads the next line",
       "The quick brown fox jumps over the lazy dog.  Second sentence follows here.",
       {"The quick brown fox jumps over the lazy dog.", " Second sentence follows here."}},
      {"a tab counts one column and becomes a blank",
       "exactly\tforty-four chars line here xxxxxxxxx\tyyy",
       {"exactly forty-four chars line here xxxxxxxxx", "yyy"}},
      {"a carriage return stays, counts one column and separates words",
       "exactly\rforty-four chars line here xxxxxxxxx yyy",
       {"exactly\rforty-four chars line here xxxxxxxxx", "yyy"}},
      {"a break may fall on a carriage return",
       "exactly forty-four chars line here xxxxxxxxx\ryyy",
       {"exactly forty-four chars line here xxxxxxxxx", "yyy"}},
      {"trailing blanks that fit stay on the last line",
       "exactly forty-four chars line here xxxxxxxxx yyy   ",
       {"exactly forty-four chars line here xxxxxxxxx", "yyy   "}},
      {"trailing blanks that do not fit: broken at the first",
       "exactly forty-four chars line here xxxx" + std::string(10, ' '),
       {"exactly forty-four chars line here xxxx", std::string(9, ' ')}},
      {"a trailing line feed becomes a blank",
       "exactly forty-four chars line here xxxxxxxxx yyy\n",
       {"exactly forty-four chars line here xxxxxxxxx", "yyy "}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.comment);
    const std::string result = wrapped(r.text);
    EXPECT_EQ(r.lines, lines_of(result));
    EXPECT_EQ(r.text.size(), result.size());  // in place: no character comes or goes
  }
}

TEST(WordWrap, OverLongRunsKeepEveryLineInTheColumn) {
  const std::string word60(60, 'w');
  const std::string url = "http://files.example.org/pub/msdos/utilities/archivers/packers.zip";  // 66
  struct row {
    const char* comment;
    std::string text;
    std::vector<std::string> lines;
  };
  const row rows[] = {
      {"a word of 60 columns is cut after 44", word60, {std::string(44, 'w'), std::string(16, 'w')}},
      {"a word of exactly 45 columns", std::string(45, 'w'), {std::string(44, 'w'), "w"}},
      {"a long word starts a line of its own",
       "Download from " + url + " today",
       {"Download from", url.substr(0, 44), url.substr(44) + " today"}},
      {"white space that pushes a word out is dropped",
       "Short words fill the first line of this text   " + std::string(43, 'w'),
       {"Short words fill the first line of this text", std::string(43, 'w')}},
      {"at the very start too", std::string(5, ' ') + std::string(42, 'w') + " end",
       {std::string(42, 'w'), "end"}},
      {"trailing white space too long for any line goes, and its break with it",
       "Short words fill the first line of this text" + std::string(50, ' '),
       {"Short words fill the first line of this text"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.comment);
    EXPECT_EQ(r.lines, lines_of(wrapped(r.text, description_size)));
  }
}

TEST(WordWrap, CutWordLosesTheTextsEndOnlyWhenTheBufferIsFull) {
  // Without room the cut's line feed costs the last character.
  std::string text(60, 'w');
  text.back() = 'z';
  EXPECT_EQ((std::vector<std::string>{std::string(44, 'w'), std::string(15, 'w')}), lines_of(wrapped(text)));
  std::string two_arguments = text;
  EXPECT_EQ(wrapped(text), word_wrap(two_arguments.data(), wrap_width));

  // A word filling the whole buffer: every line still fits, the text keeps 999 characters.
  std::string longest;
  for (int i = 0; longest.size() < description_size - 1; ++i) longest += static_cast<char>('a' + i % 26);
  const std::string result = wrapped(longest, description_size);
  EXPECT_EQ(description_size - 1, result.size());
  const std::vector<std::string> lines = lines_of(result);
  ASSERT_EQ(23u, lines.size());  // 22 lines of 44 columns and their line feeds, then 9 columns
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(i < 22 ? 44u : 9u, lines[i].size());
  EXPECT_EQ(longest.substr(0, without_white(result).size()), without_white(result));
}

TEST(WordWrap, RandomTextsStayBoundedAndInPlace) {
  std::mt19937 random(1994);
  const char separators[] = {' ', ' ', ' ', '\t', '\n', '\r'};
  for (int round = 0; round < 300; ++round) {
    // Words of up to 20 columns and white runs of up to 3 always fit a line: the wrap only
    // replaces separators. Every tenth text also holds words too long for any line.
    const bool long_words = round % 10 == 0;
    std::string text;
    const std::size_t length = 49 + random() % 950;
    while (text.size() < length) {
      text += std::string(1 + random() % (long_words ? 80 : 20), static_cast<char>('A' + random() % 26));
      for (std::uint32_t n = 1 + random() % 3; n > 0; --n) text += separators[random() % sizeof separators];
    }
    text.resize(length);
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string result = wrapped(text, description_size);
    for (const std::string& line : lines_of(result)) EXPECT_GT(45u, line.size());
    if (long_words) {
      const std::string kept = without_white(result);
      EXPECT_EQ(without_white(text).substr(0, kept.size()), kept);
      continue;
    }
    ASSERT_EQ(text.size(), result.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (result[i] == text[i]) continue;
      EXPECT_TRUE(is_white(text[i]) && (result[i] == ' ' || result[i] == '\n')) << "position " << i;
    }
  }
}

TEST(WrapDescriptions, WrapsOnlyLongPlainDescriptions) {
  const std::string text48 = "A line that is not long\nstays as it stands!!!!!!";
  const std::string text49 = "A line that is not long\nstays as it stands!!!!!!!";
  const std::string long_text = "First line of a drawing\n" + std::string(60, '-') + "\nlast line";
  struct row {
    const char* comment;
    std::string text;
    std::string result;
  };
  const row rows[] = {
      {"48 characters stay", text48, text48},
      {"49 characters are wrapped", text49, "A line that is not long stays as it\nstands!!!!!!!"},
      {"byte 201 marks a box", "\xC9" + long_text, "\xC9" + long_text},
      {"byte 213 marks a box", long_text + "\xD5", long_text + "\xD5"},
      {"byte 214 marks a box", "\xD6" + long_text, "\xD6" + long_text},
      {"byte 218 marks a box", long_text + " \xDA", long_text + " \xDA"},
      {"a bottom corner does not", "\xC0" + text49, "\xC0" + std::string("A line that is not long stays as it\nstands!!!!!!!")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.comment);
    wrap_table wrap({"short", r.text, text49});
    wrap_descriptions(wrap.table, true);
    EXPECT_EQ("short", wrap.description(0));
    EXPECT_EQ(r.result, wrap.description(1));
    EXPECT_EQ("A line that is not long stays as it\nstands!!!!!!!", wrap.description(2));  // each entry on its own
  }
}

TEST(WrapDescriptions, NoFullDescriptionsLeavesEveryTextAlone) {
  const std::string text = "This is a fairly long description of a file that will be wrapped at forty-five columns.";
  wrap_table wrap({text, std::string(60, 'w')});
  wrap_descriptions(wrap.table, false);
  EXPECT_EQ(text, wrap.description(0));
  EXPECT_EQ(std::string(60, 'w'), wrap.description(1));
}

TEST(WrapDescriptions, EntriesPastTheCountStayAsTheyAre) {
  const std::string text = "This is a fairly long description of a file that will be wrapped at forty-five columns.";
  wrap_table wrap({text, text});
  wrap.table.count = 1;
  wrap_descriptions(wrap.table, true);
  EXPECT_EQ("This is a fairly long description of a file\nthat will be wrapped at forty-five columns.", wrap.description(0));
  EXPECT_EQ(text, wrap.description(1));
}

TEST(WrapDescriptions, NoMemoryForTheWorkingCopyFailsWithCode14) {
  const std::string text = "This is a fairly long description of a file that will be wrapped at forty-five columns.";
  wrap_table wrap({text, text});
  // The first copy is had, the second is not.
  static int copies;
  copies = 0;
  const working_copy_source scarce = [](std::size_t size) -> std::unique_ptr<char[]> {
    if (++copies > 1) throw std::bad_alloc();
    return std::unique_ptr<char[]>(new char[size]);
  };
  try {
    wrap_descriptions(wrap.table, true, scarce);
    FAIL() << "the wrap went on";
  } catch (const step_failure& failure) {
    EXPECT_EQ(exit_code::no_memory, failure.code);
  }
  EXPECT_EQ("This is a fairly long description of a file\nthat will be wrapped at forty-five columns.", wrap.description(0));
  EXPECT_EQ(text, wrap.description(1));
}

#pragma once
// The callers' lists of one run, filled from the user file's records in one pass: for each list
// asked for, a table of the MAX= callers it ranks highest, so that memory stays the same for a
// board of any number of callers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "callers/user_record.h"
#include "common/caller_selection.h"

// One row of a callers' list: the name it shows and the two counts of its cells.
struct caller_row {
  std::string name;  // the handle where the record has one, else the name; trailing blanks cut
  std::uint32_t number = 0;     // what the list ranks by
  std::uint32_t companion = 0;  // the count beside it, which decides between equal numbers
};

// The count a list ranks by and the one beside it: the files downloaded and the kilobytes, the
// kilobytes and the files, likewise for uploads; the calls and the messages, the messages and the
// calls.
std::array<std::uint32_t, 2> caller_counts(const user_record& record, caller_kind kind);

class caller_tally {
 public:
  // Tables for the lists `selection` asks for, each of at most `max_rows` rows (none below 1),
  // leaving out the callers whose name or handle is one of its hidden names.
  caller_tally(const caller_selection& selection, int max_rows);
  // Offers the next record of the file. A record enters no list when it is deleted, hidden from
  // the user list or the guest account, when its name or handle is a hidden one (compared whole,
  // a-z folded, trailing blanks cut), or for a list where its count is 0.
  void count(const user_record& record);
  // The rows of a list in order: the higher count first, then the higher companion, then the name
  // shown with a-z folded (byte by byte), then the earlier record.
  std::vector<caller_row> top(caller_kind kind) const;

 private:
  struct ranked {
    caller_row row;
    std::string key;          // the name shown, folded
    std::uint64_t order = 0;  // the record's place in the file
  };
  bool hidden(const user_record& record) const;

  std::size_t max_rows_;
  std::array<bool, caller_kind_count> wanted_{};
  std::vector<std::string> hidden_keys_;  // folded, trailing blanks cut, sorted
  std::array<std::vector<ranked>, caller_kind_count> tables_;  // each in order
  std::uint64_t records_ = 0;
};

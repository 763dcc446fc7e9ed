#pragma once
// Header records and table comparisons for the tests of the rank table and what stands before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ranking/rank_table.h"
#include "testing/record_bytes.h"

namespace rank_test_records {

constexpr std::size_t serial_offset = 100;  // a byte range the ranking never reads

inline header_record header(std::string_view name, std::uint16_t downloads, std::uint32_t serial = 0) {
  const std::string bytes =
      record_bytes(header_record_size).raw(0, name).u16(header_downloads_offset, downloads).u32(serial_offset, serial).bytes();
  header_record record;
  std::memcpy(record.bytes.data(), bytes.data(), header_record_size);
  return record;
}

inline std::uint32_t serial_of(const header_record& record) { return read_u32(record.view(), serial_offset); }

// Writes a description into an entry as the scan does: the text and its zero, nothing more.
inline void put_description(rank_table& table, int index, std::string_view text) {
  std::memcpy(table.descriptions[index].data(), text.data(), text.size());
  table.descriptions[index][text.size()] = '\0';
}

// Every byte of both tables' headers and description buffers, and the count.
inline ::testing::AssertionResult same_tables(const rank_table& expected, const rank_table& actual) {
  if (expected.count != actual.count) {
    return ::testing::AssertionFailure() << "count " << actual.count << ", expected " << expected.count;
  }
  for (int i = 0; i < rank_capacity; ++i) {
    if (expected.headers[i].bytes != actual.headers[i].bytes) return ::testing::AssertionFailure() << "header " << i;
    if (expected.descriptions[i] != actual.descriptions[i]) return ::testing::AssertionFailure() << "description " << i;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace rank_test_records

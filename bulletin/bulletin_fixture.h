#pragma once
// A run on a fake host with a rank table filled by hand, for the writers' tests: the scan and the
// sort are not needed to put entries in the table.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fake_host.h"
#include "radata/board_records.h"
#include "run/run_context.h"
#include "testing/record_bytes.h"

struct bulletin_fixture {
  fake_host fake;
  std::unique_ptr<run_context> owned = std::make_unique<run_context>(fake);
  run_context& run = *owned;

  bulletin_fixture() {
    run.options.out_path = "C:\\OUT\\";
    run.board.board_name = "Sample BBS";
    run.board.language_prompt = "Press (Enter) to continue...";
    run.board.prompt_color = 14;
    fake.files.add_directory("C:\\OUT");
  }

  // Appends an entry as the scan leaves it: the name unpacked into a zero-terminated text, the
  // description zero-terminated in its buffer.
  bulletin_fixture& entry(std::string_view name, std::uint16_t downloads, std::string_view description) {
    const std::string bytes =
        record_bytes(header_record_size).raw(header_name_offset, name).u16(header_downloads_offset, downloads).bytes();
    const auto index = static_cast<std::size_t>(run.table.count);
    std::copy_n(bytes.data(), header_record_size, run.table.headers[index].bytes.data());
    auto& buffer = run.table.descriptions[index];
    const std::size_t length = std::min(description.size(), buffer.size() - 1);
    std::copy_n(description.data(), length, buffer.data());
    buffer[length] = '\0';
    ++run.table.count;
    return *this;
  }
};

#pragma once
// The ranked table's algorithm step by step, with none of the program's short cuts: a full
// selection sort before every comparison once the table is full. The program's table must come
// out the same, byte for byte, so the tests hold the two side by side.
#include <optional>

#include "ranking/rank_table.h"

// As offer_record, sorting the whole table before each comparison once it is full. Leaves
// sorted_count alone.
std::optional<int> literal_offer_record(rank_table& table, int max_downloads, const header_record& incoming_record);
// As sort_rank_table, always the whole selection sort.
void literal_sort_rank_table(rank_table& table);

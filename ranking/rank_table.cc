#include "ranking/rank_table.h"

// Not built yet: the table takes nothing.
int rank_order(std::string_view, std::uint16_t, std::string_view, std::uint16_t) { return 0; }
std::optional<int> offer_record(rank_table&, int, const header_record&) { return std::nullopt; }
void sort_rank_table(rank_table&) {}

/*
 * Turns the comma-separated text of a prize table into a fixed array and maps a drawn number to
 * one of its pieces. Parsing stops at the first problem with an error text, so a table that comes
 * back has exactly kWheelPieces entries and a total weight above 0. The caller draws below that
 * total, and the lookup walks the same weights in table order.
 */
#include "wheel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace hv::server {
namespace {

constexpr std::array<const char*, 9> kCategories = {"None", "Gold", "Life", "Energy", "Gem1",
                                                    "Gem2", "Gem3", "Gem4", "Money"};
constexpr int64_t kMaxAmount = 1'000'000;
constexpr int64_t kMaxWeight = 1'000'000;

// Takes 1 to 9 digits without sign or space; the length cap keeps strtoll far from overflow. With
// a max of 1000000, "1000001" is parsed and then refused.
bool wholeNumber(const std::string& text, int64_t max, int64_t& out) {
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
    out = std::strtoll(text.c_str(), nullptr, 10);
    return out <= max;
}

}  // namespace

std::optional<WheelTable> parseWheelTable(const std::string& text, std::string& error) {
    WheelTable table;
    std::stringstream in(text);
    std::string item;
    size_t n = 0;
    while (std::getline(in, item, ',')) {
        if (n == kWheelPieces) {
            error = fmt::format("the wheel has {} pieces, the table names more", kWheelPieces);
            return std::nullopt;
        }
        // For "Money:10:30" a is 5 and b is 8. A third colon would end up in the weight text and
        // fail the digit check.
        const auto a = item.find(':'), b = item.find(':', a == std::string::npos ? a : a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            error = fmt::format("piece {} must be CATEGORY:AMOUNT:WEIGHT, got \"{}\"", n + 1, item);
            return std::nullopt;
        }
        WheelPiece p;
        p.category = item.substr(0, a);
        if (std::find(kCategories.begin(), kCategories.end(), p.category) == kCategories.end()) {
            error = fmt::format("piece {} has an unknown category \"{}\"", n + 1, p.category);
            return std::nullopt;
        }
        if (!wholeNumber(item.substr(a + 1, b - a - 1), kMaxAmount, p.amount) ||
            !wholeNumber(item.substr(b + 1), kMaxWeight, p.weight)) {
            error = fmt::format("piece {} needs an amount up to {} and a weight up to {}", n + 1, kMaxAmount, kMaxWeight);
            return std::nullopt;
        }
        table[n++] = p;
    }
    if (n != kWheelPieces) {
        error = fmt::format("the wheel has {} pieces, the table names {}", kWheelPieces, n);
        return std::nullopt;
    }
    if (wheelTotalWeight(table) == 0) {
        error = "at least one piece needs a weight above 0";
        return std::nullopt;
    }
    return table;
}

uint64_t wheelTotalWeight(const WheelTable& table) {
    uint64_t total = 0;
    for (const WheelPiece& p : table) total += static_cast<uint64_t>(p.weight);
    return total;
}

// With weights 30, 0, 70 a draw of 29 gives piece 0; a draw of 30 becomes 0, is not below the
// weight 0, and gives piece 2.
size_t wheelPieceForDraw(const WheelTable& table, uint64_t r) {
    for (size_t i = 0; i < table.size(); ++i) {
        const auto w = static_cast<uint64_t>(table[i].weight);
        if (r < w) return i;
        r -= w;
    }
    return table.size() - 1;  // r was out of range; callers draw below the total
}

}  // namespace hv::server

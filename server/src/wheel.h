// The fortune wheel's prize table: eight pieces in wheel order, each with a category, an amount
// and a relative weight. The server draws the piece; the game only spins to the index it gets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace hv::server {

struct WheelPiece {
    std::string category;  // None, Gold, Life, Energy, Gem1..Gem4, Money
    int64_t amount = 0;    // Money pieces pay this many points; the others are shown only
    int64_t weight = 0;    // relative chance; 0 never wins
};

constexpr size_t kWheelPieces = 8;
using WheelTable = std::array<WheelPiece, kWheelPieces>;

// "Money:10:30,Gold:100:10,..." -> the table; nothing and an error text when malformed.
std::optional<WheelTable> parseWheelTable(const std::string& text, std::string& error);

// The piece that a uniform draw r in [0, total weight) lands on.
size_t wheelPieceForDraw(const WheelTable& table, uint64_t r);
uint64_t wheelTotalWeight(const WheelTable& table);

}  // namespace hv::server

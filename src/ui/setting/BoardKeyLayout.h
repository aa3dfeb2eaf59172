#pragma once
// The key set board's on-screen keyboard as data: for each of the 107 keys (key values 0..106,
// one button each, control res::key_set_board::kFirstKey + value) its place and size in dialog units and the legend
// printed on it. A legend with two lines shows the shifted character above the unshifted one.
#include "model/KeyValue.h"

#include <span>

namespace kit {

inline constexpr int kBoardKeyCount = kLastOrdinaryValue + 1; // 107

struct BoardKey {
    int x;
    int y;
    int width;
    int height;
    const char* legend; // UTF-8, lines separated by "\n"
};

// The 107 keys in key value order.
std::span<const BoardKey> BoardKeys();

// True for the keys that type characters on a card (the character keys and both Shift keys);
// the board greys out every other key in card mode.
bool IsCardModeKey(KeyValue value);

} // namespace kit

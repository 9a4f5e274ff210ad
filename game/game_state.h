#pragma once

#include "platform/files/text_file.h"

#include <array>
#include <cstdint>
#include <string>

// The game's variables that no control shows. One instance for the run.
struct GameState
{
    std::string word;
    std::int16_t wordLen = 0;
    std::int16_t wordCount = 0;
    std::string guess;
    bool playing = false;
    // Wide enough that no real round wraps it; saturates rather than going negative.
    std::int32_t ticks = 0;
    // The records file's lines, kept from one tick's reload to the next so that their strings
    // are not made again each time.
    std::array<std::string, 6> highScores;
    TextFile wordFile;
    TextFile scoreFile;
};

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
    std::array<std::string, 6> highScores;
    TextFile wordFile;
    TextFile scoreFile;
};

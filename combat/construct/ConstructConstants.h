#pragma once
// The numbers and type ids of the construct-map format that code
// relies on; the template catalogue supplies every other type id. They are
// part of the stored format: maps written by one build are read by another.
#include <string_view>

namespace game {

struct ConstructConstants {
    // the editor's grid: 24 x 24 cells, 16 levels (the record carries no level count)
    static constexpr int MAX_X_COUNT = 24;
    static constexpr int MAX_Z_COUNT = 24;
    static constexpr int MAX_Y_COUNT = 16;
    static constexpr int MAX_CELL_COUNT = MAX_X_COUNT * MAX_Z_COUNT * MAX_Y_COUNT;  // 9,216

    // cell size in world units: an object on cell (x, y, z) stands at (3x, 2y, 3z) in its root
    static constexpr int RECT_WIDTH = 3;
    static constexpr int RECT_HEIGHT = 2;

    // fixed type ids
    static constexpr std::string_view ENTRANCE_ID = "1";
    static constexpr std::string_view EXIT_ID = "2";
    static constexpr int TEAM_A1_ID = 11;  // 11..13 team 1, 14..16 team 2; "11" starts the player of a test play
    static constexpr std::string_view OCCUPIED_MODE_ID = "17";
    static constexpr std::string_view BUSH_ID = "59";
};

}  // namespace game

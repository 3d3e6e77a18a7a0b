#pragma once
// A developer tool: writes a sample player document to
// "PLAYER_DATA_Origion.txt" in the app's data folder when it first runs, as
// test data in the player document's format. Credentials stay empty.
#include <string>

#include "framework/core/TEngineBehaviour.h"

namespace game {

class PlayerDataCreator : public TEngineBehaviour {
public:
    static constexpr const char* kFileName = "PLAYER_DATA_Origion.txt";
    static constexpr const char* kSampleDate = "11/15/2020 1:09:20 PM";

    // The sample document as JSON text.
    static std::string SampleDocument();

    void Start() override;
};

}  // namespace game

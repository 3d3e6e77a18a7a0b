#pragma once
// The corner text with the delay to the battle server and back: "10ms" at
// first, then every two seconds the networking layer's round-trip estimate,
// in whole milliseconds. Only a pure network client updates it; anywhere
// else (host, stand-alone) it keeps its last value.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Text;
}

namespace game {

class PingText : public TEngineBehaviour {
public:
    static constexpr float callRTTInterval = 2;  // seconds
    static constexpr int kFirstPing = 10;        // milliseconds shown before the first estimate

    // "73ms" for 0.0739 s.
    static std::string PingString(float rttSeconds);

    void Start() override;

    engine::Handle<engine::Text> pingText;  // on the same entity

private:
    engine::Routine CallRTT();
};

}  // namespace game

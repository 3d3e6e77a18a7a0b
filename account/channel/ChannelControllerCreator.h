#pragma once
// Creates the build's channel controller when it wakes, from the template
// "System/ChannelController/ChannelController_<channel>", named
// "ChannelController" and kept across scene loads. Every channel this game
// ships for has its template.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class ChannelControllerCreator : public TEngineBehaviour {
public:
    static constexpr const char* kTemplatePath = "System/ChannelController/ChannelController_";
    static constexpr const char* kEntityName = "ChannelController";

    void Awake() override;
};

}  // namespace game

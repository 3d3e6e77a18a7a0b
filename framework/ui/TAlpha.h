#pragma once
// Fades the graphics of its entity (and by default its whole sub-tree) and any
// other alpha receivers. By default a fade-in ends at each graphic's own
// alpha as first seen, so a half-transparent image stays half-transparent.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/Graphic.h"
#include "framework/ui/TBase.h"

namespace game {

// A component that takes its alpha from a TAlpha.
class ITAlpha {
public:
    virtual ~ITAlpha() = default;
    virtual void SetAlpha(float a) = 0;
};

class TAlpha : public TBase {
public:
    std::vector<engine::Handle<engine::Component>> tAlphas;  // components that are ITAlpha
    std::vector<engine::Handle<engine::Graphic>> graphics;
    std::unordered_map<uint64_t, float> graphicsAlphas;  // by graphic (ObjectKey)
    bool includeChildren = true;
    bool dontUseTargetAlpha = false;  // fade graphics to `to` instead of their own alpha
    float from = 0.0f;
    float to = 1.0f;
    bool getNewGraphicsEveryTime = false;
    bool reNewAlphaEveryTime = false;

    void Play(bool forward) override;
    void SetTrans(float p) override;
    void GetNewGraphics();
    void GetNewTAlphas();

    static uint64_t ObjectKey(const engine::Object& o) {
        return (static_cast<uint64_t>(o.objectId().index) << 32) | o.objectId().generation;
    }

private:
    bool graphicsCollected_ = false;
    bool tAlphasCollected_ = false;
};

}  // namespace game

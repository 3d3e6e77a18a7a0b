#pragma once
// The small table that ranks an online battle's participants by score. It
// rebuilds at once whenever a life object joins the pool or a score
// changes; a seat listed twice (a tank and its replacement) shows only the
// one that joined first. Hidden in stand-alone levels, skill shows and the
// training ground.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Text;
}

namespace game {

class BaseLifeObject;

// One row of the table: rank, name, score.
class InGameRankCell : public TEngineBehaviour {
public:
    void SetNameAndScore(const std::string& number, const std::string& name, const std::string& score);

    engine::Handle<engine::Text> numberText;
    engine::Handle<engine::Text> nameText;
    engine::Handle<engine::Text> scoreText;
};

class InGameRankUI : public TEngineBehaviour {
public:
    void Start() override;
    void OnDestroy() override;
    void Rebuild();

    // Every row under the list, in hierarchy order; their number is how many show.
    std::vector<engine::Handle<InGameRankCell>> uiCells;
    std::vector<engine::Handle<BaseLifeObject>> tempPool;

private:
    engine::Subscription poolSub_;
    engine::Subscription scoreSub_;
};

}  // namespace game

#pragma once
// The rank lists of the player pages: one recycling scroll list per rank
// type, sized by the rank module's list of that type, each cell a line of
// place, nickname and score. Nicknames are other players' text: shown plain.
#include <string>

#include "data/tables/DBDataRank.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/TCircularCell.h"
#include "framework/ui/TCircularScroll.h"

namespace game {

class RankUIList : public TEngineBehaviour {
public:
    RankType rankType = RankType::Honor;
    engine::Handle<TCircularScroll> circularScroll;

    // The number of entries the module holds of a type; 0 for one never sent.
    static int EntryCount(engine::World& world, RankType type);

    void Start() override;
    void OnDestroy() override;
    void Size();

private:
    engine::Subscription update_;
};

class RankText : public TCircularCell {
public:
    RankType rankType = RankType::Honor;
    engine::Handle<engine::Text> text;

    // "{place} {nickname} {score}", the place counted from 1.
    static std::string Line(int index, const DBDataRank& entry);

    void OnChangeIndex(int index) override;
};

}  // namespace game

/*
 * Shows ranks from the rank module's lists, which are keyed by rank type. The list component sets
 * the scroll's item count at start and after each rank update, and a cell looks up its own line
 * when it is given an index. List and cell each carry a rankType, and the two must agree for the
 * count to fit the lines.
 */
#include "lobby/social/RankLists.h"

#include "account/modules/NetRankModule.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

int RankUIList::EntryCount(engine::World& world, RankType type) {
    const auto& ranks = NetRankModule::dicRanks(world);
    const auto it = ranks.find(static_cast<int32_t>(type));
    return it == ranks.end() ? 0 : static_cast<int>(it->second.size());
}

void RankUIList::Start() {
    // Any type's update sizes the list again by its own type.
    update_ = NetRankModule::onRankUpdate(entity().world()).Subscribe([this](RankType) { Size(); });
    // Shows entries that arrived before this component subscribed.
    Size();
}

// The subscribed lambda holds this, so it must not outlive the component.
void RankUIList::OnDestroy() { update_.Reset(); }

void RankUIList::Size() {
    if (TCircularScroll* scroll = circularScroll.get()) scroll->InitItemsCount(EntryCount(entity().world(), rankType));
}

// Index 0 with nickname "Ann" and score 50 gives "1 Ann 50".
std::string RankText::Line(int index, const DBDataRank& entry) {
    return std::to_string(index + 1) + " " + entry.nickname + " " + std::to_string(entry.score);
}

void RankText::OnChangeIndex(int index) {
    const auto& ranks = NetRankModule::dicRanks(entity().world());
    const auto it = ranks.find(static_cast<int32_t>(rankType));
    if (it == ranks.end()) return;
    engine::Text* t = text.get();
    // An index outside the current list leaves the cell's former text.
    if (!t || index < 0 || index >= static_cast<int>(it->second.size())) return;
    // Rich text goes off first, so tags in a nickname appear as typed characters.
    t->SetSupportRichText(false);
    t->SetText(Line(index, it->second[static_cast<size_t>(index)]));
}

void RegisterRankListsTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<RankUIList>("RankUIList")
        .Field("rankType", &RankUIList::rankType)
        .Field("circularScroll", &RankUIList::circularScroll);
    ComponentRegistry::Register<RankText>("RankText")
        .Field("rankType", &RankText::rankType)
        .Field("text", &RankText::text);
}

}  // namespace game

#include "lobby/store/StoreView.h"

#include "data/tables/TableReader.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void StoreView::Start() {
    InitItems();
    tableRefresh_ = Tables::In(entity().world()).onStoreItemsTableRefresh().Subscribe([this] { InitItems(); });
}

void StoreView::OnDestroy() { tableRefresh_.Reset(); }

void StoreView::InitItems() {
    entries.clear();
    Tables& tables = Tables::In(entity().world());
    for (const auto& [id, item] : tables.StoreItemsTable()) entries.push_back(tables.StoreItemsRowShared(id));
}

void AutoPromoteStoreItem::Start() {
    Init();
    tableRefresh_ = Tables::In(entity().world()).onStoreItemsTableRefresh().Subscribe([this] { Init(); });
}

void AutoPromoteStoreItem::OnDestroy() { tableRefresh_.Reset(); }

void AutoPromoteStoreItem::Init() {
    row = tableID < 0 ? nullptr : Tables::In(entity().world()).StoreItemsRowShared(tableID);
}

void RegisterStoreViewTypes() {
    engine::ComponentRegistry::Register<StoreView>("StoreView");
    engine::ComponentRegistry::Register<AutoPromoteStoreItem>("AutoPromoteStoreItem")
        .Field("tableID", &AutoPromoteStoreItem::tableID);
}

}  // namespace game

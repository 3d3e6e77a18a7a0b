#include "lobby/store/StoreView.h"

#include "data/tables/TableReader.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void StoreView::Start() {
    InitItems();
    tableRefresh_ = TableReader::onStoreItemsTableRefresh().Subscribe([this] { InitItems(); });
}

void StoreView::OnDestroy() { tableRefresh_.Reset(); }

void StoreView::InitItems() {
    entries.clear();
    for (const auto& [id, item] : TableReader::StoreItemsTable())
        entries.push_back(TableReader::StoreItemsRowShared(id));
}

void AutoPromoteStoreItem::Start() {
    Init();
    tableRefresh_ = TableReader::onStoreItemsTableRefresh().Subscribe([this] { Init(); });
}

void AutoPromoteStoreItem::OnDestroy() { tableRefresh_.Reset(); }

void AutoPromoteStoreItem::Init() { row = tableID < 0 ? nullptr : TableReader::StoreItemsRowShared(tableID); }

void RegisterStoreViewTypes() {
    engine::ComponentRegistry::Register<StoreView>("StoreView");
    engine::ComponentRegistry::Register<AutoPromoteStoreItem>("AutoPromoteStoreItem")
        .Field("tableID", &AutoPromoteStoreItem::tableID);
}

}  // namespace game

#pragma once
// The store of the home scene, as far as the tables reach it: its entries are
// the rows of the StoreItems table in id order, built when it starts and
// again whenever the table sync replaces the table. The tabs, rows and
// purchases come with the store view itself.
#include <memory>
#include <vector>

#include "data/tables/TableRows.h"
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class StoreView : public TEngineBehaviour {
public:
    void Start() override;
    void OnDestroy() override;

    // Takes every StoreItems row again.
    void InitItems();

    std::vector<std::shared_ptr<const StoreItemsTableData>> entries;

private:
    engine::Subscription tableRefresh_;
};

// A store row promoted outside the store, bound to one StoreItems row by the
// template's table id (none while it is below 0); it takes the row again on
// every table refresh.
class AutoPromoteStoreItem : public TEngineBehaviour {
public:
    void Start() override;
    void OnDestroy() override;

    void Init();

    int tableID = -1;
    std::shared_ptr<const StoreItemsTableData> row;

private:
    engine::Subscription tableRefresh_;
};

}  // namespace game

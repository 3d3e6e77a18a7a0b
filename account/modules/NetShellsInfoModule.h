#pragma once
// The garage's shell requests: upgrading a shell and selling its spare
// fragments. A sale leaves the device only for a shell the player owns at
// level 4 or more with at least one fragment; nothing is shown otherwise.
#include "wire/dispatch/ClientMsgHandler.h"
#include "data/tables/ErrorCode.h"
#include "vocab/ExplosionObjectType.h"

namespace game {

class NetShellsInfoModule : public ClientMsgHandler {
public:
    static constexpr int kSellFromLevel = 4;

    static NetShellsInfoModule* Singleton(engine::World& world);

    void Init() override;

    void RequestUpgradeShell(ExplosionObjectType shellType);                    // 810
    void RequestSellShell(ExplosionObjectType shellType);                       // 820
    void RequestSellShellWithAmount(ExplosionObjectType shellType, int count);  // 821

    // Whether the world's player may sell fragments of the shell.
    bool CanSell(ExplosionObjectType shellType) const;
};

}  // namespace game

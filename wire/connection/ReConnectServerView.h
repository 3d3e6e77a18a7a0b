#pragma once
// The two views of a broken connection. The game's view appears on a
// disconnect in the start and home scenes only (never in a battle or a
// level), reading "RCSV_ConnBroken", and hides on the next connect reading
// "RCSV_Connected"; the framework's plainer view appears in any scene and
// has no text of its own. Both show a line while the device has no network.
// The `showed` flag keeps either from presenting or hiding twice.
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/UILocalize.h"

namespace game {

class ReConnectServerViewBase : public BaseView {
public:
    engine::Handle<engine::Entity> netNotReachableText;
    bool showed = false;

    void Awake() override;
    void OnDestroy() override;

protected:
    virtual void OnDisconnected() = 0;
    virtual void OnConnected();
    void OnNetWorkStateChanged(engine::NetworkReachability state);
    void Show();

private:
    engine::Subscription connectedSub_;
    engine::Subscription disconnectedSub_;
    engine::Subscription stateSub_;
};

class ReConnectServerView : public ReConnectServerViewBase {
public:
    engine::Handle<UILocalize> textLocalize;

protected:
    void OnDisconnected() override;
    void OnConnected() override;
};

namespace CoreKit {

class ReConnectServerView : public ReConnectServerViewBase {
protected:
    void OnDisconnected() override;
};

}  // namespace CoreKit

}  // namespace game

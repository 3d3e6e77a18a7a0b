#pragma once
// The lobby's friend list and the answer to incoming friend requests. The
// list mirrors the friend module's list (on-line friends first) with each
// friend's presence and the count against the maximum; a player adds a
// friend by typing the friend's numeric player id and removes one after a
// confirmation. A cell of the room view's friend picker invites its friend
// into the room. Friends' names are other players' text: shown plain.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "data/tables/FriendEachDataClass.h"
#include "engine/core/Event.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ClickBinding.h"
#include "framework/ui/UILocalize.h"

namespace game {

// A cell copied from the model finds its parts by the child names "Name",
// "State", "Remove" and "Invite".
class FriendCell : public TEngineBehaviour {
public:
    engine::Handle<engine::Text> friendName;
    engine::Handle<UILocalize> stateLocalize;
    engine::Handle<engine::Button> removeButton;  // none in the picker
    engine::Handle<engine::Button> inviteButton;  // the picker's cells only
    int32_t fid = 0;
    int32_t friendState = 0;  // a ClientState

    void Awake() override;
    void Init(const FriendEachDataClass& entry);
    void RemoveFriend();
    void InviteFriend();

private:
    ClickBinding remove_, invite_;
};

class FriendsController : public TEngineBehaviour {
public:
    static constexpr int MAX_FRIENDS = 30;

    engine::Handle<engine::InputField> friendIDInputFiled;
    std::vector<engine::Handle<FriendCell>> cellsList;  // the first is the model for more
    engine::Handle<engine::Text> friendsCountText;      // optional
    engine::Handle<engine::Button> addButton;

    // A typed player id: decimal digits only, within the positive 32-bit
    // range; anything else is no id (never wrapped into another player's).
    static std::optional<int32_t> ParseFriendID(std::string_view text);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnRequestAddPlayerButtonClick();
    void Refresh();

private:
    engine::Subscription sync_;
    ClickBinding add_;
};

// Shows the friend requests that wait in the friend module's queue, one at a
// time in arrival order; each is answered once.
class ConfirmAddFriendView : public BaseView {
public:
    engine::Handle<engine::Text> contentText;
    engine::Handle<engine::Button> confirmButton, cancelButton;
    int32_t friendID = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void CheckQueue();
    void OnConfirmButtonClick();
    void OnCancelButtonClick();

private:
    void Answer(bool confirm);
    engine::Subscription request_;
    ClickBinding confirm_, cancel_;
    bool showing_ = false;
};

}  // namespace game

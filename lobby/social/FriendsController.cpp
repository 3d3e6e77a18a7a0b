/*
 * Fills the friend list from the friend module's pool and turns typed ids, cell buttons and
 * answers to friend requests into calls on that module. The list is not edited here: a request
 * goes out, and the rows change when the module's sync event makes the controller refresh. Cells
 * are reused for whichever friend falls on their place, so a cell holds the id and state from its
 * last Init. The request view drains the module's queue, and its showing_ flag holds the next
 * request back until the current one is answered.
 */
#include "lobby/social/FriendsController.h"

#include <charconv>

#include "account/modules/NetFriendsModule.h"
#include "account/modules/NetMatchTeamModule.h"
#include "data/tables/ClientState.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "framework/ui/AlertView.h"
#include "lobby/social/MatchTeamDialogs.h"

namespace game {

// ---------------------------------------------------------------- cell

namespace {

// A cell copied from the model keeps no references: it finds its parts by
// their child names.
template <typename T>
void FindPart(engine::Handle<T>& part, engine::Entity& cell, std::string_view child) {
    // A part that is already set stays. A missing child leaves the handle empty, so a cell's code
    // tests a text or label before it writes to it.
    if (part) return;
    if (engine::Entity* e = cell.FindChild(child)) part = e->GetComponent<T>();
}

}  // namespace

// Init calls this too, so it has to bear repeating: found parts are kept, and the buttons are
// bound again to the same actions.
void FriendCell::Awake() {
    FindPart(friendName, entity(), "Name");
    FindPart(stateLocalize, entity(), "State");
    FindPart(removeButton, entity(), "Remove");
    FindPart(inviteButton, entity(), "Invite");
    remove_.Bind(removeButton.get(), [this] { RemoveFriend(); });
    invite_.Bind(inviteButton.get(), [this] { InviteFriend(); });
}

void FriendCell::Init(const FriendEachDataClass& entry) {
    // The parts must be found before the lines below write to them, whether or not the engine has
    // already run Awake on this cell.
    Awake();
    fid = entry.fid;
    friendState = entry.clientState;
    if (engine::Text* name = friendName.get()) {
        // Another player's name: never read as markup.
        name->SetSupportRichText(false);
        name->SetText(entry.friendName);
    }
    // The enumerator's name doubles as the localization key, so renaming a ClientState value also
    // changes the key looked up here.
    if (UILocalize* label = stateLocalize.get())
        label->SetKey(std::string(EnumName(static_cast<ClientState>(entry.clientState))));
}

void FriendCell::RemoveFriend() {
    const std::string name = friendName ? friendName->text() : std::string();
    // The id is copied before the question opens. A refresh may give this cell another friend in
    // the meantime, and reading fid in the callback would then remove the wrong one.
    const int32_t id = fid;
    AlertView::ShowQueryView("确定移除好友 " + name + "？",
                             {this, [this, id](bool confirmed) {
                                  if (!confirmed) return;
                                  if (NetFriendsModule* friends = NetFriendsModule::Singleton(entity().world()))
                                      friends->RequestRemoveFriend(id);
                              }});
}

// Judges by the state of the last Init. Any state but OnLine ends in the alert and leaves the
// picker open. Only the friend's id is passed on; the seat that opened the picker has already
// stored its index in the match module.
void FriendCell::InviteFriend() {
    if (friendState != static_cast<int32_t>(ClientState::OnLine)) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_FriendOffLine");
        return;
    }
    if (NetMatchTeamModule* match = NetMatchTeamModule::Singleton(entity().world()))
        match->InviteButtonRequestInvite(fid);
    if (MatchTeamInviteFriendView* picker = MatchTeamInviteFriendView::instance(entity().world())) picker->CloseView();
}

// ---------------------------------------------------------------- list

std::optional<int32_t> FriendsController::ParseFriendID(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Parsing into 64 bits lets the range check see values too large for 32: "2147483648" parses,
    // then fails against INT32_MAX. "12a" fails because parsing stops before the end, and " 12" or
    // "+12" because from_chars skips neither blanks nor a plus sign.
    int64_t value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || value < 0 || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

void FriendsController::Awake() {
    add_.Bind(addButton.get(), [this] { OnRequestAddPlayerButtonClick(); });
}

void FriendsController::Start() {
    Awake();
    // Shows what the module already holds; the subscription only brings later changes.
    Refresh();
    sync_ = NetFriendsModule::onSyncFriendsEachData(entity().world()).Subscribe([this] { Refresh(); });
}

// The callback captures this, so it must not outlive the controller.
void FriendsController::OnDestroy() { sync_.Reset(); }

// A pool that is not there counts as empty and shows "0/30". The count comes from the pool, not
// from the cells, so it is right even if fewer cells exist.
void FriendsController::Refresh() {
    const auto& pool = NetFriendsModule::friendsEachDataPool(entity().world());
    const int count = pool ? static_cast<int>(pool->size()) : 0;
    TTool::RegularList(cellsList, count);
    // Bounded by both sizes, so a cell list shorter than the pool is not read past its end.
    for (int i = 0; i < count && i < static_cast<int>(cellsList.size()); ++i)
        if (FriendCell* cell = cellsList[static_cast<size_t>(i)].get()) cell->Init((*pool)[static_cast<size_t>(i)]);
    if (engine::Text* t = friendsCountText.get()) t->SetText(std::to_string(count) + "/" + std::to_string(MAX_FRIENDS));
}

void FriendsController::OnRequestAddPlayerButtonClick() {
    // A missing input field reads as empty text, which ParseFriendID refuses, so it ends in the
    // same alert as a mistyped id.
    const std::string text = friendIDInputFiled ? friendIDInputFiled->text() : std::string();
    const auto id = ParseFriendID(text);
    if (!id) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_IncorrectID");
        return;
    }
    if (NetFriendsModule* friends = NetFriendsModule::Singleton(entity().world())) friends->RequestAddFriend(*id);
}

// ---------------------------------------------------------------- requests

void ConfirmAddFriendView::Awake() {
    confirm_.Bind(confirmButton.get(), [this] { OnConfirmButtonClick(); });
    cancel_.Bind(cancelButton.get(), [this] { OnCancelButtonClick(); });
}

void ConfirmAddFriendView::Start() {
    BaseView::Start();
    Awake();
    request_ = NetFriendsModule::onReceiveRequestADDFriend(entity().world()).Subscribe([this] { CheckQueue(); });
    // Picks up a request queued before this view subscribed; without it that one would wait for
    // the next event.
    CheckQueue();
}

void ConfirmAddFriendView::OnDestroy() { request_.Reset(); }

void ConfirmAddFriendView::CheckQueue() {
    // A request that comes while another shows waits its turn.
    if (showing_) return;
    auto& queue = NetFriendsModule::cacheRequestQueue(entity().world());
    if (queue.empty()) return;
    // A copy, since pop_front destroys the element that front refers to.
    const RequestFriendData request = queue.front();
    queue.pop_front();
    friendID = request.id;
    if (engine::Text* t = contentText.get()) {
        t->SetSupportRichText(false);
        t->SetText(request.nickName);
    }
    showing_ = true;
    PresentView(true);
}

void ConfirmAddFriendView::OnConfirmButtonClick() { Answer(true); }
void ConfirmAddFriendView::OnCancelButtonClick() { Answer(false); }

// The flag makes a second click on either button do nothing. It has to be cleared before
// CheckQueue, which would otherwise return at once and leave the next request waiting.
void ConfirmAddFriendView::Answer(bool confirm) {
    if (!showing_) return;
    showing_ = false;
    if (NetFriendsModule* friends = NetFriendsModule::Singleton(entity().world()))
        friends->ConfirmAddFriend(friendID, confirm);
    // Hiding comes before CheckQueue. With a second request waiting, CheckQueue presents the view
    // again, and hiding afterwards would cover that request while showing_ stays true.
    PresentView(false);
    CheckQueue();
}

// Registers the handles only. The ids and the friend state are filled at run time by Init and
// CheckQueue.
void RegisterFriendsControllerTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<FriendCell>("FriendCell")
        .Field("friendName", &FriendCell::friendName)
        .Field("stateLocalize", &FriendCell::stateLocalize)
        .Field("removeButton", &FriendCell::removeButton)
        .Field("inviteButton", &FriendCell::inviteButton);
    ComponentRegistry::Register<FriendsController>("FriendsController")
        .Field("friendIDInputFiled", &FriendsController::friendIDInputFiled)
        .Field("cellsList", &FriendsController::cellsList)
        .Field("friendsCountText", &FriendsController::friendsCountText)
        .Field("addButton", &FriendsController::addButton);
    BaseView::RegisterType<ConfirmAddFriendView>("ConfirmAddFriendView")
        .Field("contentText", &ConfirmAddFriendView::contentText)
        .Field("confirmButton", &ConfirmAddFriendView::confirmButton)
        .Field("cancelButton", &ConfirmAddFriendView::cancelButton);
}

}  // namespace game

/*
 * Carries a gift-box panel from the click to the placed prize, and writes the text that lists a
 * box's chances. A click sends the request for the panel's own box type and removes the old prize;
 * the answer arrives separately through the store module's event, which a panel hears only while
 * it is enabled. That answer blocks input, starts the animation, places the prize and schedules
 * the congratulation that lifts the block again. The steps share giftObject and blocked_, and
 * disabling the panel clears both. The three panel types differ just in the event they subscribe
 * to and the request they send.
 */
#include "lobby/store/GiftBoxView.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>

#include "account/modules/EconomyText.h"
#include "account/modules/NetExceptionCollectorModule.h"
#include "account/modules/NetStoreModule.h"
#include "combat/loading/SourcesLoader.h"
#include "data/tables/CommonTool.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "framework/tools/TTool.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/AvoidClickController.h"
#include "framework/ui/Localization.h"
#include "lobby/garage/TankLabels.h"
#include "lobby/shells/ShowShellsController.h"
#include "presentation/audio/AudioController.h"
#include "vocab/ExplosionObjectType.h"
#include "vocab/TankType.h"

namespace game {
namespace {

using JsonValue = BaseGiftBoxController::JsonValue;

// A non-object, a missing key and a value that is not a string all give an empty string, so a
// malformed reply lands in the callers' unknown branches instead of throwing from get.
std::string TextIn(const JsonValue& doc, const char* key) {
    const auto it = doc.is_object() ? doc.find(key) : doc.end();
    return doc.is_object() && it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Empty when the count is missing or no integer, such as 2.5 or "20". ReplySummary then leaves the
// count out, while PlacePrize goes on with 0.
std::optional<int64_t> CountIn(const JsonValue& doc) {
    const auto it = doc.is_object() ? doc.find("count") : doc.end();
    if (!doc.is_object() || it == doc.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// The size check comes first because std::equal takes no end for b and would read past a shorter
// one. The casts are needed since tolower is undefined for negative char values, which bytes of
// non-ASCII text can be.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A member of the enumeration named by the text, ignoring case; numbers and
// anything else name none.
template <typename E>
std::optional<E> MemberIgnoringCase(std::string_view text) {
    for (const auto& m : EnumMembers<E>())
        if (SameIgnoringCase(m.name, text)) return m.value;
    // An empty text, which TextIn gives for a missing key, ends here too, as its length differs
    // from that of a member name.
    return std::nullopt;
}

// Compares in 64 bits, so a huge count cannot wrap onto a shipped one: 4294967316 would be 20 if
// cut to 32 bits, but is refused here.
bool ShippedDiamondPrize(int64_t count) {
    const auto& shipped = BaseGiftBoxController::kShippedDiamondPrizes;
    return std::find(std::begin(shipped), std::end(shipped), count) != std::end(shipped);
}

std::string SceneName() { return engine::SceneManager::GetActiveScene().name; }

// What a report says of a reply: its kind and count, and the names only
// when the client knows them, so no text of the reply travels on.
std::string ReplySummary(const JsonValue& doc) {
    JsonValue out = JsonValue::object();
    const std::string type = TextIn(doc, "type");
    // The type must match in exact case, as in OnGetAGift, while tank and shell names ignore case:
    // "Tank" is summarised as "(unknown)".
    const bool known = type == "tank" || type == "shell" || type == "diamond" || type == "tank_component";
    out["type"] = known ? type : "(unknown)";
    if (const auto count = CountIn(doc)) out["count"] = *count;
    if (const auto tank = MemberIgnoringCase<TankType>(TextIn(doc, "tank_type"))) out["tank_type"] = EnumName(*tank);
    if (const auto shell = MemberIgnoringCase<ExplosionObjectType>(TextIn(doc, "shell_type")))
        out["shell_type"] = EnumName(*shell);
    return out.dump();
}

std::string DecimalText(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The parent is set first because the local position counts from it. With a null root the prize
// has no parent and sits at the world's origin.
void PlaceAtOrigin(engine::Entity& prize, engine::Transform* root) {
    prize.SetParent(root ? &root->entity() : nullptr);
    prize.transform().SetLocalPosition(engine::Vector3::zero);
}

// Faces along the root's x axis with up as up.
const engine::Quaternion& FacingX() {
    static const engine::Quaternion q = engine::Quaternion::LookRotation(engine::Vector3::right, engine::Vector3::up);
    return q;
}

}  // namespace

// ---------------------------------------------------------------- view

void GiftBoxView::Awake() {
    // Records the panel without activating it. Open returns early for the recorded panel, so the
    // normal tab does nothing until another tab has been used; the template therefore has to start
    // with the normal panel active and the other two inactive.
    if (!currentOpenedCtrl) currentOpenedCtrl = normalBoxCtrl;
    normalTab_.Bind(normalTabButton.get(), [this] { OpenNormalBoxCtrl(); });
    battleTab_.Bind(battleTabButton.get(), [this] { OpenBattleBoxCtrl(); });
    royalTab_.Bind(royalTabButton.get(), [this] { OpenRoyalBoxCtrl(); });
}

// A null panel or the one already open changes nothing. The handle is updated before any entity is
// switched, so code that runs during the activation already sees the new panel as current.
void GiftBoxView::Open(const engine::Handle<engine::Entity>& panel) {
    if (!panel || panel.get() == currentOpenedCtrl.get()) return;
    currentOpenedCtrl = panel;
    panel->SetActive(true);
    for (const auto* other : {&normalBoxCtrl, &battleBoxCtrl, &royalBoxCtrl})
        if (other->get() && other->get() != panel.get()) (*other)->SetActive(false);
}

void GiftBoxView::OpenNormalBoxCtrl() { Open(normalBoxCtrl); }
void GiftBoxView::OpenBattleBoxCtrl() { Open(battleBoxCtrl); }
void GiftBoxView::OpenRoyalBoxCtrl() { Open(royalBoxCtrl); }

// ---------------------------------------------------------------- panel

void BaseGiftBoxController::Awake() {
    // OnEnable rewinds through this wrapper, so it needs its animation beforehand.
    openAnimation.ani = openGiftBoxAnimation;
    open_.Bind(openGiftBoxButton.get(), [this] { RequestOpenAGiftBox(); });
}

void BaseGiftBoxController::OnEnable() {
    // The virtual ReplyEvent picks the event, so this one subscription serves all three box types.
    // The handler captures this, which is why OnDisable has to end the subscription.
    reply_ = ReplyEvent().Subscribe([this](const JsonValue& doc) { OnGetAGift(doc); });
    openAnimation.ResetToStart();
}

void BaseGiftBoxController::OnDisable() {
    // Dropped first, so that no reply can place a new prize or block input while the panel is
    // being cleaned up.
    reply_ = {};
    if (engine::Entity* prize = giftObject.get()) engine::Object::Destroy(prize);
    giftObject = {};
    // The routine that would lift the block ends with the panel.
    if (blocked_) Unblock();
}

void BaseGiftBoxController::RequestOpenAGiftBox() {
    // The reply has to arrive after this method returns: one delivered inside SendRequest would
    // have its prize destroyed and its animation rewound by the lines below.
    SendRequest();
    openAnimation.ResetToStart();
    // Gone at once: the next prize may arrive within this frame.
    if (engine::Entity* prize = giftObject.get()) engine::Object::DestroyImmediate(prize);
    giftObject = {};
}

// Appends the active scene's name, which is why the callers' texts end in "Level:".
void BaseGiftBoxController::ReportMissing(const std::string& what) {
    NetExceptionCollectorModule::ColExc(entity().world(), what + SceneName());
}

// The click guard is reached through a static call and is not this panel's own, so blocked_
// remembers that this panel turned it on. OnDisable checks the flag and leaves the guard alone
// when this panel holds no block.
void BaseGiftBoxController::Block() {
    blocked_ = true;
    AvoidClickController::ActivateAvoid(true);
    if (engine::Button* button = openGiftBoxButton.get()) button->SetInteractable(false);
}

// Does not look at blocked_, because OnGetAGift also calls it for an unknown type, when Block may
// not have run.
void BaseGiftBoxController::Unblock() {
    blocked_ = false;
    AvoidClickController::ActivateAvoid(false);
    if (engine::Button* button = openGiftBoxButton.get()) button->SetInteractable(true);
}

// 50 gives "10StoreItems/gift_diamond50"; 30 gives an empty path, which PlacePrize turns into a
// null prize.
std::string BaseGiftBoxController::DiamondPrizePath(int64_t count) {
    if (!ShippedDiamondPrize(count)) return {};
    return std::string(kStoreItemFolder) + "gift_diamond" + std::to_string(count);
}

// Creates the prize under giftContentRoot and returns it, or null when nothing could be created.
// Each branch writes prizeName before it tries to create anything, so the congratulation has a
// name even when the result is null.
engine::Entity* BaseGiftBoxController::PlacePrize(const JsonValue& doc, std::string& prizeName) {
    engine::Transform* root = giftContentRoot.get();
    const std::string type = TextIn(doc, "type");
    // Stands in for a tank or shell name that matches no member. OnGetAGift reports such a reply
    // only if this placeholder fails to load as well.
    const auto unknown = [&] {
        prizeName = Localization::Get("unknown_object");
        return TTool::InstantiateResourceAndSetRoot(std::string(kStoreItemFolder) + "unknown_object", root);
    };
    if (type == "tank") {
        const auto tank = MemberIgnoringCase<TankType>(TextIn(doc, "tank_type"));
        if (!tank) return unknown();
        prizeName = Localization::Get(EnumName(*tank));
        engine::Entity* model = TTool::InstantiateTankModel(*tank);
        if (!model) return nullptr;
        PlaceAtOrigin(*model, root);
        // Set after the parent, so rotation and scale hold relative to the root whatever the
        // change of parent did to them.
        model->transform().SetLocalRotation(FacingX());
        model->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
        return model;
    }
    if (type == "shell") {
        const auto shell = MemberIgnoringCase<ExplosionObjectType>(TextIn(doc, "shell_type"));
        if (!shell) return unknown();
        prizeName = Localization::Get(EnumName(*shell));
        const engine::EntityTemplate* tmpl = SourcesLoader::FetchTemplate(*shell);
        engine::Entity* model = tmpl ? engine::Instantiate(*tmpl) : nullptr;
        if (!model) return nullptr;
        model->SetName(TTool::StrRemoveClone(model->name()));
        PlaceAtOrigin(*model, root);
        model->transform().SetLocalRotation(FacingX());
        model->transform().SetLocalScale(engine::Vector3::one);
        if (auto* collider = model->GetComponent<engine::Collider>()) {
            collider->SetEnabled(true);
            const engine::Bounds b = collider->bounds();
            // Replaces the origin set above. Extents are half sizes, so the model rises by half
            // its height plus 0.1 and moves back by half its width along x: extents of 0.2 and
            // 0.15 give (-0.2, 0.25, 0).
            model->transform().SetLocalPosition({-b.extents.x, b.extents.y + 0.1f, 0});
        } else {
            // Without a collider there is nothing to measure, so a fixed lift is used.
            model->transform().SetLocalPosition({0, 0.5f, 0});
        }
        // Keep this after the measuring above, which needs the collider still on the model.
        ShowShellsController::StripToModel(*model);
        return model;
    }
    // A missing count becomes 0. A diamond reply then matches no shipped prize and yields null,
    // while a component prize is still placed, with 0 in its name.
    const auto count = CountIn(doc).value_or(0);
    if (type == "diamond") {
        prizeName = CountWithWord(count, "diamond");
        const std::string path = DiamondPrizePath(count);
        if (path.empty()) return nullptr;
        engine::Entity* prize = TTool::InstantiateResourceAndSetRoot(path, root);
        if (prize) prize->transform().SetLocalPosition(engine::Vector3::zero);
        return prize;
    }
    // tank components
    const auto tank = MemberIgnoringCase<TankType>(TextIn(doc, "tank_type"));
    // The type needs no check here: OnGetAGift lets four types in, and the other three have
    // returned above.
    if (!tank) return unknown();
    prizeName = std::to_string(count) + Localization::Get(EnumName(*tank)) + " " + Localization::Get("tank_component");
    engine::Entity* prize =
        TTool::InstantiateResourceAndSetRoot(std::string(kStoreItemFolder) + "tank_component", root);
    if (!prize) return nullptr;
    prize->transform().SetLocalPosition(engine::Vector3::zero);
    if (auto* box = prize->GetComponentInChildren<TankComponentBox>(true)) box->SetIconByTankType(EnumName(*tank));
    return prize;
}

void BaseGiftBoxController::OnGetAGift(const JsonValue& doc) {
    // Missing template parts are reported, but the reply is still handled; Block and Unblock both
    // cope with a missing button.
    if (!openGiftBoxAnimation) ReportMissing("OnGetAGift:openGiftBoxAnimation == null Level:");
    if (!openGiftBoxButton) ReportMissing("OnGetAGift:openGiftBoxButton == null Level:");
    const std::string type = TextIn(doc, "type");
    if (type != "tank" && type != "shell" && type != "diamond" && type != "tank_component") {
        // Nothing to show: the panel is given back at once.
        if (engine::Entity* prize = giftObject.get()) engine::Object::DestroyImmediate(prize);
        giftObject = {};
        Unblock();
        AlertView::ShowAlertViewByLocalizeKey("Alt_Failed");
        return;
    }
    // From here on the method must reach StartCoroutine, because CongratulateAfter is what lifts
    // the block while the panel stays enabled. A missing prize is therefore reported without
    // returning.
    Block();
    openAnimation.PlayForward();
    std::string prizeName;
    giftObject = PlacePrize(doc, prizeName);
    if (!giftObject)
        NetExceptionCollectorModule::ColExc(
            entity().world(), "OnGetAGift:giftObject == null Level:" + SceneName() + " Json:" + ReplySummary(doc));
    StartCoroutine(
        CongratulateAfter(openAnimation.Length(), FillFormat(Localization::Get("Alt_CongratulationsGot"), prizeName)));
}

// The text is taken by value because the routine resumes long after OnGetAGift has returned; a
// reference to the caller's temporary would dangle by then.
engine::Routine BaseGiftBoxController::CongratulateAfter(float seconds, std::string text) {
    co_await engine::WaitForSecondsRealtime{seconds};
    // Lifted before the alert opens, so the click guard is already off when the alert appears.
    Unblock();
    AlertView::ShowAlertView(text);
    AudioController::PlayClip(congratulationSound.get());
}

engine::Event<const JsonValue&>& NormalGiftBoxController::ReplyEvent() {
    return NetStoreModule::onReceiveNoramlGiftBoxCB(entity().world());
}
void NormalGiftBoxController::SendRequest() {
    // Without a store module nothing is sent, yet RequestOpenAGiftBox still rewinds the animation
    // and removes the old prize.
    if (NetStoreModule* store = NetStoreModule::Singleton(entity().world())) store->RequestOpenANormalGiftBox();
}
engine::Event<const JsonValue&>& BattleGiftBoxController::ReplyEvent() {
    return NetStoreModule::onReceiveBattleGiftBoxCB(entity().world());
}
void BattleGiftBoxController::SendRequest() {
    if (NetStoreModule* store = NetStoreModule::Singleton(entity().world())) store->RequestOpenABattleGiftBox();
}
engine::Event<const JsonValue&>& RoyalGiftBoxController::ReplyEvent() {
    return NetStoreModule::onReceiveRoyalGiftBoxCB(entity().world());
}
void RoyalGiftBoxController::SendRequest() {
    if (NetStoreModule* store = NetStoreModule::Singleton(entity().world())) store->RequestOpenARoyalGiftBox();
}

// ---------------------------------------------------------------- rates

std::string GiftBoxRateButton::RateText() const {
    std::string text;
    bool first = true;
    const int boxType = static_cast<int>(giftBoxType);
    for (const auto& [id, row] : Tables::In(entity().world()).GiftBoxRateTable()) {
        // Written as a negated comparison so that a NaN rate is skipped along with zero and
        // negative ones.
        if (row.gift_box_type != boxType || !(row.rate > 0)) continue;
        if (!first) text += "\r\n";
        first = false;
        // The table's rate is already a percentage and is not scaled: 2.5 reads "2.5%".
        const std::string rate = DecimalText(row.rate) + "%";
        if (row.content_name == "tank") {
            std::string tanks;
            // A tank row names its tanks in extra_params and shows its rate once, after the list:
            // two names at rate 5 read "A, B: 5%".
            for (size_t i = 0; i < row.extra_params.size(); ++i)
                tanks += (i ? ", " : "") + Localization::Get(row.extra_params[i]);
            text += tanks + ": " + rate;
        } else {
            // A count of 20 is put directly before the localized name; a count of 0 or less is
            // left out.
            text += (row.count > 0 ? std::to_string(row.count) : std::string()) + Localization::Get(row.content_name) +
                    ": " + rate;
        }
    }
    // Box types numbered above 0 get a blank line and a Chinese heading, which says that the
    // shells listed after it can come from a box only once they have been bought in the store.
    if (boxType > 0) {
        text += std::string("\r\n\r\n") + kStoreShellsLine;
        for (ExplosionObjectType shell : CommonTool::GetShellWhichGiftBoxNeedUnlock())
            text += Localization::Get(EnumName(shell)) + " ";
    }
    return text;
}

// The text is built anew on each click, so it follows the table as it stands at that moment.
void GiftBoxRateButton::OnClick() { AlertView::ShowAlertView(RateText()); }

// ---------------------------------------------------------------- registration

namespace {
// The fields all belong to the base class, so one template serves the three panels. The base
// itself cannot be registered this way, as its pure virtual methods keep it from being
// instantiated.
template <typename T>
void RegisterPanel(const char* name) {
    engine::ComponentRegistry::Register<T>(name)
        .Field("giftContentRoot", &BaseGiftBoxController::giftContentRoot)
        .Field("congratulationSound", &BaseGiftBoxController::congratulationSound)
        .Field("openGiftBoxAnimation", &BaseGiftBoxController::openGiftBoxAnimation)
        .Field("openGiftBoxButton", &BaseGiftBoxController::openGiftBoxButton);
}
}  // namespace

void RegisterGiftBoxViewTypes() {
    // currentOpenedCtrl is not among these fields; Awake gives it its first value.
    AdvanceView::RegisterType<GiftBoxView>("GiftBoxView")
        .Field("normalBoxCtrl", &GiftBoxView::normalBoxCtrl)
        .Field("battleBoxCtrl", &GiftBoxView::battleBoxCtrl)
        .Field("royalBoxCtrl", &GiftBoxView::royalBoxCtrl)
        .Field("normalTabButton", &GiftBoxView::normalTabButton)
        .Field("battleTabButton", &GiftBoxView::battleTabButton)
        .Field("royalTabButton", &GiftBoxView::royalTabButton);
    RegisterPanel<NormalGiftBoxController>("NormalGiftBoxController");
    RegisterPanel<BattleGiftBoxController>("BattleGiftBoxController");
    RegisterPanel<RoyalGiftBoxController>("RoyalGiftBoxController");
    engine::ComponentRegistry::Register<GiftBoxRateButton>("GiftBoxRateButton")
        .Field("giftBoxType", &GiftBoxRateButton::giftBoxType);
}

}  // namespace game

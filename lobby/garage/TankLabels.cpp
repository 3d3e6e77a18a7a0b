/*
 * Draws the garage's small labels from three sources: the current tank, the player's store and the
 * tank properties table. Simple widgets subscribe to the tank change at start and keep listening
 * until destroyed, while the player-document listeners subscribe only while enabled. Both kinds
 * read the current tank afresh at each redraw instead of keeping a copy, so a redraw needs no
 * arguments. The object label works apart from these: it takes its lock state from its own
 * document key and is placed again on every late update.
 */
#include "lobby/garage/TankLabels.h"

#include <set>

#include "data/store/PlayerData.h"
#include "data/store/TankDataClass.h"
#include "data/tables/CommonTool.h"
#include "data/tables/TankEnumTool.h"
#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"
#include "framework/ui/Localization.h"
#include "framework/ui/SpritePoolController.h"
#include "framework/ui/TBase.h"
#include "framework/ui/UILocalize.h"
#include "lobby/garage/ShowSingleTankController.h"

namespace game {
namespace {

void SetLabelActive(const engine::Handle<engine::Entity>& e, bool on) {
    if (engine::Entity* entity = e.get()) entity->SetActive(on);
}

// Callers must be ready for a null row and then leave their image as it was.
const TankPropertiesTableData* RowOf(engine::World& world, TankType type) {
    return Tables::In(world).TankPropertiesRow(static_cast<int>(type));
}

// The type whose enumeration name is the text exactly; numbers name none.
std::optional<TankType> TankTypeByName(std::string_view name) {
    for (TankType type : TankEnumTool::AllTankTypes())
        if (TankTypeName(type) == name) return type;
    return std::nullopt;
}

}  // namespace

std::string TankLevelText(int tankLevel) {
    std::string format = Localization::Get("TankLevel");
    // Levels are stored from 0 and shown from 1. With level 2, the format "Lv {0}" gives "Lv 3"; a
    // format without the placeholder gets the number appended, so "Lv " also gives "Lv 3".
    const std::string level = std::to_string(tankLevel + 1);
    if (const size_t at = format.find("{0}"); at != std::string::npos) return format.replace(at, 3, level);
    return format + level;
}

// ---------------------------------------------------------------- current tank

void CurrentTankWidget::Start() {
    // The event reports only later changes, so the first drawing has to be done here by hand.
    changed_ = ShowSingleTankController::onTankChanged(entity().world()).Subscribe([this] { Redraw(); });
    Redraw();
}

// The callback captures this widget, so the subscription must end with it.
void CurrentTankWidget::OnDestroy() { changed_ = {}; }

TankType CurrentTankWidget::Current() const { return ShowSingleTankController::currentTankType(entity().world()); }

void TankNameText::Redraw() {
    if (UILocalize* l = localize.get()) l->SetKey(std::string(TankTypeName(Current())));
}

void TankDescriptionText::Redraw() {
    // The description's key is the name's key with a suffix: the tank E1 uses "E1Desc".
    if (UILocalize* l = localize.get()) l->SetKey(std::string(TankTypeName(Current())) + "Desc");
}

void TankWeaponTypeUI::Redraw() {
    const TankPropertiesTableData* row = RowOf(entity().world(), Current());
    if (engine::Image* image = weaponImage.get(); image && row)
        image->SetSprite(SpritePoolController::GetSprite(row->weapon_type));
}

void CurrentTankListener::OnEnable() {
    changed_ = ShowSingleTankController::onTankChanged(entity().world()).Subscribe([this] { Refresh(); });
    // Until listenedState is set, enabling only subscribes and draws nothing. Later enables
    // refresh at once, since tank changes made while the label was disabled were not heard.
    if (listenedState) Refresh();
}

void CurrentTankListener::OnDisable() { changed_ = {}; }

TankType CurrentTankListener::Current() const { return ShowSingleTankController::currentTankType(entity().world()); }

bool CurrentTankListener::Owned() const { return Store().IfHasTank(Current()); }

void TankLevelUI::OnPropertyChanged(const JsonValue&) {
    const bool owned = Owned();
    if (engine::Text* text = levelText.get()) {
        // The tank's record is read only when the tank is owned. The text component is switched
        // off for a locked tank, while its entity stays active.
        if (owned) text->SetText(TankLevelText(Store().GetTankData(Current()).tank_level()));
        text->SetEnabled(owned);
    }
    if (engine::Image* lock = lockImage.get()) lock->SetEnabled(!owned);
}

void TankLevelLockTypeUI::OnPropertyChanged(const JsonValue&) {
    const bool owned = Owned();
    if (engine::Text* text = levelText.get()) {
        // Unlike TankLevelUI, this label switches whole entities, so anything placed under the
        // text or the class image disappears along with it.
        text->entity().SetActive(owned);
        if (owned) text->SetText(TankLevelText(Store().GetTankData(Current()).tank_level()));
    }
    if (engine::Image* image = tankClassTypeImage.get()) {
        image->entity().SetActive(owned);
        const TankPropertiesTableData* row = RowOf(entity().world(), Current());
        if (owned && row) image->SetSprite(SpritePoolController::GetSprite(row->tank_class));
    }
    SetLabelActive(lockImage, !owned);
}

// With reverse false the two sides match when the tank is not owned, which gives a lock sign; with
// reverse true they match when it is owned.
void TankLockUI::OnPropertyChanged(const JsonValue&) { SetLabelActive(lockImage, Owned() == reverse); }

void TankAndShellPowerText::OnEnable() {
    // Both scores are worked out once per enable. A change made while the label is showing appears
    // the next time it is enabled.
    const PlayerData& store = PlayerData::In(entity().world());
    if (engine::Text* t = tankScoreText.get()) t->SetText(std::to_string(CommonTool::GetPlayerTankScore(store)));
    if (engine::Text* t = shellScoreText.get()) t->SetText(std::to_string(CommonTool::GetPlayerShellScore(store)));
}

void TankComponentBox::SetIconByTankType(std::string_view tankType) {
    const std::optional<TankType> type = TankTypeByName(tankType);
    if (!type) {
        // Once per text and world: a prize list may name the same type often.
        auto& logged = engine::WorldLocal<std::set<std::string>, TankComponentBox>::In(entity().world());
        // The insertion reports whether the text was new, so one set lookup both tests and records
        // it. The set is shared by the world's prize boxes.
        if (logged.insert(std::string(tankType)).second)
            DLoger::LError("A tank icon was asked for a value that is no tank type; no icon is shown");
        return;
    }
    engine::MeshRenderer* renderer = tankIconRenderer.get();
    engine::Material* material = renderer ? renderer->material() : nullptr;
    if (!material) return;
    // The path is built from the matched type's own name, not from the caller's text; E1 loads
    // "3UI/TankIcon/E1Icon".
    const std::string path = "3UI/TankIcon/" + std::string(TankTypeName(*type)) + "Icon";
    material->SetTexture("_MainTex", engine::Resources::Load<engine::Texture>(path));
}

// ---------------------------------------------------------------- object label

void BaseObjectInfoUI::OnPropertyChanged(const JsonValue& n) { SetLockUI(BasePlayerInfoText::TextOf(n) == "1"); }

void BaseObjectInfoUI::SetLockUI(bool isUnlocked) {
    // Stored before the sign is switched, and kept because Show reads it later.
    unlocked = isUnlocked;
    SetLabelActive(lockImageUI, !unlocked);
}

void BaseObjectInfoUI::Show(bool showUI) {
    // The tween belongs to the lock sign, so an unlocked label has nothing to play in either
    // direction.
    if (unlocked) return;
    if (TBase* tween = lockTween.get()) tween->Play(showUI);
}

void BaseObjectInfoUI::LateUpdate() { Place(); }

void BaseObjectInfoUI::Place() {
    // One camera handle serves the world's object labels. The main camera is looked up again only
    // when the handle is empty, not on every frame for each label.
    auto& cam = engine::WorldLocal<engine::Handle<engine::Camera>, BaseObjectInfoUI>::In(entity().world());
    if (!cam.get()) cam = engine::Camera::main();
    engine::Camera* camera = cam.get();
    engine::Transform* followed = target.get();
    if (!camera || !followed) return;
    transform().SetPosition(camera->WorldToScreenPoint(followed->position()));
    engine::Vector3 local = transform().localPosition();
    // The offset is added in the parent's local units after the screen position is set, so it
    // follows the parent's scale. The position is computed anew each time, so the offset does not
    // build up from frame to frame.
    local.y += yOffset;
    transform().SetLocalPosition(local);
}

void RegisterTankLabelsTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<TankNameText>("TankNameText").Field("localize", &TankNameText::localize);
    ComponentRegistry::Register<TankDescriptionText>("TankDescriptionText")
        .Field("localize", &TankDescriptionText::localize);
    ComponentRegistry::Register<TankWeaponTypeUI>("TankWeaponTypeUI")
        .Field("weaponImage", &TankWeaponTypeUI::weaponImage);
    ComponentRegistry::Register<TankLevelUI>("TankLevelUI")
        .Field("levelText", &TankLevelUI::levelText)
        .Field("lockImage", &TankLevelUI::lockImage);
    ComponentRegistry::Register<TankLevelLockTypeUI>("TankLevelLockTypeUI")
        .Field("levelText", &TankLevelLockTypeUI::levelText)
        .Field("tankClassTypeImage", &TankLevelLockTypeUI::tankClassTypeImage)
        .Field("lockImage", &TankLevelLockTypeUI::lockImage);
    ComponentRegistry::Register<TankLockUI>("TankLockUI")
        .Field("lockImage", &TankLockUI::lockImage)
        .Field("reverse", &TankLockUI::reverse);
    ComponentRegistry::Register<TankAndShellPowerText>("TankAndShellPowerText")
        .Field("tankScoreText", &TankAndShellPowerText::tankScoreText)
        .Field("shellScoreText", &TankAndShellPowerText::shellScoreText);
    ComponentRegistry::Register<TankComponentBox>("TankComponentBox")
        .Field("tankIconRenderer", &TankComponentBox::tankIconRenderer);
// The fields all belong to the base class, so one macro registers the base and its derived label
// alike; #Class turns the class name into the registered name.
#define GAME_REGISTER_OBJECT_INFO(Class) \
    ComponentRegistry::Register<Class>(#Class) \
        .Field("target", &BaseObjectInfoUI::target) \
        .Field("typeString", &BaseObjectInfoUI::typeString) \
        .Field("yOffset", &BaseObjectInfoUI::yOffset) \
        .Field("lockImageUI", &BaseObjectInfoUI::lockImageUI) \
        .Field("lockTween", &BaseObjectInfoUI::lockTween);
    GAME_REGISTER_OBJECT_INFO(BaseObjectInfoUI)
    GAME_REGISTER_OBJECT_INFO(TankHomeUI)
#undef GAME_REGISTER_OBJECT_INFO
}

}  // namespace game

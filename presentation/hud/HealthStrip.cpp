/*
 * Drives the health bar that follows one life object, with its name, armour, buffs, jump numbers
 * and cooldown icons. Init binds the strip to its object and gathers the subscriptions in subs_;
 * from then on the handlers set sizes, texts and colours, and LateUpdate moves the strip and runs
 * the width animation. isHoledObject splits the strip into two layouts: the player's own tank gets
 * fire and skill icons, others get a name and rank badges. The strip removes itself some time
 * after its object dies, or as soon as the target is gone, and removed_ keeps that teardown from
 * running twice.
 */
#include "presentation/hud/HealthStrip.h"

#include <cmath>

#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/bodies/SkillTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/DeadType.h"
#include "combat/life/TankPropertySetter.h"
#include "combat/net/BuffInfo.h"
#include "combat/net/FinalDamageInfo.h"
#include "combat/net/TankPropertiesData.h"
#include "combat/physics/DamperBody.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Config.h"
#include "framework/tools/TTool.h"
#include "framework/tools/TimeCD.h"
#include "framework/ui/SpriteFlicker.h"
#include "framework/ui/SpritePoolController.h"
#include "framework/ui/TColor.h"
#include "framework/ui/TController.h"
#include "framework/ui/TScale.h"
#include "presentation/hud/GameTipsPool.h"
#include "presentation/hud/HealthColor.h"
#include "presentation/hud/HealthStripManager.h"
#include "presentation/hud/HudText.h"
#include "presentation/input/JoyStickController.h"

namespace game {
namespace {

constexpr int kTrainingAILevel = 10000;  // training enemies show no rank badge
constexpr int kAILevelsPerBadge = 100;
const engine::Vector2 kOwnBadgeAt{0, 124};
const engine::Vector2 kOtherBadgeAt{0, 152};

// A missing part is skipped, so callers can pass a handle's raw pointer without testing it.
void SetSize(engine::RectTransform* rect, float width, float height) {
    if (rect) rect->SetSizeDelta({width, height});
}

void SetActive(engine::Entity* e, bool active) {
    if (e) e->SetActive(active);
}

// The entity above an icon. Hiding or moving it takes along everything else in the icon's slot.
engine::Entity* Holder(engine::Component* c) { return c ? c->entity().parent() : nullptr; }

// A cooldown icon: filled to the share gone by, white once ready.
void FillIcon(engine::Image* icon, float fill, bool ready) {
    if (!icon) return;
    icon->SetFillAmount(fill);
    icon->SetColor(ready ? engine::Color::white : engine::Color::black);
}

void FillSkillIcon(engine::Image* icon, const SimpleTimeCD* cd) {
    if (!icon || !cd) return;
    const float p = cd->CDPercent();
    FillIcon(icon, p, p >= 1);
}

}  // namespace

const engine::Color HealthStrip::fullLevelColor{0.96f, 0, 0, 1};

void HealthStrip::RegisterType() {
    // The static local makes the registration run once, however often the function is called.
    static const bool once = [] {
        engine::ComponentRegistry::Register<HealthStrip>("HealthStrip")
            .Field("is3DUI", &HealthStrip::is3DUI)
            .Field("pos3dOffset", &HealthStrip::pos3dOffset)
            .Field("barRect", &HealthStrip::barRect)
            .Field("healthSprite", &HealthStrip::healthSprite)
            .Field("redRect", &HealthStrip::redRect)
            .Field("healthSpriteRed", &HealthStrip::healthSpriteRed)
            .Field("effectRect", &HealthStrip::effectRect)
            .Field("effectImageCtrl", &HealthStrip::effectImageCtrl)
            .Field("armorRect", &HealthStrip::armorRect)
            .Field("armorSprite", &HealthStrip::armorSprite)
            .Field("teammateForeColor", &HealthStrip::teammateForeColor)
            .Field("enemyForeColor", &HealthStrip::enemyForeColor)
            .Field("teammateBGColor", &HealthStrip::teammateBGColor)
            .Field("enemyBGColor", &HealthStrip::enemyBGColor)
            .Field("flicker", &HealthStrip::flicker)
            .Field("nickName", &HealthStrip::nickName)
            .Field("hpText", &HealthStrip::hpText)
            .Field("hpScale", &HealthStrip::hpScale)
            .Field("hpColor", &HealthStrip::hpColor)
            .Field("jumpNumText", &HealthStrip::jumpNumText)
            .Field("jumpImage", &HealthStrip::jumpImage)
            .Field("jumpNumCtrl", &HealthStrip::jumpNumCtrl)
            .Field("crit_sprite", &HealthStrip::crit_sprite)
            .Field("bounce_sprite", &HealthStrip::bounce_sprite)
            .Field("blast_sprite", &HealthStrip::blast_sprite)
            .Field("titles", &HealthStrip::titles)
            .Field("highLevelTankIcon", &HealthStrip::highLevelTankIcon)
            .Field("highLevelSprites", &HealthStrip::highLevelSprites)
            .Field("buffImages", &HealthStrip::buffImages)
            .Field("shellIcons", &HealthStrip::shellIcons)
            .Field("firstImage", &HealthStrip::firstImage)
            .Field("fireForbidImage", &HealthStrip::fireForbidImage)
            .Field("firstSkillImage", &HealthStrip::firstSkillImage)
            .Field("firstSkillForbidImage", &HealthStrip::firstSkillForbidImage)
            .Field("secondSkillImage", &HealthStrip::secondSkillImage)
            .Field("secondSkillForbidImage", &HealthStrip::secondSkillForbidImage)
            .Field("reversingLightsImg", &HealthStrip::reversingLightsImg);
        return true;
    }();
    (void)once;
}

// ---------------------------------------------------------------- life

void HealthStrip::Start() {
    // Kept out of subs_, so Unsubscribe leaves it alone and only OnDestroy ends it. A notice that
    // comes before Init is harmless, since OnLocalTeamIDSet returns without a life object.
    localTeamSub_ =
        BaseCampObject::onSetLocalTeamID(entity().world()).Subscribe([this](int t) { OnLocalTeamIDSet(t); });
}

void HealthStrip::OnDestroy() {
    localTeamSub_.Reset();
    // The entity is already going: only the removal's subscriptions are left to drop.
    if (removed_) return;
    // Makes any later DisableStrip call return at once.
    removed_ = true;
    target = nullptr;
    Unsubscribe();
}

// Expects subs_ to be empty: the handlers are appended, so a second call without Unsubscribe in
// between would make them run twice for each event.
void HealthStrip::Init(BaseLifeObject& lo) {
    entity().SetActive(true);
    if (SpriteFlicker* f = flicker.get()) f->StopFlicker();
    lifeObject = &lo;
    // The strip follows the damper part when the object has one, otherwise the object's own root.
    DamperBody* damper = lo.GetComponentInChildren<DamperBody>();
    target = damper ? &damper->transform() : &lo.transform();

    SetSize(barRect.get(), stripWidth, stripHeight);
    SetSize(redRect.get(), stripWidth, stripHeight);
    SetSize(effectRect.get(), stripWidth, stripHeight);
    // Stops LateUpdate from running a leftover width animation over the sizes just set.
    redImageStart = false;
    HudText::Set(hpText.get(), std::to_string(lo.CurrentHealth()));

    // The player's own tank is known by its joystick controller. This must be settled before the
    // calls below, which choose colours, badge position and icon layout by it.
    isHoledObject = lo.GetComponent<JoyStickController>() != nullptr;
    ApplyColors(lo);

    subs_.push_back(lo.onDead.Subscribe([this](DeadType t) { OnTargetDead(t); }));
    subs_.push_back(lo.onHealthChanged.Subscribe([this](float p, int32_t c, int32_t h) { SetHealthPercent(p, c, h); }));
    subs_.push_back(lo.onAddBuffInfo.Subscribe([this](const BuffInfo& b) { OnAddBuffInfo(b); }));
    subs_.push_back(lo.onRemoveBuffInfo.Subscribe([this](int32_t id) { OnRemoveBuffInfo(id); }));
    subs_.push_back(lo.onGotDamageInfo.Subscribe([this](const FinalDamageInfo& i) { OnGotDamageInfo(i); }));
    subs_.push_back(lo.onArmorChanged.Subscribe([this](int32_t a) { SetArmor(a); }));
    subs_.push_back(lo.onPropertiesDataSet.Subscribe([this](const TankPropertiesData& d) { OnPropertiesDataSet(d); }));
    // The events above report only later changes, so the present armour and properties are applied
    // by hand once.
    SetArmor(lo.armor());
    OnPropertiesDataSet(lo.PropertyData());

    if (isHoledObject) InitOwnIcons(lo);
    else InitOtherIcons(lo);
}

// Picks the bar colours by side; the own tank is never a foe. Only a foe's strip listens for
// bushes and vanishes with its tank, so the player still sees the strips of teammates in hiding.
void HealthStrip::ApplyColors(BaseLifeObject& lo) {
    bool foe = false;
    if (!isHoledObject && lo.IsHostile(BaseCampObject::localTeamID())) {
        foe = true;
        if (HealthColor* tint = lo.GetComponentInChildren<HealthColor>(true))
            subs_.push_back(tint->onGetInBush.Subscribe([this](bool in) { SetInvisible(in); }));
    }
    if (healthSprite) healthSprite->SetColor(foe ? enemyForeColor : teammateForeColor);
    if (healthSpriteRed) healthSpriteRed->SetColor(foe ? enemyBGColor : teammateBGColor);
}

// Sets up the player's own strip: no name or rank badges, but shell, skill and reversing icons
// tied to the tank's cooldowns and movement.
void HealthStrip::InitOwnIcons(BaseLifeObject& lo) {
    SetActive(nickName ? &nickName->entity() : nullptr, false);

    if (BaseTurret* turret = lo.GetComponentInChildren<BaseTurret>(true)) {
        fireTurret_ = turret;
        // The current state is not applied: the forbid icon keeps its
        // template state until the first change.
        subs_.push_back(turret->fireCD.onEnableStateChange.Subscribe([this](bool e) { FireCDEnableStateChanged(e); }));
        LayOutShellIcons(turret->fireCD.maxShotsNumber);
    }

    // The two casts are judged separately: the first decides the first skill slot, the second the
    // other. A body that matches neither has both slots hidden.
    auto* single = dynamic_cast<SingleSkillTankBody*>(&lo);
    auto* two = dynamic_cast<SkillTankBody*>(&lo);
    if (single) {
        firstSkillBody_ = single;
        subs_.push_back(
            single->firstSkillCD.onEnableStateChange.Subscribe([this](bool e) { FirstSkillEnableStateChange(e); }));
        // Applies the present state at once, since the subscription tells only of later changes.
        FirstSkillEnableStateChange(single->firstSkillCD.Enable());
    } else {
        SetActive(Holder(firstSkillImage.get()), false);
    }
    if (two) {
        secondSkillBody_ = two;
        subs_.push_back(
            two->secondSkillCD.onEnableStateChange.Subscribe([this](bool e) { SecondSkillEnableStateChange(e); }));
        SecondSkillEnableStateChange(two->secondSkillCD.Enable());
    } else {
        engine::Entity* second = Holder(secondSkillImage.get());
        SetActive(second, false);
        // A one-skill tank shows its skill where the second one would be.
        engine::Entity* first = Holder(firstSkillImage.get());
        // The second slot has just been hidden, but its transform still holds the place to copy.
        if (single && first && second) first->transform().SetLocalPosition(second->transform().localPosition());
    }

    for (const auto& badge : titles) SetActive(badge.get(), false);
    if (auto* tank = dynamic_cast<NetTankBody*>(&lo))
        subs_.push_back(tank->onMove.Subscribe([this](engine::Vector2 d, bool f) { Tank_onMove(d, f); }));
}

// Makes sure there are at least count shell icons by cloning the first icon's holder, then shows
// the first count holders and hides the rest. With one icon and a count of 3, two clones are
// added. The icon has to be its holder's first child, because that is where it is looked for in a
// clone.
void HealthStrip::LayOutShellIcons(int count) {
    if (shellIcons.empty() || !shellIcons.front()) return;
    engine::Entity* first = Holder(shellIcons.front().get());
    if (!first) return;
    while (static_cast<int>(shellIcons.size()) < count) {
        engine::Entity* clone = TTool::InstantiateAndSetRoot(*first, first->transform().parent());
        engine::Image* icon = nullptr;
        if (clone && !clone->children().empty()) icon = clone->children().front()->GetComponent<engine::Image>();
        // Without an icon the list would not grow, and the loop would never end.
        if (!icon) break;
        shellIcons.emplace_back(icon);
    }
    // Copied before the loop, which renames the first holder too: a holder called Shell becomes
    // Shell0, and the next must still be Shell1, not Shell01.
    const std::string name = first->name();
    for (size_t i = 0; i < shellIcons.size(); ++i) {
        engine::Image* icon = shellIcons[i].get();
        if (!icon) continue;
        if (engine::Entity* holder = Holder(icon)) {
            holder->SetName(HudText::Format("{0}", name) + std::to_string(i));
            holder->SetActive(static_cast<int>(i) < count);
        }
        icon->SetColor(engine::Color::white);
    }
}

// Sets up the strip of any other object: the name is shown, the fire and skill slots are hidden,
// and the rank badges follow the AI level.
void HealthStrip::InitOtherIcons(BaseLifeObject& lo) {
    if (engine::Text* name = nickName.get()) {
        name->entity().SetActive(true);
        name->SetText(lo.nickName());
    }
    // The fire slot is found through firstImage or, when that is unset, through the first shell
    // icon.
    SetActive(Holder(firstImage ? firstImage.get() : (shellIcons.empty() ? nullptr : shellIcons.front().get())), false);
    SetActive(Holder(fireForbidImage.get()), false);
    SetActive(Holder(firstSkillImage.get()), false);
    SetActive(Holder(secondSkillImage.get()), false);
    if (const auto* setter = lo.GetComponent<TankPropertySetter>()) {
        // The division drops the remainder: level 350 lights the first three badges, level 99
        // none. From kTrainingAILevel on they are all hidden. An object without a setter keeps the
        // badges as the template has them.
        const int level = static_cast<int>(setter->btaiLevel);
        for (size_t i = 0; i < titles.size(); ++i)
            SetActive(titles[i].get(), level < kTrainingAILevel && static_cast<int>(i) < level / kAILevelsPerBadge);
    }
    for (const auto& light : reversingLightsImg) SetActive(light ? &light->entity() : nullptr, false);
}

void HealthStrip::OnTargetDead(DeadType) {
    // The strip may already be gone by then, if its target vanished first; DisableStrip checks
    // removed_ for that case.
    Invoke([this] { DisableStrip(); }, kDeathLinger);
}

void HealthStrip::Unsubscribe() {
    for (auto& s : subs_) s.Reset();
    subs_.clear();
}

void HealthStrip::DisableStrip() {
    if (removed_) return;
    // Set before the entity is destroyed, so that OnDestroy finds the work done and drops only the
    // local team subscription.
    removed_ = true;
    target = nullptr;
    Unsubscribe();
    entity().SetActive(false);
    engine::Object::Destroy(&entity());
}

// ---------------------------------------------------------------- frames

engine::Camera* HealthStrip::MainCamera() { return engine::Camera::main(); }

// Places the strip by one of two schemes: a 3D strip lies in the world beside its target, any
// other sits at the target's screen point.
void HealthStrip::UpdatePos() {
    engine::Transform* t = target.get();
    if (!t) return;
    engine::Camera* cam = MainCamera();
    if (is3DUI) {
        // The root is looked up once and kept. If the camera has fewer than three ancestors it
        // stays null, the yaw falls back to identity and the search is repeated on the next call.
        if (!camRootTrans && cam) {
            // The rig's yaw root is the main camera's third ancestor.
            engine::Transform* root = &cam->transform();
            for (int i = 0; i < 3 && root; ++i) root = root->parent();
            camRootTrans = root;
        }
        const engine::Quaternion yaw = camRootTrans ? camRootTrans->rotation() : engine::Quaternion::identity;
        // The offset is turned with the camera rig, so the strip keeps to the same side of the
        // target as seen on screen.
        transform().SetPosition(t->position() + yaw * pos3dOffset);
        // The strip faces straight down, with its top edge pointing the way the rig looks, so its
        // text reads upright from above.
        transform().SetRotation(
            engine::Quaternion::LookRotation(engine::Vector3::down, yaw * engine::Vector3::forward));
        return;
    }
    engine::Vector3 p = cam ? cam->WorldToScreenPoint(t->position()) : engine::Vector3::zero;
    // A projection that yields NaN is replaced as a whole, so that no NaN gets into the transform.
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) p = engine::Vector3::zero;
    transform().SetPosition(p);
}

void HealthStrip::LateUpdate() {
    // The target handle empties when the followed object is destroyed, and the strip then goes
    // without the death delay. Init must therefore have set a target before the first call here.
    if (!target) {
        DisableStrip();
        return;
    }
    UpdatePos();
    if (redImageStart) {
        // Capped at the duration, so the curve is read from 0 to 1 and stays at its end. The flag
        // stays set afterwards, and the final width is simply written again.
        aniTime = std::min(aniTime + engine::Time::deltaTime(), aniDuration);
        // The red and effect bars glide to the width that the front bar took at once. From 100 to
        // 60, a curve value of 0.5 gives 80. Being unclamped, a curve that rises above 1 may
        // overshoot the target.
        const float w = engine::Mathf::LerpUnclamped(redStartWidth, targetW, aniCurve.Evaluate(aniTime / aniDuration));
        SetSize(redRect.get(), w, stripHeight);
        SetSize(effectRect.get(), w, stripHeight);
    }
    if (isHoledObject) {
        UpdateFireIcons();
        FillSkillIcon(firstSkillImage.get(), firstSkillCD());
        FillSkillIcon(secondSkillImage.get(), secondSkillCD());
    }
}

// Shows the reload on the shell icons, or on the single fire icon when the gun holds no more than
// one shot.
void HealthStrip::UpdateFireIcons() {
    const TimeCD* cd = fireTimeCD();
    if (!cd || !firstImage) return;
    const float p = cd->CDPercent();
    if (cd->maxShotsNumber <= 1) {
        FillIcon(firstImage.get(), p, p >= 1);
        return;
    }
    // Loaded shells are full and white, the next one fills up, the rest are empty. With 3 shots at
    // most, 1 loaded and p at 0.4, the icons read 1, 0.4 and 0.
    for (int i = 0; i < cd->maxShotsNumber && i < static_cast<int>(shellIcons.size()); ++i) {
        engine::Image* icon = shellIcons[static_cast<size_t>(i)].get();
        if (i < cd->shotNumber) FillIcon(icon, 1, true);
        else if (i == cd->shotNumber) FillIcon(icon, p, false);
        else FillIcon(icon, 0, false);
    }
}

// The lights follow the move notices since the last step. The flag is cleared each time, so they
// go out once backward moves stop being reported.
void HealthStrip::FixedUpdate() {
    if (!isHoledObject) return;
    for (const auto& light : reversingLightsImg)
        if (light) light->SetEnabled(isBackMoving);
    isBackMoving = false;
}

// These three give null until Init has found the part and again once it is destroyed; the icon
// updates then do nothing.
TimeCD* HealthStrip::fireTimeCD() const { return fireTurret_ ? &fireTurret_->fireCD : nullptr; }
SimpleTimeCD* HealthStrip::firstSkillCD() const { return firstSkillBody_ ? &firstSkillBody_->firstSkillCD : nullptr; }
SimpleTimeCD* HealthStrip::secondSkillCD() const {
    return secondSkillBody_ ? &secondSkillBody_->secondSkillCD : nullptr;
}

// ---------------------------------------------------------------- handlers

void HealthStrip::SetHealthPercent(float percent, int change, int health) {
    if (isHoledObject) {
        // The flicker is switched only on crossing kLowHealth, so further hits below it do not
        // restart it.
        if (SpriteFlicker* f = flicker.get()) {
            if (percent < kLowHealth && !f->startFlicker) f->StartFlicker();
            else if (percent >= kLowHealth && f->startFlicker) f->StopFlicker();
        }
    }
    // Only healing shows its number here; OnGotDamageInfo shows the number for a hit, so a loss is
    // not announced twice.
    if (change > 0) ShowJumpNumber("+" + std::to_string(change), engine::Color::green, nullptr);
    // A hit past the health left never draws the bar backwards.
    const float width = engine::Mathf::Clamp01(percent) * stripWidth;
    SetSize(barRect.get(), width, stripHeight);
    // Starts from the width now on screen, so a hit in the middle of an animation carries on from
    // there without a jump.
    redStartWidth = redRect ? redRect->sizeDelta().x : width;
    targetW = width;
    aniTime = 0;
    redImageStart = true;
    if (TController* effect = effectImageCtrl.get()) {
        effect->resetOnPlay = true;
        effect->Play(true);
    }
    HudText::Set(hpText.get(), std::to_string(health));
    if (TScale* scale = hpScale.get()) {
        // Rewinds the tween first, so that quick hits in a row each show it from the start.
        scale->SetPercent(0);
        scale->Play(true);
    }
    if (TColor* color = hpColor.get()) {
        color->to = change > 0 ? engine::Color::green : engine::Color::red;
        color->SetPercent(0);
        color->Play(true);
    }
}

// Shows one floating number, with an effect icon if there is one. The text and icon are shared, so
// a new number replaces one still playing.
void HealthStrip::ShowJumpNumber(const std::string& text, const engine::Color& color, engine::Sprite* effect) {
    if (engine::Text* number = jumpNumText.get()) {
        number->SetText(text);
        number->SetColor(color);
    }
    if (engine::Image* icon = jumpImage.get()) {
        icon->entity().SetActive(effect != nullptr);
        if (effect) icon->SetSprite(effect);
    }
    if (TController* ctrl = jumpNumCtrl.get()) ctrl->Play(true);
}

void HealthStrip::OnGotDamageInfo(const FinalDamageInfo& info) {
    // The red flash is for the player's own tank only.
    if (isHoledObject) HealthStripManager::RedFlicker();
    engine::Sprite* effect = nullptr;
    switch (info.extraEffect) {
        case FinalDamageInfo::ExtraEffectType::Crit: effect = crit_sprite.get(); break;
        case FinalDamageInfo::ExtraEffectType::Bounce: effect = bounce_sprite.get(); break;
        case FinalDamageInfo::ExtraEffectType::Blast: effect = blast_sprite.get(); break;
        case FinalDamageInfo::ExtraEffectType::None: break;
    }
    // The uncapped damage: a hit larger than the health left still reads in full.
    ShowJumpNumber(HudText::Format("-{0}", std::to_string(info.pDamage)), engine::Color::red, effect);
}

void HealthStrip::SetArmor(int armor) {
    // The width is in proportion to MAX_ARMOR: half of it gives half of stripWidth.
    SetSize(armorRect.get(), static_cast<float>(armor) * stripWidth / MAX_ARMOR, armorStripHeight);
}

void HealthStrip::OnPropertiesDataSet(const TankPropertiesData& data) {
    engine::Image* badge = highLevelTankIcon.get();
    if (!badge) return;
    const int level = data.tankOrigionLevel;
    // Level 2 takes the first sprite, level 3 the second. Lower levels are caught before the
    // subtraction, since a negative number cast to size_t would become huge.
    const size_t index = level >= 2 ? static_cast<size_t>(level - 2) : 0;
    if (level < 2 || index >= highLevelSprites.size()) {
        badge->entity().SetActive(false);
        return;
    }
    badge->entity().SetActive(true);
    badge->SetSprite(highLevelSprites[index].get());
    // Comes after the sprite is set, because the native size is taken from it.
    badge->SetNativeSize();
    if (engine::RectTransform* rect = badge->rectTransform())
        rect->SetAnchoredPosition(isHoledObject ? kOwnBadgeAt : kOtherBadgeAt);
    // The special colour needs both: the highest tank level and all upgrades done.
    const bool top = data.fullUpgraded && level == Config::instance(entity().world()).MaxTankLevel;
    badge->SetColor(top ? fullLevelColor : engine::Color::white);
}

// Redraws the whole row from the object's current buffs, so adding and removing share this one
// path.
void HealthStrip::RefreshBuffIcons() {
    BaseLifeObject* lo = lifeObject.get();
    if (!lo || buffImages.empty()) return;
    const std::vector<BuffInfo>& buffs = lo->buffInfoPool();
    TTool::RegularList(buffImages, static_cast<int>(buffs.size()));
    // Bounded by both lists, so a shortage of images leaves the last buffs without an icon.
    for (size_t i = 0; i < buffs.size() && i < buffImages.size(); ++i) {
        engine::Image* icon = buffImages[i].get();
        if (!icon) continue;
        icon->SetSprite(SpritePoolController::GetBuffImg(BuffIconName(static_cast<int>(buffs[i].buffName))));
        // A harmful buff keeps its usual icon but is tinted red.
        icon->SetColor(buffs[i].positive ? engine::Color::white : engine::Color::red);
    }
}

std::string HealthStrip::BuffIconName(int buffName) {
    switch (static_cast<BuffName>(buffName)) {
        case BuffName::BuffHealth: return "BuffHealth";
        case BuffName::BuffSpring: return "BuffSpring";
        case BuffName::BuffInvincible: return "BuffInvincible";
        case BuffName::BuffSpeed: return "BuffSpeed";
        case BuffName::BuffReverseMove: return "BuffReverseMove";
        case BuffName::BuffReverseFire: return "BuffReverseFire";
        case BuffName::BuffRotateLimit: return "BuffRotateLimit";
        case BuffName::BuffFireLimit: return "BuffFireLimit";
    }
    // A value outside the enum passes through the switch and gives an empty name.
    return {};
}

// The positive flag changes the wording only for health and speed; the other tips read the same
// either way.
std::string HealthStrip::BuffTipText(int buffName, bool positive) {
    switch (static_cast<BuffName>(buffName)) {
        case BuffName::BuffHealth: return positive ? "回复生命值" : "减少生命值";
        case BuffName::BuffSpring: return "弹簧";
        case BuffName::BuffInvincible: return "无敌";
        case BuffName::BuffSpeed: return positive ? "加速" : "减速";
        case BuffName::BuffReverseMove: return "反向移动";
        case BuffName::BuffReverseFire: return "反向开火";
        case BuffName::BuffRotateLimit: return "转向故障";
        case BuffName::BuffFireLimit: return "开火失效";
    }
    return {};
}

void HealthStrip::OnAddBuffInfo(const BuffInfo& info) {
    RefreshBuffIcons();
    BaseLifeObject* lo = lifeObject.get();
    // Icons are refreshed on any strip, but the text tip appears only for the object the player
    // holds.
    if (lo && lo->IsHoldedObject())
        GameTipsPool::ShowGameTip(BuffTipText(static_cast<int>(info.buffName), info.positive), info.positive);
}

// The id is not needed, as the row is redrawn from buffInfoPool. The pool must already be up to
// date when the event arrives.
void HealthStrip::OnRemoveBuffInfo(int) { RefreshBuffIcons(); }

// Turns off the graphics but leaves the entities active, so the strip goes on following its target
// and can still remove itself. Graphics on inactive children are included, or they would show if
// activated in a bush.
void HealthStrip::SetInvisible(bool invisible) {
    for (engine::Graphic* g : entity().GetComponentsInChildren<engine::Graphic>(true)) g->SetEnabled(!invisible);
}

// The local team may become known after the strip was built, so the front bar is coloured anew
// here.
void HealthStrip::OnLocalTeamIDSet(int team) {
    BaseLifeObject* lo = lifeObject.get();
    if (!lo || !healthSprite) return;
    healthSprite->SetColor(lo->IsHostile(team) ? engine::Color::red : engine::Color::white);
}

void HealthStrip::Tank_onMove(engine::Vector2, bool forwardMove) {
    // Only backward moves are noted; a forward move does not clear the flag, which FixedUpdate
    // does.
    if (!forwardMove) isBackMoving = true;
}

// The forbid icon is the inverse of the cooldown's state: shown while firing is disabled. The two
// skill handlers below work the same way.
void HealthStrip::FireCDEnableStateChanged(bool enable) {
    SetActive(fireForbidImage ? &fireForbidImage->entity() : nullptr, !enable);
}
void HealthStrip::FirstSkillEnableStateChange(bool enable) {
    SetActive(firstSkillForbidImage ? &firstSkillForbidImage->entity() : nullptr, !enable);
}
void HealthStrip::SecondSkillEnableStateChange(bool enable) {
    SetActive(secondSkillForbidImage ? &secondSkillForbidImage->entity() : nullptr, !enable);
}

// ---------------------------------------------------------------- variants

bool HealthStrip::HideGaugeUnlessOwn(engine::Graphic* gauge) {
    // The result tells the caller whether the gauge is in use: true on the player's own strip,
    // false once the gauge's holder has been hidden on any other.
    if (isHoledObject) return true;
    SetActive(Holder(gauge), false);
    return false;
}

void RegisterHealthStripTypes() { HealthStrip::RegisterType(); }

}  // namespace game

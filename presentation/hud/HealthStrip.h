#pragma once
// One life object's head-up strip: the health bar with a lagging red bar and
// its highlight, the armour bar, the nickname, AI rank badges, the upgrade
// badge, floating damage and heal numbers and the buff icons. The player's
// own strip shows no nickname and adds the fire and skill cooldown icons,
// the reversing lights, a flicker below 45 % health, the full-screen red
// flash on hits and tips for new buffs.
//
// HealthStripManager clones the strip template a life object names
// (HasSpecialHPUI) and calls Init. A tank type that wants a gauge of its own
// derives a variant (HealthStrip_E101 ...) that overrides Init and
// LateUpdate, always running the base first; on any strip but the player's
// own the variant's gauge is simply hidden (HideGaugeUnlessOwn).
//
// A strip lives from the moment its object joins the pool until 0.8 s after
// the object's death, or until its target goes (then at once).
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Sprite.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/TCurve.h"

namespace engine {
class Camera;
class Entity;
class Graphic;
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace game {

class BaseLifeObject;
class BaseTurret;
class NetTankBody;
class SimpleTimeCD;
class SingleSkillTankBody;
class SkillTankBody;
class SpriteFlicker;
class TColor;
class TController;
class TScale;
class TimeCD;
struct BuffInfo;
struct FinalDamageInfo;
struct TankPropertiesData;
enum class DeadType : int32_t;

class HealthStrip : public TEngineBehaviour {
public:
    // sizes in interface units
    static constexpr float stripWidth = 140;
    static constexpr float stripHeight = 10;
    static constexpr float armorStripHeight = 4;
    static constexpr float MAX_ARMOR = 200;      // the armour that fills the armour bar
    static constexpr float kLowHealth = 0.45f;   // the own bar flickers below it
    static constexpr float kDeathLinger = 0.8f;  // seconds a dead object's strip stays
    static const engine::Color fullLevelColor;   // a fully upgraded top-level badge

    // life
    // Binds the strip to lo (activates it, subscribes, lays out the icons).
    virtual void Init(BaseLifeObject& lo);
    // Per late frame: follows the target, animates the lag bar, fills the icons.
    void LateUpdate() override;
    // Forgets the target, removes every subscription Init made and destroys
    // the strip's entity.
    virtual void DisableStrip();
    void UpdatePos();

    // handlers
    void SetHealthPercent(float percent, int change, int health);
    void SetArmor(int armor);
    void OnGotDamageInfo(const FinalDamageInfo& info);
    void OnAddBuffInfo(const BuffInfo& info);
    void OnRemoveBuffInfo(int buffID);
    void OnPropertiesDataSet(const TankPropertiesData& data);
    void OnTargetDead(DeadType type);
    void SetInvisible(bool invisible);
    void OnLocalTeamIDSet(int team);
    void Tank_onMove(engine::Vector2 dir, bool forwardMove);
    void FireCDEnableStateChanged(bool enable);
    void FirstSkillEnableStateChange(bool enable);
    void SecondSkillEnableStateChange(bool enable);

    // The member name of a buff ("BuffSpeed"), which names its icon.
    static std::string BuffIconName(int buffName);
    // The tip a new buff of this name shows ("加速" ...); empty for an unknown one.
    static std::string BuffTipText(int buffName, bool positive);

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // placement
    bool is3DUI = true;                              // hangs in the world above the target, else at its screen point
    engine::Vector3 pos3dOffset{0, 2.5f, 0};         // in the axes of the camera rig's yaw root
    engine::Handle<engine::Transform> camRootTrans;  // looked up on first use

    // bars
    engine::Handle<engine::RectTransform> barRect;
    engine::Handle<engine::Image> healthSprite;
    engine::Handle<engine::RectTransform> redRect;
    engine::Handle<engine::Image> healthSpriteRed;
    engine::Handle<engine::RectTransform> effectRect;
    engine::Handle<TController> effectImageCtrl;
    engine::Handle<engine::RectTransform> armorRect;
    engine::Handle<engine::Image> armorSprite;
    engine::Color teammateForeColor = engine::Color::white;
    engine::Color enemyForeColor = engine::Color::red;
    engine::Color teammateBGColor = engine::Color::red;
    engine::Color enemyBGColor = engine::Color::yellow;
    engine::Handle<SpriteFlicker> flicker;

    // texts and icons
    engine::Handle<engine::Text> nickName;
    engine::Handle<engine::Text> hpText;
    engine::Handle<TScale> hpScale;
    engine::Handle<TColor> hpColor;
    engine::Handle<engine::Text> jumpNumText;
    engine::Handle<engine::Image> jumpImage;
    engine::Handle<TController> jumpNumCtrl;
    engine::AssetRef<engine::Sprite> crit_sprite;
    engine::AssetRef<engine::Sprite> bounce_sprite;
    engine::AssetRef<engine::Sprite> blast_sprite;
    std::vector<engine::Handle<engine::Entity>> titles;  // AI rank badges
    engine::Handle<engine::Image> highLevelTankIcon;
    std::vector<engine::AssetRef<engine::Sprite>> highLevelSprites;
    std::vector<engine::Handle<engine::Image>> buffImages;

    // own-tank icons
    std::vector<engine::Handle<engine::Image>> shellIcons;  // the first is firstImage
    engine::Handle<engine::Image> firstImage;
    engine::Handle<engine::Image> fireForbidImage;
    engine::Handle<engine::Image> firstSkillImage;
    engine::Handle<engine::Image> firstSkillForbidImage;
    engine::Handle<engine::Image> secondSkillImage;
    engine::Handle<engine::Image> secondSkillForbidImage;
    std::vector<engine::Handle<engine::Image>> reversingLightsImg;

    // run-time state
    engine::Handle<BaseLifeObject> lifeObject;
    engine::Handle<engine::Transform> target;
    bool isHoledObject = false;  // the player's own tank
    bool isBackMoving = false;
    bool redImageStart = false;
    float redStartWidth = 0;
    float targetW = 0;
    float aniTime = 0;
    float aniDuration = 1;
    TCurve aniCurve = TCurve::EaseInOut(0, 0, 1, 1);

    // The cooldowns shown on the own strip; none elsewhere.
    TimeCD* fireTimeCD() const;
    SimpleTimeCD* firstSkillCD() const;
    SimpleTimeCD* secondSkillCD() const;

    // Registers the strip's template fields once; a variant calls it before
    // its own registration, which inherits them.
    static void RegisterType();

protected:
    // On a strip that is not the player's own, hides the holder of a
    // variant's gauge and answers false; true on the own strip.
    bool HideGaugeUnlessOwn(engine::Graphic* gauge);
    // The main camera (looked up again whenever it is missing).
    static engine::Camera* MainCamera();

private:
    void ApplyColors(BaseLifeObject& lo);
    void InitOwnIcons(BaseLifeObject& lo);
    void InitOtherIcons(BaseLifeObject& lo);
    void LayOutShellIcons(int count);
    void RefreshBuffIcons();
    void UpdateFireIcons();
    void ShowJumpNumber(const std::string& text, const engine::Color& color, engine::Sprite* effect);
    void Unsubscribe();

    engine::Handle<BaseTurret> fireTurret_;
    engine::Handle<SingleSkillTankBody> firstSkillBody_;
    engine::Handle<SkillTankBody> secondSkillBody_;
    bool removed_ = false;
    std::vector<engine::Subscription> subs_;  // everything Init made
    engine::Subscription localTeamSub_;
};

}  // namespace game

#pragma once
// The kung-fu core on the turret's punch volume: the state machine of the
// base attack and the combo chain, the combo keys read from the joystick,
// the check of a confirmed or received combo, the punches dealt to the enemy
// tanks inside the volume, their debuffs, the tank's own defence, shells
// exploded inside the volume, and the events of the combo panel.
//
// Every peer runs the same machine from the same inputs (the base attack's
// turret effect, the first skill's command, the combo message); damage and
// healing take effect on the server alone, the hull is driven where it is
// held, and the panel's events are raised only where the tank is the real
// holder. A combo from the network passes the same check the holder made
// (known name, not the last combo, a short combo only within the chain
// limit, the first punch of the chain seen) before it may run, so a client
// cannot start or stretch a chain the holder could not.
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/core/BaseBehaviour.h"
#include "roster/kongfutank/KongFuTypes.h"

namespace engine {
struct RaycastHit;
class Animation;
class BoxCollider;
class Collider;
class World;
}  // namespace engine

namespace game {

class BaseFX;
class BaseTankBody;
class Damage;
class KongFuTank;
class KongFuTankTurret;
class PunchFXController;

// The combo panel's events of one world, raised for the real holder's tank.
struct KongFuComboEvents {
    engine::Event<class BaseKongFu&> onStartCombo;
    engine::Event<const std::vector<int>&> onSetComboDirectKey;
    engine::Event<bool> onSetConfirmCombo;
    engine::Event<bool> onSetEnergyMode;
    engine::Event<> onFinishComboMode;
    // Also raised on every peer when any kung-fu core is destroyed.
    engine::Event<> onKongFuHolderDead;
};

class BaseKongFu : public BaseBehaviour {
public:
    static constexpr int STANDARD_COMBO_COUNT = 4;
    static constexpr int SUPER_COMBO_COUNT = 6;
    static constexpr int MAX_COMBO_TIMES = 3;
    static constexpr float MIN_PERCENT_DAMAGE_MULTI = 0.6f;
    static constexpr float kStickThreshold = 0.3f;  // the stick gives a key past this on either axis
    static constexpr float kDebuffSeconds = 5;
    static constexpr int kSuperComboKeys = 5;  // a combo this long runs as the super combo

    static KongFuComboEvents& Events(engine::World& world);

    void Awake() override;
    void OnDestroy() override;
    void MUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // the style's moves
    virtual void AddKongFuComboFn() = 0;
    virtual void BaseAttack() = 0;
    virtual void ComboStartingPunch(const engine::Vector3& targetPoint) = 0;
    virtual void ResetTransFX() = 0;
    virtual void ShowTransFX() = 0;
    virtual int32_t kongFuExplosionObjectType() const = 0;

    // input, on the holder
    void OnTankMoveControl(engine::Vector2 dir);
    void ConfirmCombo(const engine::Vector3& tpos);
    // The key of a stick direction: the largest dot product with up, down,
    // left, right, the earlier one on a tie.
    static int KeyOf(engine::Vector2 dir);
    // The key digits of a key list ("1313").
    static std::string KeysText(const std::vector<int>& keys);

    // Whether keys would be accepted as the next combo of this chain: a
    // listed name, not the last combo, and a short one only below the chain
    // limit. A combo from the network must also fit the keys the holder can
    // enter (4, or 6 in energy mode), arrive while the chain its opening
    // punch began still runs here, and find no other combo waiting.
    bool AcceptsCombo(const std::string& keys, bool fromNetwork) const;
    // A combo received from the network; refused (false) when it does not pass the check.
    bool RemoteSetCombo(const std::string& keys, const engine::Vector3& pos);

    void OnSetEnergyMode(bool on);
    void OnHolderDead();
    void OnRemoveFromTankBody();
    void OnPutOnOtherTankHead();
    bool EnergyMode() const;

    // the routines' operations
    void DoNormalDamage(KongFuPunchFXSize size, KongFuPunchColor color, float multiOrPercent = 1,
                        bool percentDamage = false);
    void DoComboDamage(KongFuPunchFXSize size, KongFuPunchColor color, float multiOrPercent = 1,
                       bool percentDamage = false);
    void DoSuperModeDamage(KongFuPunchFXSize size, KongFuPunchColor color, float multiOrPercent = 1,
                           bool percentDamage = false);
    void DoDamage(const Damage& dam, KongFuPunchFXSize size, KongFuPunchColor color, float multiOrPercent,
                  bool percentDamage);
    // The record one punch hands to a target of currentHealth.
    static Damage PunchDamageFor(const Damage& dam, int32_t currentHealth, float multiOrPercent, bool percentDamage);
    void PlayPunchFX(KongFuPunchFXSize size, KongFuPunchColor color);
    // Server: the construct blocks on the hit collider or above it take the
    // punch whose ray met it.
    void TriggerOnHitByShell(const engine::RaycastHit& hit);
    // Server: casts the punch's ray from the volume's origin along its
    // forward to its front face, against the construct map's layer, and hands
    // the first block it meets the punch.
    void PunchConstructBlocks();
    void SetPunchTriggerBound(KongFuPunchFXSize size);
    void AddBuff(KongFuBuff type);
    void SetSpeedMulti(float m);
    void SetBackSpeed() { SetSpeedMulti(1); }
    void SetSpeedByTargetPos(const engine::Vector3& targetPos, float dur, float min, float max);
    void SetMoveDir(const engine::Vector3& t);
    void Jump(const engine::Vector3& targetVec);
    void SetDefense(float injuryPercent, float dura);
    void RemoveDefense();
    void AddHealth(int hp);
    void ControlFrontCollider(bool open);
    void SetIdle();
    void PlayerAni(const std::string& clip);
    void CheckContinueCombo();
    void SetMoving(bool m) { moving = m; }
    void PrintIndex(int) {}
    void CheckDestroyShells();

    // state
    KongFuState State = KongFuState::Idle;
    bool ListenComboKey() const { return listenComboKey; }
    void SetListenComboKey(bool listen);

    // template
    engine::Handle<engine::BoxCollider> boxCollider;
    engine::Handle<PunchFXController> punchFXCtrl;
    std::vector<engine::Handle<BaseFX>> riotFX;

    // found on waking
    engine::Handle<KongFuTankTurret> kongFuTurret;
    engine::Handle<KongFuTank> kongFuTank;
    engine::Handle<engine::Animation> ani;

    std::map<std::string, std::function<void(const engine::Vector3&)>> comboDic;
    // Each tank inside the volume with the number of its colliders there, in order of entry.
    std::vector<std::pair<engine::Handle<BaseTankBody>, int>> enteredTanksDic;
    bool listenComboKey = false;
    std::vector<int> comboKeyList;
    bool ComboConfirmed = false;
    engine::Vector3 comboTargetPos;
    std::string waitActivateCombo;
    std::string lastCombo;
    int comboTimes = 0;
    bool moving = false;
    engine::Vector2 moveDir;
    bool SetDestroyShells = false;
    bool SetListenOnGetDamage = false;
    int onGotDamageTimes = 0;

    static std::string ComboName(const std::string& keys) { return "Combo_" + keys; }

protected:
    // Starts a routine of the core, kept so the holder's death stops it.
    void Run(engine::Routine r);
    bool RealHolder() const;
    KongFuComboEvents* MyEvents();

private:
    BaseTankBody* TankOf(engine::Collider& other) const;
    void AddToComboList(int key);
    std::vector<engine::Subscription> subs_;
};

}  // namespace game

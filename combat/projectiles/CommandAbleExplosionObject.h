#pragma once
// A pooled projectile that every peer launches from a frame-stamped command.
// The server hands it the command as bytes; the command reaches the clients
// as a synchronised variable of the concrete class; each peer launches when
// its frame clock reaches the stamp, within a window, so all peers fly the
// same shot from the same frame.
//
// States: idle (exploded, no command) -> waiting (command held) -> flying
// (launched, not exploded) -> idle after its explosion. A contact while
// waiting is remembered and applied right after the launch. Projectiles are
// made once by the spawner and reused, never destroyed after exploding.
//
// A concrete class keeps its command record, decodes it in
// InitWithBytesCommand (server), accepts a changed record through
// AcceptCommandFrame (client), and launches in CheckAndExcuteCommand through
// ShouldLaunch / FinishLaunch.
#include <cstdint>
#include <span>
#include <vector>

#include "combat/projectiles/ExplosionObject.h"
#include "combat/projectiles/ILoseKinetic.h"
#include "combat/projectiles/IWeaponObject.h"
#include "combat/net/SyncVarBits.h"

namespace engine {
class World;
}

namespace game {

class CommandAbleExplosionObject : public ExplosionObject, public ILoseKinetic, public IWeaponObject {
public:
    ~CommandAbleExplosionObject() override;

    // How far ahead of a client's frame a command may lie and still be accepted.
    static constexpr int32_t RANGE_FRAME = 10;
    // How many frames after its own a command may still start.
    static constexpr int32_t OUT_COMMAND_LIMIT = 30;
    static constexpr uint64_t kSyncedDamSourceBit = DirtyBitAt(0);

    // every live commandable object of the current world, in start order
    static const std::vector<engine::Handle<CommandAbleExplosionObject>>& commandAbleExplosionObjectsPool();
    // of the current world or of the given one
    static engine::Event<CommandAbleExplosionObject&>& onCommandableObjectInit();
    static engine::Event<CommandAbleExplosionObject&>& onCommandableObjectInit(engine::World& world);
    // at every explosion of a commandable object
    static engine::Event<CommandAbleExplosionObject&>& onCommandableObjectExplod();
    static engine::Event<CommandAbleExplosionObject&>& onCommandableObjectExplod(engine::World& world);

    // the command (server): the spawner's entry; a warning and nothing else
    // where no server runs
    void InitBytesCommandAndDamSource(std::span<const uint8_t> cmdBytes, engine::Entity* damSource);
    // Reads and stores the command and places the object at its start. False
    // (logged, nothing changed) when the bytes do not hold a command.
    virtual bool InitWithBytesCommand(std::span<const uint8_t> cmdBytes) = 0;
    // Launches when the frame comes up; every physics step.
    virtual void CheckAndExcuteCommand() = 0;

    // state
    // Idle: exploded and holding no command.
    bool IsIdle() const override { return exploded && !waitToActivate; }
    bool WaitToActivate() const { return waitToActivate; }

    // what others do to it
    void LoseKinetic() override;
    // An acceleration for the next step, unless fin-stabilised or exploded.
    virtual void AddForce(const engine::Vector3& vec);
    virtual void SetMyDamageSource(engine::Entity* source) { damageSource = source; }

    // weapon object
    // The template's name without "(Clone)", read as an ammunition type once.
    ExplosionObjectType MyExplosionObjectType() override;
    Damage& MyDamage() override { return damage; }
    engine::Entity* MyDamageSource() const override { return damageSource.get(); }

    // flight
    // The self-hit guard: a fresh projectile sits on "TankShellInit" until it
    // has cleared its shooter.
    virtual bool AvoidHitSelfDetect() const { return true; }
    void Init() override;
    void ApplyTriggerExplosion() override;
    void DisableAfterExplosion() override;

    // synchronised shooter
    engine::Entity* syncedDamSource() const { return syncedDamSource_.get(); }

    // hooks
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void MUpdate() override;
    void MFixedUpdate() override;
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    ExplosionObjectType explosionObjectType{};
    bool eoTypeInited = false;
    bool waitToActivate = false;
    bool lostedKinetic = false;
    bool startCheckDistance = false;
    bool startCheckDisByTime = false;
    float startCheckTime = 0;  // seconds of game time
    float checkDistance = 0;
    engine::Handle<engine::Collider> damageSourceCollider;
    bool markedAsExploded = false;

    static constexpr float kSelfHitGuardSeconds = 0.2f;

protected:
    // Client side of a changed command: waits for it unless it lies more than
    // RANGE_FRAME ahead of this peer's clock (then it stays dark here).
    void AcceptCommandFrame(int32_t frame);
    // Waiting, and the clock within [frame, frame + OUT_COMMAND_LIMIT].
    bool ShouldLaunch(int32_t frame) const;
    // After the class's own launch: waiting ends and a remembered contact applies.
    void FinishLaunch();
    void UpdateAvoidHitSelf();

private:
    engine::Handle<engine::Entity> syncedDamSource_;
};

}  // namespace game

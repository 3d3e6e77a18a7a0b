#pragma once
// An effect: an entity whose sound, legacy animation and particle systems
// play together when it starts. Explosions, trails and muzzle flashes are
// effects; the ones lent out by the effect pool derive from PooledFX, the
// ones that sit on a tank model (muzzles, punches) are started directly.
//
// The three parts are template fields; a template that leaves one unset
// uses the component of that kind on the effect's own entity, if any.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseFX : public TEngineBehaviour {
public:
    // template data
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<engine::Animation> animationCpnt;
    engine::Handle<engine::ParticleSystem> particleSystemCpnt;  // the root system
    float fxLength = -1.0f;                                     // seconds; below 0: worked out on first read

    // Every particle system under the root one, itself and inactive ones
    // included; filled at the first start.
    std::vector<engine::Handle<engine::ParticleSystem>> withSubSys;

    virtual void SetFXLength(float length) { fxLength = length; }
    // The longest of the sound, the animation clip and the root particle
    // system's duration plus its start lifetime, worked out once.
    virtual float FXLength();
    // Activates the entity and plays what it carries.
    virtual void StartFX();
    // Ends particle emission (children included); live particles run out,
    // sound and animation go on.
    virtual void StopFX();
    // While its sound or animation plays, or any of its particle systems.
    bool IsPlaying() const;

    void Awake() override;

    // The serialised fields of the base, for each effect type's registration.
    template <typename T>
    static engine::ComponentRegistry::Builder<T> RegisterType(std::string name);

protected:
    engine::AudioSource* Audio() const { return audioSource.get(); }
    engine::Animation* Anim() const { return animationCpnt.get(); }
    engine::ParticleSystem* Particles() const { return particleSystemCpnt.get(); }
    // Fills the unset parts from the own entity, once.
    void ResolveParts();

private:
    bool subSysFilled_ = false;
    bool partsResolved_ = false;
};

template <typename T>
engine::ComponentRegistry::Builder<T> BaseFX::RegisterType(std::string name) {
    auto b = engine::ComponentRegistry::Register<T>(std::move(name));
    b.Field("audioSource", &BaseFX::audioSource)
        .Field("animationCpnt", &BaseFX::animationCpnt)
        .Field("particleSystemCpnt", &BaseFX::particleSystemCpnt)
        .Field("fxLength", &BaseFX::fxLength);
    return b;
}

}  // namespace game

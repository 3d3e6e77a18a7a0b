#pragma once
// An emitter of short-lived particles (muzzle flashes, smoke, sparks). Headless
// it runs the bookkeeping the game reads: playing, emitting, the system's
// time within its duration, and each live particle's remaining lifetime.
// Particles are born at rateOverTime per second and in bursts, live
// startLifetime seconds and move at startSpeed along the emitter's forward.
//
// Stop(StopEmitting) lets live particles finish: the system stays playing
// until the last one dies. StopEmittingAndClear ends it at once. A system that
// does not loop stops emitting at the end of its duration.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World, Custom };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };

struct ParticleBurst {
    float time = 0.0f;
    int count = 1;
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    float startSize = 1.0f;
    Color32 startColor{255, 255, 255, 255};
    float rotation = 0.0f;
};

class ParticleSystem : public Behaviour {
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startDelay = 0.0f;
        float startLifetime = 5.0f;  // constant
        float startSpeed = 5.0f;
        float startSize = 1.0f;
        Color startColor = Color::white;
        float gravityModifier = 0.0f;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1.0f;
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        int maxParticles = 1000;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        std::vector<ParticleBurst> bursts;
    };

    MainModule main;
    EmissionModule emission;

    // playback (withChildren reaches the systems on descendant entities too)
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Fast-forwards t seconds (from the start when restart) and leaves the system paused.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle of the duration.
    float time() const { return time_; }
    void SetTime(float t) { time_ = t < 0 ? 0 : t; }

    // live particles
    int GetParticles(std::vector<Particle>& out) const;
    void SetParticles(const std::vector<Particle>& particles);
    void SetParticles(const std::vector<Particle>& particles, int size);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void RegisterType();

private:
    enum class State { Stopped, Playing, Paused };
    std::vector<ParticleSystem*> Family(bool withChildren, bool includeInactive);
    void Step(float dt);
    void Spawn(int count);
    void Restart();
    void Finish();

    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitCarry_ = 0.0f;
    size_t nextBurst_ = 0;
};

enum class ParticleSystemRenderMode { Billboard, Stretch, HorizontalBillboard, VerticalBillboard, Mesh };

class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float maxParticleSize = 0.5f;
    static void RegisterType();
};

}  // namespace engine

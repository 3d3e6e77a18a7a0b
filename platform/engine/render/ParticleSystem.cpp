#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/MathJson.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

NLOHMANN_JSON_SERIALIZE_ENUM(ParticleSystemSimulationSpace, {{ParticleSystemSimulationSpace::Local, "Local"},
                                                             {ParticleSystemSimulationSpace::World, "World"},
                                                             {ParticleSystemSimulationSpace::Custom, "Custom"}})
NLOHMANN_JSON_SERIALIZE_ENUM(ParticleSystemStopAction, {{ParticleSystemStopAction::None, "None"},
                                                        {ParticleSystemStopAction::Disable, "Disable"},
                                                        {ParticleSystemStopAction::Destroy, "Destroy"},
                                                        {ParticleSystemStopAction::Callback, "Callback"}})
NLOHMANN_JSON_SERIALIZE_ENUM(ParticleSystemRenderMode,
                             {{ParticleSystemRenderMode::Billboard, "Billboard"},
                              {ParticleSystemRenderMode::Stretch, "Stretch"},
                              {ParticleSystemRenderMode::HorizontalBillboard, "HorizontalBillboard"},
                              {ParticleSystemRenderMode::VerticalBillboard, "VerticalBillboard"},
                              {ParticleSystemRenderMode::Mesh, "Mesh"}})

// Modules read only the keys a template gives; the rest keep their defaults.
void from_json(const nlohmann::json& j, ParticleSystem::MainModule& m) {
    m = ParticleSystem::MainModule{};
    m.duration = j.value("duration", m.duration);
    m.loop = j.value("loop", m.loop);
    m.startDelay = j.value("startDelay", m.startDelay);
    m.startLifetime = j.value("startLifetime", m.startLifetime);
    m.startSpeed = j.value("startSpeed", m.startSpeed);
    m.startSize = j.value("startSize", m.startSize);
    m.startColor = j.value("startColor", m.startColor);
    m.gravityModifier = j.value("gravityModifier", m.gravityModifier);
    m.simulationSpace = j.value("simulationSpace", m.simulationSpace);
    m.simulationSpeed = j.value("simulationSpeed", m.simulationSpeed);
    m.useUnscaledTime = j.value("useUnscaledTime", m.useUnscaledTime);
    m.playOnAwake = j.value("playOnAwake", m.playOnAwake);
    m.maxParticles = j.value("maxParticles", m.maxParticles);
    m.stopAction = j.value("stopAction", m.stopAction);
}

void to_json(nlohmann::json& j, const ParticleSystem::MainModule& m) {
    j = nlohmann::json{{"duration", m.duration},
                       {"loop", m.loop},
                       {"startDelay", m.startDelay},
                       {"startLifetime", m.startLifetime},
                       {"startSpeed", m.startSpeed},
                       {"startSize", m.startSize},
                       {"startColor", m.startColor},
                       {"gravityModifier", m.gravityModifier},
                       {"simulationSpace", m.simulationSpace},
                       {"simulationSpeed", m.simulationSpeed},
                       {"useUnscaledTime", m.useUnscaledTime},
                       {"playOnAwake", m.playOnAwake},
                       {"maxParticles", m.maxParticles},
                       {"stopAction", m.stopAction}};
}

void from_json(const nlohmann::json& j, ParticleBurst& b) {
    b.time = j.value("time", 0.0f);
    b.count = j.value("count", 1);
}
void to_json(nlohmann::json& j, const ParticleBurst& b) { j = nlohmann::json{{"time", b.time}, {"count", b.count}}; }

void from_json(const nlohmann::json& j, ParticleSystem::EmissionModule& e) {
    e = ParticleSystem::EmissionModule{};
    e.enabled = j.value("enabled", e.enabled);
    e.rateOverTime = j.value("rateOverTime", e.rateOverTime);
    if (j.contains("bursts")) e.bursts = j.at("bursts").get<std::vector<ParticleBurst>>();
}

void to_json(nlohmann::json& j, const ParticleSystem::EmissionModule& e) {
    j = nlohmann::json{{"enabled", e.enabled}, {"rateOverTime", e.rateOverTime}, {"bursts", e.bursts}};
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren, bool includeInactive) {
    if (!withChildren) return {this};
    return GetComponentsInChildren<ParticleSystem>(includeInactive);
}

void ParticleSystem::Restart() {
    time_ = 0.0f;
    delayLeft_ = main.startDelay;
    emitCarry_ = 0.0f;
    nextBurst_ = 0;
    emitting_ = true;
    std::sort(emission.bursts.begin(), emission.bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren, false)) {
        if (ps->state_ == State::Paused) {
            ps->state_ = State::Playing;
            continue;
        }
        if (ps->state_ == State::Playing && ps->emitting_) continue;
        ps->Restart();
        ps->state_ = State::Playing;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren, true))
        if (ps->state_ == State::Playing) ps->state_ = State::Paused;
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren, true)) {
        ps->emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->particles_.clear();
        if (ps->particles_.empty()) {
            ps->state_ = State::Stopped;
            ps->time_ = 0.0f;
        } else if (ps->state_ == State::Paused) {
            ps->state_ = State::Playing;  // let the live ones finish
        }
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren, true)) {
        ps->particles_.clear();
        if (ps->state_ == State::Playing && !ps->emitting_) ps->Finish();
    }
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    for (ParticleSystem* ps : Family(withChildren, true)) {
        if (restart) {
            ps->particles_.clear();
            ps->Restart();
        }
        ps->state_ = State::Playing;
        // whole fixed slices, so a long fast-forward stays exact
        constexpr float kSlice = 1.0f / 60.0f;
        float left = t;
        while (left > 0.0f) {
            const float dt = std::min(kSlice, left);
            ps->Step(dt);
            left -= dt;
        }
        if (ps->state_ == State::Playing) ps->state_ = State::Paused;
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Spawn(count);
    if (state_ == State::Stopped) {
        state_ = State::Playing;
        emitting_ = false;
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& ps) { return ps.isEmitting() || !ps.particles_.empty(); };
    if (!withChildren) return alive(*this);
    for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true))
        if (alive(*ps)) return true;
    return false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return static_cast<int>(out.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles) {
    SetParticles(particles, static_cast<int>(particles.size()));
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int size) {
    const size_t n = std::min(particles.size(), static_cast<size_t>(std::max(0, size)));
    particles_.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
    // a particle given no life left is gone
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

void ParticleSystem::Spawn(int count) {
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Transform& t = transform();
    const Vector3 origin = world ? t.position() : Vector3();
    const Vector3 dir = world ? t.forward() : Vector3::forward;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < main.maxParticles; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = dir * main.startSpeed;
        p.remainingLifetime = p.startLifetime = main.startLifetime;
        p.startSize = main.startSize;
        p.startColor = Color32(main.startColor);
        particles_.push_back(p);
    }
}

void ParticleSystem::Finish() {
    state_ = State::Stopped;
    time_ = 0.0f;
    switch (main.stopAction) {
        case ParticleSystemStopAction::None: break;
        case ParticleSystemStopAction::Disable: entity().SetActive(false); break;
        case ParticleSystemStopAction::Destroy: Object::Destroy(&entity()); break;
        case ParticleSystemStopAction::Callback: entity().SendMessage("OnParticleSystemStopped"); break;
    }
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0.0f) return;
    if (emitting_) {
        float left = dt;
        if (delayLeft_ > 0.0f) {
            const float used = std::min(delayLeft_, left);
            delayLeft_ -= used;
            left -= used;
        }
        while (left > 0.0f && emitting_) {
            const float slice = std::min(left, std::max(0.0f, main.duration - time_));
            const float from = time_;
            time_ += slice;
            left -= slice;
            if (emission.enabled) {
                emitCarry_ += emission.rateOverTime * slice;
                const int n = static_cast<int>(emitCarry_);
                emitCarry_ -= static_cast<float>(n);
                Spawn(n);
                for (; nextBurst_ < emission.bursts.size() && emission.bursts[nextBurst_].time <= time_; ++nextBurst_)
                    if (emission.bursts[nextBurst_].time >= from) Spawn(emission.bursts[nextBurst_].count);
            }
            if (time_ >= main.duration) {
                if (main.loop && main.duration > 0.0f) {
                    time_ = 0.0f;
                    nextBurst_ = 0;
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    const Vector3 gravity = Vector3(0.0f, -9.81f * main.gravityModifier, 0.0f);
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
    if (!emitting_ && particles_.empty()) Finish();
}

void ParticleSystem::Update() {
    if (state_ != State::Playing) return;
    const float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime() * main.simulationSpeed;
    Step(dt);
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    particles_.clear();
    emitting_ = false;
    state_ = State::Stopped;
    time_ = 0.0f;
}

void ParticleSystem::RegisterType() {
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission);
}

void ParticleSystemRenderer::RegisterType() {
    ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer")
        .Inherits<Renderer>()
        .Field("renderMode", &ParticleSystemRenderer::renderMode)
        .Field("lengthScale", &ParticleSystemRenderer::lengthScale)
        .Field("velocityScale", &ParticleSystemRenderer::velocityScale)
        .Field("maxParticleSize", &ParticleSystemRenderer::maxParticleSize);
}

}  // namespace engine

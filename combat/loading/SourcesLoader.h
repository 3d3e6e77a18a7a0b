#pragma once
// The caches of the battle templates: every tank, every weapon, the effect
// templates and the background music, loaded once when the game starts and
// kept while it runs. Each group raises its flag and its event once when it
// is complete; the spawnable registration, the effect pools, the music
// player and the garage displays test the flag first and otherwise wait for
// the event. Concrete loaders say how the caches are filled (LoadOnClient);
// the weapon templates can also be fetched one at a time on demand.
//
// Caches, flags and events belong to the world (one world is one running
// game, which preloads its own); the static accessors read the current world's.
#include <map>
#include <string>
#include <vector>

#include "vocab/ExplosionObjectType.h"
#include "vocab/TankType.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SourcesLoader : public TEngineBehaviour {
public:
    using TemplateRef = engine::Handle<engine::EntityTemplate>;

    // tanks ("0Tanks/" + the type's name); a missing template is a null entry
    static std::map<TankType, TemplateRef>& dicTanks();
    static bool AllTanksLoaded();
    static void SetAllTanksLoaded(bool loaded);
    static engine::Event<>& onAllTanksLoaded();
    static engine::Event<engine::EntityTemplate*>& onTankLoaded();  // null for a missing template

    // weapons, keyed by the ammunition type the template is named after
    static std::map<ExplosionObjectType, TemplateRef>& dicShells();
    static bool AllShellsLoaded();
    static void SetAllShellsLoaded(bool loaded);
    static engine::Event<>& onAllShellsLoaded();

    // effects, keyed by the template's name
    static std::map<std::string, TemplateRef>& dicFX();
    static bool AllFXesLoaded();
    static void SetAllFXesLoaded(bool loaded);
    static engine::Event<>& onAllFXesLoaded();

    // music: the home music first, then the battle tracks
    static std::vector<engine::Handle<engine::AudioClip>>& audioClips();
    static bool AllBGSoundsLoaded();
    static void SetAllBGSoundsLoaded(bool loaded);
    static engine::Event<>& onAllBGSoundsLoaded();
    static engine::Event<engine::AudioClip*>& onAudioClipLoaded();

    // The cached weapon template, else the one at the ammunition's resource
    // path (loaded again at each call, not cached); null when there is none.
    static engine::EntityTemplate* FetchTemplate(ExplosionObjectType shellType);

    // The battle server's synchronous preload: every tank, then every weapon.
    static void LoadOnServer();

    // Empty caches and lowered flags in the current world, as at their first
    // use there; for tests and tools that load more than once. Listeners stay.
    static void ResetCaches();

    // The first loader to start in the world fills the caches and persists
    // across scene loads so its loading outlives the start scene; a later one
    // (the start scene opened again) removes its entity and leaves the caches alone.
    void Start() override;

protected:
    virtual void LoadOnClient() = 0;

    // A weapon template into dicShells; false (logged) for a template that is
    // missing, not named after an ammunition type or already cached.
    static bool AddShellTemplate(const std::string& path, engine::EntityTemplate* tmpl);
};

}  // namespace game

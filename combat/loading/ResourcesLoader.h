#pragma once
// The client's preloader: one asynchronous load after another (never two in
// flight), in the order the waiting parts rely on:
//   1. the selected tank, so the garage shows it first;
//   2. every weapon template, family by family;
//   3. the other tanks, with the home music slipped in right after the fifth
//      tank type when music is on, so the home scene has it early;
//   4. the music: the home music (when not loaded yet), then the battle tracks;
//   5. the effects listed in "Text/FXPath";
//   6. the promotion templates, kept referenced while the game runs.
// A missing tank is a null entry and loading goes on; a missing or misnamed
// weapon or effect template, or a missing effect list, stops the loading with
// an error, leaving the later groups unloaded.
#include <array>
#include <string>
#include <vector>

#include "combat/loading/SourcesLoader.h"
#include "engine/core/Routine.h"

namespace game {

class ResourcesLoader : public SourcesLoader {
public:
    static inline const std::string FX_PATH_TEXT = "Text/FXPath";
    // in loading order
    static const std::array<std::string, 4>& PromotionPaths();

    // the loaded promotion templates, of the current world like the caches
    static std::vector<engine::Handle<engine::EntityTemplate>>& os();

protected:
    void LoadOnClient() override;

private:
    engine::Routine LoadObjects();
};

}  // namespace game

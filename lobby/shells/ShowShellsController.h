#pragma once
// The lobby's shell row: one display model per shell of the weapon families
// 1 to 7, built once every shell template is loaded, kept across scene
// loads and hidden by each of them. It shows one family or every shell;
// its front item is the lobby's current shell, announced to the shell
// labels and the upgrade and sale widgets. The skill projectiles (family 0)
// are prepared under their own node and never stand on the row.
//
// Each tank's shell for battle is kept on the device under the tank's name
// followed by "SelectedShell"; GetSelectedWeaponByTankType reads it back for
// the match and room requests.
//
// ShowShellElement gives a row model the locked look while the player does
// not own its shell; SmoothDragShells is a second, minimal row.
#include <map>
#include <string>
#include <vector>

#include "data/tables/WeaponType.h"
#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Material.h"
#include "lobby/garage/BaseSmoothDrag.h"
#include "vocab/ExplosionObjectType.h"
#include "vocab/TankType.h"

namespace engine {
class Entity;
class Renderer;
class Transform;
class World;
}  // namespace engine

namespace game {

class ShowShellsController : public BaseSmoothDrag {
public:
    static constexpr int32_t kFirstShellID = 1000;  // SS, the first of the basic family

    // class-wide state of the running game (per world)
    static ShowShellsController* instance(engine::World& world);
    static int currentLocateShellIndex(engine::World& world);
    // Stores the index, raises onCurrentLocateIndexChanged, then onShellChanged.
    static void SetCurrentLocateShellIndex(engine::World& world, int index);
    static engine::Event<int>& onCurrentLocateIndexChanged(engine::World& world);
    static engine::Event<ExplosionObjectType>& onShellChanged(engine::World& world);
    static engine::Event<bool>& onShowShells(engine::World& world);
    static engine::Event<>& onAllShellsLoaded(engine::World& world);
    // 1000 while the world has no row, else the row's current shell.
    static int32_t CurrentShellType(engine::World& world);

    // The shell stored for the tank (returned as stored), else the first of
    // the tank's weapon family.
    static int32_t GetSelectedWeaponByTankType(TankType tankType);
    // The first id of the tank's weapon family.
    static int32_t FirstShellOfTank(TankType tankType);

    // modes and jumps; each remembers itself while the row is not built
    void ShowTargetWeaponType(WeaponType w);
    void ShowAllShells();
    void ShowTargetShell(int shellID);
    void HideAllShells();

    // 1000 before the row is built.
    int32_t GetCurrentSelectedShellID() const;
    // "SS" before the row is built.
    std::string GetCurrentSelectedShellName() const;

    // Tweens the row's parent from one position to another.
    void AnimateRootTo(const engine::Vector3& from, const engine::Vector3& to);
    void PrepareCommonTankShell(engine::Entity& model);
    // Turns a battle projectile into a still model: every component but its
    // nodes and meshes goes (the smoothing component first puts its node back
    // at the origin, a cluster weapon first hides its sub-shells).
    static void StripToModel(engine::Entity& model);

    int ChildrenCount() const override { return currentCount; }
    void OnSetCurrentLocateIndex(int i) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // template data
    engine::AssetRef<engine::Material> lockedMaterial;
    engine::Handle<engine::Transform> commonTypeRoot;

    // state
    int currentCount = 0;
    bool allShellsLoaded = false;
    std::vector<int32_t> shellIDs;                                // families 1 to 7, in order
    std::map<int32_t, engine::Handle<engine::Entity>> shellsDic;  // id -> holder
    bool showAllShells = true;
    WeaponType cachedWeaponType = WeaponType::TankShellType;
    bool waitingShowShells = false;
    int waitShellID = -1;
    WeaponType waitWeaponType = WeaponType::TankShellType;

private:
    void InitAllShells();
    void PrepareTankShell(engine::Entity& model, bool isCommonType);
    std::vector<int32_t> ShownIDs() const;

    engine::Subscription loaded_, sceneLoaded_;
};

// A row model's locked look: the locked material on every renderer while the
// player does not own the shell the model is named after.
class ShowShellElement : public BasePlayerInfoListener {
public:
    std::string PropertyName() const override { return "shell"; }
    void OnPropertyChanged(const JsonValue& n) override;
    void Init();

    std::vector<engine::Handle<engine::Renderer>> cachedRenderes;
    std::vector<std::vector<engine::Material*>> cachedShellMaterials;  // shared assets, live for the run
};

class SmoothDragShells : public BaseSmoothDrag {
public:
    static SmoothDragShells* instance(engine::World& world);
    static int currentLocateShellIndex(engine::World& world);
    static engine::Event<int>& onCurrentLocateIndexChanged(engine::World& world);

    int ChildrenCount() const override { return currentCount; }
    void OnSetCurrentLocateIndex(int i) override;
    void Awake() override;

    int currentCount = 0;
};

}  // namespace game

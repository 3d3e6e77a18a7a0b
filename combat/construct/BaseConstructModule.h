#pragma once
// The map builder of custom maps, shared by the editor scene and
// the battle scene: it owns the catalogue of placeable templates, builds
// objects onto cells of its map root and takes them away again (keeping
// taken objects in a recycle pool by exact type id), writes the map record
// and rebuilds a whole map from one.
//
// A load either completes or changes nothing: the record is read and checked
// whole, and every type id checked against the catalogue,
// before the root is emptied; a failure is logged once and returned, and the
// previous map, the pool and MapData stay as they were.
//
// Each scene module derives from this one and readies a freshly made object
// in PrepareForNewInstance (the battle gives it its networked part, the
// editor strips it).
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "combat/construct/ConstructConstants.h"
#include "combat/construct/ConstructMapData.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/construct/XYZPos.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Entity;
class Transform;
class World;
}  // namespace engine

namespace game {

class ConstructObject;

class BaseConstructModule : public TEngineBehaviour {
public:
    static constexpr int ROOT_ANI_OFFSET = 40;  // slide distance of the root
    static constexpr int MAX_X_COUNT = ConstructConstants::MAX_X_COUNT;
    static constexpr int MAX_Z_COUNT = ConstructConstants::MAX_Z_COUNT;
    static constexpr int MAX_Y_COUNT = ConstructConstants::MAX_Y_COUNT;
    static constexpr int RECT_WIDTH = ConstructConstants::RECT_WIDTH;
    static constexpr int RECT_HEIGHT = ConstructConstants::RECT_HEIGHT;
    static constexpr std::string_view ENTRANCE_ID = ConstructConstants::ENTRANCE_ID;
    static constexpr std::string_view EXIT_ID = ConstructConstants::EXIT_ID;
    static constexpr std::string_view OCCUPIED_MODE_ID = ConstructConstants::OCCUPIED_MODE_ID;
    static constexpr int TEAM_A1_ID = ConstructConstants::TEAM_A1_ID;
    static constexpr std::string_view BUSH_ID = ConstructConstants::BUSH_ID;

    // scene data
    engine::Handle<ConstructRoot> targetRoot;  // the root this module builds into
    // The catalogue, in palette order: resource paths of templates whose
    // root carries a ConstructObject and is named by its raw id.
    std::vector<std::string> rawObjTemplates;

    ConstructMapData MapData;  // the record last read by BuildMapToRoot

    // Adds a template made at run time (tests, generated content) after
    // those of rawObjTemplates; before the catalogue's first use only. The
    // caller keeps the template alive as long as the module.
    void AddCatalogueTemplate(const engine::EntityTemplate& tmpl) { extraTemplates_.push_back(&tmpl); }

    // the catalogue
    // raw id -> the catalogue's object of that template (an inactive copy kept
    // under the module, never placed), built on first use
    const std::map<std::string, engine::Handle<ConstructObject>, std::less<>>& DicRawTypeIDTemplates();
    // The catalogue's object of a raw id; null when the catalogue has none.
    ConstructObject* RawTemplate(std::string_view rawID);
    // Whether the template of the type id's raw id has a network identity
    // anywhere below it (inactive parts included).
    bool TemplateHasNetworkIdentity(std::string_view typeID);

    // type ids
    static std::string GetRawID(std::string_view typeID);
    // (raw id, rotation): the integer after the first "_", 0 when absent or not a number.
    static std::pair<std::string, int> GetRawIDAndRotationByTypeID(std::string_view typeID);

    // building one object
    // The object now standing on the cell: a pooled one of this exact type id,
    // or a new copy of the catalogue template; null for a raw id the
    // catalogue lacks.
    ConstructObject* FetchAObject(const std::string& typeID, const XYZPos& pos);
    // With batchAction the put-in hook waits for OnBatchBuildFinshed.
    ConstructObject* BuildObjectInRoot(const std::string& typeID, const XYZPos& pos, bool batchAction);
    ConstructObject* DeleteObjectOutRoot(ConstructObject& co, bool batchAction);
    void RecycleObj(ConstructObject& co);
    virtual void OnBatchBuildFinshed();
    virtual void OnBatchDeleteFinished();

    // whole maps
    // Rebuilds the root from a record. False, with the error logged and in
    // `error`, when the record is refused; the root and MapData are then
    // unchanged.
    bool BuildMapToRoot(bool inGameScene, std::string_view json, bool isAnimateRoot, std::string* error = nullptr);
    // Decodes one position list with the bound and builds its objects as
    // BuildOneTypeByIndexes does. False for a list that does not decode
    // (nothing built) or an object that cannot be made.
    bool BuildOneTypeByString(const XZPos& bound, const std::string& typeID, std::string_view info,
                              std::vector<ConstructObject*>* pools);
    // Builds one object per index of a decoded position list, in list order,
    // with the batch flag; each is also appended to `built` when given.
    // False when an object cannot be made (the objects made so far stay).
    bool BuildOneTypeByIndexes(const XZPos& bound, const std::string& typeID, const std::vector<int>& indexes,
                               std::vector<ConstructObject*>* built);
    // Takes every placed object out, runs the take-out hooks and OnRemoveAll.
    void DeleteAllSceneObj();
    // The record of the root's map as JSON text. Sorts every
    // type's list by cell index.
    std::string GetMapJson();
    // The record GetMapJson writes.
    ConstructMapData MakeMapData();

    // The map mode the record is written with: the editor's mode; by
    // default the mode of the record last read.
    virtual ConstructGameMode CurrentMapMode() const { return MapData.mode; }
    // The bridge a sliding root starts beside (the battle's builder gives its
    // root one); a load that animates the root places it only when there is one.
    virtual engine::Transform* RootEntranceBridge() { return nullptr; }

    // the editor scene of a world (ConstructDesignSceneModule registers itself)
    static BaseConstructModule* DesignScene(const engine::World& world);
    // The event raised each time the module works the map bound out again
    // (the editor's, which map objects that follow the bound subscribe to);
    // none where the bound is fixed once the map is built.
    virtual engine::Event<>* UpdateObjectBoundEvent() { return nullptr; }

    void OnDestroy() override;

protected:
    // Readies a freshly made object (not a pooled one) of the root.
    virtual void PrepareForNewInstance(engine::Entity& entity) = 0;
    // The editor's module calls this when it wakes (and clears it when destroyed).
    void RegisterAsDesignScene();
    // The template the catalogue made a raw id's object from; null when the
    // catalogue has none.
    const engine::EntityTemplate* CatalogueSource(std::string_view rawID);

    std::map<std::string, engine::Handle<ConstructObject>, std::less<>> dicRawTypeIDTemplates;
    std::map<std::string, std::vector<engine::Handle<ConstructObject>>, std::less<>> dicRecyclePool;
    std::vector<engine::Handle<ConstructObject>> batchObjects;

private:
    void BuildCatalogue();
    // The root as a record and the objects' data, for undoing a load that
    // could not make an object.
    struct Snapshot;
    bool catalogueBuilt_ = false;
    engine::Handle<engine::Entity> catalogueHolder_;
    std::vector<const engine::EntityTemplate*> extraTemplates_;
    std::map<std::string, const engine::EntityTemplate*, std::less<>> catalogueSources_;  // by raw id
};

// Registers the module's scene fields on a concrete module type.
template <typename T>
engine::ComponentRegistry::Builder<T>& RegisterConstructModuleFields(engine::ComponentRegistry::Builder<T>& b) {
    return b.Field("targetRoot", &BaseConstructModule::targetRoot)
        .Field("rawObjTemplates", &BaseConstructModule::rawObjTemplates);
}

}  // namespace game

/*
 * Turns map records into placed objects under one root, and the root back into a record.
 * BuildMapToRoot checks a record against the catalogue, takes a snapshot, empties the root, then
 * builds each type through BuildOneTypeByIndexes and FetchAObject, which tries the recycle pool
 * before copying a template. In a load the objects are created first, then read their saved data,
 * and only then do their put-in hooks run from OnBatchBuildFinshed. Building and deleting share
 * one batch list, so a batch of one kind has to be finished before the other starts. MakeMapData
 * goes the opposite way, from the placed objects to a record.
 */
#include "combat/construct/BaseConstructModule.h"

#include <algorithm>
#include <charconv>

#include "combat/construct/ConstructObject.h"
#include "combat/construct/ConstructTool.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/resources/Resources.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

using DesignSceneSlot = engine::WorldLocal<engine::Handle<BaseConstructModule>, struct ConstructDesignSceneTag>;

void LogError(const std::string& text) {
    if (const auto& log = DLoger::Error()) log->L(text);
}

bool ServerActive(const engine::World& world) {
    const auto* server = world.FindService<netcode::NetworkServer>();
    return server && server->active();
}

}  // namespace

// What a load replaces: the root's map as it stands, to build it again when
// a load has to be undone.
struct BaseConstructModule::Snapshot {
    struct Type {
        std::string typeID;
        std::vector<XYZPos> cells;
        std::vector<std::string> data;  // one per cell when the objects keep data
        // Cells and data run in parallel while this holds. One object that keeps no data turns it
        // off for the whole type, and the data gathered up to then is ignored.
        bool keepsData = false;
    };
    XZPos bound;
    engine::Vector3 position;
    engine::Quaternion rotation;
    std::vector<Type> types;
};

// the catalogue

void BaseConstructModule::BuildCatalogue() {
    // Set before the work starts, so the catalogue is built once even when templates fail to load;
    // a failed one is logged, left out and not tried again.
    catalogueBuilt_ = true;
    engine::WorldScope scope(entity().world());
    // Copies kept inactive under the module answer what the palette and the
    // builder ask of a template (flags, title, networked parts) without
    // waking anything; placed objects are made from the templates themselves.
    engine::Entity* holder = entity().world().CreateEntity("Catalogue", &transform());
    holder->SetActive(false);
    catalogueHolder_ = holder;
    std::vector<std::pair<std::string, const engine::EntityTemplate*>> templates;
    for (const std::string& path : rawObjTemplates) {
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(path);
        if (!tmpl) {
            LogError("construct catalogue: no template at '" + path + "'");
            continue;
        }
        templates.emplace_back(path, tmpl);
    }
    // Run-time templates come after the listed paths, so on a shared name the listed one wins: the
    // emplace below keeps the first entry.
    for (const engine::EntityTemplate* tmpl : extraTemplates_) templates.emplace_back(tmpl->sourceFile(), tmpl);
    for (const auto& [path, tmpl] : templates) {
        // The raw id is the root's own name, with the template's name as the fallback. It must
        // hold no underscore to be reachable from a type id, because GetRawID cuts there: a root
        // named a_b would be looked up as a.
        const std::string rawID = tmpl->root().value("name", tmpl->name());
        engine::Entity* copy = engine::Instantiate(*tmpl, &holder->transform());
        ConstructObject* co = copy ? copy->GetComponent<ConstructObject>() : nullptr;
        if (!co) {
            LogError("construct catalogue: template '" + path + "' has no ConstructObject on its root");
            if (copy) engine::Object::DestroyImmediate(copy);
            continue;
        }
        copy->SetName(rawID);
        if (!dicRawTypeIDTemplates.emplace(rawID, co).second) {
            LogError("construct catalogue: a second template is named '" + rawID + "'");
            engine::Object::DestroyImmediate(copy);
            continue;
        }
        catalogueSources_.emplace(rawID, tmpl);
    }
}

const std::map<std::string, engine::Handle<ConstructObject>, std::less<>>&
BaseConstructModule::DicRawTypeIDTemplates() {
    if (!catalogueBuilt_) BuildCatalogue();
    return dicRawTypeIDTemplates;
}

ConstructObject* BaseConstructModule::RawTemplate(std::string_view rawID) {
    const auto& catalogue = DicRawTypeIDTemplates();
    const auto it = catalogue.find(rawID);
    return it == catalogue.end() ? nullptr : it->second.get();
}

const engine::EntityTemplate* BaseConstructModule::CatalogueSource(std::string_view rawID) {
    // This call also builds the catalogue on first use, which fills catalogueSources_ before the
    // search below.
    if (!RawTemplate(rawID)) return nullptr;
    const auto it = catalogueSources_.find(rawID);
    return it == catalogueSources_.end() ? nullptr : it->second;
}

bool BaseConstructModule::TemplateHasNetworkIdentity(std::string_view typeID) {
    const ConstructObject* tmpl = RawTemplate(GetRawID(typeID));
    return tmpl && tmpl->entity().GetComponentInChildren<netcode::NetworkIdentity>(true) != nullptr;
}

// type ids

std::string BaseConstructModule::GetRawID(std::string_view typeID) {
    return std::string(typeID.substr(0, typeID.find('_')));
}

std::pair<std::string, int> BaseConstructModule::GetRawIDAndRotationByTypeID(std::string_view typeID) {
    const size_t bar = typeID.find('_');
    if (bar == std::string_view::npos) return {std::string(typeID), 0};
    const std::string_view rest = typeID.substr(bar + 1);
    int rotation = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), rotation);
    // The whole remainder has to be a number: wall_3 gives 3 and wall_-1 gives -1, while wall_,
    // wall_3x, wall_1_2 and a number too large for an int give 0.
    if (ec != std::errc() || end != rest.data() + rest.size()) rotation = 0;
    return {std::string(typeID.substr(0, bar)), rotation};
}

// building one object

ConstructObject* BaseConstructModule::FetchAObject(const std::string& typeID, const XYZPos& pos) {
    ConstructRoot* root = targetRoot.get();
    if (!root) return nullptr;
    engine::WorldScope scope(entity().world());
    ConstructObject* co = nullptr;
    // The pool is keyed by the full type id, so a pooled object already has the right name and
    // rotation. Only its parent, root and cell are set again, and PrepareForNewInstance does not
    // run a second time.
    if (auto pool = dicRecyclePool.find(typeID); pool != dicRecyclePool.end()) {
        auto& list = pool->second;
        while (!co && !list.empty()) {
            co = list.back().get();  // a pooled object may have been destroyed since
            list.pop_back();
        }
    }
    if (co) {
        co->entity().SetActive(true);
        co->transform().SetParent(&root->transform(), false);
        co->MyRoot = root;
        co->InitPos(pos);
    } else {
        // For wall_5 the raw id is wall and the rotation 5, which the turn below reduces to ((5 %
        // 4) + 4) % 4 = 1, so 90 degrees; a rotation of -1 becomes 3, so 270 degrees.
        const auto [rawID, rotation] = GetRawIDAndRotationByTypeID(typeID);
        const engine::EntityTemplate* source = nullptr;
        if (RawTemplate(rawID))
            if (const auto it = catalogueSources_.find(rawID); it != catalogueSources_.end()) source = it->second;
        if (!source) {
            LogError("construct map: no template for raw id '" + rawID + "' (type id '" + typeID + "')");
            return nullptr;
        }
        engine::Entity* e = engine::Instantiate(*source, &root->transform());
        co = e ? e->GetComponent<ConstructObject>() : nullptr;
        if (!co) {
            LogError("construct map: the template of raw id '" + rawID + "' could not be made");
            if (e) engine::Object::DestroyImmediate(e);
            return nullptr;
        }
        e->SetName(typeID);
        // RecycleObj files the object under this id, so it has to be the exact type id that a
        // later fetch will ask for.
        co->TypeID = typeID;
        // r x 90 degrees about the vertical axis; r mod 4 is the same turn
        co->transform().SetLocalEulerAngles({0.0f, static_cast<float>(((rotation % 4) + 4) % 4) * 90.0f, 0.0f});
        co->MyRoot = root;
        co->InitPos(pos);
        // Runs after the id, turn, root and cell are set, so the derived module can use them, and
        // before the object is entered in the root.
        PrepareForNewInstance(*e);
    }
    root->PutObjectInRoot(*co);
    return co;
}

ConstructObject* BaseConstructModule::BuildObjectInRoot(const std::string& typeID, const XYZPos& pos,
                                                        bool batchAction) {
    ConstructObject* co = FetchAObject(typeID, pos);
    if (!co) return nullptr;
    if (batchAction) {
        batchObjects.emplace_back(co);
    } else {
        co->OnPutInScene();
    }
    return co;
}

ConstructObject* BaseConstructModule::DeleteObjectOutRoot(ConstructObject& co, bool batchAction) {
    if (ConstructRoot* root = targetRoot.get()) root->RemoveObjectOutRoot(co);
    RecycleObj(co);
    if (batchAction) {
        batchObjects.emplace_back(&co);
    } else {
        co.OnGetOutScene();
    }
    // The returned object is either inactive in the pool or, if it had a networked part, due for
    // destruction, so it is no longer part of the map.
    return &co;
}

void BaseConstructModule::RecycleObj(ConstructObject& co) {
    // The hook destroys a networked part (deferred), so ask before it runs.
    const bool hadNetworkedPart = static_cast<bool>(co.SubNetObject);
    co.OnGetOutScene();
    if (hadNetworkedPart) return;  // destroyed with its part, never pooled
    co.transform().SetParent(&transform(), false);
    dicRecyclePool[co.TypeID].emplace_back(&co);
    co.entity().SetActive(false);
}

void BaseConstructModule::OnBatchBuildFinshed() {
    // Hooks may build or delete; they belong to the next batch.
    std::vector<engine::Handle<ConstructObject>> batch;
    batch.swap(batchObjects);
    // Each handle is resolved just before its hook, so an object destroyed since it was queued,
    // even by an earlier hook of this batch, is skipped.
    for (const auto& h : batch)
        if (ConstructObject* co = h.get()) co->OnPutInScene();
}

void BaseConstructModule::OnBatchDeleteFinished() {
    std::vector<engine::Handle<ConstructObject>> batch;
    batch.swap(batchObjects);
    for (const auto& h : batch)
        if (ConstructObject* co = h.get()) co->OnGetOutScene();
}

// whole maps

bool BaseConstructModule::BuildOneTypeByIndexes(const XZPos& bound, const std::string& typeID,
                                                const std::vector<int>& indexes, std::vector<ConstructObject*>* built) {
    for (const int index : indexes) {
        ConstructObject* co = BuildObjectInRoot(typeID, ConstructTool::CellOfIndex(index, bound), true);
        // The objects made before the failure are still queued in batchObjects, and the caller has
        // to deal with them: BuildMapToRoot clears that list before it undoes a load.
        if (!co) return false;
        if (built) built->push_back(co);
    }
    return true;
}

bool BaseConstructModule::BuildOneTypeByString(const XZPos& bound, const std::string& typeID, std::string_view info,
                                               std::vector<ConstructObject*>* pools) {
    std::vector<int> indexes;
    try {
        // The whole list is decoded before anything is built, with the number of cells in the
        // bound as the limit: a 10 by 8 bound gives 80 cells per layer, times MAX_Y_COUNT.
        indexes = ConstructTool::String_To_ObjList(info, bound.x * bound.z * MAX_Y_COUNT);
    } catch (const ConstructFormatError& e) {
        LogError(std::string("construct map: type id '") + typeID + "': " + e.what());
        return false;
    }
    return BuildOneTypeByIndexes(bound, typeID, indexes, pools);
}

void BaseConstructModule::DeleteAllSceneObj() {
    ConstructRoot* root = targetRoot.get();
    if (!root) return;
    for (ConstructObject* co : root->AllObjects()) DeleteObjectOutRoot(*co, true);
    OnBatchDeleteFinished();
    root->OnRemoveAll();
}

bool BaseConstructModule::BuildMapToRoot(bool inGameScene, std::string_view json, bool isAnimateRoot,
                                         std::string* error) {
    const auto refuse = [&](const std::string& why) {
        LogError("construct map not loaded: " + why);
        if (error) *error = why;
        return false;
    };
    ConstructRoot* root = targetRoot.get();
    if (!root) return refuse("the module has no map root");

    // Read and check everything before anything changes.
    ConstructMapReadResult read = ConstructMapData::Read(json);
    if (!read.record) return refuse(read.error);
    ConstructMapData& record = *read.record;
    // A client does not build the types whose template has a networked part:
    // the server spawns those.
    const bool skipNetworked = inGameScene && !ServerActive(entity().world());
    // One flag per entry of record.data. The catalogue check comes before the skip test, so an
    // unknown type id refuses the record on a client as well.
    std::vector<bool> skip(record.data.size(), false);
    for (size_t i = 0; i < record.data.size(); ++i) {
        const std::string& typeID = record.data[i].first;
        if (!RawTemplate(GetRawID(typeID)))
            return refuse("map record: type id '" + typeID + "' is not in the catalogue");
        skip[i] = skipNetworked && TemplateHasNetworkIdentity(typeID);
    }

    // The snapshot has to be taken while the objects are still placed, since the deletion below
    // takes them out of the root and destroys those with a networked part.
    Snapshot previous;
    previous.bound = root->boundXZ;
    previous.position = root->transform().position();
    previous.rotation = root->transform().rotation();
    for (auto& [typeID, list] : root->SceneObjs) {
        Snapshot::Type type{typeID, {}, {}, true};
        for (const auto& h : list) {
            ConstructObject* co = h.get();
            if (!co) continue;
            type.cells.push_back(co->pos);
            type.keepsData = type.keepsData && co->NeedSaveData();
            if (type.keepsData) type.data.push_back(co->SaveData());
        }
        if (!type.cells.empty()) previous.types.push_back(std::move(type));
    }

    DeleteAllSceneObj();
    root->boundXZ = record.boundXY;

    if (const engine::Transform* bridge = isAnimateRoot ? RootEntranceBridge() : nullptr) {
        // The entrance cell lies on the bridge, 40 units off along the
        // root's right axis: where its slide in starts.
        root->transform().SetRotation(bridge->rotation());
        // The negated offset brings the entrance cell to the bridge. With cells 3 wide and 2 high
        // and no scaling, entrance cell (2, 1, 3) gives (-6, -2, -9), so the root's own point (6,
        // 2, 9) falls on the bridge's origin before the 40 units are added.
        const engine::Vector3 entrance{-static_cast<float>(RECT_WIDTH * record.entrancePos.x),
                                       -static_cast<float>(RECT_HEIGHT * record.entrancePos.y),
                                       -static_cast<float>(RECT_WIDTH * record.entrancePos.z)};
        // The root's right axis is read here, which is why its rotation is set first.
        root->transform().SetPosition(bridge->TransformPoint(entrance) +
                                      root->transform().right() * static_cast<float>(ROOT_ANI_OFFSET));
    }

    bool complete = true;
    // The string lists are pointers into record, so record must stay where it is until ReadData
    // has run for all of them; MapData takes it over only after that.
    std::vector<std::pair<const std::vector<std::string>*, std::vector<ConstructObject*>>> withData;
    for (size_t i = 0; i < record.data.size() && complete; ++i) {
        if (skip[i]) continue;
        const std::string& typeID = record.data[i].first;
        const std::vector<std::string>* strings = record.DataConfig(typeID);
        std::vector<ConstructObject*> built;
        // Objects are gathered only for types that have data strings, and in list order, which
        // lets object i take string i further down.
        complete = BuildOneTypeByIndexes(record.boundXY, typeID, read.cells[i], strings ? &built : nullptr);
        if (strings) withData.emplace_back(strings, std::move(built));
    }
    if (!complete) {
        // Only a template that cannot be made gets here; the map as it was
        // comes back from the pool. What this load built never had its
        // put-in hook, so it leaves the batch before it is taken out.
        batchObjects.clear();
        DeleteAllSceneObj();
        root->boundXZ = previous.bound;
        root->transform().SetPositionAndRotation(previous.position, previous.rotation);
        // Networked objects of the old map were destroyed and not pooled, so the rebuild makes
        // those anew from their templates.
        std::vector<std::pair<const Snapshot::Type*, std::vector<ConstructObject*>>> restored;
        for (const Snapshot::Type& type : previous.types) {
            std::vector<ConstructObject*> built;
            for (const XYZPos& cell : type.cells)
                if (ConstructObject* co = BuildObjectInRoot(type.typeID, cell, true)) built.push_back(co);
            if (type.keepsData) restored.emplace_back(&type, std::move(built));
        }
        for (auto& [type, built] : restored)
            for (size_t i = 0; i < built.size() && i < type->data.size(); ++i) built[i]->ReadData(type->data[i]);
        OnBatchBuildFinshed();
        return refuse("an object of the map could not be made; the previous map is back");
    }
    // Every object exists before any takes its data (a wormhole links to its
    // partner here), and all data before any put-in hook runs.
    for (auto& [strings, built] : withData)
        for (size_t i = 0; i < built.size(); ++i) built[i]->ReadData((*strings)[i]);
    // Done before the hooks run, so a put-in hook that reads MapData finds the new record.
    MapData = std::move(record);
    OnBatchBuildFinshed();
    return true;
}

ConstructMapData BaseConstructModule::MakeMapData() {
    ConstructMapData record;
    ConstructRoot* root = targetRoot.get();
    if (root) {
        for (auto& [typeID, list] : root->SceneObjs) {
            std::vector<ConstructObject*> objs;
            for (const auto& h : list)
                if (ConstructObject* co = h.get()) objs.push_back(co);
            if (objs.empty()) continue;
            // Positions and data strings are both written from this order, and a load hands string
            // i to the i-th object it builds, so the sort has to come before either is written.
            std::stable_sort(objs.begin(), objs.end(), [](const ConstructObject* a, const ConstructObject* b) {
                return a->IntPos() < b->IntPos();
            });
            // The sorted list replaces the root's own and drops handles to destroyed objects, so
            // making a record also reorders the live lists.
            list.assign(objs.begin(), objs.end());
            record.data.emplace_back(typeID, ConstructTool::ObjList_To_String(objs));
            // After the sort the front object has the lowest cell index, so with several entrances
            // that one is recorded.
            if (typeID == ENTRANCE_ID) record.entrancePos = objs.front()->pos;
            if (auto info = ConstructTool::ObjList_To_InfoString(objs))
                record.data_config.emplace_back(typeID, std::move(*info));
            // Only the first object of each type is asked for its version, and the highest wins:
            // types with versions 1, 3 and 2 give 3.
            record.mapVersion = std::max(record.mapVersion, objs.front()->version);
        }
        record.boundXY = root->boundXZ;
    }
    const PlayerData& player = PlayerData::In(entity().world());
    record.id = player.GetInt("id");
    record.nickname = player.GetString("nickname");
    record.mode = CurrentMapMode();
    // Worked out once the object lists and the mode are filled in, since it is asked of the record
    // itself.
    record.modeExtraInfo = record.JudgeModeExtraInfo();
    return record;
}

std::string BaseConstructModule::GetMapJson() { return MakeMapData().ToJson(); }

// the editor scene

BaseConstructModule* BaseConstructModule::DesignScene(const engine::World& world) {
    const auto* slot = DesignSceneSlot::Find(world);
    return slot ? slot->get() : nullptr;
}

void BaseConstructModule::RegisterAsDesignScene() { DesignSceneSlot::In(entity().world()) = this; }

void BaseConstructModule::OnDestroy() {
    // A later registration replaces an earlier one, so a module clears the slot only while it is
    // still the one registered and leaves a successor in place.
    if (auto* slot = DesignSceneSlot::Find(entity().world()); slot && slot->get() == this) *slot = nullptr;
}

}  // namespace game

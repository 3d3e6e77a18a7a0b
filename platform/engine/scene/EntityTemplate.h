#pragma once
// A template: an entity tree stored as a JSON asset (".prefab" under the
// resource root) and cloned at run time.
//
//   { "name": "E1", "tag": "Untagged", "layer": "Tank", "active": true,
//     "position": [0,0,0], "rotation": [0,0,0] (Euler degrees or x,y,z,w), "scale": [1,1,1],
//     "components": [ { "type": "NetTankBody", "enabled": true, "moveSpeed": 6 } ],
//     "children": [ { "name": "Turret", ... }, { "template": "14Misc/Flag", "name": "Flag" } ] }
//
// A clone is named after the template with "(Clone)"; wake and enable run for
// every component inside Instantiate, parents first; start comes before the
// clone's first update.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/resources/Resources.h"

namespace engine {

class Entity;
class Transform;

class EntityTemplate : public Asset {
public:
    EntityTemplate(std::string name, nlohmann::json root, std::string sourceFile);
    const nlohmann::json& root() const { return root_; }
    const std::string& sourceFile() const { return sourceFile_; }

private:
    nlohmann::json root_;
    std::string sourceFile_;
};

// Reads and checks a template file; a malformed one is logged with the file
// name and gives null.
std::unique_ptr<Asset> LoadEntityTemplate(const std::filesystem::path& file, const std::string& name);
// A template from JSON text (tests, generated content); null when malformed.
std::unique_ptr<EntityTemplate> ParseEntityTemplate(const std::string& name, const std::string& json,
                                                    const std::string& sourceName = "<memory>");

Entity* Instantiate(const EntityTemplate& original, Transform* parent = nullptr, bool worldPositionStays = false);
Entity* Instantiate(const EntityTemplate& original, const Vector3& position, const Quaternion& rotation,
                    Transform* parent = nullptr);

// Checks the shape of a node tree once at load, so that building never meets
// a malformed node. Returns an error text starting with `where`, or "".
std::string CheckEntityNode(const nlohmann::json& node, const std::string& where);

// Builds one entity tree from a node (templates and scenes share the format).
// The root stays inactive until `activate` (so that callers can adjust it
// first); `context` names the file in error messages.
Entity* BuildEntityTree(const nlohmann::json& node, Transform* parent, const std::string& context,
                        bool activate = true);

}  // namespace engine

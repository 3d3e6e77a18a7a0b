#pragma once
// The water of a custom map: it sits next to the ConstructObject of a water
// template and floods the whole map up to its own level. It builds one water
// body spanning the map's bound, a lattice of triangles on top and walls on
// the four sides reaching underWaterDepth below the map's level 0, and a
// trigger volume of exactly that box whose water surface makes tanks float.
//
// The body is fitted when the component starts; in the editor again each
// time the editor works out the map bound, and in a battle each time its map
// root is built (a pooled water taken up by the next map stands on another
// cell of another bound). In the editor the trigger is kept to size but
// switched off: nothing floats there, and a tap must reach the objects under
// the water rather than the water's volume. Taken out of its map, the water
// lets go of every body floating in it.
#include <vector>

#include "combat/construct/XYZPos.h"
#include "combat/physics/BaseWaterSurface.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class ConstructRoot;

class Construct_Water : public TEngineBehaviour {
public:
    // The surface stands this high above the floor of the water's cell
    // (the water surface's YOffset).
    static constexpr float SURFACE_HEIGHT = 1.5f;
    // The body stops this far inside the map's outer edge on every side.
    static constexpr float EDGE_INSET = 0.2f;
    // A lattice larger than this (a trangleL far too small for the map) is
    // refused rather than built.
    static constexpr int MAX_LATTICE_VERTICES = 1 << 20;

    // the body
    engine::Handle<engine::Mesh> mesh;  // the mesh filter's own mesh, rewritten by each fit
    engine::Vector3 offset;             // added to every vertex (object space)
    float trangleL = 1;                 // wanted triangle side
    int w_count = 8;                    // triangle columns of a lattice row
    int h_count = 4;                    // lattice rows
    float uWidth = 1;                   // vertex spacing along x
    float uHeight = 1;                  // row spacing along z
    float depth = 5;                    // height of the side walls
    float underWaterDepth = 0;          // how far the body reaches below level 0 (template value)

    // fitting
    // Rebuilds body and trigger from the object's cell and its root's bound.
    void OnUpdateObjectBound();
    // Sizes the lattice to a body of w by h. False, with nothing changed, for
    // a trangleL that is not a positive number or that would make a lattice
    // of more than MAX_LATTICE_VERTICES.
    bool SetBound(float w, float h);
    void GenerateMesh();
    // The vertices of the lattice and the walls, before offset: the
    // (w_count + 1) x (h_count + 1) lattice row by row, then the front, back,
    // left and right walls, each edge point as a top vertex at height 0
    // followed by its bottom vertex at -depth.
    std::vector<engine::Vector3> GenerateVertices() const;
    std::vector<int> GenerateTriangles() const;
    // Writes the two triangles (p0, p1, p2) and (p3, p4, p5) at index `next`
    // and returns the index after them.
    static int SetTrangles(std::vector<int>& list, int next, int p0, int p1, int p2, int p3, int p4, int p5);

    // The trigger volume and its water surface, made by the first fit.
    engine::BoxCollider* TriggerVolume() const { return trigger_.get(); }
    BaseWaterSurface* WaterSurface() const { return surface_.get(); }

    // hooks
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    ConstructRoot* MyMapRoot() const;
    XYZPos Cell() const;
    void FitTrigger(float w, float h, const XYZPos& cell, const XZPos& bound);
    void ClearBody();

    engine::Handle<engine::BoxCollider> trigger_;
    engine::Handle<BaseWaterSurface> surface_;
    engine::Subscription refitSub_;
    bool refusalLogged_ = false;
};

}  // namespace game

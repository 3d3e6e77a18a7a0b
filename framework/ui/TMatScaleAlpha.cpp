/*
 * Drives scale and alpha properties on the materials of the graphics below its entity. The first
 * Play creates one material and shares it among graphics that use the default UI shader. Each Play
 * then adds the materials of active graphics to mats, the list SetTrans writes to.
 */
#include "framework/ui/TMatScaleAlpha.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace game {
void TMatScaleAlpha::InitMaterial() {
    matInited = true;
    engine::Material* mat = entity().world().CreateObject<engine::Material>(engine::Shader::Find("Tank/UI"));
    // Remembered apart from mats, which can also hold materials made elsewhere, so that OnDestroy
    // destroys only this one.
    created_ = mat;
    engine::Vector4 pivot4;
    if (controlPivot) {
        if (helpPivotTrans) {
            if (engine::Camera* cam = engine::Camera::main()) {
                engine::Vector3 screen = cam->WorldToScreenPoint(helpPivotTrans->position());
                screen.z = 0.0f;
                overridePivot = screen;
            }
        }
        // A pivot of exactly zero counts as unset and gives way to this transform's position.
        // Under a canvas the result is then converted to the canvas's local space.
        engine::Vector3 pivot = overridePivot == engine::Vector3::zero ? transform().position() : overridePivot;
        if (auto* canvas = GetComponentInParent<engine::Canvas>(true))
            pivot = canvas->transform().InverseTransformPoint(pivot);
        pivot4 = engine::Vector4(pivot.x, pivot.y, pivot.z, 0.0f);
    }
    // Inactive graphics are included because this setup runs once, and they may be shown by a
    // later Play.
    for (engine::Graphic* g : GetComponentsInChildren<engine::Graphic>(true)) {
        const engine::Shader* shader = g->material() ? g->material()->shader() : nullptr;
        // Graphics with another shader keep their own material, though the pivot is still written
        // to it below.
        if (shader && shader->name() == "UI/Default") g->SetMaterial(mat);
        if (controlPivot && g->material()) g->material()->SetVector("_Pivot", pivot4);
    }
}

void TMatScaleAlpha::Play(bool forward) {
    if (!matInited) InitMaterial();
    for (engine::Graphic* g : GetComponentsInChildren<engine::Graphic>(false)) {
        engine::Material* m = g->material();
        // Graphics can share a material, and repeated plays meet the same ones again; the search
        // keeps one entry for each.
        if (m && std::find(mats.begin(), mats.end(), m) == mats.end()) mats.emplace_back(m);
    }
    // The base comes last because it can apply a pose at once, and SetTrans reaches only materials
    // already in mats.
    TBase::Play(forward);
}

void TMatScaleAlpha::SetTrans(float p) {
    const float s = engine::Mathf::Lerp(sFrom, sTo, p);
    const float a = engine::Mathf::Lerp(aFrom, aTo, p);
    // Walks from the back so that erasing a destroyed material does not shift the entries still to
    // be visited.
    for (size_t i = mats.size(); i-- > 0;) {
        engine::Material* m = mats[i].get();
        if (!m) {
            mats.erase(mats.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (controlScale) m->SetFloat("_Scale", s);
        if (controlAlpha) m->SetFloat("_AlphaMulti", a);
    }
}

void TMatScaleAlpha::OnDestroy() {
    if (created_) engine::Object::Destroy(created_.get());
}

void RegisterTMatScaleAlphaTypes() {
    TBase::RegisterType<TMatScaleAlpha>("TMatScaleAlpha")
        .Field("controlScale", &TMatScaleAlpha::controlScale)
        .Field("sFrom", &TMatScaleAlpha::sFrom)
        .Field("sTo", &TMatScaleAlpha::sTo)
        .Field("controlAlpha", &TMatScaleAlpha::controlAlpha)
        .Field("aFrom", &TMatScaleAlpha::aFrom)
        .Field("aTo", &TMatScaleAlpha::aTo)
        .Field("controlPivot", &TMatScaleAlpha::controlPivot)
        .Field("overridePivot", &TMatScaleAlpha::overridePivot)
        .Field("helpPivotTrans", &TMatScaleAlpha::helpPivotTrans);
}

}  // namespace game

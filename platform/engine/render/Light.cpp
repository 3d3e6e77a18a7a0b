#include "engine/render/Light.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

NLOHMANN_JSON_SERIALIZE_ENUM(LightType, {{LightType::Spot, "Spot"},
                                         {LightType::Directional, "Directional"},
                                         {LightType::Point, "Point"},
                                         {LightType::Area, "Area"}})
NLOHMANN_JSON_SERIALIZE_ENUM(LightShadows,
                             {{LightShadows::None, "None"}, {LightShadows::Hard, "Hard"}, {LightShadows::Soft, "Soft"}})

void Light::RegisterType() {
    ComponentRegistry::Register<Light>("Light")
        .Field("lightType", &Light::type)  // "type" names the component
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("bounceIntensity", &Light::bounceIntensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("cullingMask", &Light::cullingMask);
}

void Projector::RegisterType() {
    ComponentRegistry::Register<Projector>("Projector")
        .Field("material", &Projector::material_)
        .Field("nearClipPlane", &Projector::nearClipPlane)
        .Field("farClipPlane", &Projector::farClipPlane)
        .Field("fieldOfView", &Projector::fieldOfView)
        .Field("aspectRatio", &Projector::aspectRatio)
        .Field("orthographic", &Projector::orthographic)
        .Field("orthographicSize", &Projector::orthographicSize)
        .Field("ignoreLayers", &Projector::ignoreLayers);
}

}  // namespace engine

#pragma once
// Surface settings of renderers: named colours ("_Color", "_EmissionColor") and floats.
// Renderers share a material until one asks for its own copy (Renderer::material).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace us {

class Material {
public:
    Material() = default;
    explicit Material(Color color, std::string materialName = "Material");
    // A copy, as a renderer's own instance of a shared material.
    std::shared_ptr<Material> Clone() const;

    std::string name = "Material";
    // Drawn after the opaque world with blending by alpha.
    bool transparent = false;
    // Ignores lights and fog: the colour as it stands (markers, glows).
    bool unlit = false;

    void SetColor(std::string_view property, Color c);
    // Unset colours read as white for "_Color" and black otherwise.
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace us

/*
 * Keeps named colours and floats in two separate maps, where a set overwrites or adds and a read
 * of an unset name falls back to a default without storing it. Clones own their maps, so changing
 * one leaves the source alone.
 */
#include "engine/render/Material.h"

namespace us {

Material::Material(Color c, std::string materialName) : name(std::move(materialName)) {
    SetColor("_Color", c);
}

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

void Material::SetColor(std::string_view property, Color c) {
    auto it = colors_.find(property);
    // Lookup takes the view as it is; a string is built only when the name is new.
    if (it != colors_.end())
        it->second = c;
    else
        colors_.emplace(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    if (it != colors_.end()) return it->second;
    if (property == "_Color") return {1, 1, 1, 1};
    return {0, 0, 0, 1};
}

// Defaults do not count: an unset "_Color" reads white yet is absent here.
bool Material::HasProperty(std::string_view property) const {
    return colors_.count(property) || floats_.count(property);
}

void Material::SetFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it != floats_.end())
        it->second = v;
    else
        floats_.emplace(std::string(property), v);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : 0.0f;
}

}  // namespace us

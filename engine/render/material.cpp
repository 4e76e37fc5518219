/*
 * Stores colours, floats, textures and keywords in separate containers keyed by name. Setters
 * overwrite or add an entry, while getters return zero or null for a missing name without adding
 * it. The constructors fill in the two standard colours, and emission stays black until its
 * keyword is enabled as well.
 */
#include "engine/render/material.h"

namespace engine::render {

Material::Material() : Material(Vec4(1.0f)) {}

Material::Material(Vec4 color) {
    SetColor(kColorProperty, color);
    SetColor(kEmissionColorProperty, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// Keywords do not count as properties. A texture set to nullptr does, because SetTexture keeps the
// entry.
bool Material::HasProperty(std::string_view property) const {
    return HasColor(property) || _floats.find(property) != _floats.end() || HasTexture(property);
}

std::shared_ptr<CpuTexture> Material::GetTexture(std::string_view property) const {
    const auto it = _textures.find(property);
    return it == _textures.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<CpuTexture> texture) {
    const auto it = _textures.find(property);
    if (it != _textures.end()) {
        it->second = std::move(texture);
        return;
    }
    _textures.emplace(std::string(property), std::move(texture));
}

Vec4 Material::GetColor(std::string_view property) const {
    const auto it = _colors.find(property);
    return it == _colors.end() ? Vec4(0.0f) : it->second;
}

void Material::SetColor(std::string_view property, Vec4 color) {
    // The containers compare with std::less<>, so a string_view is looked up directly and a
    // std::string is built only for a new name.
    const auto it = _colors.find(property);
    if (it != _colors.end()) {
        it->second = color;
        return;
    }
    _colors.emplace(std::string(property), color);
}

float Material::GetFloat(std::string_view property) const {
    const auto it = _floats.find(property);
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    const auto it = _floats.find(property);
    if (it != _floats.end()) {
        it->second = value;
        return;
    }
    _floats.emplace(std::string(property), value);
}

void Material::EnableKeyword(std::string_view keyword) {
    if (_keywords.find(keyword) == _keywords.end()) _keywords.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    const auto it = _keywords.find(keyword);
    // Erases through the iterator, since erasing by key would need a std::string.
    if (it != _keywords.end()) _keywords.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return _keywords.find(keyword) != _keywords.end(); }

// Alpha is dropped. If the keyword is on but the colour is missing, GetColor's zero default still
// gives black.
Vec3 Material::EffectiveEmission() const {
    return IsKeywordEnabled(kEmissionKeyword) ? Vec3(GetColor(kEmissionColorProperty)) : Vec3(0.0f);
}

}  // namespace engine::render

#pragma once
// Materials: named colour and float properties and shader keywords, as plain data.
//
// The lit shader reads "_Color" (base colour, alpha below 1 draws blended) and, while the keyword
// "_EMISSION" is enabled, "_EmissionColor" (added unlit). Other names are kept for game code.
// A Material is a value: copying it makes an independent material.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine::render {

class CpuTexture;

inline constexpr std::string_view kColorProperty = "_Color";
inline constexpr std::string_view kEmissionColorProperty = "_EmissionColor";
inline constexpr std::string_view kEmissionKeyword = "_EMISSION";

class Material {
public:
    // "_Color" white and "_EmissionColor" black, emission off.
    Material();
    explicit Material(Vec4 color);

    std::string name;

    bool HasProperty(std::string_view property) const;
    bool HasColor(std::string_view property) const { return _colors.find(property) != _colors.end(); }
    // A missing colour reads as transparent black (0, 0, 0, 0).
    Vec4 GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Vec4 color);
    // A missing float reads as 0.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);

    // Named textures, kept for game code (a painted texture); the lit shader samples none. A
    // copied material shares the texture objects. A missing texture reads as nullptr.
    bool HasTexture(std::string_view property) const { return _textures.find(property) != _textures.end(); }
    std::shared_ptr<CpuTexture> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<CpuTexture> texture);

    // Shorthands for "_Color".
    Vec4 Color() const { return GetColor(kColorProperty); }
    void SetColor(Vec4 color) { SetColor(kColorProperty, color); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // What the lit shader adds: "_EmissionColor" while "_EMISSION" is on, else black.
    Vec3 EffectiveEmission() const;

    friend bool operator==(const Material&, const Material&) = default;

private:
    std::map<std::string, Vec4, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
    std::set<std::string, std::less<>> _keywords;
    std::map<std::string, std::shared_ptr<CpuTexture>, std::less<>> _textures;
};

}  // namespace engine::render

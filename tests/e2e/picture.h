#pragma once
// A window's screenshot read back for the picture tests, and the colour checks they share.

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/core/math.h"

namespace e2e {

using Rgb = std::array<int, 3>;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // top row first

    // (x, y) in the engine's screen convention: y up from the bottom row.
    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(height - 1 - y, 0, height - 1);
        return pixels[static_cast<size_t>(y * width + x)];
    }
    // Colours counted at 4 bits a channel.
    std::map<int, int> Histogram() const {
        std::map<int, int> counts;
        for (const Rgb& p : pixels) ++counts[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
        return counts;
    }
};

// An empty picture when the file cannot be read.
inline Picture LoadPicture(const std::filesystem::path& file) {
    Picture picture;
    int n = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &picture.width, &picture.height, &n, 3);
    if (!data) return picture;
    for (int i = 0; i < picture.width * picture.height; ++i)
        picture.pixels.push_back({data[i * 3], data[i * 3 + 1], data[i * 3 + 2]});
    stbi_image_free(data);
    return picture;
}

inline bool Near(Rgb pixel, Rgb want, int tolerance = 12) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(pixel[c] - want[c]) > tolerance) return false;
    return true;
}

// A lit surface keeps its material's hue: the pixel is the material colour scaled by a light
// factor, with little left over. The sky behind an object is far off both ways.
inline bool LooksLitFrom(Rgb pixel, engine::Vec4 material, float* factorOut = nullptr) {
    const engine::Vec3 m(material.x * 255.0f, material.y * 255.0f, material.z * 255.0f);
    const engine::Vec3 p(static_cast<float>(pixel[0]), static_cast<float>(pixel[1]), static_cast<float>(pixel[2]));
    const float factor = glm::dot(p, m) / glm::dot(m, m);
    if (factorOut) *factorOut = factor;
    const float residual = glm::length(p - factor * m);
    return factor > 0.3f && factor < 1.8f && residual < 0.12f * glm::length(p) + 10.0f;
}

}  // namespace e2e

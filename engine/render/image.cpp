/*
 * Looks up single pixels of an in-memory RGBA image and saves such an image as a PNG. WritePng
 * checks the dimensions against the buffer, has stb encode into a byte vector through AppendBytes,
 * then writes that vector to disk.
 */
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/render/backend.h"

namespace engine::render {

Color32 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Rows are stored one after another, 4 bytes a pixel: with width 10, pixel (3, 2) starts at (2
    // * 10 + 3) * 4 = 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

namespace {
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

void WritePng(const std::filesystem::path& file, const Image& image) {
    const std::string name = file.string();
    // The encoder reads width * height * 4 bytes from a bare pointer, so a shorter buffer would be
    // read past its end.
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        throw RenderError("cannot write " + name + ": the image is empty or its size does not match its pixels");
    // Encode in memory and write with the standard library, so the error can say why.
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4))
        throw RenderError("cannot write " + name + ": PNG encoding failed");
    // Opening truncates the file, so it waits until encoding has succeeded.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw RenderError("cannot write " + name + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered bytes, so a late write error shows in the check below.
    out.close();
    if (!out) throw RenderError("cannot write " + name + ": writing failed (" + std::strerror(errno) + ")");
}

}  // namespace engine::render

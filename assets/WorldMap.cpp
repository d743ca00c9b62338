/*
 * Decodes a picture with stb_image and resamples it into an opaque canvas half as high as it is
 * wide. Each target pixel maps back to a rectangle of the source, whose covered pixels are summed
 * by weight and divided by the total weight.
 */
#include "assets/WorldMap.h"

#include <stb_image.h>

#include <cstdio>

namespace velmora::assets {

// Each pixel of the smaller picture is the mean of the source pixels its area covers,
// weighted by how much of each it covers, so coasts stay smooth.
std::optional<Canvas> DrawWorldMap(const std::string& picture, int width) {
    int sourceWidth = 0;
    int sourceHeight = 0;
    int channels = 0;
    // The last argument asks for three channels whatever the file holds, which the index times 3
    // below relies on.
    stbi_uc* pixels = stbi_load(picture.c_str(), &sourceWidth, &sourceHeight, &channels, 3);
    if (pixels == nullptr) {
        std::fprintf(stderr, "stbi_load %s: %s\n", picture.c_str(), stbi_failure_reason());
        return std::nullopt;
    }
    const int height = width / 2;
    Canvas map(width, height);
    const double stepX = static_cast<double>(sourceWidth) / width;
    const double stepY = static_cast<double>(sourceHeight) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum[3] = {0, 0, 0};
            double total = 0;
            const double left = x * stepX;
            const double top = y * stepY;
            for (int sy = static_cast<int>(top); sy < top + stepY && sy < sourceHeight; ++sy) {
                const double coverY = std::min(sy + 1.0, top + stepY) - std::max<double>(sy, top);
                // With stepX = 2.5, target column 1 spans 2.5 to 5: source column 2 weighs 0.5,
                // columns 3 and 4 weigh 1 each.
                for (int sx = static_cast<int>(left); sx < left + stepX && sx < sourceWidth; ++sx) {
                    const double cover =
                        coverY * (std::min(sx + 1.0, left + stepX) - std::max<double>(sx, left));
                    const stbi_uc* p = pixels + (static_cast<size_t>(sy) * sourceWidth + sx) * 3;
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += cover * p[c];
                    }
                    // Dividing by the weight really gathered keeps the mean right where the bounds
                    // checks cut a rectangle short.
                    total += cover;
                }
            }
            map.Set(
                x, y,
                {static_cast<float>(sum[0] / total / 255), static_cast<float>(sum[1] / total / 255),
                 static_cast<float>(sum[2] / total / 255), 1});
        }
    }
    // The decoded pixels belong to stb_image and must go back through its own release function.
    stbi_image_free(pixels);
    return map;
}

}  // namespace velmora::assets

#pragma once
// Pixel work of the optimiser: resampling and encoding 8-bit samples.

#include <cstdint>
#include <vector>

namespace nsVellum::engine {

struct Samples {
    int width = 0;
    int height = 0;
    int components = 0; // 1 grey, 3 RGB, 4 CMYK; no alpha
    std::vector<uint8_t> data; // rows of width * components bytes
};

// Area-averaging reduction to a smaller (or equal) size.
Samples reduceSamples(const Samples &source, int width, int height);
// Baseline JPEG of grey or RGB samples; empty on failure.
std::vector<uint8_t> encodeJpeg(const Samples &samples, int quality);
// One bit per pixel (1 = white) of grey samples, rows padded to whole bytes.
std::vector<uint8_t> packBilevel(const Samples &grey);

} // namespace nsVellum::engine

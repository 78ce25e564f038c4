#pragma once
// The factory's colour operations (see Factory.h for their contracts).

#include <cstddef>
#include <cstdint>

namespace nsVellum {
class IPDFColorSpace;
class IPDFColor;
} // namespace nsVellum

namespace nsVellum::engine {
IPDFColorSpace *newColorSpace(int kind);
IPDFColorSpace *newICCColorSpace(const uint8_t *profile, size_t size);
IPDFColor *newColor(IPDFColorSpace *space, const float *components, int count);
} // namespace nsVellum::engine

#pragma once
// Kinds of colour space that the engine's own IPDFColorSpace objects answer
// from GetKind. The device kinds are shared with every other implementation
// of the interface; the others belong to spaces the engine reads or makes.

namespace nsVellum::ColorSpaceKind {

constexpr int DeviceGray = 1; // 1 component
constexpr int DeviceRGB = 2;  // 3 components
constexpr int DeviceCMYK = 3; // 4 components
constexpr int Lab = 4;        // L 0..100, a and b -128..127 (D50)
constexpr int ICCBased = 5;   // as many components as the profile's colour space

} // namespace nsVellum::ColorSpaceKind

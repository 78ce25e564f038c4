#pragma once
// Our own reader and writer of default-appearance strings (/DA): font
// resource and size (Tf), fill (g, rg, k) and stroke (G, RG, K) colours and
// the text matrix (Tm). Other operators are kept and written back after ours.

#include "vellum/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace nsVellum::engine {

struct DefaultAppearanceString {
    std::optional<std::string> fontTag; // without the slash
    float fontSize = 0;
    std::vector<float> fill;   // 0 (none), 1, 3 or 4 components
    std::vector<float> stroke; // likewise
    std::optional<TPDFMatrix<float>> textMatrix;
    std::string others;

    static DefaultAppearanceString parse(const std::string &text);
    std::string write() const;
};

} // namespace nsVellum::engine

#pragma once
// A colour space of the engine over a MuPDF colour space. Conversions run
// through fz_convert_color, except where an ICC-based space is at either end:
// those apply the profile with LittleCMS (see IccProfile). A space of another
// implementation takes part by its device kind (gray, RGB, CMYK).

#include "vellum/Color.h"

#include <mupdf/fitz.h>

#include <memory>

namespace nsVellum::engine {

class IccProfile;

class EngineColorSpace final : public CPdfUnknown<IPDFColorSpace> {
public:
    // Keeps its own reference to `cs`.
    EngineColorSpace(fz_context *ctx, fz_colorspace *cs, int kind);
    // An ICC-based space whose conversions go through `profile`.
    EngineColorSpace(fz_context *ctx, fz_colorspace *cs, std::shared_ptr<IccProfile> profile);

    int GetKind() override { return m_kind; }
    int GetComponentCount() override { return m_count; }
    bool ConvertFrom(IPDFColorSpace *source, const float *sourceComponents, float *result) override;
    bool Convert(const float *components, IPDFColorSpace *target, float *result) override;

    fz_colorspace *fzColorSpace() const { return m_cs; }
    // The applied profile of an ICC-based space, else null.
    IccProfile *iccProfile() const { return m_profile.get(); }

    // The MuPDF space behind any IPDFColorSpace: the engine's own, or the
    // device space of another implementation's kind (null when it has none,
    // or when its component count does not fit that kind).
    static fz_colorspace *resolve(fz_context *ctx, IPDFColorSpace *space);

private:
    ~EngineColorSpace() override;

    fz_colorspace *m_cs = nullptr;
    std::shared_ptr<IccProfile> m_profile;
    int m_kind = 0;
    int m_count = 0;
};

} // namespace nsVellum::engine

#pragma once
// The engine's pixmap: a MuPDF pixmap in blue-green-red order, over engine
// memory or the caller's.

#include "vellum/Render.h"

#include <mupdf/fitz.h>

namespace nsVellum::engine {

class EnginePixmap final : public CPdfUnknown<IPDFPixmap> {
public:
    // Null (with the last error set) when the format or size is refused.
    static EnginePixmap *create(FormatKindEnum format, int32_t width, int32_t height, uint8_t *buffer,
                                int32_t bytesPerRow);

    bool Clear(int32_t value) override;
    bool Convert(FormatKindEnum format) override;
    FormatKindEnum GetFormat() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    int32_t GetBytesPerRow() override;
    uint8_t *GetSamples() override;
    IPDFPixmap *GetAlphaMask() override;

    fz_pixmap *pixmap() const { return m_pixmap; }

    // A render may be stopped halfway and redone from its start; the redo
    // must begin from the pixels the render began from. When the last thing
    // done to the pixels was a Clear, clearing again restores them; otherwise
    // a copy is kept while the render runs.
    void beginRender();
    void restoreForRedo();
    void endRender(bool stoppedHalfway);

private:
    EnginePixmap(fz_pixmap *pixmap) : m_pixmap(pixmap) {}
    ~EnginePixmap() override;

    fz_pixmap *m_pixmap = nullptr;
    bool m_clearedSinceRender = false;
    int m_clearValue = 0;
    unsigned char *m_backup = nullptr;
};

} // namespace nsVellum::engine

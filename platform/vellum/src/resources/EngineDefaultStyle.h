/*
 * All state is one Fields value: Load replaces it as a whole, the getters and setters read or
 * change single members, and GetData turns it back into text. The static parse and write work on a
 * Fields passed to them, so they need no object.
 */
#pragma once
// IPDFAPDefaultStyleUtility: the default-style string of free text, parsed
// into fields and written back.

#include "vellum/Resources.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nsVellum::engine {

class EngineDefaultStyle final : public CPdfUnknown<IPDFAPDefaultStyleUtility> {
public:
    EngineDefaultStyle() = default;

    bool Load(const uint32_t *style, size_t length) override;
    IPDFWideString *GetData() override;
    IPDFWideString *GetFontName() override;
    void SetFontName(const uint32_t *name, size_t length) override;
    float GetFontSize() override { return m_fields.size; }
    void SetFontSize(float size) override;
    IPDFColor *GetFontColor() override;
    void SetFontColor(IPDFColor *color) override;
    uint32_t GetAlign() override { return m_fields.align; }
    // Stored unchecked; write falls back to left for values it has no name for.
    void SetAlign(uint32_t align) override { m_fields.align = align; }
    bool IsBold() override { return m_fields.bold; }
    void SetBold(bool bold) override { m_fields.bold = bold; }
    bool IsItalic() override { return m_fields.italic; }
    void SetItalic(bool italic) override { m_fields.italic = italic; }

    struct Fields {
        // Without a value, no family was given; write then leaves out the font shorthand.
        std::optional<std::u32string> fontName;
        float size = 12.f;
        float rgb[3] = {0.f, 0.f, 0.f};
        uint32_t align = PDFAlignLeft;
        bool bold = false;
        bool italic = false;
        // Declarations not understood, kept as written: property, value.
        std::vector<std::pair<std::u32string, std::u32string>> others;
    };
    // Parses a default-style string; false when it is malformed.
    static bool parse(const std::u32string &style, Fields *fields);
    static std::u32string write(const Fields &fields);

private:
    // Private, so code outside the class can neither delete an object directly nor place one on
    // the stack.
    ~EngineDefaultStyle() override = default;

    Fields m_fields;
};

} // namespace nsVellum::engine

#pragma once
// Plain values of decorations, their elements and texts: what the engine
// objects hold, what the settings dictionary stores and what drawing reads.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nsVellum::engine::decoration {

struct TextNode {
    int kind = 1; // IPDFTaggedText::KindEnum
    std::u32string string;
    int numberType = 0;
    int width = 0;
    int number = 0;
    std::vector<std::shared_ptr<TextNode>> children;

    std::shared_ptr<TextNode> deepCopy() const;
    bool isContainer() const { return kind >= 2; }
};

struct Colour {
    std::vector<float> components; // 1 grey, 3 RGB, 4 CMYK; empty: none
};

// A PDF object kept alive with the document that holds it: the imported page
// (as a form) of a file element, or an image.
class HeldObject {
public:
    HeldObject() = default;
    HeldObject(fz_context *ctx, pdf_document *doc, pdf_obj *obj);
    ~HeldObject();
    HeldObject(const HeldObject &) = delete;
    HeldObject &operator=(const HeldObject &) = delete;
    pdf_document *doc() const { return m_doc; }
    pdf_obj *obj() const { return m_obj; }

private:
    pdf_document *m_doc = nullptr;
    pdf_obj *m_obj = nullptr;
};

struct Element {
    int kind = 0; // IPDFTaggedElement::KindEnum
    // text
    int textStyle = 0;
    std::shared_ptr<TextNode> text;
    std::string fontName; // empty: Helvetica
    int fontStyle = 0;
    float fontSize = 12.f;
    std::vector<int> underlineDash, borderDash;
    int underlineWidth = 0;
    int borderWidth = 0;
    Colour color{{0.f}}, borderStroke, borderFill;
    // file
    int fileType = 0;
    int pageNumber = 1;
    std::string password; // never stored in the document
    std::shared_ptr<HeldObject> form; // imported page as a form XObject
    // image
    std::shared_ptr<HeldObject> image;
    // path: points with their types (6 move, 2 line, 4 curve, 3 close)
    std::vector<std::pair<float, float>> points;
    std::vector<int> pointTypes;
    Colour fill{{0.f}};

    std::shared_ptr<Element> deepCopy() const;
};

struct Margin {
    float left = 0, right = 0, top = 0, bottom = 0;
    int unit = 1;
};

struct Decoration {
    int kind = 0; // IPDFTagged::KindEnum
    std::vector<long> pages;
    // background and watermark
    float opacity = 1.f;
    float scale = 0.f;
    int rotation = 0;
    int placement = 0, vertical = 1, horizontal = 1;
    float verticalDistance = 0, horizontalDistance = 0;
    bool showOnPrint = true, showOnScreen = true;
    bool top = false, fixedPrint = false;
    std::shared_ptr<Element> element;
    // header/footer and Bates number
    std::array<std::shared_ptr<Element>, 9> positions;
    Margin margin;
    char rotate = 0;
    bool shrink = false;
    bool fixedPrintType = false;
    std::u32string prefix, suffix;
    int digits = 6;
    int start = 1;
    bool everyPage = true;
    bool increment = true;
    // where it is stored: the settings object and the first numbered page
    int settingsNumber = 0;
    int order = 0;
    int origin = -1; // -1 until first added

    std::shared_ptr<Decoration> deepCopy() const;
    bool isHeaderFooter() const { return kind >= 2; }
    // Behind the page content: backgrounds, and watermarks not on top.
    bool behind() const { return kind == 0 || (kind == 1 && !top); }
};

} // namespace nsVellum::engine::decoration

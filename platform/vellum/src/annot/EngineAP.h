#pragma once
// The appearance and property block of an annotation: the entries of its
// dictionary, by block kind.

#include "EngineAppearance.h"

#include <initializer_list>

namespace nsVellum::engine {

class EngineAP final : public CPdfUnknown<IPDFAP> {
public:
    explicit EngineAP(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    uint64_t GetID() override { return m_owner->id(); }
    uint32_t GetKind() override;
    bool IsWidget() override;
    PDFRectF GetRect() override;
    bool SetRect(const PDFRectF &rect) override;
    int32_t GetRotate() override;
    bool SetRotate(int32_t degrees) override;
    float GetOpacity() override;
    bool SetOpacity(float opacity) override;
    IPDFAppearance *GetAppearance() override;

    IPDFColor *GetColor() override;
    bool SetColor(IPDFColor *color) override;
    IPDFColor *GetFillColor() override;
    bool SetFillColor(IPDFColor *color) override;
    IPDFByteString *GetName() override;
    bool SetName(IPDFByteString *name) override;
    IPDFBorderDesc *GetBorderDesc() override;
    IPDFBorderStyleDesc *GetBorderStyleDesc() override;
    bool SetBorderStyleDesc(IPDFBorderStyleDesc *desc) override;
    IPDFPointCollection *GetVertices() override;
    bool SetVertices(IPDFPointCollection *points) override;
    IPDFPointCollection *GetQuadPoints() override;
    bool SetQuadPoints(IPDFPointCollection *points) override;
    uint64_t GetLineEndStyle() override;
    bool SetLineEndStyle(uint64_t styles) override;
    IPDFFreeTextDesc *GetFreeTextDesc() override;
    PDFRectF GetMargin() override;
    bool SetMargin(const PDFRectF &margin) override;
    uint32_t GetHighlightMode() override;
    bool SetHighlightMode(uint32_t mode) override;

    bool GetCallout(TPDFPoint<float> points[3]) override;
    bool SetCallout(const TPDFPoint<float> points[3]) override;
    uint32_t GetEndStyle() override;
    bool SetEndStyle(uint32_t style) override;
    uint32_t GetSymbol() override;
    bool SetSymbol(uint32_t symbol) override;
    bool GetLine(TPDFPoint<float> points[2]) override;
    bool SetLine(const TPDFPoint<float> points[2]) override;
    IPDFFixedPrintDesc *GetFixedPrintDesc() override;
    bool SetFixedPrintDesc(IPDFFixedPrintDesc *desc) override;
    IPDFPointsCollection *GetInkList() override;
    bool SetInkList(IPDFPointsCollection *strokes) override;

    IPDFPointCollection *GetOverlayQuadPoints() override;
    bool SetOverlayQuadPoints(IPDFPointCollection *points) override;
    IPDFColor *GetNormalFillColor() override;
    bool SetNormalFillColor(IPDFColor *color) override;
    IPDFColor *GetNormalStrokeColor() override;
    bool SetNormalStrokeColor(IPDFColor *color) override;
    float GetNormalOpacity() override;
    bool SetNormalOpacity(float opacity) override;
    IPDFColor *GetOverlayColor() override;
    bool SetOverlayColor(IPDFColor *color) override;
    IPDFWideString *GetOverlayText() override;
    bool SetOverlayText(IPDFWideString *text) override;
    bool GetTextRepeat() override;
    bool SetTextRepeat(bool repeat) override;
    uint32_t GetTextAlign() override;
    bool SetTextAlign(uint32_t align) override;
    IPDFDefaultAppearance *GetTextAppearance() override;
    bool SetTextAppearance(IPDFDefaultAppearance *da) override;
    IPDFForm *GetOverlayAppearance() override;
    bool SetOverlayAppearance(IPDFForm *form) override;
    IPDFForm *GetNormalAppearance() override;

    IPDFWideString *GetDefaultStyle() override;
    bool SetDefaultStyle(IPDFWideString *style) override;
    IPDFFont *GetDefaultFont() override;
    bool SetDefaultFont(IPDFFont *font) override;
    IPDFDefaultAppearance *GetDefaultAppearance() override;
    bool SetDefaultAppearance(IPDFDefaultAppearance *da) override;
    IPDFColor *GetStrokeColor() override;
    bool SetStrokeColor(IPDFColor *color) override;
    uint32_t GetBoxStyle() override;
    bool SetBoxStyle(uint32_t style) override;
    uint32_t GetTextAlignKind() override;
    bool SetTextAlignKind(uint32_t align) override;

    IPDFWideString *GetNormCaption() override { return newCaptionAt("CA"); }
    bool SetNormCaption(IPDFWideString *c) override { return setCaption("CA", c); }
    IPDFWideString *GetRolloverCaption() override { return newCaptionAt("RC"); }
    bool SetRolloverCaption(IPDFWideString *c) override { return setCaption("RC", c); }
    IPDFWideString *GetAlternateCaption() override { return newCaptionAt("AC"); }
    bool SetAlternateCaption(IPDFWideString *c) override { return setCaption("AC", c); }
    IPDFImage *GetNormIcon() override { return newIconAt("I"); }
    bool SetNormIcon(IPDFImage *image) override { return setIcon("I", image); }
    IPDFImage *GetRolloverIcon() override { return newIconAt("RI"); }
    bool SetRolloverIcon(IPDFImage *image) override { return setIcon("RI", image); }
    IPDFImage *GetAlternateIcon() override { return newIconAt("IX"); }
    bool SetAlternateIcon(IPDFImage *image) override { return setIcon("IX", image); }
    uint32_t GetCaptionStyle() override;
    bool SetCaptionStyle(uint32_t style) override;
    uint32_t GetIconScaleStyle() override;
    bool SetIconScaleStyle(uint32_t style) override;
    bool GetProportionalScaleStatus() override;
    bool SetProportionalScaleStatus(bool proportional) override;
    bool GetFitFullyStatue() override;
    bool SetFitFullyStatue(bool fitFully) override;
    float GetIconScaleX() override { return iconFit(0); }
    bool SetIconScaleX(float x) override { return setIconFit(0, x); }
    float GetIconScaleY() override { return iconFit(1); }
    bool SetIconScaleY(float y) override { return setIconFit(1, y); }

private:
    // False (InvalidOperation) when the block's kind is not one of `kinds`.
    bool kindIn(std::initializer_list<uint32_t> kinds);
    IPDFColor *newColorAt(const char *key, std::initializer_list<uint32_t> kinds);
    bool setColor(const char *key, IPDFColor *color, std::initializer_list<uint32_t> kinds);
    IPDFPointCollection *newPointsAt(const char *key, std::initializer_list<uint32_t> kinds);
    bool setPoints(const char *key, IPDFPointCollection *points, std::initializer_list<uint32_t> kinds, bool quads);
    bool widgetKind();
    // False (InvalidOperation) for a block that is not a widget.
    bool needWidget();
    IPDFWideString *newCaptionAt(const char *key);
    bool setCaption(const char *key, IPDFWideString *caption);
    IPDFImage *newIconAt(const char *key);
    bool setIcon(const char *key, IPDFImage *image);
    float iconFit(int index);
    bool setIconFit(int index, float value);
    // /MK /IF of a push button: read (null when absent) or made.
    pdf_obj *iconFitDict(fz_context *ctx, bool make);

    AnnotObjectPtr m_owner;
};

// Copies font, size, colours and text matrix; the same appearance is left alone.
bool copyDefaultAppearance(IPDFDefaultAppearance *to, IPDFDefaultAppearance *from);

} // namespace nsVellum::engine

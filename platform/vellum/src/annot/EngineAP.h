/*
 * Gives access to the properties of an annotation through one class that serves many kinds of
 * annotation. The apentry constants pair a dictionary key with the kinds that may use it, and
 * short inline accessors hand them to shared helpers that check the kind and then read or write.
 * Groups of related values, such as borders or free text, come back as separate view objects made
 * on the same owner. Widget entries go through /MK instead, where putMK combines lock, lookup and
 * write. Getters that return a pointer hand out a new object, which the caller must release, or
 * null.
 */
#pragma once
// The appearance and property block of an annotation: the entries of its
// dictionary, by block kind.

#include "EngineAppearance.h"

#include <initializer_list>

namespace nsVellum::engine {

// An entry of the block that only blocks of the listed kinds have.
struct APEntry {
    // Name of the entry in the annotation's dictionary, without the slash.
    const char *key;
    // An initializer_list merely points to its elements. The constants below have static storage,
    // so their lists last as long as the program; keep new entries at namespace scope too.
    std::initializer_list<uint32_t> kinds;
};

namespace apentry {
using namespace APKind;

// Redactions use /C too, but through NormalStrokeColor, so GetColor refuses them.
inline constexpr APEntry Color{"C", {Note, TextMarkup, Stamp, Ink, FileAttachment}};
// Widgets are left out on purpose of the lookup: GetFillColor and SetFillColor send them to /BG in
// /MK before this list is consulted.
inline constexpr APEntry FillColor{"IC", {Line, SquareCircle, Polygon, PolyLine}};
inline constexpr APEntry Vertices{"Vertices", {Polygon, PolyLine}};
// Shares its key with OverlayQuadPoints. The kinds don't overlap, so for any one annotation just
// one of the two accessor pairs works.
inline constexpr APEntry QuadPoints{"QuadPoints", {Link, TextMarkup}};
inline constexpr APEntry OverlayQuadPoints{"QuadPoints", {Redact}};
// A separate key, because /IC of a redaction already holds OverlayColor.
inline constexpr APEntry NormalFillColor{"QWNormalFill", {Redact}};
inline constexpr APEntry NormalStrokeColor{"C", {Redact}};
// The same key as FillColor, for a kind that FillColor does not list.
inline constexpr APEntry OverlayColor{"IC", {Redact}};
inline constexpr APEntry OverlayText{"OverlayText", {Redact}};
// The descriptor views, by the kinds that have them.
inline constexpr std::initializer_list<uint32_t> BorderKinds{Link, FreeText, Callout, Line,
                                                              SquareCircle, Polygon, PolyLine};
// FreeText and Callout are in BorderKinds as well and so have both descriptors; Typewriter has
// this one alone.
inline constexpr std::initializer_list<uint32_t> FreeTextKinds{FreeText, Callout, Typewriter};
inline constexpr std::initializer_list<uint32_t> FixedPrintKinds{Watermark};
inline constexpr std::initializer_list<uint32_t> TextAppearanceKinds{Redact};
} // namespace apentry

// Declares no data fields: the accessors work through m_owner from the base class, so what one
// block writes is what another block on the same annotation reads. The public methods implement
// IPDFAP; the private helpers carry the checks and the access to the dictionary.
class EngineAP final : public AnnotView<IPDFAP> {
public:
    using AnnotView::AnnotView;
    uint32_t GetKind() override;
    bool IsWidget() override;
    PDFRectF GetRect() override;
    bool SetRect(const PDFRectF &rect) override;
    int32_t GetRotate() override;
    bool SetRotate(int32_t degrees) override;
    float GetOpacity() override;
    bool SetOpacity(float opacity) override;
    // Available for every kind, so the result is null just when the allocation fails.
    IPDFAppearance *GetAppearance() override { return new (std::nothrow) EngineAppearance(m_owner); }

    // This pair shows the usual pattern: the same entry goes to getter and setter, so key and
    // kinds can't drift apart.
    IPDFColor *GetColor() override { return newColorAt(apentry::Color); }
    bool SetColor(IPDFColor *color) override { return setColor(apentry::Color, color); }
    IPDFColor *GetFillColor() override;
    bool SetFillColor(IPDFColor *color) override;
    IPDFByteString *GetName() override;
    bool SetName(IPDFByteString *name) override;
    // The kind is checked when the view is made, so a block of another kind gives null and
    // InvalidOperation.
    IPDFBorderDesc *GetBorderDesc() override { return newView<EngineBorderDesc>(apentry::BorderKinds); }
    IPDFBorderStyleDesc *GetBorderStyleDesc() override;
    bool SetBorderStyleDesc(IPDFBorderStyleDesc *desc) override;
    IPDFPointCollection *GetVertices() override { return newPointsAt(apentry::Vertices); }
    // The last argument is false because a vertex list may have any number of points.
    bool SetVertices(IPDFPointCollection *points) override { return setPoints(apentry::Vertices, points, false); }
    IPDFPointCollection *GetQuadPoints() override { return newQuadsAt(apentry::QuadPoints); }
    // With true, a count that is not a multiple of four is refused; GetQuadPoints applies the same
    // rule to what it reads.
    bool SetQuadPoints(IPDFPointCollection *points) override { return setPoints(apentry::QuadPoints, points, true); }
    // Two style codes in one number, the start in the low 32 bits and the end in the high 32.
    uint64_t GetLineEndStyle() override;
    bool SetLineEndStyle(uint64_t styles) override;
    IPDFFreeTextDesc *GetFreeTextDesc() override { return newView<EngineFreeTextDesc>(apentry::FreeTextKinds); }
    PDFRectF GetMargin() override;
    bool SetMargin(const PDFRectF &margin) override;
    uint32_t GetHighlightMode() override;
    bool SetHighlightMode(uint32_t mode) override;

    // The size in the brackets is for the reader: C++ passes a plain pointer, so the caller must
    // provide room for three points.
    bool GetCallout(TPDFPoint<float> points[3]) override;
    bool SetCallout(const TPDFPoint<float> points[3]) override;
    uint32_t GetEndStyle() override;
    bool SetEndStyle(uint32_t style) override;
    uint32_t GetSymbol() override;
    bool SetSymbol(uint32_t symbol) override;
    bool GetLine(TPDFPoint<float> points[2]) override;
    bool SetLine(const TPDFPoint<float> points[2]) override;
    IPDFFixedPrintDesc *GetFixedPrintDesc() override { return newView<EngineFixedPrintDesc>(apentry::FixedPrintKinds); }
    bool SetFixedPrintDesc(IPDFFixedPrintDesc *desc) override;
    IPDFPointsCollection *GetInkList() override;
    bool SetInkList(IPDFPointsCollection *strokes) override;

    IPDFPointCollection *GetOverlayQuadPoints() override { return newQuadsAt(apentry::OverlayQuadPoints); }
    bool SetOverlayQuadPoints(IPDFPointCollection *points) override
    {
        // Same helper and same key as SetQuadPoints; the entry alone limits it to redactions.
        return setPoints(apentry::OverlayQuadPoints, points, true);
    }
    IPDFColor *GetNormalFillColor() override { return newColorAt(apentry::NormalFillColor); }
    bool SetNormalFillColor(IPDFColor *color) override { return setColor(apentry::NormalFillColor, color); }
    IPDFColor *GetNormalStrokeColor() override { return newColorAt(apentry::NormalStrokeColor); }
    bool SetNormalStrokeColor(IPDFColor *color) override { return setColor(apentry::NormalStrokeColor, color); }
    float GetNormalOpacity() override;
    // Writes the same /CA as SetOpacity, so a change through one is seen through the other.
    bool SetNormalOpacity(float opacity) override;
    IPDFColor *GetOverlayColor() override { return newColorAt(apentry::OverlayColor); }
    bool SetOverlayColor(IPDFColor *color) override { return setColor(apentry::OverlayColor, color); }
    IPDFWideString *GetOverlayText() override { return newTextAt(apentry::OverlayText); }
    bool SetOverlayText(IPDFWideString *text) override { return setTextAt(apentry::OverlayText, text); }
    bool GetTextRepeat() override;
    bool SetTextRepeat(bool repeat) override;
    // For the /Q of redactions; GetTextAlignKind is the counterpart for text fields. Each refuses
    // the other's kind.
    uint32_t GetTextAlign() override;
    bool SetTextAlign(uint32_t align) override;
    IPDFDefaultAppearance *GetTextAppearance() override
    {
        // Made without the flag that GetDefaultAppearance passes, and for redactions alone.
        return newView<EngineDefaultAppearance>(apentry::TextAppearanceKinds);
    }
    bool SetTextAppearance(IPDFDefaultAppearance *da) override;
    IPDFForm *GetOverlayAppearance() override;
    bool SetOverlayAppearance(IPDFForm *form) override;
    IPDFForm *GetNormalAppearance() override;

    IPDFWideString *GetDefaultStyle() override;
    // Has no kind check, so the style can be set on any annotation.
    bool SetDefaultStyle(IPDFWideString *style) override { return writeWide(m_owner, "DS", style); }
    IPDFFont *GetDefaultFont() override;
    bool SetDefaultFont(IPDFFont *font) override;
    // The block's own /DA, else that of its fields or the form.
    IPDFDefaultAppearance *GetDefaultAppearance() override
    {
        // There is no kind check here, unlike GetTextAppearance. SetDefaultFont and
        // SetDefaultAppearance write through a view made this way.
        return new (std::nothrow) EngineDefaultAppearance(m_owner, true);
    }
    bool SetDefaultAppearance(IPDFDefaultAppearance *da) override;
    IPDFColor *GetStrokeColor() override;
    // The widget test must come first, since putMK checks no kind. A null colour on a widget
    // without /MK succeeds and changes nothing.
    bool SetStrokeColor(IPDFColor *color) override { return needWidget() && putMK(writeColor, "BC", color); }
    // The code is an index into the symbol table in the field part, so the order of BoxStyle and
    // that table must stay the same.
    uint32_t GetBoxStyle() override;
    bool SetBoxStyle(uint32_t style) override;
    uint32_t GetTextAlignKind() override;
    bool SetTextAlignKind(uint32_t align) override;

    // The three captions differ just in the key they pass, and so do the three icons below.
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
    // The spelling must match the interface: with override, a change made here alone would not
    // compile.
    bool GetFitFullyStatue() override;
    bool SetFitFullyStatue(bool fitFully) override;
    // Index 0 stands for x and 1 for y; getter and setter must use the same one.
    float GetIconScaleX() override { return iconFit(0); }
    bool SetIconScaleX(float x) override { return setIconFit(0, x); }
    float GetIconScaleY() override { return iconFit(1); }
    bool SetIconScaleY(float y) override { return setIconFit(1, y); }

private:
    // False (InvalidOperation) when the block's kind is not one of `kinds`.
    bool kindIn(std::initializer_list<uint32_t> kinds);
    // Null means a wrong kind, which sets the error, or comes from the reading of the entry.
    IPDFColor *newColorAt(const APEntry &entry);
    bool setColor(const APEntry &entry, IPDFColor *color);
    IPDFWideString *newTextAt(const APEntry &entry);
    bool setTextAt(const APEntry &entry, IPDFWideString *text);
    IPDFPointCollection *newPointsAt(const APEntry &entry);
    // Odd or partial quadrilaterals from a file read as none.
    IPDFPointCollection *newQuadsAt(const APEntry &entry);
    // Null points remove the entry.
    bool setPoints(const APEntry &entry, IPDFPointCollection *points, bool quads);
    // A new view of a descriptor of the block; null for other kinds.
    template <class View>
    View *newView(std::initializer_list<uint32_t> kinds)
    {
        // Null has two causes, a wrong kind, which sets InvalidOperation, and a failed allocation,
        // which sets no error here.
        return kindIn(kinds) ? new (std::nothrow) View(m_owner) : nullptr;
    }
    // A plain question that leaves the last error alone when the answer is no; needWidget is the
    // one that reports.
    bool widgetKind();
    // False (InvalidOperation) for a block that is not a widget.
    bool needWidget();
    IPDFWideString *newCaptionAt(const char *key);
    bool setCaption(const char *key, IPDFWideString *caption);
    // Writes an entry of /MK with a writer of AnnotCore, locked; clearing an
    // entry of an absent /MK makes none.
    template <class Writer, class Value>
    bool putMK(Writer writer, const char *key, Value value)
    {
        // The macro also supplies the ctx used below, and makes the function return false if it
        // can't lock.
        ANNOT_LOCK_OR(m_owner, false)
        AnnotPart mk(m_owner, "MK");
        // Reads first because write would create /MK. The test suits pointers, where null means
        // clear; a number passed as the value would have its 0 taken for clearing.
        if (!value && !mk.read(ctx))
            return true;
        // Null when /MK can't be made, which ends in false without calling the writer.
        pdf_obj *dict = mk.write(ctx);
        return dict && writer(ctx, dict, key, value);
    }
    IPDFImage *newIconAt(const char *key);
    bool setIcon(const char *key, IPDFImage *image);
    float iconFit(int index);
    bool setIconFit(int index, float value);
    // /MK /IF of a push button: read (null when absent) or made.
    pdf_obj *iconFitDict(fz_context *ctx, bool make);
};

// Copies font, size, colours and text matrix; the same appearance is left alone.
bool copyDefaultAppearance(IPDFDefaultAppearance *to, IPDFDefaultAppearance *from);

} // namespace nsVellum::engine

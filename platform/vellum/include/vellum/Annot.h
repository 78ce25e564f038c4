#pragma once
// Annotations of a page, kept as PDF dictionaries. The engine never draws an
// appearance: every /AP stream is installed by the caller and left as given.
//
// Strings: contents, author (/T) and subject cross as wide strings, dates and
// names as byte strings (a date passes through unchanged). Colours are /C,
// /IC style arrays: none or an empty array reads as null; setting null
// removes the entry. Reading never creates an entry; the first write does.
//
// Keys of our own (where PDF has none):
//   /QWNormalFill  the fill colour of a redaction mark's outline appearance.

#include "Collection.h"
#include "Color.h"
#include "Object.h"
#include "Resources.h"
#include "Strings.h"
#include "Types.h"

#include <cstdint>

namespace nsVellum {

class IPDFAction;
class IPDFAdditionalActions;
class IPDFDestination;
class IPDFFileSpecification;

using IPDFPointCollection = IPDFReadOnlyCollection<TPDFPoint<float>>;
using IPDFPointsCollection = IPDFReadOnlyCollection<IPDFPointCollection *>;
using IPDFIntegerCollection = IPDFReadOnlyCollection<int>;

// Subtype codes of annotation dictionaries (IPDFAnnot::GetKind).
namespace AnnotSubtype {
constexpr uint32_t Unknown = 0, Text = 1, Link = 2, FreeText = 3, Line = 4, Square = 5, Circle = 6, Polygon = 7,
                   PolyLine = 8, Highlight = 9, Underline = 10, Squiggly = 11, StrikeOut = 12, Stamp = 13,
                   Caret = 14, Ink = 15, Sound = 16, Redact = 17, Projection = 18, Popup = 20,
                   FileAttachment = 21, Widget = 22, Movie = 24, Screen = 25, PrinterMark = 26, TrapNet = 27,
                   Watermark = 28, ThreeD = 29, RichMedia = 31;
} // namespace AnnotSubtype

// Page annotation kinds (IPDFPageAnnot::GetKind); 0 for a subtype the
// system does not edit.
namespace AnnotKind {
constexpr uint32_t Unknown = 0, Note = 1, Link = 2, FreeText = 3, Callout = 4, Typewriter = 5, Line = 6,
                   Arrow = 7, Square = 8, Circle = 9, Polygon = 10, PolyLine = 11, Cloud = 12, Highlight = 13,
                   Underline = 14, Squiggly = 15, StrikeOut = 16, Stamp = 17, Caret = 18, Replace = 19,
                   Ink = 20, Attachment = 21, Watermark = 22, Redaction = 23;
} // namespace AnnotKind

// Appearance block kinds (IPDFAP::GetKind).
namespace APKind {
constexpr uint32_t Note = 0, Link = 1, FreeText = 2, Callout = 3, Typewriter = 4, Line = 5, SquareCircle = 6,
                   Polygon = 7, PolyLine = 8, TextMarkup = 9, Stamp = 10, Caret = 11, Ink = 12,
                   FileAttachment = 13, Watermark = 14, TextField = 15, CheckBox = 16, RadioButton = 17,
                   ComboBox = 18, ListBox = 19, PushButton = 20, Signature = 21, Other = 22, Redact = 23;
} // namespace APKind

// Line-end styles: 0 Butt, 1 Circle, 2 ClosedArrow, 3 Diamond, 4 OpenArrow,
// 5 RClosedArrow, 6 ROpenArrow, 7 Slash, 8 Square; /None and unknown names
// read as 9, codes above 8 are written as /None.
namespace LineEnd {
constexpr uint32_t Butt = 0, Circle = 1, ClosedArrow = 2, Diamond = 3, OpenArrow = 4, RClosedArrow = 5,
                   ROpenArrow = 6, Slash = 7, Square = 8, None = 9;
} // namespace LineEnd

// /BS /S: border style codes. /BE /S: 0 none (/S), 1 cloudy (/C).
namespace BorderStyle {
constexpr uint32_t Dashed = 1, Beveled = 2, Solid = 3, Inset = 4, Underline = 5;
} // namespace BorderStyle

// Review states: the state model (/StateModel) and the state (/State).
namespace ReviewState {
constexpr uint32_t ModelNone = 0, ModelMarked = 1, ModelReview = 2;
constexpr uint32_t None = 0, Marked = 1, Unmarked = 2, Accepted = 3, Rejected = 4, Cancelled = 5,
                   Completed = 6, ReviewNone = 7;
// The model a state belongs to.
constexpr uint32_t modelOf(uint32_t state) { return state == Marked || state == Unmarked ? ModelMarked : ModelReview; }
} // namespace ReviewState

// In-reply-to relations (/RT): 1 reply (/R), 2 group (/Group).
namespace ReplyRelation {
constexpr uint32_t Reply = 1, Group = 2;
} // namespace ReplyRelation

// Appearance states: 0 /N, 1 /R (rollover), 2 /D (down).
namespace APState {
constexpr uint32_t Normal = 0, Rollover = 1, Down = 2;
} // namespace APState

// Check-box and radio-button symbols (/MK /CA of the ZapfDingbats font).
namespace BoxStyle {
constexpr uint32_t Check = 0, Circle = 1, Diamond = 2, Cross = 3, Square = 4, Star = 5;
} // namespace BoxStyle

// When a push button's icon is scaled (/MK /IF /SW): always, only when it is
// bigger or smaller than the widget, never.
namespace IconScale {
constexpr uint32_t Always = 0, Bigger = 1, Smaller = 2, Never = 3;
} // namespace IconScale

class IPDFAnnot;
class IPDFAppearance;
class IPDFFont;

// /BS of a dictionary (a live view: reading creates nothing).
class IPDFBorderStyleDesc : public IPDFObject {
public:
    virtual float GetBorderWidth() = 0; // 1 when absent
    virtual bool SetBorderWidth(float width) = 0;
    virtual uint32_t GetBorderStyle() = 0; // Solid when absent
    virtual bool SetBorderStyle(uint32_t style) = 0;
    virtual IPDFIntegerCollection *GetDashArray() = 0; // null when absent
    virtual bool SetDashArray(IPDFIntegerCollection *dashes) = 0;
};

// /BE of a dictionary.
class IPDFBorderEffectDesc : public IPDFObject {
public:
    virtual uint32_t GetBorderEffect() = 0;
    virtual bool SetBorderEffect(uint32_t effect) = 0;
    virtual int32_t GetIntent() = 0;
    virtual bool SetIntent(int32_t intent) = 0;
};

class IPDFBorderDesc : public IPDFObject {
public:
    virtual IPDFColor *GetStrokeColor() = 0; // /C
    virtual bool SetStrokeColor(IPDFColor *color) = 0;
    virtual IPDFBorderStyleDesc *GetBorderStyleDesc() = 0;
    // Copies the given descriptor's entries into this dictionary's /BS.
    virtual bool SetBorderStyleDesc(IPDFBorderStyleDesc *desc) = 0;
    virtual IPDFBorderEffectDesc *GetBorderEffectDesc() = 0;
    virtual bool SetBorderEffectDesc(IPDFBorderEffectDesc *desc) = 0;
};

// A default-appearance string (/DA): font, size, fill and stroke colours, Tm.
class IPDFDefaultAppearance : public IPDFObject {
public:
    virtual IPDFByteString *GetFontNameTag() = 0;
    virtual bool SetFontNameTag(IPDFByteString *tag) = 0;
    virtual float GetFontSize() = 0;
    virtual bool SetFontSize(float size) = 0;
    virtual IPDFColor *GetFillColor() = 0;
    virtual bool SetFillColor(IPDFColor *color) = 0;
    virtual IPDFColor *GetStrokeColor() = 0;
    virtual bool SetStrokeColor(IPDFColor *color) = 0;
    virtual TPDFMatrix<float> GetTextMatrix() = 0;
    virtual bool SetTextMatrix(const TPDFMatrix<float> &matrix) = 0;
};

// /FixedPrint of a watermark: /Matrix, /H, /V.
class IPDFFixedPrintDesc : public IPDFObject {
public:
    virtual TPDFMatrix<float> GetMatrix() = 0;
    virtual bool SetMatrix(const TPDFMatrix<float> &matrix) = 0;
    virtual float GetHorizonScale() = 0;
    virtual bool SetHorizonScale(float scale) = 0;
    virtual float GetVerticalScale() = 0;
    virtual bool SetVerticalScale(float scale) = 0;
};

// /RC, /DS and the box's fill colour (/IC) of free text.
class IPDFFreeTextDesc : public IPDFObject {
public:
    virtual IPDFWideString *GetTextContents() = 0;
    virtual bool SetTextContents(IPDFWideString *text) = 0;
    virtual IPDFWideString *GetDefaultStyle() = 0;
    virtual bool SetDefaultStyle(IPDFWideString *style) = 0;
    virtual IPDFColor *GetFillColor() = 0;
    virtual bool SetFillColor(IPDFColor *color) = 0;
};

// One state entry of an appearance dictionary: kind 0 one form, 1 on/off pair.
class IPDFAPObject : public IPDFObject {
public:
    virtual uint32_t GetKind() = 0;
};
class IPDFAPUnique : public IPDFAPObject {
public:
    virtual IPDFForm *GetStream() = 0;
};
class IPDFAPAlternate : public IPDFAPObject {
public:
    virtual IPDFForm *GetOn(IPDFByteString *key) = 0;
    virtual IPDFForm *GetOff(IPDFByteString *key) = 0;
};

// /AP and /AS of a dictionary.
// One state's on/off forms for IPDFAppearance::NewAPStatePairs.
struct APStatePair {
    uint32_t state = 0;
    IPDFForm *onForm = nullptr;
    IPDFForm *offForm = nullptr;
};

class IPDFAppearance : public IPDFObject {
public:
    virtual IPDFAPUnique *NewAPCommon(uint32_t state, IPDFForm *form) = 0;
    // Status true sets /AS to the on key, false to the off key.
    virtual IPDFAPAlternate *NewAPWithOptions(uint32_t state, IPDFByteString *onKey, IPDFForm *onForm,
                                              IPDFByteString *offKey, IPDFForm *offForm, bool status) = 0;
    // The pairs of several states (a check box's normal and down ones) in
    // one call: each form's drawn content written, then every pair and /AS,
    // the forms they replace searched for together. *generated (optional)
    // answers whether every form's content was written. False, nothing
    // installed, when any argument is refused.
    virtual bool NewAPStatePairs(const APStatePair *pairs, uint32_t count, IPDFByteString *onKey,
                                 IPDFByteString *offKey, bool status, bool *generated) = 0;
    virtual IPDFAPObject *GetAP(uint32_t state) = 0;
    virtual bool Clear() = 0;
};

// The appearance and property block of an annotation. Kind-dependent
// operations answer a neutral value and InvalidOperation on another kind.
class IPDFAP : public IPDFObject {
public:
    virtual uint32_t GetKind() = 0;
    // Whether the block is a widget's, whatever its field type: a widget the
    // file leaves without /FT is a generic widget (kind Other) with the /MK
    // entries every widget has.
    virtual bool IsWidget() = 0;
    virtual PDFRectF GetRect() = 0;
    virtual bool SetRect(const PDFRectF &rect) = 0;
    virtual int32_t GetRotate() = 0;
    virtual bool SetRotate(int32_t degrees) = 0;
    virtual float GetOpacity() = 0; // /CA, 1 when absent
    virtual bool SetOpacity(float opacity) = 0;
    virtual IPDFAppearance *GetAppearance() = 0;

    virtual IPDFColor *GetColor() = 0; // /C
    virtual bool SetColor(IPDFColor *color) = 0;
    virtual IPDFColor *GetFillColor() = 0; // /IC; widgets /MK /BG
    virtual bool SetFillColor(IPDFColor *color) = 0;
    virtual IPDFByteString *GetName() = 0; // /Name
    virtual bool SetName(IPDFByteString *name) = 0;
    virtual IPDFBorderDesc *GetBorderDesc() = 0;
    virtual IPDFBorderStyleDesc *GetBorderStyleDesc() = 0;
    virtual bool SetBorderStyleDesc(IPDFBorderStyleDesc *desc) = 0;
    virtual IPDFPointCollection *GetVertices() = 0;
    virtual bool SetVertices(IPDFPointCollection *points) = 0;
    virtual IPDFPointCollection *GetQuadPoints() = 0;
    virtual bool SetQuadPoints(IPDFPointCollection *points) = 0;
    // Start style in the low, end style in the high 32 bits.
    virtual uint64_t GetLineEndStyle() = 0;
    virtual bool SetLineEndStyle(uint64_t styles) = 0;
    virtual IPDFFreeTextDesc *GetFreeTextDesc() = 0;
    // /RD: left, right, bottom, top differences.
    virtual PDFRectF GetMargin() = 0;
    virtual bool SetMargin(const PDFRectF &margin) = 0;
    // /H: 0 none, 1 invert, 2 outline, 3 push, 4 toggle.
    virtual uint32_t GetHighlightMode() = 0;
    virtual bool SetHighlightMode(uint32_t mode) = 0;

    // Callout: /CL (the first three points) and the end style (/LE name).
    virtual bool GetCallout(TPDFPoint<float> points[3]) = 0;
    virtual bool SetCallout(const TPDFPoint<float> points[3]) = 0;
    virtual uint32_t GetEndStyle() = 0;
    virtual bool SetEndStyle(uint32_t style) = 0;
    // Caret: /Sy, 0 none, 1 paragraph (/P).
    virtual uint32_t GetSymbol() = 0;
    virtual bool SetSymbol(uint32_t symbol) = 0;
    // Line: /L.
    virtual bool GetLine(TPDFPoint<float> points[2]) = 0;
    virtual bool SetLine(const TPDFPoint<float> points[2]) = 0;
    // Watermark: /FixedPrint.
    virtual IPDFFixedPrintDesc *GetFixedPrintDesc() = 0;
    virtual bool SetFixedPrintDesc(IPDFFixedPrintDesc *desc) = 0;
    // Ink: /InkList.
    virtual IPDFPointsCollection *GetInkList() = 0;
    virtual bool SetInkList(IPDFPointsCollection *strokes) = 0;

    // Redaction marks.
    virtual IPDFPointCollection *GetOverlayQuadPoints() = 0; // /QuadPoints
    virtual bool SetOverlayQuadPoints(IPDFPointCollection *points) = 0;
    virtual IPDFColor *GetNormalFillColor() = 0; // /QWNormalFill
    virtual bool SetNormalFillColor(IPDFColor *color) = 0;
    virtual IPDFColor *GetNormalStrokeColor() = 0; // /C
    virtual bool SetNormalStrokeColor(IPDFColor *color) = 0;
    virtual float GetNormalOpacity() = 0; // /CA
    virtual bool SetNormalOpacity(float opacity) = 0;
    virtual IPDFColor *GetOverlayColor() = 0; // /IC
    virtual bool SetOverlayColor(IPDFColor *color) = 0;
    virtual IPDFWideString *GetOverlayText() = 0; // /OverlayText
    virtual bool SetOverlayText(IPDFWideString *text) = 0;
    virtual bool GetTextRepeat() = 0; // /Repeat
    virtual bool SetTextRepeat(bool repeat) = 0;
    virtual uint32_t GetTextAlign() = 0; // /Q
    virtual bool SetTextAlign(uint32_t align) = 0;
    virtual IPDFDefaultAppearance *GetTextAppearance() = 0; // /DA
    virtual bool SetTextAppearance(IPDFDefaultAppearance *da) = 0;
    virtual IPDFForm *GetOverlayAppearance() = 0; // /RO
    virtual bool SetOverlayAppearance(IPDFForm *form) = 0;
    virtual IPDFForm *GetNormalAppearance() = 0; // /AP /N

    // Field part of any block; /DA, /DS and /Q are read through /Parent
    // fields (and the form for /DA and /Q) and written on the block itself.
    virtual IPDFWideString *GetDefaultStyle() = 0; // /DS
    virtual bool SetDefaultStyle(IPDFWideString *style) = 0;
    // The font /DA names, from /DR of the block, its fields or the form.
    virtual IPDFFont *GetDefaultFont() = 0;
    // Enters the font into /AcroForm /DR /Font and names it in /DA.
    virtual bool SetDefaultFont(IPDFFont *font) = 0;
    virtual IPDFDefaultAppearance *GetDefaultAppearance() = 0;
    // Copies the given appearance's values into /DA.
    virtual bool SetDefaultAppearance(IPDFDefaultAppearance *da) = 0;
    // Widgets (15 to 21, and generic ones): the border colour /MK /BC. A widget's rotation
    // (GetRotate) is /MK /R, a multiple of 90.
    virtual IPDFColor *GetStrokeColor() = 0;
    virtual bool SetStrokeColor(IPDFColor *color) = 0;
    // Check boxes and radio buttons: BoxStyle codes; an unknown or missing
    // symbol reads as Check (check box) or Circle (radio button).
    virtual uint32_t GetBoxStyle() = 0;
    virtual bool SetBoxStyle(uint32_t style) = 0;
    // Text fields: /Q, 0 left, 1 centred, 2 right.
    virtual uint32_t GetTextAlignKind() = 0;
    virtual bool SetTextAlignKind(uint32_t align) = 0;

    // Push buttons: captions /MK /CA, /RC, /AC.
    virtual IPDFWideString *GetNormCaption() = 0;
    virtual bool SetNormCaption(IPDFWideString *caption) = 0;
    virtual IPDFWideString *GetRolloverCaption() = 0;
    virtual bool SetRolloverCaption(IPDFWideString *caption) = 0;
    virtual IPDFWideString *GetAlternateCaption() = 0;
    virtual bool SetAlternateCaption(IPDFWideString *caption) = 0;
    // Icons /MK /I, /RI, /IX: forms drawing one image of this document over
    // their box. Reading answers that image (null when there is none); null
    // removes the icon.
    virtual IPDFImage *GetNormIcon() = 0;
    virtual bool SetNormIcon(IPDFImage *image) = 0;
    virtual IPDFImage *GetRolloverIcon() = 0;
    virtual bool SetRolloverIcon(IPDFImage *image) = 0;
    virtual IPDFImage *GetAlternateIcon() = 0;
    virtual bool SetAlternateIcon(IPDFImage *image) = 0;
    // /MK /TP: 0 caption only, 1 icon only, 2 to 6 caption below, above,
    // right of, left of, over the icon.
    virtual uint32_t GetCaptionStyle() = 0;
    virtual bool SetCaptionStyle(uint32_t style) = 0;
    // /MK /IF: /SW (IconScale), /S proportional (/P, the default) or not
    // (/A), /FB fit fully, /A the leftover-space fractions (0.5 0.5 default).
    virtual uint32_t GetIconScaleStyle() = 0;
    virtual bool SetIconScaleStyle(uint32_t style) = 0;
    virtual bool GetProportionalScaleStatus() = 0;
    virtual bool SetProportionalScaleStatus(bool proportional) = 0;
    virtual bool GetFitFullyStatue() = 0;
    virtual bool SetFitFullyStatue(bool fitFully) = 0;
    virtual float GetIconScaleX() = 0;
    virtual bool SetIconScaleX(float x) = 0;
    virtual float GetIconScaleY() = 0;
    virtual bool SetIconScaleY(float y) = 0;
};

// The markup part of a dictionary: /CreationDate, /T, /Subj, /Popup, /IRT, /RT.
class IPDFMarkupDesc : public IPDFObject {
public:
    virtual IPDFByteString *GetCreateDate() = 0;
    virtual bool SetCreateDate(IPDFByteString *date) = 0;
    virtual IPDFWideString *GetAuthor() = 0;
    virtual bool SetAuthor(IPDFWideString *author) = 0;
    virtual IPDFWideString *GetSubject() = 0;
    virtual bool SetSubject(IPDFWideString *subject) = 0;
    virtual IPDFAnnot *GetPopupAnnot() = 0;
    virtual bool SetPopupAnnot(IPDFAnnot *popup) = 0;
    // The one /IRT as a list of at most one; null when there is none.
    virtual IPDFReadOnlyCollection<IPDFAnnot *> *GetIRTNotes() = 0;
    virtual bool ClearIRTNotes(uint32_t relation) = 0;
    // PDF has one /IRT: a list of more than one is refused.
    virtual bool SetIRTNotes(uint32_t relation, IPDFReadOnlyCollection<IPDFAnnot *> *notes) = 0;
    virtual uint32_t GetRelationShipKind() = 0; // 0 without /IRT
};

// One annotation dictionary. The subtype operations (pop-up, link, file
// attachment, widget, note) answer InvalidOperation on other subtypes.
class IPDFAnnot : public IPDFObject {
public:
    virtual uint32_t GetFlags() = 0;
    virtual bool SetFlags(uint32_t flags) = 0;
    virtual IPDFByteString *GetModifyDate() = 0;
    virtual bool SetModifyDate(IPDFByteString *date) = 0;
    virtual IPDFWideString *GetContents() = 0;
    virtual bool SetContents(IPDFWideString *contents) = 0;
    // Null for non-markup subtypes.
    virtual IPDFMarkupDesc *GetMarkupDesc() = 0;
    virtual IPDFAP *GetAP() = 0;
    virtual uint32_t GetKind() = 0;
    // A copy of the dictionary (not placed on a page; /P, /Popup, /IRT,
    // /Parent dropped).
    virtual IPDFAnnot *Clone() = 0;
    // 0-based index of the page in /P, or -1.
    virtual int32_t GetPageNumber() = 0;

    virtual IPDFActionList *GetActions() = 0;
    virtual bool SetActions(IPDFActionList *actions) = 0;
    virtual IPDFDestination *GetDest() = 0;
    virtual bool SetDest(IPDFDestination *dest) = 0;
    virtual IPDFAction *GetURI() = 0;
    virtual bool SetURI(IPDFAction *action) = 0;
    virtual IPDFAdditionalActions *GetAdditionalActions() = 0;
    virtual IPDFFileSpecification *GetFileSpec() = 0;
    virtual bool SetFileSpec(IPDFFileSpecification *spec) = 0;
    virtual bool GetOpenStatus() = 0;
    virtual bool SetOpenStatus(bool open) = 0;
    virtual IPDFAnnot *GetParentAnnot() = 0;
    virtual bool SetParentAnnot(IPDFAnnot *parent) = 0;
    virtual uint32_t GetStateModel() = 0;
    virtual bool SetStateModel(uint32_t model) = 0;
    virtual uint32_t GetState() = 0;
    virtual bool SetState(uint32_t state) = 0;
};

// The subtype views are the dictionary itself.
using IPDFAnnotPopup = IPDFAnnot;
using IPDFAnnotLink = IPDFAnnot;
using IPDFAnnotFileAttachment = IPDFAnnot;
using IPDFAnnotWidget = IPDFAnnot;
using IPDFAnnotComment = IPDFAnnot;
using IPDFAPCallout = IPDFAP;
using IPDFAPCaret = IPDFAP;
using IPDFAPLine = IPDFAP;
using IPDFAPWatermark = IPDFAP;
using IPDFAPInk = IPDFAP;
using IPDFAPRedact = IPDFAP;
using IPDFAPField = IPDFAP;
using IPDFAPButton = IPDFAP;

class IPDFReply;
using IPDFReplyCollection = IPDFReadOnlyCollection<IPDFReply *>;

// A reply: a Text annotation whose /IRT names what it answers.
class IPDFReply : public IPDFObject {
public:
    virtual IPDFByteString *GetModifyDate() = 0;
    virtual bool SetModifyDate(IPDFByteString *date) = 0;
    virtual IPDFWideString *GetContents() = 0;
    virtual bool SetContents(IPDFWideString *contents) = 0;
    virtual IPDFByteString *GetCreateDate() = 0;
    virtual bool SetCreateDate(IPDFByteString *date) = 0;
    virtual IPDFWideString *GetAuthor() = 0;
    virtual bool SetAuthor(IPDFWideString *author) = 0;
    virtual IPDFWideString *GetSubject() = 0;
    virtual bool SetSubject(IPDFWideString *subject) = 0;
    virtual IPDFReplyCollection *GetReplies() = 0;
    virtual bool SetReplies(IPDFReplyCollection *replies) = 0;
    virtual IPDFReply *Clone() = 0;
    virtual IPDFAnnot *GetAnnot() = 0;
};

// A review: a reply carrying /State and /StateModel.
class IPDFReview : public IPDFObject {
public:
    virtual uint32_t GetReviewKind() = 0;
    virtual IPDFByteString *GetModifyDate() = 0;
    virtual bool SetModifyDate(IPDFByteString *date) = 0;
    virtual IPDFByteString *GetCreateDate() = 0;
    virtual bool SetCreateDate(IPDFByteString *date) = 0;
    virtual IPDFWideString *GetAuthor() = 0;
    virtual bool SetAuthor(IPDFWideString *author) = 0;
    virtual IPDFWideString *GetSubject() = 0;
    virtual bool SetSubject(IPDFWideString *subject) = 0;
    virtual IPDFWideString *GetContents() = 0;
    virtual bool SetContents(IPDFWideString *contents) = 0;
    virtual IPDFReview *Clone() = 0;
};
using IPDFReviewCollection = IPDFReadOnlyCollection<IPDFReview *>;

// Made by IPDFDocResources::GetReviewFactory.
class IPDFReviewFactory : public IPDFUnknown {
public:
    virtual IPDFReply *NewReply() = 0;
    virtual IPDFReview *NewReview(uint32_t state) = 0;
};

// What a page annotation is shown and drawn with, read by one call under
// one lock (IPDFPageAnnot::GetProperties). Each value is what its own getter
// answers; color and contents are new references the caller releases.
struct PDFPageAnnotProperties {
    uint32_t kind = AnnotKind::Unknown; // IPDFPageAnnot::GetKind
    uint32_t apKind = APKind::Other;    // IPDFAP::GetKind
    uint32_t flags = 0;                 // IPDFAnnot::GetFlags
    PDFRectF rect{};                    // IPDFAP::GetRect
    int32_t rotate = 0;                 // IPDFAP::GetRotate
    float opacity = 1;                  // IPDFAP::GetOpacity
    IPDFColor *color = nullptr;         // IPDFAP::GetColor; null for kinds without /C
    IPDFWideString *contents = nullptr; // IPDFAnnot::GetContents
};

// One element of a page's annotation list.
class IPDFPageAnnot : public IPDFObject {
public:
    virtual uint32_t GetKind() = 0;
    // Fills out in one go; false (out left empty) when the element is stale.
    virtual bool GetProperties(PDFPageAnnotProperties *out) = 0;
    virtual IPDFAnnot *GetAnnot() = 0;
    // The grouped StrikeOut of a replace element; null otherwise.
    virtual IPDFAnnot *GetGroupAnnot() = 0;
    virtual IPDFAnnot *GetPopup() = 0;
    // The pop-up, made when there is none: /Subtype /Popup, /Parent, an
    // empty /Rect, /Open false, named by the element's /Popup and placed
    // after the element in /Annots (or taken along when it is added).
    virtual IPDFAnnot *CreatePopup() = 0;
    virtual IPDFReplyCollection *GetReplies() = 0;
    virtual bool SetReplies(IPDFReplyCollection *replies) = 0;
    virtual IPDFReviewCollection *GetReviews() = 0;
    virtual bool SetReviews(IPDFReviewCollection *reviews) = 0;
    // A copy of the dictionary as an element on no page (new reference).
    virtual IPDFPageAnnot *Clone() = 0;
};

// A replace element: the caret is GetAnnot, the strike-out GetGroupAnnot.
using IPDFPageAnnotReplace = IPDFPageAnnot;
using IPDFPageAnnotCollection = IPDFReadOnlyCollection<IPDFPageAnnot *>;

// The elements of a page's /Annots: pop-ups, widgets, replies, reviews and
// the StrikeOut of a replace group are not elements.
class IPDFPageAnnots : public IPDFUnknown {
public:
    virtual int32_t GetCount() = 0;
    virtual IPDFPageAnnot *GetAnnot(int32_t index) = 0;
    // Appends a new annotation of a page annotation kind (1..23).
    virtual IPDFPageAnnot *CreateAnnot(uint32_t kind) = 0;

    // Every element in order, read in one walk (new reference).
    virtual IPDFPageAnnotCollection *GetAnnots() = 0;
    // The element index of the same dictionary; -1 when it is not an element.
    virtual int32_t IndexOf(IPDFPageAnnot *annot) = 0;
    // Puts an element of this document (removed, cloned or from another page)
    // at the end, or before the element at index (GetCount or more: the end),
    // together with the pop-up, replies and reviews its removal took out.
    // Answers the element (new reference); null when it is on this page already.
    virtual IPDFPageAnnot *AddAnnot(IPDFPageAnnot *annot) = 0;
    virtual IPDFPageAnnot *InsertAnnot(int32_t index, IPDFPageAnnot *annot) = 0;
    // Takes the element out of /Annots with its pop-up, replies and reviews
    // (and a replace's strike-out); the handle remembers them for AddAnnot.
    virtual bool RemoveAnnot(IPDFPageAnnot *annot) = 0;
    // Takes every element and what belongs to it out; widgets stay.
    virtual bool RemoveAll() = 0;
};

// One Link annotation of a page as a link area.
class IPDFPageLink : public IPDFObject {
public:
    virtual PDFRectF GetRect() = 0; // /Rect, normalised
    virtual IPDFDestination *GetDest() = 0; // null without /Dest
    virtual IPDFActionList *GetActions() = 0; // the /A chain; null without /A
};
using IPDFPageLinks = IPDFReadOnlyCollection<IPDFPageLink *>;

// The Link annotations of a page in /Annots order (new reference); null for a stale page.
VELLUM_EXPORT IPDFPageLinks *GetPdfPageLinks(class IPDFDocPage *page);

// The annotations of a page (new reference); null for a stale page.
VELLUM_EXPORT IPDFPageAnnots *GetPdfPageAnnots(class IPDFDocPage *page);

} // namespace nsVellum

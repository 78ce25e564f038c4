#pragma once
// Editable page content: a page's (or form XObject's) content stream parsed
// into objects in paint order, each with the whole graphics state it is
// painted in, and the writer that turns objects back into a stream.
//
// Point coding of paths (IPDFPathItems): move 6, line 2, cubic 4 4 4 (two
// control points and the end), close 3; an odd type closes its subpath.
// Path paint kinds: 0 none, 1 fill, 2 stroke, 3 fill and stroke.
// Artifact kinds of marks: 0 none, 1 Pagination, 2 Layout, 3 Page, 4 Background.

#include "Collection.h"
#include "Object.h"
#include "Resources.h"
#include "Types.h"
#include "Unknown.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

class IPDFColor;
class IPDFFont;
class IPDFPdfFont;
class IPDFBuffer;
class IPDFByteString;
class IPDFWideString;
class IPDFColorSpace;
class IPDFStream;
class IPDFPixmap;

enum PDFContentKind : uint32_t {
    PDFContentPath = 0,
    PDFContentText = 1,
    PDFContentImage = 2,
    PDFContentShade = 3,
    PDFContentForm = 4,
};

enum PDFPathPointType : uint32_t {
    PDFPointLine = 2,
    PDFPointClose = 3,
    PDFPointCurve = 4,
    PDFPointMove = 6,
};

enum PDFPaintKind : uint32_t {
    PDFPaintNone = 0,
    PDFPaintFill = 1,
    PDFPaintStroke = 2,
    PDFPaintFillStroke = 3,
};

// A path's points in the coding above; implemented by callers too.
class IPDFPathItems : public IPDFUnknown {
public:
    virtual uint32_t Count() = 0;
    virtual TPDFPoint<float> GetPoint(uint32_t index) = 0;
    // 6 for an index outside the path.
    virtual uint32_t GetPointType(uint32_t index) = 0;
};

// A path kept by the engine.
class IPDFPath : public IPDFPathItems {
public:
    // Bounds of the points under the matrix (control points included).
    virtual PDFRectF GetBound(const TPDFMatrix<float> &matrix) = 0;
    // False (path unchanged) for a non-finite matrix.
    virtual bool Transform(const TPDFMatrix<float> &matrix) = 0;
    virtual IPDFPath *Clone() = 0;
};

class IPDFStrokeState : public IPDFUnknown {
public:
    virtual float GetLineWidth() = 0;
    virtual bool SetLineWidth(float width) = 0;
    virtual float GetMiterLimit() = 0;
    virtual uint32_t GetLineCap() = 0;
    virtual uint32_t GetLineJoin() = 0;
    virtual float GetDashPhase() = 0;
    virtual uint32_t GetDashLength() = 0;
    virtual float GetDashValue(uint32_t index) = 0;
    virtual bool SetDash(const float *values, uint32_t count, float phase) = 0;
};

class IPDFContentText;

// The clip in force: paths (in default page space) and text clips.
class IPDFContentClip : public IPDFUnknown {
public:
    virtual uint32_t GetPathCount() = 0;
    virtual IPDFPath *GetPath(uint32_t index) = 0;
    virtual bool IsPathEvenOdd(uint32_t index) = 0;
    virtual uint32_t GetTextCount() = 0;
    virtual IPDFContentText *GetText(uint32_t index) = 0;
};

class IPDFGraphicsState : public IPDFUnknown {
public:
    virtual IPDFStrokeState *GetStrokeState() = 0;
    virtual bool SetStrokeState(IPDFStrokeState *state) = 0;
    virtual IPDFContentClip *GetContentClip() = 0;
    virtual bool SetContentClip(IPDFContentClip *clip) = 0;
    // Device grey, RGB or CMYK as written; other spaces converted to RGB.
    virtual IPDFColor *GetFillColor() = 0;
    virtual bool SetFillColor(IPDFColor *color) = 0;
    virtual IPDFColor *GetStrokeColor() = 0;
    virtual bool SetStrokeColor(IPDFColor *color) = 0;
    virtual float GetFillAlpha() = 0;
    virtual bool SetFillAlpha(float alpha) = 0;
    virtual float GetStrokeAlpha() = 0;
    virtual bool SetStrokeAlpha(float alpha) = 0;
    virtual TPDFMatrix<float> GetMatrix() = 0;
    virtual bool SetMatrix(const TPDFMatrix<float> &matrix) = 0;
};

class IPDFTextState : public IPDFUnknown {
public:
    virtual float GetCharSpace() = 0;
    virtual float GetWordSpace() = 0;
    virtual float GetFontSize() = 0;
    virtual float GetRise() = 0;
    virtual float GetHorizontalScale() = 0;
    virtual uint32_t GetRenderingMode() = 0;
    // The font's name in the resources; null when none was set.
    virtual IPDFByteString *GetFontName() = 0;
    virtual TPDFMatrix<float> GetTextMatrix() = 0;
};

class IPDFContentMarkPropertyForArtifact : public IPDFUnknown {
public:
    virtual bool IsEmpty() = 0;
    virtual void *GetBegin() = 0;
    virtual uint32_t GetSize() = 0;
    virtual bool Get(const char *key, void *value) = 0;
    virtual uint32_t GetKind() = 0;
    virtual IPDFByteString *GetType() = 0;
    virtual IPDFByteString *GetSubtype() = 0;
    virtual bool SetType(const char *type) = 0;
    virtual bool SetSubtype(const char *subtype) = 0;
    virtual PDFRectF GetBound() = 0;
    virtual bool SetBound(const PDFRectF &bound) = 0;
    virtual IPDFUnknown *GetAttached() = 0;
};

// The marked-content sequences an object lies in, outermost first.
class IPDFContentMark : public IPDFUnknown {
public:
    virtual uint32_t GetCount() = 0;
    virtual IPDFByteString *GetTag(uint32_t index) = 0;
    virtual int32_t GetMCID() = 0;
    // Artifact kind of the innermost sequence with that tag; 0 when none.
    virtual uint32_t FindProperty(const char *tag) = 0;
    virtual bool AddProperty(const char *tag, IPDFContentMarkPropertyForArtifact *property) = 0;
    virtual bool RemoveLast() = 0;
    virtual bool IsWatermark() = 0;
    virtual bool IsBackground() = 0;
    virtual bool IsBatesNumber() = 0;
    virtual bool IsHeader() = 0;
    virtual bool IsFooter() = 0;
    virtual bool IsWaister() = 0;
};

class IPDFContentObject : public IPDFUnknown {
public:
    virtual uint32_t GetKind() = 0;
    // Same for every handle of one object.
    virtual uint64_t GetID() = 0;
    virtual bool IsEqual(IPDFContentObject *other) = 0;
    virtual IPDFGraphicsState *GetGraphicsState() = 0;
    virtual bool SetGraphicsState(IPDFGraphicsState *state) = 0;
    // Null when the object lies in no marked-content sequence.
    virtual IPDFContentMark *GetContentMark() = 0;
    virtual bool SetContentMark(IPDFContentMark *mark) = 0;
    // The current transformation matrix the object is painted with.
    virtual TPDFMatrix<float> GetMatrix() = 0;
    // Composes the matrix after the current placement; false (object
    // unchanged) for a non-finite matrix.
    virtual bool Transform(const TPDFMatrix<float> &matrix) = 0;
    // Bounds in default page space as last computed.
    virtual PDFRectF GetRect() = 0;
    // Bounds under an extra matrix, rounded out.
    virtual PDFBoxI GetBound(const TPDFMatrix<float> &matrix) = 0;
    virtual bool RecalculateRect() = 0;
    // A copy that belongs to no list.
    virtual IPDFContentObject *Clone() = 0;
    // Our own byte form, valid within the object's document.
    virtual IPDFBuffer *Serialize() = 0;
};

class IPDFContentPath : public IPDFContentObject {
public:
    virtual IPDFPath *GetPath() = 0;
    virtual bool SetPath(IPDFPathItems *path) = 0;
    virtual uint32_t GetPaintKind() = 0;
    virtual bool SetPaintKind(uint32_t kind) = 0;
    virtual bool IsEvenOdd() = 0;
    virtual bool SetEvenOdd(bool evenOdd) = 0;
};

struct CharCodeAndKerning {
    uint32_t code;
    float kerning;
};

struct CharCodeAndPosition {
    int32_t code;
    TPDFPoint<float> position;
};

class IPDFContentText : public IPDFContentObject {
public:
    virtual IPDFTextState *GetTextState() = 0;
    virtual bool SetTextState(IPDFTextState *state) = 0;
    virtual uint32_t GetCount() = 0;
    virtual CharCodeAndKerning GetCharCodeAndKerning(uint32_t index) = 0;
    // Origin of the character in default page space.
    virtual CharCodeAndPosition GetCharCodeAndPosition(uint32_t index) = 0;
    virtual PDFRectF GetCharRect(uint32_t index) = 0;
    virtual float GetCharWidth(uint32_t index) = 0;
    virtual float GetSpaceCharWidth() = 0;
    virtual TPDFPoint<float> GetPosition() = 0;
    // Inserts the font's codes (bytes as given) before the character index.
    virtual bool Insert(uint32_t index, const char *codes, size_t length) = 0;
    // Splits at the character index; the new object holds the rest.
    virtual IPDFContentText *Split(uint32_t index) = 0;
    // Cuts before the character index. KeepHead: this object keeps 0..index-1
    // and the rest follows right after it as *rest; KeepTail: it keeps
    // index..end and the head comes right before it as *rest. With discard the
    // other part is dropped (rest may be null). Text cut out of a marked
    // sequence takes the sequence's ActualText, Alt and E with it.
    virtual bool CutKeepHead(uint32_t index, bool discard, IPDFContentText **rest) = 0;
    virtual bool CutKeepTail(uint32_t index, bool discard, IPDFContentText **rest) = 0;
};

class IPDFShade;
class IPDFForm;

class IPDFContentImage : public IPDFContentObject {
public:
    virtual IPDFImage *GetImage() = 0;
    virtual bool SetImage(IPDFImage *image) = 0;
};

class IPDFContentShade : public IPDFContentObject {
public:
    virtual IPDFShade *GetShade() = 0;
    virtual bool SetShade(IPDFShade *shade) = 0;
};

class IPDFContentForm : public IPDFContentObject {
public:
    virtual IPDFForm *GetForm() = 0;
    virtual bool SetForm(IPDFForm *form) = 0;
};

class IPDFContentObjectList : public IPDFUnknown {
public:
    virtual uint32_t GetCount() = 0;
    // An iterator before the first element / at the end (appends there).
    virtual IPDFIterator<IPDFContentObject *> *GetBegin() = 0;
    virtual IPDFIterator<IPDFContentObject *> *GetEnd() = 0;
    virtual bool Set(IPDFIterator<IPDFContentObject *> *at, IPDFContentObject *object) = 0;
    virtual bool Remove(IPDFIterator<IPDFContentObject *> *at) = 0;
    // Each answers an iterator on the new object, or null.
    virtual IPDFIterator<IPDFContentObject *> *InsertForm(IPDFIterator<IPDFContentObject *> *at,
                                                        const TPDFMatrix<float> &matrix, IPDFForm *form) = 0;
    virtual IPDFIterator<IPDFContentObject *> *InsertImage(IPDFIterator<IPDFContentObject *> *at,
                                                         const TPDFMatrix<float> &matrix, IPDFImage *image) = 0;
    virtual IPDFIterator<IPDFContentObject *> *InsertPath(IPDFIterator<IPDFContentObject *> *at,
                                                        const TPDFMatrix<float> &matrix, IPDFPathItems *path) = 0;
    // The text (UTF-8) shown in the font at the matrix, at size 1 scaled by it.
    virtual IPDFIterator<IPDFContentObject *> *InsertText(IPDFIterator<IPDFContentObject *> *at,
                                                        const TPDFMatrix<float> &matrix, const char *utf8,
                                                        size_t length, IPDFFont *font) = 0;
    // An object written by Serialize in this document; null for bad or foreign data.
    virtual IPDFIterator<IPDFContentObject *> *InsertSerialized(IPDFIterator<IPDFContentObject *> *at,
                                                              IPDFBuffer *data) = 0;
};

// A shading resource.
class IPDFShade : public IPDFObject {
public:
    virtual uint32_t GetKind() = 0;
    // The Background colour space (null when none) and its components.
    virtual IPDFColorSpace *GetBackgroundColorSpace() = 0;
    virtual uint32_t GetBackground(float *components, uint32_t capacity) = 0;
    virtual bool IsAntiAlias() = 0;
    virtual PDFRectF GetBound() = 0;
};

// Engine objects that write themselves into a buffer and read themselves back.
class IPDFSerializable : public IPDFUnknown {
public:
    virtual IPDFBuffer *Serialize() = 0;
    virtual bool Deserialize(IPDFBuffer *data) = 0;
};

// A content writer: operations are recorded and written into the content
// it belongs to by Flush (a page gains one stream) or by the form's
// GenerateContent. Coordinates are user space of that content.
class IPDFGraphics : public IPDFUnknown {
public:
    virtual bool Clear() = 0;
    virtual bool SaveState() = 0;
    virtual bool RestoreState() = 0;
    virtual bool ModifyCTM(float a, float b, float c, float d, float e, float f) = 0;
    virtual bool ClipRectangle(float x, float y, float width, float height) = 0;
    virtual bool ClipPath(IPDFPathItems *path) = 0;
    // mode: 1 stroke, 2 fill.
    virtual bool DrawPath(uint32_t mode, IPDFPathItems *path) = 0;
    virtual bool DrawLine(float x0, float y0, float x1, float y1) = 0;
    virtual bool DrawRectangle(float x, float y, float width, float height) = 0;
    virtual bool FillRectangle(float x, float y, float width, float height) = 0;
    virtual bool DrawImage(IPDFImage *image, float x, float y, float width, float height) = 0;
    virtual bool DrawForm(IPDFForm *form, const TPDFMatrix<float> &matrix) = 0;
    // With embed, characters the font lacks are drawn in a system font that
    // has them; without, they are left out.
    virtual bool DrawAnyString(IPDFFont *font, IPDFWideString *text, bool embed, float size, float x, float y) = 0;
    // Codes of the font as given.
    virtual bool DrawString(IPDFFont *font, IPDFByteString *codes, float size, float x, float y) = 0;
    // kind: 1 grey, 2 RGB, 3 CMYK.
    virtual bool SetFillColor(uint32_t kind, const float *components, uint32_t count) = 0;
    virtual bool SetStrokeColor(uint32_t kind, const float *components, uint32_t count) = 0;
    virtual bool SetAlpha(float fillAlpha, float strokeAlpha) = 0;
    // Multiply lets marks over text keep the text visible.
    virtual bool SetBlendMultiply() = 0;
    virtual bool SetLineWidth(float width) = 0;
    virtual bool SetLineMiterLimit(float limit) = 0;
    virtual bool SetLineCapStyle(uint32_t cap) = 0;
    virtual bool SetLineJoinStyle(uint32_t join) = 0;
    virtual bool SetLineDash(const float *values, uint32_t count, float phase) = 0;
    virtual bool MarkedContentBegin(IPDFByteString *tag) = 0;
    virtual bool MarkedContentEnd() = 0;
    virtual bool MarkedWatermarkContentBegin() = 0;
    virtual bool MarkedBackgroundContentBegin() = 0;
    virtual bool MarkedBatesNumberContentBegin() = 0;
    virtual bool MarkedHeaderContentBegin() = 0;
    virtual bool MarkedFooterContentBegin() = 0;
    virtual bool MarkedWaisterContentBegin() = 0;
    virtual bool Flush() = 0;
};

class IPDFDocPage;

// The content of a page: its object list (new reference over the same
// objects while the page's content is unchanged), a replacement list, and
// the regeneration of its stream from the list. An edited list is
// written back at once, so its stream is current whenever it is read.
VELLUM_EXPORT IPDFContentObjectList *GetPdfPageContentList(IPDFDocPage *page);
VELLUM_EXPORT bool SetPdfPageContentList(IPDFDocPage *page, IPDFContentObjectList *list);
VELLUM_EXPORT bool GeneratePdfPageContent(IPDFDocPage *page);

// The same for a form XObject of the engine.
VELLUM_EXPORT IPDFContentObjectList *GetPdfFormContentList(IPDFForm *form);
VELLUM_EXPORT bool SetPdfFormContentList(IPDFForm *form, IPDFContentObjectList *list);
VELLUM_EXPORT bool GeneratePdfFormContent(IPDFForm *form);
VELLUM_EXPORT bool ParsePdfFormContent(IPDFForm *form);

// A path kept by the engine made from path items (one reference).
VELLUM_EXPORT IPDFPath *CreatePdfPath(IPDFPathItems *items);

// Content writers (one reference each). A page's writer appends what was
// drawn to the page's content, in a stream of its own, on Flush. A form has
// one writer, answered again on every call; GeneratePdfFormContent makes
// what was drawn since the last Clear the form's content (when nothing was
// drawn since it last did, it writes the form's content list instead).
VELLUM_EXPORT IPDFGraphics *GetPdfPageGraphics(IPDFDocPage *page);
VELLUM_EXPORT IPDFGraphics *GetPdfFormGraphics(IPDFForm *form);
// The opacity a form's drawn content is painted with (1 until set); applied
// by GeneratePdfFormContent through an ExtGState.
VELLUM_EXPORT float GetPdfFormOpacity(IPDFForm *form);
VELLUM_EXPORT bool SetPdfFormOpacity(IPDFForm *form, float opacity);

// The byte form of an image, form or shading (one reference; null for other
// objects). Serialize writes our own format, valid within the object's
// document; Deserialize makes the object a copy of the serialized one (same
// kind, same document) and refuses anything else.
VELLUM_EXPORT IPDFSerializable *GetPdfSerializable(IPDFObject *object);

// An image's stream as stored (filters not undone); null when unreadable.
VELLUM_EXPORT IPDFStream *GetPdfImageStream(IPDFImage *image);
// The image's colour space (null for stencil masks and unreadable spaces).
VELLUM_EXPORT IPDFColorSpace *GetPdfImageColorSpace(IPDFImage *image);
// The decoded image: one-component images (masks, grey images) as 8-bit
// grey (IPDFPixmap::Format8) whose samples are coverage for stencil masks
// (255 where the image paints), everything else as 32-bit pixels.
VELLUM_EXPORT IPDFPixmap *GetPdfImagePixmap(IPDFImage *image);

// The font of a text state, found by its name in the resources of the
// content (one reference); null when the state names none or it is missing.
VELLUM_EXPORT IPDFFont *GetPdfTextStateFont(IPDFTextState *state);

} // namespace nsVellum

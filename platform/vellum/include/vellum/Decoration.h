#pragma once
// Page decorations: watermarks, backgrounds, headers/footers and Bates
// numbers, their elements and texts, and the document's managers that store
// them on pages.
//
// The views of one object (a text seen as a string, a number or a container;
// an element seen as text, file, image or path) form one chain of interfaces,
// so one object answers every view; an operation of a view that does not fit
// the object's kind fails (InvalidOperation) and changes nothing.
// Objects made by the tagged factory belong to no document: adding one copies
// what it uses into the target.

#include "Collection.h"
#include "Progress.h"
#include "ReversibleOperation.h"
#include "Strings.h"
#include "Types.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFColor;
class IPDFFont;
class IPDFImage;
class IPDFPathItems;
class IPDFStream;
class IPDFFactory;
class IPDFDocPage;
class IPDFPixmap;

// ---- texts ----
class IPDFTaggedText : public IPDFUnknown {
public:
    enum KindEnum : int32_t { Number = 0, String = 1, DateContainer = 2, PageNumberContainer = 3,
                              BatesContainer = 4, Container = 5 };
    virtual int32_t GetKind() = 0;
    virtual IPDFTaggedText *Clone() = 0;
};
class IPDFTaggedTextString : public IPDFTaggedText {
public:
    virtual IPDFWideString *GetString() = 0;
    virtual bool SetString(IPDFWideString *text) = 0;
};
class IPDFTaggedTextNumber : public IPDFTaggedTextString {
public:
    // 0 Bates number, 1 year, 2 month, 3 day, 4 page number, 5 page count.
    virtual int32_t GetNumberType() = 0;
    virtual int32_t GetWidth() = 0;
    virtual bool SetWidth(int32_t width) = 0;
    virtual int32_t GetNumber() = 0;
    virtual bool SetNumber(int32_t number) = 0;
};
class IPDFTaggedTextContainer : public IPDFTaggedTextNumber {
public:
    virtual IPDFReadOnlyCollection<IPDFTaggedText *> *GetTexts() = 0;
    // The texts are copied in.
    virtual bool SetTexts(IPDFCollection<IPDFTaggedText *> *texts) = 0;
};

// ---- elements ----
class IPDFTaggedElement : public IPDFUnknown {
public:
    enum KindEnum : int32_t { Text = 0, File = 1, Image = 2, Path = 3 };
    virtual int32_t GetKind() = 0;
    virtual IPDFTaggedElement *Clone() = 0;
};
class IPDFTaggedElementText : public IPDFTaggedElement {
public:
    // 0 left, 1 centre, 2 right.
    virtual int32_t GetTextStyle() = 0;
    virtual bool SetTextStyle(int32_t style) = 0;
    virtual IPDFTaggedText *GetText() = 0;
    virtual bool SetText(IPDFTaggedText *text) = 0;
    // Null: Helvetica.
    virtual IPDFFont *GetFont() = 0;
    virtual bool SetFont(IPDFFont *font) = 0;
    // Bits: 2 bold, 1 italic.
    virtual int32_t GetFontStyle() = 0;
    virtual bool SetFontStyle(int32_t style) = 0;
    virtual float GetFontSize() = 0;
    virtual bool SetFontSize(float size) = 0;
    virtual IPDFReadOnlyCollection<int> *GetUnderlineDashPattern() = 0;
    virtual bool SetUnderlineDashPattern(IPDFCollection<int> *pattern) = 0;
    virtual IPDFReadOnlyCollection<int> *GetBorderDashPattern() = 0;
    virtual bool SetBorderDashPattern(IPDFCollection<int> *pattern) = 0;
    virtual int32_t GetUnderlineWidth() = 0;
    virtual bool SetUnderlineWidth(int32_t width) = 0;
    virtual int32_t GetBorderWidth() = 0;
    virtual bool SetBorderWidth(int32_t width) = 0;
    virtual IPDFColor *GetColor() = 0;
    virtual bool SetColor(IPDFColor *color) = 0;
    virtual IPDFColor *GetBorderStrokeColor() = 0;
    virtual bool SetBorderStrokeColor(IPDFColor *color) = 0;
    virtual IPDFColor *GetBorderFillColor() = 0;
    virtual bool SetBorderFillColor(IPDFColor *color) = 0;
};
class IPDFTaggedElementFile : public IPDFTaggedElementText {
public:
    virtual int32_t GetFileType() = 0;
    virtual IPDFStream *GetFileStream() = 0;
    virtual bool SetFileStream(IPDFStream *stream) = 0;
    virtual IPDFByteString *GetPassword() = 0;
    virtual bool SetPassword(IPDFByteString *password) = 0;
    // 1-based.
    virtual int32_t GetPageNumber() = 0;
    virtual bool SetPageNumber(int32_t number) = 0;
    // Imports the page from the stream; false for a missing, damaged or
    // locked source or a page that is not there.
    virtual bool LoadContent(IPDFFactory *factory) = 0;
};
class IPDFTaggedElementImage : public IPDFTaggedElementFile {
public:
    virtual IPDFImage *GetImage() = 0;
    virtual bool SetImage(IPDFImage *image) = 0;
};
class IPDFTaggedElementPath : public IPDFTaggedElementImage {
public:
    // The points of the filled shape; none: the whole crop box.
    virtual IPDFPathItems *GetPath() = 0;
    virtual bool SetPath(IPDFPathItems *path) = 0;
    virtual IPDFColor *GetFillColor() = 0;
    virtual bool SetFillColor(IPDFColor *color) = 0;
};

// ---- decorations ----
class IPDFTagged : public IPDFUnknown {
public:
    enum KindEnum : int32_t { Background = 0, Watermark = 1, HeaderFooter = 2, BatesNumber = 3 };
    // Units of header/footer margins.
    enum UnitKindEnum : int32_t { Inches = 1, PageFraction = 2, Centimetres = 3, Millimetres = 4, Picas = 5,
                                  Points = 6 };
    virtual int32_t GetKind() = 0;
    virtual IPDFReadOnlyCollection<long> *GetPages() = 0;
    virtual bool SetPages(IPDFCollection<long> *pages) = 0;
    virtual IPDFTagged *Clone() = 0;
};

class IPDFBackground : public IPDFTagged {
public:
    virtual float GetOpacity() = 0;
    virtual bool SetOpacity(float opacity) = 0;
    virtual float GetScale() = 0;
    virtual bool SetScale(float scale) = 0;
    virtual int32_t GetRotation() = 0;
    virtual bool SetRotation(int32_t degrees) = 0;
    virtual bool GetAlignment(int32_t *placement, int32_t *vertical, int32_t *horizontal, float *verticalDistance,
                              float *horizontalDistance) = 0;
    virtual bool SetAlignment(int32_t placement, int32_t vertical, int32_t horizontal, float verticalDistance,
                              float horizontalDistance) = 0;
    virtual bool IsShowOnPrint() = 0;
    virtual bool SetShowOnPrint(bool show) = 0;
    virtual bool IsShowOnScreen() = 0;
    virtual bool SetShowOnScreen(bool show) = 0;
    virtual IPDFTaggedElement *GetElement() = 0;
    // The element is copied in.
    virtual bool SetElement(IPDFTaggedElement *element) = 0;
};
class IPDFWatermark : public IPDFBackground {
public:
    virtual bool IsTop() = 0;
    virtual bool SetTop(bool top) = 0;
    virtual bool IsFixedPrint() = 0;
    virtual bool SetFixedPrint(bool fixed) = 0;
};

class IPDFHeaderFooterMargin : public IPDFUnknown {
public:
    virtual float GetLeft() = 0;
    virtual float GetRight() = 0;
    virtual float GetTop() = 0;
    virtual float GetBottom() = 0;
    virtual int32_t GetUnit() = 0;
};

class IPDFHeaderFooter : public IPDFTagged {
public:
    // Positions 0 to 8: 3 x column + band.
    virtual IPDFTaggedElement *GetElement(int32_t position) = 0;
    virtual bool SetElement(int32_t position, IPDFTaggedElement *element) = 0;
    virtual bool ClearAll() = 0;
    virtual IPDFHeaderFooterMargin *GetMargin() = 0;
    virtual bool SetMargin(IPDFHeaderFooterMargin *margin) = 0;
    virtual float GetOpacity() = 0;
    virtual bool SetOpacity(float opacity) = 0;
    virtual char GetRotate() = 0;
    virtual bool SetRotate(char rotate) = 0;
    virtual bool GetShrink() = 0;
    virtual bool SetShrink(bool shrink) = 0;
    virtual bool GetFixedPrintType() = 0;
    virtual bool SetFixedPrintType(bool fixed) = 0;
};
class IPDFBatesNumber : public IPDFHeaderFooter {
public:
    virtual IPDFWideString *GetPrefix() = 0;
    virtual bool SetPrefix(IPDFWideString *prefix) = 0;
    virtual IPDFWideString *GetSuffix() = 0;
    virtual bool SetSuffix(IPDFWideString *suffix) = 0;
    virtual int32_t GetNumberOfDigits() = 0;
    virtual bool SetNumberOfDigits(int32_t digits) = 0;
    virtual int32_t GetStartNumber() = 0;
    virtual bool SetStartNumber(int32_t number) = 0;
    virtual bool GetOnEveryPage() = 0;
    virtual bool SetOnEveryPage(bool every) = 0;
    virtual bool GetIsIncrement() = 0;
    virtual bool SetIsIncrement(bool increment) = 0;
};

class IPDFTaggedFactory : public IPDFUnknown {
public:
    virtual IPDFTaggedText *CreateTaggedTextString() = 0;
    virtual IPDFTaggedText *CreateTaggedTextNumber(int32_t numberType) = 0;
    virtual IPDFTaggedText *CreateTaggedTextDateContainer() = 0;
    virtual IPDFTaggedText *CreateTaggedTextBatesNumberContainer() = 0;
    virtual IPDFTaggedText *CreateTaggedTextPageNumberContainer() = 0;
    virtual IPDFTaggedText *CreateTaggedTextContainer() = 0;
    virtual IPDFTaggedElement *CreateTaggedElementText() = 0;
    virtual IPDFTaggedElement *CreateTaggedElementFile(int32_t fileType) = 0;
    virtual IPDFTaggedElement *CreateTaggedElementImage() = 0;
    virtual IPDFTaggedElement *CreateTaggedElementPath() = 0;
    virtual IPDFBackground *CreateBackground() = 0;
    virtual IPDFWatermark *CreateWatermark() = 0;
    virtual IPDFHeaderFooter *CreateHeaderFooter() = 0;
    virtual IPDFBatesNumber *CreateBatesNumber() = 0;
};

// ---- managers ----
// The decorations of one kind in a document. Add and Remove answer an
// operation that the caller commits (applied to every page or to none) and
// may revert exactly.
template <class Decoration>
class IPDFDecorationManager : public IPDFUnknown {
public:
    // Finds the document's decorations of this kind; kept until the document
    // changes. False when the document has none open.
    virtual bool Load(IPDFUnknown *options) = 0;
    virtual int32_t GetCount() = 0;
    // A new handle on the stored decoration (its pages filled in).
    virtual Decoration *GetAt(int32_t index) = 0;
    virtual IPDFReversibleOperation *Add(Decoration *decoration) = 0;
    virtual IPDFReversibleOperation *Remove(Decoration *decoration) = 0;
    // The page drawn under the matrix with the decoration and without the
    // listed ones, into a new pixmap; the document is not changed.
    virtual IPDFPixmap *Preview(IPDFDocPage *page, const TPDFMatrix<float> &matrix, Decoration *decoration,
                                IPDFCollection<Decoration *> *hidden) = 0;
};
class IPDFWatermarkManager : public IPDFDecorationManager<IPDFWatermark> {};
class IPDFBackgroundManager : public IPDFDecorationManager<IPDFBackground> {};
class IPDFHeaderFooterManager : public IPDFDecorationManager<IPDFHeaderFooter> {};
class IPDFBatesNumberManager : public IPDFDecorationManager<IPDFBatesNumber> {};

} // namespace nsVellum

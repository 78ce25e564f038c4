#pragma once
// Fonts: a font resource of a document (IPDFFont), the font program behind it
// (IFTFont) and a string encoded in a font (IFontForString).

#include "Types.h"
#include "Unknown.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

class IPDFByteString;
class IPDFWideString;
class IPDFStream;

// A font program. Metrics are in the program's own units (units per em).
class IFTFont : public IPDFUnknown {
public:
    virtual int32_t GetAscent() = 0;
    // Negative below the baseline.
    virtual int32_t GetDescent() = 0;
    // Face (style) name, e.g. "Bold"; null when the program has none.
    virtual IPDFByteString *GetFaceName() = 0;
    virtual IPDFByteString *GetFamilyName() = 0;
    virtual IPDFWideString *GetPostScriptName() = 0;
    // The glyph's box; false (box untouched) when the program lacks the glyph.
    virtual bool GetGlyphBBox(uint32_t glyph, PDFRectF *box) = 0;
    // Advance width of the glyph; 0 when the program lacks it.
    virtual int32_t GetGlyphWidth(uint32_t glyph) = 0;
    // True when the program comes from a PDF that embeds it.
    virtual bool IsEmbedded() = 0;
    virtual bool IsItalic() = 0;
    virtual bool IsBold() = 0;
    virtual bool IsFixedWidth() = 0;
    // True for TrueType (and OpenType with TrueType outlines) programs.
    virtual bool IsTTFont() = 0;
};

// Font types answered by IPDFFont::GetFontType.
enum PDFFontType : int32_t {
    PDFFontUnknown = 0,
    PDFFontType1 = 1,
    PDFFontMMType1 = 2,
    PDFFontTrueType = 3,
    PDFFontType3 = 4,
    PDFFontType0 = 5,
};

// A font resource of a document. Character codes are the font's own codes
// (one byte for simple fonts, as the encoding's code space says for Type0).
class IPDFFont : public IPDFUnknown {
public:
    // The family name, with the bold and italic style read from the same
    // font; null (flags false) when the engine cannot name the font.
    virtual IPDFWideString *GetFontName(bool *bold, bool *italic) = 0;
    // The BaseFont entry (subset tag kept).
    virtual IPDFByteString *GetBaseFont() = 0;
    virtual int32_t GetFontType() = 0;
    // The Subtype name ("TrueType", "Type0" ...).
    virtual IPDFByteString *GetFontTypeName() = 0;
    // The font program; null when the engine has none for the font.
    virtual IFTFont *GetExternalFont() = 0;
    // The code that shows the code point; 0 (and the last error set) when none.
    virtual uint32_t CharCodeFromUnicode(uint32_t unicode) = 0;
    // The text of a code; null when the font maps it to no text.
    virtual IPDFWideString *UnicodeFromCharCode(uint32_t code) = 0;
    // Number of bytes of the code in a string of this font.
    virtual int32_t CharSize(uint32_t code) = 0;
    // Writes the code's CharSize bytes (big-endian) into buffer.
    virtual void CharToBuf(char *buffer, uint32_t code) = 0;
    // A new byte string: string's bytes (null: none) followed by the code's.
    virtual IPDFByteString *AppendChar(IPDFByteString *string, uint32_t code) = 0;
    // Number of character codes in the encoded bytes.
    virtual size_t CountChar(const char *bytes, size_t length) = 0;
    // The text the encoded bytes show; codes without text are left out.
    virtual IPDFWideString *DecodeString(const char *bytes, size_t length) = 0;
    // The code points encoded in this font (bytes with their length: codes
    // of two-byte fonts hold NULs). Null when the font cannot show one of
    // them: the last error is ArgumentOutOfRange and *unencodable, when
    // given, the index of the first code point it cannot show.
    virtual IPDFByteString *EncodeString(const uint32_t *chars, size_t length, size_t *unencodable) = 0;
    IPDFByteString *EncodeString(const uint32_t *chars, size_t length) { return EncodeString(chars, length, nullptr); }
    // The code at *offset in the encoded bytes; advances *offset past it.
    // 0 when *offset is at or past the end.
    virtual uint32_t NextChar(const char *bytes, size_t length, size_t *offset) = 0;
};

// A string together with its encoding in a font.
class IFontForString : public IPDFUnknown {
public:
    // Lent: no reference for the caller.
    virtual IPDFFont *GetPDFFont() = 0;
    virtual IPDFWideString *GetSrcString() = 0;
    virtual IPDFByteString *GetEncString() = 0;
};

// The engine's standard fonts, by index (8 is Times-Roman).
inline constexpr int32_t PDFStandardFontCount = 14;
// Encodings of standard fonts: 0 the font's built-in encoding, 1 Standard,
// 2 WinAnsi (Latin), 3 Greek, 4 Cyrillic.
enum PDFStandardEncoding : int32_t {
    PDFEncodingBuiltin = 0,
    PDFEncodingStandard = 1,
    PDFEncodingWinAnsi = 2,
    PDFEncodingGreek = 3,
    PDFEncodingCyrillic = 4,
};

// The document's fonts.
class IPDFFontResources : public IPDFUnknown {
public:
    // The standard font of that index (0..13) with that encoding; a font
    // already added with the same index and encoding is answered again.
    virtual IPDFFont *AddStandardFont(int32_t index, int32_t encoding) = 0;
    // The system font that best matches the family (UTF-8), OpenType weight
    // (400 regular, 700 bold) and italic flag, embedded from its font file
    // as a Type0 font (Identity-V when vertical is 1, else Identity-H).
    virtual IPDFFont *AddLocalFont(const char *familyName, int32_t weight, int32_t italic, int32_t vertical) = 0;
    // The font program embedded as a Type0 font. charset is kept for the
    // caller's bookkeeping; the encoding is Identity-H or -V.
    virtual IPDFFont *AddFont(IFTFont *font, int32_t charset, int32_t vertical) = 0;
    // The document's fonts: those of its pages (resources of pages, forms
    // and annotation appearances) followed by those added through this object.
    virtual int32_t GetCount() = 0;
    virtual IPDFFont *GetFont(int32_t index) = 0;
    // Forgets an added font that nothing in the document uses; false for a
    // font in use (removing it would break the text that shows it).
    virtual bool RemoveAt(int32_t index) = 0;
    // Cuts every font program embedded through this object down to the
    // glyphs the document shows (glyph numbers kept), to be called right
    // before a save; RestoreFonts puts the full programs back afterwards so
    // that later edits can use every glyph again. True when all went well.
    virtual bool SubsetFonts() = 0;
    virtual bool RestoreFonts() = 0;
};

} // namespace nsVellum

extern "C" {
// Font programs, each a new object for the caller; null on failure.
// From a stream holding a font file (read from its start).
VELLUM_EXPORT nsVellum::IFTFont *CreateFTFontFromStream(nsVellum::IPDFStream *stream);
// From the bytes of a font file.
VELLUM_EXPORT nsVellum::IFTFont *CreateFTFontFromMemory(const void *data, size_t length);
// The installed face named exactly so: a family name (its regular face), a
// PostScript name or a full name (UTF-8). Null when no installed font has
// the name: no substitute is made up.
VELLUM_EXPORT nsVellum::IFTFont *CreateFTFontFromSystemName(const char *name);
// The system font that best fits a description: name (UTF-8 family or
// PostScript name), TrueType wanted (0/1), PDF font-descriptor flags, weight
// (OpenType, 0: by flags), italic angle, Windows character set, vertical (0/1).
// A string together with its encoding in the font. Null for a null font or
// when the font cannot show every code point of the string.
VELLUM_EXPORT nsVellum::IFontForString *CreateFontForString(nsVellum::IPDFFont *font, const uint32_t *chars,
                                                            size_t length);
VELLUM_EXPORT nsVellum::IFTFont *CreateFTFontFromDescription(const char *name, int32_t trueType, int32_t flags,
                                                             int32_t weight, int32_t italicAngle, int32_t charset,
                                                             int32_t vertical);
}

/*
 * Wraps a MuPDF font and answers questions about its names, metrics and style, mostly from the
 * FreeType face underneath. The exported functions at the end create such objects from memory, a
 * stream, a font description or a system font name; the last two find a file first and then share
 * one loaded font per path and face index. Each object holds its own font reference, taken in the
 * constructor and dropped in the destructor. Methods fetch the thread's context, then the face,
 * and hold the FreeType lock while they read from it.
 */
#include "EngineFTFont.h"

#include "core/EngineText.h"
#include "SystemFonts.h"
#include "core/EngineContext.h"

#include "vellum/Stream.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace nsVellum::engine {
namespace {

// FreeType faces are shared by every thread's context: MuPDF's FreeType lock
// guards every call on them.
class FreeTypeLock {
public:
    // The lock callbacks directly: fz_lock's debug build wants MuPDF's lock checker.
    explicit FreeTypeLock(fz_context *ctx) : m_ctx(ctx) { m_ctx->locks.lock(m_ctx->locks.user, FZ_LOCK_FREETYPE); }
    ~FreeTypeLock() { m_ctx->locks.unlock(m_ctx->locks.user, FZ_LOCK_FREETYPE); }
    // A copy would release the same lock a second time.
    FreeTypeLock(const FreeTypeLock &) = delete;
    FreeTypeLock &operator=(const FreeTypeLock &) = delete;

private:
    fz_context *m_ctx;
};

// Null without a context or font, and for fonts that have no FreeType face, such as Type 3. The
// pointer is borrowed from the font, and callers take FreeTypeLock before they look inside it.
FT_Face faceOf(fz_context *ctx, fz_font *font)
{
    return ctx && font ? static_cast<FT_Face>(fz_font_ft_face(ctx, font)) : nullptr;
}

fz_font *loadFromBuffer(fz_context *ctx, const void *data, size_t length, int index)
{
    fz_font *font = nullptr;
    fz_buffer *buf = nullptr;
    fz_var(buf);
    fz_var(font);
    fz_try(ctx)
    {
        // The bytes are copied, so the caller may free its data as soon as this returns.
        buf = fz_new_buffer_from_copied_data(ctx, static_cast<const unsigned char *>(data), length);
        font = fz_new_font_from_buffer(ctx, nullptr, buf, index, 0);
    }
    // The font holds its own reference to the buffer, so the local one is dropped whether or not
    // loading worked.
    fz_always(ctx) { fz_drop_buffer(ctx, buf); }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        font = nullptr;
    }
    return font;
}

fz_font *loadFromFile(fz_context *ctx, const char *path, int index)
{
    fz_font *font = nullptr;
    fz_var(font);
    fz_try(ctx) { font = fz_new_font_from_file(ctx, nullptr, path, index, 0); }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        font = nullptr;
    }
    return font;
}

// A system face is read and digested once per process: every new document
// that embeds it (the default face of each new text annotation) shares the
// loaded program, and MuPDF finds it again by the digest kept in it.
fz_font *sharedFromFile(fz_context *ctx, const char *path, int index)
{
    // Held during the load as well, so two threads that ask for the same face at once read the
    // file only once.
    static std::mutex mutex;
    // Never destroyed: the faces stay for the life of the process.
    static auto &faces = *new std::map<std::pair<std::string, int>, fz_font *>;
    std::lock_guard lock(mutex);
    // One file can hold several faces, as font collections do, so the path alone does not identify
    // a font: index 0 and index 1 of one path are two entries.
    const auto key = std::make_pair(std::string(path), index);
    if (auto it = faces.find(key); it != faces.end())
        return fz_keep_font(ctx, it->second);
    fz_font *font = loadFromFile(ctx, path, index);
    // The map takes a reference of its own and the caller receives the one from the load. A
    // failure is not remembered, so a later call tries the file again.
    if (font)
        faces.emplace(key, fz_keep_font(ctx, font));
    return font;
}

} // namespace

EngineFTFont::EngineFTFont(fz_font *font, bool embedded) : m_embedded(embedded)
{
    // Without a context no reference can be taken; m_font stays null and the getters then behave
    // as for a missing font.
    if (fz_context *ctx = threadContext())
        m_font = fz_keep_font(ctx, font);
}

EngineFTFont::~EngineFTFont()
{
    if (fz_context *ctx = threadContext())
        fz_drop_font(ctx, m_font);
}

EngineFTFont *EngineFTFont::fromMemory(const void *data, size_t length)
{
    fz_context *ctx = threadContext();
    if (!ctx || !data || length == 0) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    fz_font *font = loadFromBuffer(ctx, data, length, 0);
    if (!font) {
        setLastError(Result::Format);
        return nullptr;
    }
    auto *result = new (std::nothrow) EngineFTFont(font, false);
    // The new object has its own reference by now. If the allocation failed, this drop releases
    // the font altogether.
    fz_drop_font(ctx, font);
    return result;
}

EngineFTFont *EngineFTFont::fromFile(const char *path, int faceIndex)
{
    fz_context *ctx = threadContext();
    if (!ctx || !path || !*path) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    fz_font *font = sharedFromFile(ctx, path, faceIndex);
    // Every load failure is reported this way, also when the file exists but holds no usable font.
    if (!font) {
        setLastError(Result::FileNotFound);
        return nullptr;
    }
    auto *result = new (std::nothrow) EngineFTFont(font, false);
    fz_drop_font(ctx, font);
    return result;
}

// In the font's own design units, not scaled to 1000 per em. Returns 0 without setting an error
// when there is no face.
int32_t EngineFTFont::GetAscent()
{
    fz_context *ctx = threadContext();
    FT_Face face = faceOf(ctx, m_font);
    if (!face)
        return 0;
    FreeTypeLock lock(ctx);
    return face->ascender;
}

// In design units like the ascent; FreeType gives a negative value for a descender below the
// baseline.
int32_t EngineFTFont::GetDescent()
{
    fz_context *ctx = threadContext();
    FT_Face face = faceOf(ctx, m_font);
    if (!face)
        return 0;
    FreeTypeLock lock(ctx);
    return face->descender;
}

// Answers with the style part of the name, such as "Bold Italic", and not the family. The text is
// copied under the lock because it belongs to the face.
IPDFByteString *EngineFTFont::GetFaceName()
{
    fz_context *ctx = threadContext();
    FT_Face face = faceOf(ctx, m_font);
    std::string name;
    if (face) {
        FreeTypeLock lock(ctx);
        if (face->style_name)
            name = face->style_name;
    }
    if (name.empty()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return newByteString(name);
}

// The MuPDF font name stands in only when there is no face at all. A face that lacks a family name
// leads to the error instead.
IPDFByteString *EngineFTFont::GetFamilyName()
{
    fz_context *ctx = threadContext();
    FT_Face face = faceOf(ctx, m_font);
    std::string name;
    if (face) {
        FreeTypeLock lock(ctx);
        if (face->family_name)
            name = face->family_name;
    } else if (ctx && m_font) {
        name = fz_font_name(ctx, m_font);
    }
    if (name.empty()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return newByteString(name);
}

IPDFWideString *EngineFTFont::GetPostScriptName()
{
    fz_context *ctx = threadContext();
    FT_Face face = faceOf(ctx, m_font);
    std::string name;
    if (face) {
        FreeTypeLock lock(ctx);
        if (const char *ps = FT_Get_Postscript_Name(face))
            name = ps;
    }
    if (name.empty()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return newWideStringFromUtf8(name);
}

// Gives the box in design units with y pointing up, so top is normally greater than bottom. With
// bearings 50 and 700, width 400 and height 710 the box is left 50, right 450, top 700, bottom
// -10.
bool EngineFTFont::GetGlyphBBox(uint32_t glyph, PDFRectF *box)
{
    fz_context *ctx = threadContext();
    FT_Face face = faceOf(ctx, m_font);
    if (!face || !box) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // The face has one glyph slot, which the next load overwrites, so the lock must last until the
    // metrics have been copied out.
    FreeTypeLock lock(ctx);
    // The flags make the result independent of any size or transform set on the shared face.
    if (glyph >= static_cast<uint32_t>(face->num_glyphs)
        || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) != 0) {
        setLastError(Result::IndexOutOfRange);
        return false;
    }
    const FT_Glyph_Metrics &m = face->glyph->metrics;
    box->left = float(m.horiBearingX);
    box->right = float(m.horiBearingX + m.width);
    box->top = float(m.horiBearingY);
    box->bottom = float(m.horiBearingY - m.height);
    return true;
}

// The horizontal advance in design units. A 0 can be a real zero-width glyph; a glyph that is out
// of range or fails to load also sets the last error.
int32_t EngineFTFont::GetGlyphWidth(uint32_t glyph)
{
    fz_context *ctx = threadContext();
    FT_Face face = faceOf(ctx, m_font);
    if (!face)
        return 0;
    FreeTypeLock lock(ctx);
    if (glyph >= static_cast<uint32_t>(face->num_glyphs)
        || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) != 0) {
        setLastError(Result::IndexOutOfRange);
        return 0;
    }
    return int32_t(face->glyph->metrics.horiAdvance);
}

// Answered from the flags MuPDF keeps with the font, so it needs no face and no FreeType lock;
// IsBold works the same way.
bool EngineFTFont::IsItalic()
{
    fz_context *ctx = threadContext();
    return ctx && m_font && fz_font_is_italic(ctx, m_font);
}

bool EngineFTFont::IsBold()
{
    fz_context *ctx = threadContext();
    return ctx && m_font && fz_font_is_bold(ctx, m_font);
}

bool EngineFTFont::IsFixedWidth()
{
    fz_context *ctx = threadContext();
    FT_Face face = faceOf(ctx, m_font);
    // Without a face, MuPDF's own flag decides.
    if (!face)
        return ctx && m_font && fz_font_is_monospaced(ctx, m_font);
    FreeTypeLock lock(ctx);
    return FT_IS_FIXED_WIDTH(face);
}

// Tests the outline format and not the file's container: FreeType reports an OpenType font with
// CFF outlines as "CFF", which gives false.
bool EngineFTFont::IsTTFont()
{
    fz_context *ctx = threadContext();
    FT_Face face = faceOf(ctx, m_font);
    if (!face)
        return false;
    FreeTypeLock lock(ctx);
    const char *format = FT_Get_Font_Format(face);
    return format && std::strcmp(format, "TrueType") == 0;
}

} // namespace nsVellum::engine

using nsVellum::engine::EngineFTFont;

extern "C" VELLUM_EXPORT nsVellum::IFTFont *CreateFTFontFromMemory(const void *data, size_t length)
{
    return EngineFTFont::fromMemory(data, length);
}

extern "C" VELLUM_EXPORT nsVellum::IFTFont *CreateFTFontFromStream(nsVellum::IPDFStream *stream)
{
    using namespace nsVellum;
    if (!stream || !stream->CanRead()) {
        engine::setLastError(Result::InvalidArgument);
        return nullptr;
    }
    const int64_t length = stream->GetLength();
    // The whole stream is the font, wherever its position stands now, so reading begins at 0.
    if (length <= 0 || stream->Seek(0, IPDFStream::SeekBegin) != 0) {
        engine::setLastError(Result::EndOfStream);
        return nullptr;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    size_t got = 0;
    // Read may deliver less than asked for, so it is repeated until the buffer is full or nothing
    // more comes. A short result is refused below instead of being parsed as a truncated font.
    while (got < bytes.size()) {
        const size_t n = stream->Read(bytes.data() + got, bytes.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    if (got != bytes.size()) {
        engine::setLastError(Result::IO);
        return nullptr;
    }
    return EngineFTFont::fromMemory(bytes.data(), bytes.size());
}

extern "C" VELLUM_EXPORT nsVellum::IFTFont *CreateFTFontFromDescription(const char *name, int32_t trueType,
                                                                        int32_t flags, int32_t weight,
                                                                        int32_t italicAngle, int32_t charset,
                                                                        int32_t vertical)
{
    using namespace nsVellum::engine;
    (void)vertical; // a vertical font uses the same program
    fonts::SystemFontQuery query;
    query.name = name ? name : "";
    query.weight = weight;
    // The bit positions are those of the Flags entry in a PDF font descriptor. For example, flags
    // 67 is 64 + 2 + 1: italic, serif and fixed pitch. A non-zero angle makes the query italic
    // even without the flag.
    query.italic = italicAngle != 0 || (flags & (1 << 6)) != 0;
    query.fixedPitch = (flags & 1) != 0;
    query.serif = (flags & (1 << 1)) != 0;
    query.trueTypeOnly = trueType != 0;
    query.charset = charset;
    const fonts::SystemFontFile file = fonts::findSystemFont(query);
    if (file.path.empty()) {
        setLastError(nsVellum::Result::FileNotFound);
        return nullptr;
    }
    // The index goes along because the found file may be a collection.
    return EngineFTFont::fromFile(file.path.c_str(), file.index);
}

extern "C" VELLUM_EXPORT nsVellum::IFTFont *CreateFTFontFromSystemName(const char *name)
{
    using namespace nsVellum::engine;
    const fonts::SystemFontFile file = fonts::findNamedSystemFont(name ? name : "");
    if (file.path.empty()) {
        setLastError(nsVellum::Result::FileNotFound);
        return nullptr;
    }
    return EngineFTFont::fromFile(file.path.c_str(), file.index);
}

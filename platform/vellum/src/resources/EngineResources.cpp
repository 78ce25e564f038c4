/*
 * Lists, adds and removes the fonts, images and forms of a PDF document. No list is stored: each
 * count or index request scans the document again, so an index is good only until objects are
 * added or removed. Adders check their arguments, lock the document, confirm it is alive, run
 * MuPDF inside fzGuard, wrap the new object in a handle and drop their own references. Font
 * bookkeeping, such as kept programs and vertical variants, lives on the shared DocHandle, so
 * separate resource objects for one document agree.
 */
#include "EngineResources.h"

#include "ReplacedForms.h"

#include "EngineDefaultStyle.h"
#include "annot/EngineReplies.h"
#include "EngineImage.h"
#include "ResourceWalk.h"
#include "font/EngineFTFont.h"
#include "font/EnginePdfFont.h"
#include "font/SupplementaryToUnicode.h"
#include "font/SystemFonts.h"
#include "core/EngineTypes.h"

#include "vellum/Action.h"
#include "vellum/FileSpec.h"

#include <limits>
#include <mutex>
#include <new>
#include <set>
#include <vector>

namespace nsVellum::engine {
namespace {

// The position is the index callers pass to AddStandardFont, so the order must not change: 0 is
// Courier, 4 is Helvetica, 13 is ZapfDingbats.
const char *const kStandardFonts[PDFStandardFontCount] = {
    "Courier",   "Courier-Bold",     "Courier-Oblique",   "Courier-BoldOblique", "Helvetica",
    "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman", "Times-Bold",
    "Times-Italic", "Times-BoldItalic", "Symbol",            "ZapfDingbats",
};

bool isFontDict(fz_context *ctx, pdf_obj *obj)
{
    if (!pdf_is_dict(ctx, obj) || !pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), PDF_NAME(Font)))
        return false;
    pdf_obj *subtype = pdf_dict_get(ctx, obj, PDF_NAME(Subtype));
    // Descendants of Type0 fonts are parts of their parent, not fonts of their own.
    return !pdf_name_eq(ctx, subtype, PDF_NAME(CIDFontType0)) && !pdf_name_eq(ctx, subtype, PDF_NAME(CIDFontType2));
}

bool isImage(fz_context *ctx, pdf_obj *obj)
{
    // Type is not tested, because PDF lets an XObject leave it out.
    return pdf_is_stream(ctx, obj) && pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image));
}

// Reads the whole stream from its start, wherever its position was. An empty stream counts as a
// failure, and so does one that ends before its stated length.
bool readAll(IPDFStream *stream, std::vector<unsigned char> *bytes)
{
    if (!stream || !stream->CanRead())
        return false;
    const int64_t length = stream->GetLength();
    if (length <= 0 || stream->Seek(0, IPDFStream::SeekBegin) != 0)
        return false;
    bytes->resize(size_t(length));
    size_t got = 0;
    // One Read may deliver less than was asked for, so reading goes on until the buffer is full or
    // a call returns 0.
    while (got < bytes->size()) {
        const size_t n = stream->Read(bytes->data() + got, bytes->size() - got);
        if (n == 0)
            break;
        got += n;
    }
    bytes->resize(got);
    return got == size_t(length);
}

// The indirect object of the font program of a Type0 font (FontFile2 or
// FontFile3), 0 when there is none.
int programObject(fz_context *ctx, pdf_obj *type0)
{
    // MuPDF lookups on a missing object give null, so a break anywhere in this chain falls through
    // to 0 without checks of its own.
    pdf_obj *descendant = pdf_array_get(ctx, pdf_dict_get(ctx, type0, PDF_NAME(DescendantFonts)), 0);
    pdf_obj *descriptor = pdf_dict_get(ctx, descendant, PDF_NAME(FontDescriptor));
    pdf_obj *file = pdf_dict_get(ctx, descriptor, PDF_NAME(FontFile2));
    if (!file)
        file = pdf_dict_get(ctx, descriptor, PDF_NAME(FontFile3));
    return pdf_is_indirect(ctx, file) && pdf_is_stream(ctx, file) ? pdf_to_num(ctx, file) : 0;
}


// The object number at index of a resource list; 0 (IndexOutOfRange) outside it.
int objectAt(const std::vector<int> &objects, int32_t index)
{
    if (index < 0 || size_t(index) >= objects.size()) {
        setLastError(Result::IndexOutOfRange);
        return 0;
    }
    return objects[size_t(index)];
}

// A new handle on object num (one reference for the caller); null on failure.
template <class Handle>
Handle *handleOn(fz_context *ctx, const DocHandlePtr &doc, int num)
{
    pdf_obj *ref = nullptr;
    pdf_document *pdf = doc->pdf();
    fz_var(ref);
    if (!fzGuard(ctx, [&] { ref = pdf_new_indirect(ctx, pdf, num, 0); }))
        return nullptr;
    // The handle takes its own reference, so ref is dropped afterwards even when the allocation
    // failed.
    Handle *result = new (std::nothrow) Handle(doc, ref);
    pdf_drop_obj(ctx, ref);
    return result;
}

// Deletes object num unless a page still uses it (InvalidOperation then).
bool deleteUnused(fz_context *ctx, pdf_document *pdf, int num, std::set<int> UsedResources::*kind)
{
    // The use of resources is collected afresh for each deletion, and kind selects which set is
    // consulted. If the scan fails, nothing is deleted, since an object in use could not be told
    // from a free one.
    UsedResources used;
    if (!fzGuard(ctx, [&] { collectUsedResources(ctx, pdf, &used); }))
        return false;
    if ((used.*kind).count(num)) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    return fzGuard(ctx, [&] { pdf_delete_object(ctx, pdf, num); });
}

// The length of a resource list; 0 when the document is not open.
template <class List>
int32_t countOf(const DocHandle &doc, List list)
{
    DocHandle::Locked locked = doc.lockAlive();
    return locked.ctx ? int32_t(list(locked.ctx).size()) : 0;
}

// A new handle on the entry at index of a resource list; null when there is none.
template <class Handle, class List>
Handle *handleAt(const DocHandlePtr &doc, int32_t index, List list)
{
    // Held from the scan until the handle exists, so the number found at index can't change its
    // meaning in between.
    DocHandle::Locked locked = doc->lockAlive();
    if (!locked.ctx)
        return nullptr;
    const int num = objectAt(list(locked.ctx), index);
    return num ? handleOn<Handle>(locked.ctx, doc, num) : nullptr;
}

// Deletes the entry at index of a resource list unless a page uses it;
// removed(num) then runs with the document still locked.
template <class List, class Removed>
bool removeAt(const DocHandlePtr &doc, int32_t index, List list, std::set<int> UsedResources::*kind,
              Removed removed)
{
    DocHandle::Locked locked = doc->lockAlive();
    if (!locked.ctx)
        return false;
    const int num = objectAt(list(locked.ctx), index);
    if (!num || !deleteUnused(locked.ctx, doc->pdf(), num, kind))
        return false;
    // Reached only after the object is gone, so bookkeeping keyed by its number is left alone when
    // the deletion is refused or fails.
    removed(num);
    return true;
}

} // namespace

const char *EngineFontResources::standardFontName(int32_t index)
{
    // The lower bound matters as much as the upper one, because index is signed and comes from the
    // caller.
    return index >= 0 && index < PDFStandardFontCount ? kStandardFonts[index] : nullptr;
}

IPDFFont *EngineFontResources::AddStandardFont(int32_t index, int32_t encoding)
{
    fz_context *ctx = threadContext();
    const char *name = standardFontName(index);
    if (!ctx || !name || encoding < PDFEncodingBuiltin || encoding > PDFEncodingCyrillic) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    // Taken before alive() is asked, so the answer still holds while the font is written.
    auto guard = m_doc->lock();
    if (!m_doc->alive()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    // Encodings other than Greek and Cyrillic, PDFEncodingBuiltin included, are written as Latin.
    // Only Latin fonts are looked up for reuse below, because existingStandardFont matches
    // WinAnsiEncoding alone.
    const int simple = encoding == PDFEncodingGreek      ? PDF_SIMPLE_ENCODING_GREEK
                       : encoding == PDFEncodingCyrillic ? PDF_SIMPLE_ENCODING_CYRILLIC
                                                         : PDF_SIMPLE_ENCODING_LATIN;
    pdf_document *pdf = m_doc->pdf();
    fz_font *font = nullptr;
    pdf_obj *dict = nullptr;
    // Both are set inside the guarded call and dropped after it, so they must survive a MuPDF long
    // jump with their current values.
    fz_var(font);
    fz_var(dict);
    // The document's own dictionary of the font, when it has one (written by
    // an earlier session), rather than one more copy.
    const int existing = simple == PDF_SIMPLE_ENCODING_LATIN ? existingStandardFont(ctx, name) : 0;
    const bool ok = fzGuard(ctx, [&] {
        // An indirect reference is enough for reuse; font stays null then, which fz_drop_font
        // accepts.
        if (existing) {
            dict = pdf_new_indirect(ctx, pdf, existing, 0);
            return;
        }
        font = fz_new_base14_font(ctx, name);
        dict = pdf_add_simple_font(ctx, pdf, font, simple);
    });
    fz_drop_font(ctx, font);
    IPDFFont *result = ok && dict ? new (std::nothrow) EnginePdfFont(m_doc, dict) : nullptr;
    pdf_drop_obj(ctx, dict);
    return result;
}

// Loads the map as text, lets repairSupplementaryToUnicode rewrite it and stores the result in the
// same stream object. A font without a ToUnicode stream is left as it is.
void EngineFontResources::repairToUnicode(fz_context *ctx, pdf_document *pdf, pdf_obj *fontDict)
{
    pdf_obj *toUnicode = nullptr;
    fz_buffer *buf = nullptr;
    fz_var(buf);
    if (!fzGuard(ctx, [&] {
            toUnicode = pdf_dict_get(ctx, fontDict, PDF_NAME(ToUnicode));
            if (pdf_is_stream(ctx, toUnicode))
                buf = pdf_load_stream(ctx, toUnicode);
        })
        || !buf) {
        fz_drop_buffer(ctx, buf);
        return;
    }
    unsigned char *data = nullptr;
    const size_t len = fz_buffer_storage(ctx, buf, &data);
    // Copied because data points into buf, which is dropped on the next line.
    const std::string text(reinterpret_cast<const char *>(data), len);
    fz_drop_buffer(ctx, buf);
    const std::string repaired = fonts::repairSupplementaryToUnicode(text);
    // With nothing to repair the stream is not rewritten.
    if (repaired == text)
        return;
    fz_buffer *fixed = nullptr;
    fz_var(fixed);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(repaired.data());
    const size_t size = repaired.size();
    // The result is ignored on purpose of use: the font works without the repair, so a failure
    // here does not stop it from being added.
    fzGuard(ctx, [&] {
        fixed = fz_new_buffer_from_copied_data(ctx, bytes, size);
        pdf_update_stream(ctx, pdf, toUnicode, fixed, 0);
    });
    fz_drop_buffer(ctx, fixed);
}

// Compares every listed font by subtype, name, missing descriptor and encoding. An Encoding given
// as a dictionary, for example with Differences, is no match, since its codes may mean other
// glyphs. Of several matches the one with the lowest object number is returned.
int EngineFontResources::existingStandardFont(fz_context *ctx, const char *name)
{
    pdf_document *pdf = m_doc->pdf();
    for (int num : fontObjects(ctx)) {
        bool same = false;
        pdf_obj *ref = nullptr;
        // When reading a font throws, same is still false and the search goes on with the next
        // one.
        fzGuard(ctx, [&] {
            ref = pdf_new_indirect(ctx, pdf, num, 0);
            pdf_obj *f = pdf_resolve_indirect(ctx, ref);
            same = pdf_name_eq(ctx, pdf_dict_get(ctx, f, PDF_NAME(Subtype)), PDF_NAME(Type1))
                   && !strcmp(pdf_to_name(ctx, pdf_dict_get(ctx, f, PDF_NAME(BaseFont))), name)
                   && !pdf_dict_get(ctx, f, PDF_NAME(FontDescriptor))
                   && pdf_name_eq(ctx, pdf_dict_get(ctx, f, PDF_NAME(Encoding)), PDF_NAME(WinAnsiEncoding));
        });
        pdf_drop_obj(ctx, ref);
        if (same)
            return num;
    }
    return 0;
}

// Adds the font, records the new objects, keeps its full program on first sight and, if asked,
// switches to the vertical variant. Callers must hold the document lock through the whole call.
IPDFFont *EngineFontResources::newProgramFont(fz_context *ctx, fz_font *font, bool vertical)
{
    if (!m_doc->alive()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    if (!pdf_font_writing_supported(font)) {
        setLastError(Result::NotSupported);
        return nullptr;
    }
    pdf_document *pdf = m_doc->pdf();
    pdf_obj *dict = nullptr;
    fz_var(dict);
    // The table length before and after the call brackets the objects it appended: with 40 before
    // and 45 after, numbers 40 to 44 are recorded as font data. If the length does not grow,
    // nothing is recorded.
    const int firstNew = pdf_xref_len(ctx, pdf);
    if (!fzGuard(ctx, [&] { dict = pdf_add_cid_font(ctx, pdf, font); }) || !dict)
        return nullptr;
    for (int n = firstNew, end = pdf_xref_len(ctx, pdf); n < end; ++n)
        m_doc->fontDataObjects().insert(n);
    const int num = pdf_to_num(ctx, dict);
    auto &programs = m_doc->embeddedPrograms();
    // Tells whether this font dictionary already has a kept program. It decides on the repair, on
    // keeping the program and on what shareProgramLoad is told.
    bool known = false;
    for (const auto &p : programs)
        known = known || p.fontDict == num;
    // MuPDF answers a font it made before for the same program: that one's
    // map was repaired when it was made (nothing else writes it).
    if (!known)
        repairToUnicode(ctx, pdf, dict);

    // Keep the full program, so that a subset made for a save can be undone.
    if (!known) {
        DocHandle::EmbeddedProgram program;
        program.fontDict = num;
        program.fontFile = programObject(ctx, dict);
        fz_buffer *buf = nullptr;
        fz_var(buf);
        const int fileNum = program.fontFile;
        // A font file written whole and plain from the program's bytes is
        // kept as those bytes, neither copied nor read back from the document.
        if (fileNum && font->buffer)
            fzGuard(ctx, [&] {
                unsigned char *bytes = nullptr;
                const size_t size = fz_buffer_storage(ctx, font->buffer, &bytes);
                pdf_obj *file = pdf_load_object(ctx, pdf, fileNum);
                // A Filter means the stored bytes are encoded, and a different Length means they
                // are not the whole program. In either case buf stays null and the stream is
                // loaded from the document below.
                const bool whole = !pdf_dict_get(ctx, file, PDF_NAME(Filter))
                                   && pdf_dict_get_int(ctx, file, PDF_NAME(Length)) == int64_t(size);
                pdf_drop_obj(ctx, file);
                if (whole)
                    buf = fz_keep_buffer(ctx, font->buffer);
            });
        // Covers fonts without a memory buffer as well as stored files that failed the test above.
        if (fileNum && !buf)
            fzGuard(ctx, [&] { buf = pdf_load_stream_number(ctx, pdf, fileNum); });
        // Without the bytes no entry is made, so each listed program has an original to go back
        // to.
        if (buf) {
            program.original = DocHandle::ProgramBytes(ctx, buf);
            programs.push_back(std::move(program));
        }
    }

    if (vertical) {
        // The same program written top to bottom: a copy of the font with the
        // vertical identity encoding, made once per font.
        auto &verticals = m_doc->verticalFonts();
        // Keyed by the object number of the horizontal font; the value is the number of its
        // vertical copy.
        auto it = verticals.find(num);
        pdf_obj *vdict = nullptr;
        fz_var(vdict);
        // An object number, not the outer flag of the same name, which is hidden inside this block
        // and is the one used again after it.
        const int known = it == verticals.end() ? 0 : it->second;
        const bool ok = fzGuard(ctx, [&] {
            if (known) {
                vdict = pdf_new_indirect(ctx, pdf, known, 0);
            } else {
                // The copy is shallow: it refers to the same DescendantFonts, so the font program
                // is not stored twice. Only Encoding is replaced, and the horizontal dictionary
                // keeps its own.
                pdf_obj *copy = pdf_copy_dict(ctx, dict);
                fz_try(ctx)
                {
                    pdf_dict_put(ctx, copy, PDF_NAME(Encoding), PDF_NAME(Identity_V));
                    vdict = pdf_add_object(ctx, pdf, copy);
                }
                // The temporary copy is dropped whether or not adding it threw; the rethrow then
                // lets fzGuard see the failure.
                fz_always(ctx) { pdf_drop_obj(ctx, copy); }
                fz_catch(ctx) { fz_rethrow(ctx); }
            }
        });
        // The horizontal reference is no longer needed on either path, so it goes before the
        // result is tested.
        pdf_drop_obj(ctx, dict);
        if (!ok || !vdict)
            return nullptr;
        // Recorded only once the object exists, so a failed attempt leaves no entry and the next
        // call tries again.
        if (!known)
            verticals[num] = pdf_to_num(ctx, vdict);
        dict = vdict;
    }
    auto *result = new (std::nothrow) EnginePdfFont(m_doc, dict);
    // Only a horizontal handle is given the loaded font; the flag passed with it says whether its
    // program was unlisted before this call.
    if (result && !vertical)
        result->shareProgramLoad(ctx, font, !known);
    pdf_drop_obj(ctx, dict);
    return result;
}

// Finds an installed font by family, weight and slant, then embeds it as AddFont would.
// FileNotFound is set when the search gives no path.
IPDFFont *EngineFontResources::AddLocalFont(const char *familyName, int32_t weight, int32_t italic, int32_t vertical)
{
    fz_context *ctx = threadContext();
    if (!ctx || !familyName) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    fonts::SystemFontQuery query;
    query.name = familyName;
    query.weight = weight;
    query.italic = italic != 0;
    const fonts::SystemFontFile file = fonts::findSystemFont(query);
    if (file.path.empty()) {
        setLastError(Result::FileNotFound);
        return nullptr;
    }
    // Searching and loading are done before the document is locked, so slow file access does not
    // hold up its other users. The Ref releases the program at the end of the call.
    auto program = Ref<EngineFTFont>::adopt(EngineFTFont::fromFile(file.path.c_str(), file.index));
    if (!program)
        return nullptr;
    auto guard = m_doc->lock();
    return newProgramFont(ctx, program->font(), vertical != 0);
}

IPDFFont *EngineFontResources::AddFont(IFTFont *font, int32_t charset, int32_t vertical)
{
    (void)charset; // Identity encodings reach every glyph whatever the character set
    fz_context *ctx = threadContext();
    // The cast gives null for a null font and for a foreign implementation, and both end as
    // InvalidArgument.
    auto *program = dynamic_cast<EngineFTFont *>(font);
    if (!ctx || !program || !program->font()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    auto guard = m_doc->lock();
    return newProgramFont(ctx, program->font(), vertical != 0);
}

// The set is sorted and free of duplicates, so an index is the rank by object number: fonts 12, 5
// and 30 are listed as 5, 12, 30.
std::vector<int> EngineFontResources::fontObjects(fz_context *ctx)
{
    pdf_document *pdf = m_doc->pdf();
    const std::set<int> found = findObjects(ctx, pdf, [ctx](pdf_obj *obj) { return isFontDict(ctx, obj); });
    return {found.begin(), found.end()};
}

int32_t EngineFontResources::GetCount()
{
    return countOf(*m_doc, [this](fz_context *ctx) { return fontObjects(ctx); });
}

IPDFFont *EngineFontResources::GetFont(int32_t index)
{
    return handleAt<EnginePdfFont>(m_doc, index, [this](fz_context *ctx) { return fontObjects(ctx); });
}

bool EngineFontResources::RemoveAt(int32_t index)
{
    return removeAt(m_doc, index, [this](fz_context *ctx) { return fontObjects(ctx); }, &UsedResources::fonts,
                    [this](int num) {
                        auto &programs = m_doc->embeddedPrograms();
                        // A kept program must not outlive its font dictionary, or newProgramFont
                        // could take a later font with that number for a known one.
                        std::erase_if(programs,
                                      [num](const DocHandle::EmbeddedProgram &p) { return p.fontDict == num; });
                        // Searched by value, because the font being removed may itself be a
                        // vertical copy. A leftover entry would make newProgramFont return a
                        // reference to the deleted object.
                        std::erase_if(m_doc->verticalFonts(),
                                      [num](const auto &entry) { return entry.second == num; });
                    });
}

bool EngineFontResources::SubsetFonts()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    // Locked before alive() is tested, so the document can't be closed between the test and the
    // subsetting.
    auto guard = m_doc->lock();
    if (!m_doc->alive())
        return false;
    return subsetEmbeddedPrograms(ctx, *m_doc);
}

bool EngineFontResources::RestoreFonts()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    auto guard = m_doc->lock();
    if (!m_doc->alive())
        return false;
    return restoreEmbeddedPrograms(ctx, *m_doc);
}

// Adds an image from raw samples or JPEG data. Raw input has one byte per component, top row first
// and without row padding; a stencil has one byte per pixel. For JPEG, width, height and the
// choice between gray and RGB are not used, since the data carries its own.
IPDFImage *EngineImageResources::AddImage(uint32_t kind, int32_t colorSpace, IPDFStream *data, uint32_t width,
                                          uint32_t height)
{
    fz_context *ctx = threadContext();
    if (!ctx || (kind != PDFImageRaw && kind != PDFImageJPEG)
        || (colorSpace != PDFImageGray && colorSpace != PDFImageRGB && colorSpace != PDFImageStencil)
        || (colorSpace == PDFImageStencil && kind != PDFImageRaw)) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    // Read before the document is locked, so a slow stream does not block other threads.
    if (!readAll(data, &bytes)) {
        setLastError(Result::IO);
        return nullptr;
    }
    const int n = colorSpace == PDFImageRGB ? 3 : 1;
    if (kind == PDFImageRaw) {
        // Counted in 64 bits: 70000 by 70000 gray needs 4900000000 bytes, too many for 32. At the
        // int limits tested next, three components still fit; larger sizes might wrap but are
        // refused by those tests. A 100 by 50 RGB image needs 15000 bytes, and surplus input is
        // ignored.
        const uint64_t needed = uint64_t(width) * height * unsigned(n);
        if (width == 0 || height == 0 || width > uint32_t(std::numeric_limits<int>::max())
            || height > uint32_t(std::numeric_limits<int>::max()) || bytes.size() < needed) {
            setLastError(Result::Format);
            return nullptr;
        }
    }
    auto guard = m_doc->lock();
    if (!m_doc->alive()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    pdf_document *pdf = m_doc->pdf();
    fz_buffer *buf = nullptr;
    fz_pixmap *pix = nullptr;
    fz_image *image = nullptr;
    pdf_obj *obj = nullptr;
    fz_var(buf);
    fz_var(pix);
    fz_var(image);
    fz_var(obj);
    const unsigned char *src = bytes.data();
    const size_t srcLen = bytes.size();
    const bool ok = fzGuard(ctx, [&] {
        if (colorSpace == PDFImageStencil) {
            // One bit a pixel, rows padded to whole bytes; 0 paints.
            const size_t row = (size_t(width) + 7) / 8;
            // For a width of 10, row is (10 + 7) / 8 = 2 bytes.
            buf = fz_new_buffer(ctx, row * height);
            for (uint32_t y = 0; y < height; ++y)
                for (size_t b = 0; b < row; ++b) {
                    unsigned char byte = 0;
                    for (unsigned bit = 0; bit < 8; ++bit) {
                        const size_t x = b * 8 + bit;
                        // A zero sample sets the bit, leaving that pixel unpainted, and padding is
                        // set likewise. The width test comes first so that padding never reads a
                        // sample from the next row or past the end. With width 10 and painted
                        // pixels 8 and 9, the second byte is 0x3F.
                        if (x >= width || !src[size_t(y) * width + x])
                            byte |= uint8_t(0x80u >> bit);
                    }
                    fz_append_byte(ctx, buf, byte);
                }
            pdf_obj *dict = pdf_new_dict(ctx, pdf, 6);
            fz_try(ctx)
            {
                pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(XObject));
                pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Image));
                pdf_dict_put_int(ctx, dict, PDF_NAME(Width), width);
                pdf_dict_put_int(ctx, dict, PDF_NAME(Height), height);
                pdf_dict_put_bool(ctx, dict, PDF_NAME(ImageMask), 1);
                pdf_dict_put_int(ctx, dict, PDF_NAME(BitsPerComponent), 1);
                // The final 0 says that the buffer is not compressed, so MuPDF writes no Filter
                // for it.
                obj = pdf_add_stream(ctx, pdf, buf, dict, 0);
            }
            fz_always(ctx)
                pdf_drop_obj(ctx, dict);
            fz_catch(ctx)
                fz_rethrow(ctx);
            // A stencil is complete as a stream object, so the image path below is skipped and
            // image stays null.
            return;
        }
        if (kind == PDFImageJPEG) {
            buf = fz_new_buffer_from_copied_data(ctx, src, srcLen);
            image = fz_new_image_from_buffer(ctx, buf);
            // MuPDF recognises the format from the bytes, so a PNG would load here as well; the
            // type has to be asked for. The result is null for an image that keeps no compressed
            // data.
            fz_compressed_buffer *cb = fz_compressed_image_buffer(ctx, image);
            // Only JPEG data passes: anything else here is a caller's mistake.
            if (!cb || cb->params.type != FZ_IMAGE_JPEG)
                fz_throw(ctx, FZ_ERROR_SYNTAX, "not JPEG data");
        } else {
            fz_colorspace *cs = n == 1 ? fz_device_gray(ctx) : fz_device_rgb(ctx);
            pix = fz_new_pixmap(ctx, cs, int(width), int(height), nullptr, 0);
            const size_t row = size_t(width) * unsigned(n);
            // Copied by rows because the target advances by the stride of the pixmap and the
            // source by its packed row: RGB of width 100 has 300-byte rows, so row 2 is read from
            // offset 600.
            for (uint32_t y = 0; y < height; ++y)
                memcpy(pix->samples + size_t(y) * size_t(pix->stride), src + size_t(y) * row, row);
            image = fz_new_image_from_pixmap(ctx, pix, nullptr);
        }
        obj = pdf_add_image(ctx, pdf, image);
    });
    // Dropped outside the guarded call, so a failure halfway frees what had been made; those still
    // null are accepted.
    fz_drop_image(ctx, image);
    fz_drop_pixmap(ctx, pix);
    fz_drop_buffer(ctx, buf);
    if (!ok || !obj) {
        pdf_drop_obj(ctx, obj);
        // A failure inside the guard is reported as Format, while an error already set is kept if
        // the guard succeeded without giving an object.
        if (GetPdfLastError() == Result::Ok || !ok)
            setLastError(Result::Format);
        return nullptr;
    }
    IPDFImage *result = new (std::nothrow) EngineImage(m_doc, obj);
    pdf_drop_obj(ctx, obj);
    return result;
}

std::vector<int> EngineImageResources::imageObjects(fz_context *ctx)
{
    pdf_document *pdf = m_doc->pdf();
    std::set<int> masks;
    // Masks are gathered during the scan but filtered out after it, because a mask may be visited
    // before its image. If image 7 has soft mask 9, both are found and only 7 is listed.
    const std::set<int> images = findObjects(ctx, pdf, [ctx, &masks](pdf_obj *obj) {
        if (!isImage(ctx, obj))
            return false;
        for (pdf_obj *m : {pdf_dict_get(ctx, obj, PDF_NAME(SMask)), pdf_dict_get(ctx, obj, PDF_NAME(Mask))}) {
            // A Mask may also be a direct array of colour keys, which has no object number to
            // exclude.
            if (pdf_is_indirect(ctx, m))
                masks.insert(pdf_to_num(ctx, m));
        }
        return true;
    });
    // Masks belong to the image they mask: they are not images of their own.
    std::vector<int> result;
    for (int num : images) {
        if (!masks.count(num))
            result.push_back(num);
    }
    return result;
}

int32_t EngineImageResources::GetCount()
{
    return countOf(*m_doc, [this](fz_context *ctx) { return imageObjects(ctx); });
}

IPDFImage *EngineImageResources::GetImage(int32_t index)
{
    return handleAt<EngineImage>(m_doc, index, [this](fz_context *ctx) { return imageObjects(ctx); });
}

bool EngineImageResources::RemoveAt(int32_t index)
{
    // The callback is empty because this class records nothing about an image outside the
    // document.
    return removeAt(m_doc, index, [this](fz_context *ctx) { return imageObjects(ctx); }, &UsedResources::xobjects,
                    [](int) {});
}

// Makes a form with the given box, an empty resource dictionary and an empty content stream, to be
// filled through the returned handle.
IPDFForm *EngineDocResources::AddForm(const PDFRectF &box)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return nullptr;
    auto guard = m_doc->lock();
    if (!m_doc->alive()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    pdf_document *pdf = m_doc->pdf();
    const fz_rect bbox = toFzRect(box);
    pdf_obj *res = nullptr;
    fz_buffer *content = nullptr;
    pdf_obj *form = nullptr;
    fz_var(res);
    fz_var(content);
    fz_var(form);
    const bool ok = fzGuard(ctx, [&] {
        res = pdf_new_dict(ctx, pdf, 1);
        // The 1 is the initial capacity; the buffer holds no bytes.
        content = fz_new_buffer(ctx, 1);
        form = newRecycledForm(ctx, *m_doc, bbox, res, content);
    });
    // Noted while the lock is still held, so the number is known to the document as soon as others
    // can reach it.
    if (ok && form)
        m_doc->madeForms().insert(pdf_to_num(ctx, form));
    pdf_drop_obj(ctx, res);
    fz_drop_buffer(ctx, content);
    IPDFForm *result = ok && form ? new (std::nothrow) EngineForm(m_doc, form) : nullptr;
    pdf_drop_obj(ctx, form);
    return result;
}

bool EngineDocResources::HoldFormRelease(bool hold)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    auto guard = m_doc->lock();
    if (!m_doc->alive()) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    // This gives no result, so true tells only that the request reached an open document.
    holdFormRelease(ctx, *m_doc, hold);
    return true;
}

IPDFFileSpecification *EngineDocResources::CreateFileAttachment()
{
    // Takes the owning document rather than the shared handle, and no lock is taken here.
    return CreatePdfFileSpecification(m_doc->owner());
}

IPDFAction *EngineDocResources::CreateAction(uint32_t kind)
{
    return CreatePdfAction(m_doc->owner(), kind);
}

IPDFFontResources *EngineDocResources::GetFontResources()
{
    // Each call makes a new object, but it holds nothing except the shared document handle, so two
    // of them show the same fonts.
    return new (std::nothrow) EngineFontResources(m_doc);
}

IPDFImageResources *EngineDocResources::GetImageResources()
{
    return new (std::nothrow) EngineImageResources(m_doc);
}

IPDFAPDefaultStyleUtility *EngineDocResources::GetAPDefaultStyleUtility()
{
    // The one helper here that is made without a document handle.
    return new (std::nothrow) EngineDefaultStyle;
}

IPDFReviewFactory *EngineDocResources::GetReviewFactory()
{
    return new (std::nothrow) EngineReviewFactory(m_doc);
}

IPDFDocResources *GetPdfDocResources(IPDFDocument *document)
{
    // Gives null for a document that has no handle of this engine, a case in which no resource
    // object is made.
    DocHandlePtr doc = DocHandle::of(document);
    if (!doc)
        return nullptr;
    return new (std::nothrow) EngineDocResources(std::move(doc));
}

} // namespace nsVellum::engine

namespace nsVellum {
// The exported entry point. The engine qualifier is needed: without it the call would find this
// function itself and recurse.
VELLUM_EXPORT IPDFDocResources *GetPdfDocResources(IPDFDocument *document)
{
    return engine::GetPdfDocResources(document);
}
} // namespace nsVellum

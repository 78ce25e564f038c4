/*
 * Makes MuPDF buffer processors that write the frequent content operators straight into their
 * buffer, with numbers formatted here instead of by MuPDF's printf. A new processor is recorded
 * for its thread, its function pointers are saved once for the process and then replaced by ours.
 * Each replacement looks its processor up among the thread's records and appends to that buffer,
 * or hands the call to MuPDF's saved function when there is no record. Besides processors made per
 * call, a thread keeps one for reuse: it is taken, written through, its buffer read, and then
 * given back.
 */
#include "ContentProcessor.h"

#include "core/EngineContext.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace nsVellum::engine::content {

namespace {

// The processors made here on this thread and the buffers they write to.
// MuPDF's buffer processor writes straight into its buffer (no output
// buffering), so numbers appended here land in order with its own writes.
struct Made {
    // Both pointers are borrowed for processors in the list: the record adds no reference, so the
    // buffer has to outlive the writing.
    pdf_processor *proc;
    fz_buffer *buffer;
    // The drop function found on the processor before dropMade replaces it; dropMade calls it in
    // the end.
    void (*drop)(fz_context *, pdf_processor *);
    bool inState = false; // between gs_begin and gs_end, where MuPDF writes no Tf
};
thread_local std::vector<Made> t_made;

// The thread's kept processor (see takeContentProcessor): plain data, so
// that it has no destructor of its own to order against the context's.
struct KeptProcessor {
    Made made{};
    // The context the processor was made with; taking it with another one gives null.
    fz_context *ctx = nullptr;
    // Set from take to give back, so a nested take on the same thread gets null rather than
    // clearing a buffer in use.
    bool taken = false;
    bool once = false; // nothing would drop it with the context
};
thread_local KeptProcessor t_keptProcessor;

// Finds this thread's record, the kept processor first. A list record's address holds only until
// the list next grows or shrinks, so callers use it at once and don't store it.
Made *madeOf(pdf_processor *proc)
{
    // The null test matters: with nothing kept, the slot's proc is null and would match a null
    // argument.
    if (t_keptProcessor.made.proc == proc && proc)
        return &t_keptProcessor.made;
    for (Made &m : t_made)
        if (m.proc == proc)
            return &m;
    return nullptr;
}

// MuPDF's own operators, for a processor used on another thread than it was made on.
struct Originals {
    decltype(pdf_processor::op_m) m;
    decltype(pdf_processor::op_l) l;
    decltype(pdf_processor::op_c) c;
    decltype(pdf_processor::op_v) v;
    decltype(pdf_processor::op_y) y;
    decltype(pdf_processor::op_re) re;
    decltype(pdf_processor::op_cm) cm;
    decltype(pdf_processor::op_Td) Td;
    decltype(pdf_processor::op_TD) TD;
    decltype(pdf_processor::op_Tm) Tm;
    decltype(pdf_processor::op_g) g;
    decltype(pdf_processor::op_G) G;
    decltype(pdf_processor::op_rg) rg;
    decltype(pdf_processor::op_RG) RG;
    decltype(pdf_processor::op_k) k;
    decltype(pdf_processor::op_K) K;
    decltype(pdf_processor::op_BT) BT;
    decltype(pdf_processor::op_ET) ET;
    decltype(pdf_processor::op_Tf) Tf;
    decltype(pdf_processor::op_Tj) Tj;
    decltype(pdf_processor::op_gs_begin) gsBegin;
    decltype(pdf_processor::op_gs_end) gsEnd;
    decltype(pdf_processor::drop_processor) drop;
};
// One table for all threads, filled by installOps before any of our operators is put in place.
Originals g_originals{};

// Writes the numbers, each followed by a space, then the operator and a newline.
template <size_t N>
bool writeOp(fz_context *ctx, pdf_processor *proc, const float (&values)[N], const char *op)
{
    Made *made = madeOf(proc);
    if (!made)
        return false;
    // Room for 64 characters and a space per number, plus the operator and newline; an operator
    // name has to stay within 7 characters.
    char line[N * 65 + 8];
    size_t n = 0;
    for (float v : values) {
        n += size_t(formatContentNumber(v, line + n));
        line[n++] = ' ';
    }
    const size_t opLength = std::strlen(op);
    std::memcpy(line + n, op, opLength);
    n += opLength;
    line[n++] = '\n';
    fz_append_data(ctx, made->buffer, line, n);
    return true;
}

void opM(fz_context *ctx, pdf_processor *p, float x, float y)
{
    if (!writeOp(ctx, p, {x, y}, "m"))
        g_originals.m(ctx, p, x, y);
}
void opL(fz_context *ctx, pdf_processor *p, float x, float y)
{
    if (!writeOp(ctx, p, {x, y}, "l"))
        g_originals.l(ctx, p, x, y);
}
void opC(fz_context *ctx, pdf_processor *p, float x1, float y1, float x2, float y2, float x3, float y3)
{
    if (!writeOp(ctx, p, {x1, y1, x2, y2, x3, y3}, "c"))
        g_originals.c(ctx, p, x1, y1, x2, y2, x3, y3);
}
void opV(fz_context *ctx, pdf_processor *p, float x2, float y2, float x3, float y3)
{
    if (!writeOp(ctx, p, {x2, y2, x3, y3}, "v"))
        g_originals.v(ctx, p, x2, y2, x3, y3);
}
void opY(fz_context *ctx, pdf_processor *p, float x1, float y1, float x3, float y3)
{
    if (!writeOp(ctx, p, {x1, y1, x3, y3}, "y"))
        g_originals.y(ctx, p, x1, y1, x3, y3);
}
void opRe(fz_context *ctx, pdf_processor *p, float x, float y, float w, float h)
{
    if (!writeOp(ctx, p, {x, y, w, h}, "re"))
        g_originals.re(ctx, p, x, y, w, h);
}
void opCm(fz_context *ctx, pdf_processor *p, float a, float b, float c, float d, float e, float f)
{
    if (!writeOp(ctx, p, {a, b, c, d, e, f}, "cm"))
        g_originals.cm(ctx, p, a, b, c, d, e, f);
}
void opTd(fz_context *ctx, pdf_processor *p, float tx, float ty)
{
    if (!writeOp(ctx, p, {tx, ty}, "Td"))
        g_originals.Td(ctx, p, tx, ty);
}
void opTD(fz_context *ctx, pdf_processor *p, float tx, float ty)
{
    if (!writeOp(ctx, p, {tx, ty}, "TD"))
        g_originals.TD(ctx, p, tx, ty);
}
void opTm(fz_context *ctx, pdf_processor *p, float a, float b, float c, float d, float e, float f)
{
    if (!writeOp(ctx, p, {a, b, c, d, e, f}, "Tm"))
        g_originals.Tm(ctx, p, a, b, c, d, e, f);
}
void opFillGray(fz_context *ctx, pdf_processor *p, float g)
{
    if (!writeOp(ctx, p, {g}, "g"))
        g_originals.g(ctx, p, g);
}
void opStrokeGray(fz_context *ctx, pdf_processor *p, float g)
{
    if (!writeOp(ctx, p, {g}, "G"))
        g_originals.G(ctx, p, g);
}
void opFillRgb(fz_context *ctx, pdf_processor *p, float r, float g, float b)
{
    if (!writeOp(ctx, p, {r, g, b}, "rg"))
        g_originals.rg(ctx, p, r, g, b);
}
void opStrokeRgb(fz_context *ctx, pdf_processor *p, float r, float g, float b)
{
    if (!writeOp(ctx, p, {r, g, b}, "RG"))
        g_originals.RG(ctx, p, r, g, b);
}
void opFillCmyk(fz_context *ctx, pdf_processor *p, float c, float m, float y, float k)
{
    if (!writeOp(ctx, p, {c, m, y, k}, "k"))
        g_originals.k(ctx, p, c, m, y, k);
}
void opStrokeCmyk(fz_context *ctx, pdf_processor *p, float c, float m, float y, float k)
{
    if (!writeOp(ctx, p, {c, m, y, k}, "K"))
        g_originals.K(ctx, p, c, m, y, k);
}

// Text objects and strings: the text of an appearance is written a few
// characters at a time, so these are as frequent as the numbers.
void opBT(fz_context *ctx, pdf_processor *p)
{
    if (Made *made = madeOf(p))
        fz_append_data(ctx, made->buffer, "BT\n", 3);
    else
        g_originals.BT(ctx, p);
}
void opET(fz_context *ctx, pdf_processor *p)
{
    if (Made *made = madeOf(p))
        fz_append_data(ctx, made->buffer, "ET\n", 3);
    else
        g_originals.ET(ctx, p);
}

// Names of letters and digits only (the ones resources get here); MuPDF
// writes any other name, escapes and all.
bool isPlainName(const char *name, size_t *length)
{
    size_t n = 0;
    for (; name[n]; ++n) {
        const char c = name[n];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) || n >= 64)
            return false;
    }
    *length = n;
    return n > 0;
}

void opTf(fz_context *ctx, pdf_processor *p, const char *name, pdf_font_desc *font, float size)
{
    Made *made = madeOf(p);
    size_t length = 0;
    // Inside a graphics state the call has to reach MuPDF, which writes no Tf there; writing one
    // here would put a stray operator into the stream.
    if (!made || made->inState || !name || !isPlainName(name, &length)) {
        g_originals.Tf(ctx, p, name, font, size);
        return;
    }
    // Name, number and the slash, space and " Tf" line: at most 1 + 64 + 1 + 64 + 4 = 134 bytes.
    char line[64 + 65 + 8];
    size_t n = 0;
    line[n++] = '/';
    std::memcpy(line + n, name, length);
    n += length;
    line[n++] = ' ';
    n += size_t(formatContentNumber(size, line + n));
    std::memcpy(line + n, " Tf\n", 4);
    fz_append_data(ctx, made->buffer, line, n + 4);
}

// As MuPDF writes a string: in hex when any byte is outside printable
// ASCII, else literal with its parentheses and backslashes escaped.
void opTj(fz_context *ctx, pdf_processor *p, char *str, size_t len)
{
    Made *made = madeOf(p);
    // A null string of length zero passes and is written as "()".
    if (!made || (!str && len)) {
        g_originals.Tj(ctx, p, str, len);
        return;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(str);
    bool hex = false;
    size_t escapes = 0;
    // The first pass picks the form and counts escapes, so the exact size is known before anything
    // is written.
    for (size_t i = 0; i < len; ++i) {
        if (bytes[i] < 32 || bytes[i] >= 127)
            hex = true;
        else if (bytes[i] == '(' || bytes[i] == ')' || bytes[i] == '\\')
            ++escapes;
    }
    char small[256];
    // Two delimiters and the four bytes of " Tj" with its newline come on top. The string a(b has
    // 3 bytes and 1 escape, so 4 + 6 = 10, written as (a\(b) Tj and a newline.
    const size_t need = (hex ? 2 * len : len + escapes) + 2 + 4;
    std::vector<char> large;
    char *out = small;
    if (need > sizeof small) {
        large.resize(need);
        out = large.data();
    }
    size_t n = 0;
    if (hex) {
        static const char digits[] = "0123456789abcdef";
        out[n++] = '<';
        for (size_t i = 0; i < len; ++i) {
            out[n++] = digits[bytes[i] >> 4];
            out[n++] = digits[bytes[i] & 15];
        }
        out[n++] = '>';
    } else {
        out[n++] = '(';
        for (size_t i = 0; i < len; ++i) {
            if (bytes[i] == '(' || bytes[i] == ')' || bytes[i] == '\\')
                out[n++] = '\\';
            out[n++] = char(bytes[i]);
        }
        out[n++] = ')';
    }
    std::memcpy(out + n, " Tj\n", 4);
    fz_append_data(ctx, made->buffer, out, n + 4);
}

void opGsBegin(fz_context *ctx, pdf_processor *p, const char *name, pdf_obj *extgstate)
{
    // The flag is set before MuPDF's function runs, so that a font operator that follows is left
    // to MuPDF until opGsEnd clears it.
    if (Made *made = madeOf(p))
        made->inState = true;
    g_originals.gsBegin(ctx, p, name, extgstate);
}
void opGsEnd(fz_context *ctx, pdf_processor *p)
{
    if (Made *made = madeOf(p))
        made->inState = false;
    g_originals.gsEnd(ctx, p);
}

// Stands in as drop_processor for processors from newContentProcessor. The record goes before the
// processor is freed, so a later one at the same address can't match a stale entry. Without a
// record on this thread, MuPDF's saved function is used.
void dropMade(fz_context *ctx, pdf_processor *proc)
{
    void (*drop)(fz_context *, pdf_processor *) = nullptr;
    for (size_t i = 0; i < t_made.size(); ++i)
        if (t_made[i].proc == proc) {
            drop = t_made[i].drop;
            t_made.erase(t_made.begin() + std::ptrdiff_t(i));
            break;
        }
    if (!drop)
        drop = g_originals.drop;
    if (drop)
        drop(ctx, proc);
}

} // namespace

// Returns the length and writes no terminating null; callers provide 64 bytes. There is never an
// exponent in the result, since PDF numbers have none.
int formatContentNumber(float value, char *out)
{
    int n = 0;
    // Infinities and NaN have no PDF form and become 0; negative zero keeps its sign as "-0".
    if (!std::isfinite(value) || value == 0) {
        if (value == 0 && std::signbit(value))
            out[n++] = '-';
        out[n++] = '0';
        return n;
    }
    if (value < 0) {
        out[n++] = '-';
        value = -value;
    }
    // Whole numbers (sizes, most box corners) are their own digits.
    if (value < 16777216.f && value == std::trunc(value))
        return int(std::to_chars(out + n, out + 64, long(value)).ptr - out);
    // MuPDF's digits, laid out as its printf lays them out.
    char digits[40];
    int exponent = 0;
    int count = fz_grisu(value, digits, &exponent);
    // The number of digits before the decimal point; zero or less means leading zeros after it.
    // 12.5 gives digits 125 and exponent -1, so point is 2 and the result "12.5". 0.05 gives digit
    // 5 and exponent -2, so point is -1 and the result ".05".
    int point = exponent + count;
    const char *d = digits;
    if (point <= 0) {
        out[n++] = '.';
        while (point++ < 0)
            out[n++] = '0';
        while (count-- > 0)
            out[n++] = *d++;
        return n;
    }
    while (count-- > 0) {
        out[n++] = *d++;
        // The point is written only when digits remain, so no number ends in one.
        if (--point == 0 && count > 0)
            out[n++] = '.';
    }
    // Large values have fewer digits than places, and zeros fill the rest.
    while (point-- > 0)
        out[n++] = '0';
    return n;
}

namespace {

// Our operators over MuPDF's in a buffer processor; its drop is left as is.
void installOps(pdf_processor *proc)
{
    // Every buffer processor shares MuPDF's functions: the first one made gives them.
    static const bool noted = [proc] {
        g_originals = {proc->op_m,  proc->op_l,  proc->op_c,  proc->op_v,  proc->op_y, proc->op_re,
                       proc->op_cm, proc->op_Td, proc->op_TD, proc->op_Tm, proc->op_g, proc->op_G,
                       proc->op_rg, proc->op_RG, proc->op_k,  proc->op_K, proc->op_BT, proc->op_ET,
                       proc->op_Tf, proc->op_Tj, proc->op_gs_begin, proc->op_gs_end, proc->drop_processor};
        return true;
    }();
    (void)noted;
    proc->op_m = opM;
    proc->op_l = opL;
    proc->op_c = opC;
    proc->op_v = opV;
    proc->op_y = opY;
    proc->op_re = opRe;
    proc->op_cm = opCm;
    proc->op_Td = opTd;
    proc->op_TD = opTD;
    proc->op_Tm = opTm;
    proc->op_g = opFillGray;
    proc->op_G = opStrokeGray;
    proc->op_rg = opFillRgb;
    proc->op_RG = opStrokeRgb;
    proc->op_k = opFillCmyk;
    proc->op_K = opStrokeCmyk;
    proc->op_BT = opBT;
    proc->op_ET = opET;
    proc->op_Tf = opTf;
    proc->op_Tj = opTj;
    proc->op_gs_begin = opGsBegin;
    proc->op_gs_end = opGsEnd;
}

// Also serves as the callback at the end of the thread's context, where the processor may already
// be gone; then it does nothing.
void dropKeptProcessor(fz_context *ctx)
{
    KeptProcessor &kept = t_keptProcessor;
    if (!kept.made.proc)
        return;
    pdf_processor *proc = kept.made.proc;
    fz_buffer *buffer = kept.made.buffer;
    // The slot is emptied before closing, so it never points at a processor being freed.
    kept = KeptProcessor{};
    fz_try(ctx) pdf_close_processor(ctx, proc);
    fz_always(ctx)
    {
        pdf_drop_processor(ctx, proc);
        fz_drop_buffer(ctx, buffer);
    }
    // A failed close is swallowed, as the processor and buffer have been released either way.
    fz_catch(ctx) {}
}

} // namespace

pdf_processor *newContentProcessor(fz_context *ctx, fz_buffer *buffer)
{
    pdf_processor *proc = pdf_new_buffer_processor(ctx, buffer, 0);
    try {
        // Recorded while drop_processor is still MuPDF's own. If the list can't grow, the
        // processor is still unmodified and is dropped the plain way.
        t_made.push_back({proc, buffer, proc->drop_processor, false});
    } catch (...) {
        pdf_drop_processor(ctx, proc);
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
    }
    installOps(proc);
    // Has to follow installOps, which may be saving MuPDF's drop function from this very
    // processor.
    proc->drop_processor = dropMade;
    return proc;
}

// Returns null, leaving the buffer argument untouched, when the kept processor is in use or
// belongs to another context; the caller then needs a processor of its own. The buffer handed out
// stays owned by the slot: its bytes have to be used before giving back, which may free it, and no
// later than the next take, which clears it.
pdf_processor *takeContentProcessor(fz_context *ctx, fz_buffer **buffer)
{
    KeptProcessor &kept = t_keptProcessor;
    if (kept.taken || (kept.made.proc && kept.ctx != ctx))
        return nullptr;
    if (!kept.made.proc) {
        fz_buffer *made = fz_new_buffer(ctx, 256);
        pdf_processor *proc = nullptr;
        // Assigned inside fz_try, which may leave by longjmp, so the variable must not live in a
        // register alone.
        fz_var(proc);
        fz_try(ctx) proc = pdf_new_buffer_processor(ctx, made, 0);
        fz_catch(ctx)
        {
            fz_drop_buffer(ctx, made);
            fz_rethrow(ctx);
        }
        installOps(proc);
        // The slot is filled only after creation succeeded, so a failure leaves it empty and the
        // next take tries again. Its drop function stays MuPDF's, as dropMade looks only through
        // the list.
        kept.made = Made{proc, made, proc->drop_processor, false};
        kept.ctx = ctx;
        // When the callback can't be registered, the processor is dropped on give back instead of
        // being kept.
        kept.once = !atThreadContextEnd(dropKeptProcessor);
    }
    fz_clear_buffer(ctx, kept.made.buffer);
    kept.taken = true;
    *buffer = kept.made.buffer;
    return kept.made.proc;
}

// Pass whole as false when writing was interrupted, which discards the processor so that the next
// take starts with a fresh one. A null processor, or one that isn't the kept one, is ignored and
// remains the caller's to drop.
void giveBackContentProcessor(fz_context *ctx, pdf_processor *proc, bool whole)
{
    KeptProcessor &kept = t_keptProcessor;
    if (!proc || proc != kept.made.proc)
        return;
    kept.taken = false;
    // A write cut short may have left it inside a state's operators.
    if (!whole || kept.made.inState || kept.once)
        dropKeptProcessor(ctx);
}

} // namespace nsVellum::engine::content

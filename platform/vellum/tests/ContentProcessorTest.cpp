// The content processor writes the numbers of path, matrix, text position
// and colour operators itself: its bytes must be MuPDF's, in order with the
// operators MuPDF still writes.

#include "content/ContentProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace content_processor_tests {

using namespace nsVellum::engine::content;

namespace {

// Owns the context for the length of a test. Creation can fail and leave ctx null, so the tests
// assert it before the first use.
struct Context {
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    ~Context() { fz_drop_context(ctx); }
};

// Runs the same operators through MuPDF's buffer processor or ours.
template <class Ops>
std::string written(fz_context *ctx, bool ours, Ops &&ops)
{
    // The 256 bytes are a starting size; the buffer grows as operators are written.
    fz_buffer *buf = fz_new_buffer(ctx, 256);
    pdf_processor *p = ours ? newContentProcessor(ctx, buf) : pdf_new_buffer_processor(ctx, buf, 0);
    ops(p);
    // Closing lets the processor finish its output, so it comes before the drop and before the
    // buffer is read. The buffer is still held here after the processor is gone.
    pdf_close_processor(ctx, p);
    pdf_drop_processor(ctx, p);
    unsigned char *data = nullptr;
    const size_t n = fz_buffer_storage(ctx, buf, &data);
    // The bytes are copied with their length, since strings may hold zeros, and before the drop
    // below frees the storage.
    std::string text(reinterpret_cast<const char *>(data), n);
    fz_drop_buffer(ctx, buf);
    return text;
}

std::string muPDFNumber(float v)
{
    char text[128];
    fz_snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string ourNumber(float v)
{
    char text[80];
    // The length comes from the return value, so the text needs no closing zero.
    return std::string(text, size_t(formatContentNumber(v, text)));
}

} // namespace

TEST(ContentProcessor, NumbersAreWrittenAsMuPDFWritesThem)
{
    // Both zeros, fractions that lose their leading 0, the neighbourhood of 1e7, 2 to the 24th,
    // where floats stop holding every whole number, and the smallest and largest floats.
    const float table[] = {0.f,     -0.f,        1.f,         -1.f,      0.5f,       -0.5f,    1.5f,     100.f,
                           612.f,   123456.789f, 0.1f,        1e-5f,     1e-7f,      1e-30f,   3.4e38f,  1e20f,
                           0.30196f, 2.f / 3.f,  -1234.5f,    16777216.f, 9999999.f, 1e7f,     -1e7f,    0.999999f,
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (float v : table)
        EXPECT_EQ(ourNumber(v), muPDFNumber(v)) << v;
    // Across every magnitude, from random bit patterns.
    std::mt19937 random(30);
    // Random bits make each exponent equally likely, so tiny and huge values come up as often as
    // common ones. The seed is fixed, so a failure comes back on the next run. Infinities and NaNs
    // among the patterns are left out here and checked at the end.
    for (int i = 0; i < 20000; ++i) {
        const uint32_t bits = uint32_t(random());
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) {
            // The bits are printed because they identify the float exactly, which its rounded
            // decimal text may not.
            ASSERT_EQ(ourNumber(v), muPDFNumber(v)) << bits;
        }
    }
    // Where most drawn numbers lie: whole, two decimals, and between.
    std::uniform_real_distribution<float> page(-40000.f, 40000.f);
    for (int i = 0; i < 20000; ++i) {
        // For v = 12.3456, v * 100 rounds to 1235 and cents becomes the float nearest 12.35. The
        // loop then also takes 12 and the floats right beside 12.35, where a shortcut for two
        // decimals could wrongly round to 12.35.
        const float v = page(random), cents = float(double(std::lround(double(v) * 100)) / 100);
        for (float w : {v, cents, std::trunc(v), std::nextafter(cents, 0.f), std::nextafter(cents, 1e9f)})
            ASSERT_EQ(ourNumber(w), muPDFNumber(w)) << w;
    }
    // What cannot be written is written as 0, never as text a reader rejects.
    for (float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(ourNumber(v), "0");
}

TEST(ContentProcessor, StreamsAreMuPDFsBytesInOrder)
{
    Context c;
    fz_context *ctx = c.ctx;
    ASSERT_TRUE(ctx);
    // Operators without numbers, such as q, h, f and BT, stand between those with numbers: bytes
    // held back by either writer would come out in the wrong place.
    auto ops = [ctx](pdf_processor *p) {
        p->op_q(ctx, p);
        p->op_cm(ctx, p, 1, 0, 0, 1, 0.5f, -20.25f);
        p->op_w(ctx, p, 1.5f);
        p->op_rg(ctx, p, 1, 0.5f, 0);
        p->op_RG(ctx, p, 0.2f, 0.4f, 0.6f);
        p->op_g(ctx, p, 0.25f);
        p->op_G(ctx, p, 0);
        p->op_k(ctx, p, 0, 0.1f, 0.2f, 1);
        p->op_K(ctx, p, 1, 0, 0, 0);
        p->op_m(ctx, p, 10.125f, 20);
        p->op_l(ctx, p, -3.75f, 1e-4f);
        p->op_c(ctx, p, 1, 2, 3, 4, 5, 6.5f);
        p->op_v(ctx, p, 1, 2, 3, 4);
        p->op_y(ctx, p, 4, 3, 2, 1);
        p->op_h(ctx, p);
        p->op_re(ctx, p, 0, 0, 612, 792.5f);
        p->op_f(ctx, p);
        p->op_BT(ctx, p);
        p->op_Tm(ctx, p, 12, 0, 0, 12, 72.3f, 700);
        p->op_Td(ctx, p, 0, -14.4f);
        p->op_TD(ctx, p, 1.25f, -3);
        p->op_ET(ctx, p);
        p->op_Q(ctx, p);
    };
    const std::string theirs = written(ctx, false, ops);
    EXPECT_EQ(written(ctx, true, ops), theirs);
    // Equal output could also mean that both runs wrote nothing, so one known line is looked for:
    // 0.5 appears as .5, without its zero.
    EXPECT_NE(theirs.find("1 .5 0 rg\n"), std::string::npos) << theirs;
}

TEST(ContentProcessor, TextIsWrittenAsMuPDFWritesIt)
{
    Context c;
    fz_context *ctx = c.ctx;
    ASSERT_TRUE(ctx);
    // Font names ours writes and ones left to MuPDF (escapes, odd characters).
    const char *const names[] = {"F1", "F12", "Helv", "TT0", "F 1", "F#1", "F/x", "F(1)", "F\x7f", "Fa_b.c-d+e", ""};
    const float sizes[] = {10, 10.5f, 0.1f, -0.f, 1e-7f, 123456.789f};
    std::mt19937 random(58);
    std::uniform_int_distribution<int> byte(0, 255), printable(32, 126), length(0, 40);
    // The length is given for the string that begins with a zero byte, as a plain literal would
    // end there. The two strings of 300 bytes go far beyond the 40 of the random ones.
    std::vector<std::string> strings = {"", "A", "Hello (x) \\ y", "a)b(c", std::string("\0A", 2), "~ \x7f",
                                        std::string(300, 'w'), std::string(300, '('), "a\nb", "tab\there", "cr\r", "\b\f"};
    // Even rounds draw printable characters and odd ones any byte, 200 strings of each kind.
    for (int i = 0; i < 400; ++i) {
        std::string s(size_t(length(random)), ' ');
        for (char &ch : s)
            ch = char(i % 2 ? byte(random) : printable(random));
        strings.push_back(s);
    }
    // Both runs get the same strings by reference, so neither processor may alter them. The font
    // argument is null in each Tf, which leaves the name and the size as what can be written: 11
    // names by 6 sizes.
    auto ops = [&](pdf_processor *p) {
        p->op_BT(ctx, p);
        for (const char *name : names)
            for (float size : sizes)
                p->op_Tf(ctx, p, name, nullptr, size);
        for (std::string &s : strings)
            p->op_Tj(ctx, p, s.data(), s.size());
        // Within a graphics state's entries MuPDF writes no font.
        p->op_gs_begin(ctx, p, "GS1", nullptr);
        p->op_Tf(ctx, p, "F1", nullptr, 12);
        p->op_gs_end(ctx, p);
        p->op_Tf(ctx, p, "F2", nullptr, 12);
        p->op_ET(ctx, p);
    };
    const std::string theirs = written(ctx, false, ops);
    EXPECT_EQ(written(ctx, true, ops), theirs);
    EXPECT_NE(theirs.find("/F1 10.5 Tf\n"), std::string::npos) << theirs.substr(0, 400);
    // Size 12 is not among the sizes above, so this text could come just from the call inside the
    // graphics state. The " Tf" in the search keeps it from matching F1 at 123456.789. F2 shows
    // that fonts are written again after op_gs_end.
    EXPECT_EQ(theirs.find("/F1 12 Tf"), std::string::npos);
    EXPECT_NE(theirs.find("/F2 12 Tf"), std::string::npos);
}

} // namespace content_processor_tests

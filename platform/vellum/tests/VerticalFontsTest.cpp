// Whether a page may write vertically, told from its fonts without
// analysing its text: a wrong "no" would draw marks on vertical text
// horizontally.

#include "DocTestSupport.h"

#include "vellum/Layout.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace vertical_fonts_tests {

using namespace doctest;

namespace {

// A one-page file whose page has the resources (and the page tree `treeExtra`).
QByteArray pageWith(const QByteArray &resources, const QList<QByteArray> &more = {},
                    const QByteArray &treeExtra = {})
{
    // An object's number is its place in this list. The first four are fixed, so `more` starts at
    // object 5, which is why the rows refer to 5 0 R and 6 0 R.
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 " + treeExtra + " >>";
    // Empty resources leave the key out altogether. An empty dictionary would be the page's own
    // and would hide the one inherited from the page tree.
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " +
                   (resources.isEmpty() ? QByteArray() : "/Resources " + resources) + " /Contents 4 0 R >>";
    // The content is the same in every row, so the answers can differ only through the resources.
    objects << streamObject("", "BT /F1 12 Tf 20 100 Td <0001> Tj ET");
    objects << more;
    return buildPdf(objects);
}

QByteArray type0(const QByteArray &encoding)
{
    // `encoding` is pasted in as it stands, so it may be a name such as /Identity-V or a reference
    // such as 6 0 R to an embedded CMap.
    return "<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding " + encoding +
           " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Mincho "
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> >>] >>";
}

} // namespace

TEST(VerticalFonts, PageFontsTellWhetherTextMayBeVertical)
{
    // The CMap's text says nothing of a writing mode, so the stream's dictionary is the only place
    // that can state one.
    const QByteArray cmap = "/CIDInit /ProcSet findresource begin endcmap";
    // The rows expect "no" only where every font reached is known to be horizontal, or where there
    // is none. An unknown CMap name or an embedded one without /WMode gives "yes". Fonts count
    // when they are reached through a form or inherited too, and a form that contains itself must
    // end the search with "no".
    const struct {
        const char *name;
        QByteArray resources;
        QList<QByteArray> more;
        QByteArray treeExtra;
        bool vertical;
    } rows[] = {
        {"no resources", {}, {}, {}, false},
        {"a simple font", "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>", {}, {}, false},
        {"Identity-H", "<< /Font << /F1 5 0 R >> >>", {type0("/Identity-H")}, {}, false},
        {"Identity-V", "<< /Font << /F1 5 0 R >> >>", {type0("/Identity-V")}, {}, true},
        {"a named horizontal CMap", "<< /Font << /F1 5 0 R >> >>", {type0("/UniJIS-UCS2-H")}, {}, false},
        {"a named vertical CMap", "<< /Font << /F1 5 0 R >> >>", {type0("/UniJIS-UCS2-V")}, {}, true},
        {"an unknown CMap name", "<< /Font << /F1 5 0 R >> >>", {type0("/No-Such-CMap")}, {}, true},
        {"an embedded CMap stating horizontal", "<< /Font << /F1 5 0 R >> >>",
         {type0("6 0 R"), streamObject("/Type /CMap /WMode 0", cmap)}, {}, false},
        {"an embedded CMap stating no mode", "<< /Font << /F1 5 0 R >> >>",
         {type0("6 0 R"), streamObject("/Type /CMap", cmap)}, {}, true},
        {"inside a form", "<< /XObject << /X1 5 0 R >> >>",
         {streamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /F1 6 0 R >> >>", ""),
          type0("/Identity-V")},
         {},
         true},
        {"a form that holds itself", "<< /XObject << /X1 5 0 R >> >>",
         {streamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /X1 5 0 R >> >>",
                       "")},
         {},
         false},
        {"inherited from the page tree", {}, {type0("/Identity-V")}, "/Resources << /Font << /F1 5 0 R >> >>", true},
    };
    QTemporaryDir dir;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row writes over the same file. The document, its pages and the page are declared
        // inside the loop, so their references are dropped before the next row writes.
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        ASSERT_TRUE(writeFile(path, pageWith(r.resources, r.more, r.treeExtra)));
        Ref<IPDFDocument> doc;
        ASSERT_EQ(openFile(path, "", &doc), 1);
        auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
        ASSERT_TRUE(pages);
        auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(0));
        ASSERT_TRUE(page);
        EXPECT_EQ(PdfPageMayWriteVertically(page.get()), r.vertical);
    }
    // A page the engine does not have cannot be told apart: it may.
    EXPECT_TRUE(PdfPageMayWriteVertically(nullptr));
}

} // namespace vertical_fonts_tests

// Decorations on pages as they are seen and edited: after the content model
// rewrote a page, on turned and cropped pages, kept loads, system fonts.

#include "DecorationTestSupport.h"

#include <QRectF>
#include <QPointF>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace decoration_placement_tests {

using namespace decorationtest;

TEST(Decoration, RemovalAfterTheContentModelRewroteThePages)
{
    // The undecorated save is the reference: after the removal at the end, text, pixels and
    // resources are compared with it.
    Fixture fx(2);
    const QString plain = fx.save("plain.pdf");
    auto wm = Ref<IPDFWatermarkManager>::adopt(fx.doc->GetWatermarkManager());
    auto hm = Ref<IPDFHeaderFooterManager>::adopt(fx.doc->GetHeaderFooterManager());
    auto w = textWatermark(fx.factory.get(), U"BEHIND", true, true);
    w->SetTop(false);
    setPages(w.get(), 2);
    ASSERT_TRUE(addTo(wm.get(), w.get()));
    ASSERT_TRUE(addTo(hm.get(), pageFooter(fx.factory.get(), 2).get()));
    // The content model writes each page back as one stream, our
    // placements merged into it.
    auto pages = Ref<IPDFDocPages>::adopt(fx.doc->GetDocPages());
    // Each page gets its own list set back without an edit, which is enough to have its content
    // written anew.
    for (int i = 0; i < 2; ++i) {
        auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(i));
        auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
        ASSERT_TRUE(list && SetPdfPageContentList(page.get(), list.get()));
    }
    const QString merged = fx.save("merged.pdf");
    // contentStreams counts pages from 0, while pageText takes them from 1, as the calls below
    // show.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(contentStreams(merged, i), 1);
    EXPECT_TRUE(pageText(merged, 2).contains("Page 2 of 2"));

    // Opening the saved file anew leaves the managers nothing but the file to recognise the
    // decorations by; no state of the first document can help them.
    Ref<IPDFDocument> reopened;
    ASSERT_EQ(openFile(merged, "", &reopened), IPDFDocument::Opened);
    auto wm2 = Ref<IPDFWatermarkManager>::adopt(reopened->GetWatermarkManager());
    auto hm2 = Ref<IPDFHeaderFooterManager>::adopt(reopened->GetHeaderFooterManager());
    ASSERT_TRUE(wm2->Load(nullptr) && hm2->Load(nullptr));
    ASSERT_EQ(wm2->GetCount(), 1);
    ASSERT_EQ(hm2->GetCount(), 1);
    auto loaded = Ref<IPDFWatermark>::adopt(wm2->GetAt(0));
    // The placements on the two pages must come back as one watermark covering both, not as two
    // watermarks.
    EXPECT_EQ(Ref<IPDFReadOnlyCollection<long>>::adopt(loaded->GetPages())->GetSize(), 2u);
    auto footer = Ref<IPDFHeaderFooter>::adopt(hm2->GetAt(0));
    // Both operations are made before the first one commits, since the braced list is built before
    // the loop starts. The footer's removal therefore has to work on pages the watermark's removal
    // has just changed.
    for (auto op : {Ref<IPDFReversibleOperation>::adopt(wm2->Remove(loaded.get())),
                    Ref<IPDFReversibleOperation>::adopt(hm2->Remove(footer.get()))})
        ASSERT_TRUE(op && op->Commit(nullptr));
    // A fixture without pages, used for its save function: its document is replaced by the
    // reopened one.
    Fixture none(0);
    none.doc = reopened;
    const QString after = none.save("after.pdf");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pageText(after, i + 1), pageText(plain, i + 1));
        // No pixel may differ in the grey pictures, so a trace of the watermark behind the text
        // would fail here.
        EXPECT_EQ(differing(greyPage(after, i), greyPage(plain, i)), 0);
        // The names are searched in the whole state of the page, so leftovers in the content and
        // in the resources are both caught.
        const std::string state = pageState(after)[size_t(i)];
        for (const char *ours : {"QWD", "QWOC", "/OC", "Artifact"})
            EXPECT_EQ(state.find(ours), std::string::npos) << ours << " in " << state;
        // What the placements made (the dictionaries they needed) goes too.
        const std::string before = pageState(plain)[size_t(i)];
        // The comparison starts at the first bar. What stands ahead of it may differ, as the
        // content was rewritten.
        EXPECT_EQ(state.substr(state.find('|')), before.substr(before.find('|')));
    }
    // Loading again shows that the removed decorations are gone from the pages too, and not merely
    // from the managers' lists.
    ASSERT_TRUE(wm2->Load(nullptr) && hm2->Load(nullptr));
    EXPECT_EQ(wm2->GetCount() + hm2->GetCount(), 0);
}

namespace {

// crop is put into the page dictionary as it stands, so it holds a complete /CropBox entry or
// nothing.
struct TurnedPage {
    int rotate;
    const char *crop;
};

// Letter pages turned and cropped as given, each showing "Body" at 200 400.
QByteArray turnedPdf(const std::vector<TurnedPage> &rows)
{
    // Objects 1 to 3 are the catalog, the page tree and the font. Page i is then object 4 + 2i and
    // its content 5 + 2i, so the third page is 8 with content 9. The loop below has to append page
    // and content in turn to keep these numbers true.
    const int count = int(rows.size());
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < count; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>"
            << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>"
            << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < count; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + QByteArray(rows[size_t(i)].crop) +
                       " /Rotate " + QByteArray::number(rows[size_t(i)].rotate) +
                       " /Resources << /Font << /F1 3 0 R >> >> /Contents " + QByteArray::number(5 + 2 * i) + " 0 R >>";
        objects << streamObject("", "BT /F1 12 Tf 200 400 Td (Body) Tj ET");
    }
    return buildPdf(objects);
}

// Where a word lies on a page (1-based) as seen, y down from the crop box's
// corner, by pdftotext -bbox; null when it is not there.
QRectF wordBox(const QString &path, int page, const QString &word)
{
    // The page range is one page long, so a word that stands on several pages is found on the one
    // asked for. A failed tool gives the same null box as a missing word.
    QByteArray html;
    if (qwtest::runTool("pdftotext", {"-cropbox", "-bbox", "-f", QString::number(page), "-l", QString::number(page),
                                      path, "-"}, &html) != 0)
        return {};
    // The word goes into the pattern as it is, so it must not hold characters with a meaning in
    // regular expressions. If it stands on the page twice, the first one counts.
    QRegularExpression re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re" + word +
                          "</word>");
    auto m = re.match(QString::fromUtf8(html));
    return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                        : QRectF();
}

} // namespace

TEST(Decoration, PositionsFollowTheTurnedAndCroppedPageAsSeen)
{
    // Four turns of the full page, then turns of a page whose crop box starts away from the
    // origin. A placement that ignored that corner would be off by 100 and 50 points.
    const std::vector<TurnedPage> rows = {{0, ""}, {90, ""}, {180, ""}, {270, ""}, {0, "/CropBox [100 50 500 700]"},
                                          {90, "/CropBox [100 50 500 700]"}, {270, "/CropBox [100 50 500 700]"}};
    const int count = int(rows.size());
    QTemporaryDir dir;
    const QString source = dir.filePath("turned.pdf");
    writeFile(source, turnedPdf(rows));
    Ref<IPDFDocument> doc;
    ASSERT_EQ(openFile(source, "", &doc), IPDFDocument::Opened);
    auto f = Ref<IPDFFactory>::adopt(CreateFactory());
    auto factory = Ref<IPDFTaggedFactory>::adopt(f->CreateTaggedFactory());
    auto hm = Ref<IPDFHeaderFooterManager>::adopt(doc->GetHeaderFooterManager());
    auto footer = pageFooter(factory.get(), count);
    // Half an inch on each side, which is the 36 points used in the checks below.
    auto margin = Ref<IPDFHeaderFooterMargin>::adopt(new TestMargin(0.5f, 0.5f, 0.5f, 0.5f, 1));
    footer->SetMargin(margin.get());
    ASSERT_TRUE(addTo(hm.get(), footer.get()));
    auto wm = Ref<IPDFWatermarkManager>::adopt(doc->GetWatermarkManager());
    auto w = textWatermark(factory.get(), U"MARK", true, true);
    auto markText = Ref<IPDFTaggedElement>::adopt(w->GetElement());
    // A size of 24 keeps the word small enough for its place in the corner to tell something.
    static_cast<IPDFTaggedElementText *>(markText.get())->SetFontSize(24);
    ASSERT_TRUE(w->SetAlignment(0, 3, 0, 0, 0)); // top left
    setPages(w.get(), count);
    ASSERT_TRUE(addTo(wm.get(), w.get()));
    const QString out = dir.filePath("turned-decorated.pdf");
    ASSERT_TRUE(saveFile(doc.get(), out));
    qwtest::keepOutput(out);

    for (int i = 0; i < count; ++i) {
        const TurnedPage &row = rows[size_t(i)];
        SCOPED_TRACE(QString("rotate %1 %2").arg(row.rotate).arg(row.crop).toStdString());
        const bool cropped = *row.crop, turned = row.rotate % 180 == 90;
        // The crop box runs from 100 to 500 and from 50 to 700, so 400 by 650 points are seen.
        const double cw = cropped ? 400 : 612, ch = cropped ? 650 : 792;
        // A quarter turn swaps the sides: the cropped page turned by 90 is seen as 650 wide and
        // 400 high.
        const double w = turned ? ch : cw, h = turned ? cw : ch;
        // "of" stands in the middle of "Page 1 of 7", so it is the word nearest the centre of the
        // line. The 40 points allowed below cover its not being exactly there.
        const QRectF of = wordBox(out, i + 1, "of"), mark = wordBox(out, i + 1, "MARK");
        ASSERT_FALSE(of.isNull() || mark.isNull());
        // The footer sits centred above the bottom margin of the page as seen,
        // the watermark in its top left corner, both upright.
        EXPECT_NEAR(of.center().x(), w / 2, 40);
        // On an upright full page, 792 high, the word's top must lie below 732 and its bottom
        // above 760, counted downwards: a line resting on the margin at 756.
        EXPECT_GT(of.top(), h - 36 - 24);
        EXPECT_LT(of.bottom(), h - 36 + 4);
        EXPECT_LT(mark.left(), 4);
        EXPECT_LT(mark.top(), 8);
        // A word turned on its side would have a box taller than wide.
        EXPECT_GT(mark.width(), mark.height());
    }
}

TEST(Decoration, ShrinkingMakesRoomOnTheTurnedPageAsSeen)
{
    const std::vector<TurnedPage> rows = {{0, ""}, {90, ""}, {180, ""}, {270, ""}};
    QTemporaryDir dir;
    const QString source = dir.filePath("turned.pdf");
    writeFile(source, turnedPdf(rows));
    Ref<IPDFDocument> doc;
    ASSERT_EQ(openFile(source, "", &doc), IPDFDocument::Opened);
    auto f = Ref<IPDFFactory>::adopt(CreateFactory());
    auto factory = Ref<IPDFTaggedFactory>::adopt(f->CreateTaggedFactory());
    auto hm = Ref<IPDFHeaderFooterManager>::adopt(doc->GetHeaderFooterManager());
    auto footer = pageFooter(factory.get(), int(rows.size()));
    // Uneven margins (inches): left, right, top, bottom.
    const double l = 72, r = 36, t = 144, b = 18;
    // The same four numbers as in l, r, t and b above, in inches: 1 is 72 points and 0.25 is 18.
    // As no two are equal, margins mixed up by the turn of a page would show in the result.
    auto margin = Ref<IPDFHeaderFooterMargin>::adopt(new TestMargin(1, 0.5f, 2, 0.25f, 1));
    footer->SetMargin(margin.get());
    // Shrinking is set before the footer is added, since adding it is what places it on the pages.
    footer->SetShrink(true);
    ASSERT_TRUE(addTo(hm.get(), footer.get()));
    const QString out = dir.filePath("turned-shrunk.pdf");
    ASSERT_TRUE(saveFile(doc.get(), out));
    qwtest::keepOutput(out);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].rotate);
        const bool turned = rows[i].rotate % 180 == 90;
        // Upright, the margins leave 504 of 612 and 630 of 792, shares of 0.824 and 0.795, so the
        // page is scaled by 0.795. Turned, 684 of 792 and 450 of 612 are left, and 0.735 decides.
        // In both cases the height is the tighter side.
        const double w = turned ? 792 : 612, h = turned ? 612 : 792;
        // The page's own content, as seen, is scaled into the margins and
        // centred there (y down here, as pdftotext gives it).
        const double s = std::min((w - l - r) / w, (h - t - b) / h);
        const QRectF plain = wordBox(source, int(i) + 1, "Body"), shrunk = wordBox(out, int(i) + 1, "Body");
        ASSERT_FALSE(plain.isNull() || shrunk.isNull());
        // Across, the expected place is the left margin, half of the width left over and the
        // scaled distance. Upright that puts the page's left edge at 72 + 8.6 = 80.6. Downwards,
        // the height is first counted from the bottom, where b is measured, and then turned back
        // to pdftotext's direction.
        const QPointF expected(l + (w - l - r - s * w) / 2 + s * plain.center().x(),
                               h - (b + (h - t - b - s * h) / 2 + s * (h - plain.center().y())));
        EXPECT_NEAR(shrunk.center().x(), expected.x(), 2);
        EXPECT_NEAR(shrunk.center().y(), expected.y(), 2);
        // The area is compared because it is the same whether the word is seen upright or on its
        // side; scaling both sides by s changes it by s * s, from 1 to 0.63 on the upright page.
        EXPECT_NEAR(shrunk.width() * shrunk.height(), s * s * plain.width() * plain.height(), 0.1 * plain.width() * plain.height());
    }
}

TEST(Decoration, LoadsAreKeptUntilTheDocumentChanges)
{
    Fixture fx(3);
    // Two managers of one document: what one adds, the other must notice, even though it has
    // already loaded.
    auto adding = Ref<IPDFWatermarkManager>::adopt(fx.doc->GetWatermarkManager());
    auto reading = Ref<IPDFWatermarkManager>::adopt(fx.doc->GetWatermarkManager());
    auto w = textWatermark(fx.factory.get(), U"KEPT", true, true);
    ASSERT_TRUE(w->SetOpacity(0.5f));
    // A gap between the pages lets the later steps show that the numbers follow the pages when one
    // is removed or moved.
    std::vector<long> pages{0, 2};
    auto list = Ref<List<long>>::adopt(new List<long>(pages));
    ASSERT_TRUE(w->SetPages(list.get()));
    // This load comes before the watermark is added, so an empty result is there to be kept. It
    // must be given up once the document changes.
    ASSERT_TRUE(reading->Load(nullptr));
    EXPECT_EQ(reading->GetCount(), 0);
    // Added through another manager of the same document.
    ASSERT_TRUE(addTo(adding.get(), w.get()));
    // Page numbers start at 0, so -1 can stand for a load that failed or did not find exactly one
    // watermark. Each call loads again, which is what is being tested.
    auto loadedPages = [&] {
        std::vector<long> out;
        if (!reading->Load(nullptr) || reading->GetCount() != 1)
            return std::vector<long>{-1};
        auto d = Ref<IPDFWatermark>::adopt(reading->GetAt(0));
        auto p = Ref<IPDFReadOnlyCollection<long>>::adopt(d->GetPages());
        auto it = Ref<IPDFIterator<long>>::adopt(p->GetBegin());
        while (it->Next())
            out.push_back(it->Get());
        return out;
    };
    EXPECT_EQ(loadedPages(), (std::vector<long>{0, 2}));
    // What a caller changes on a loaded decoration is not what the next load gives.
    auto loaded = Ref<IPDFWatermark>::adopt(reading->GetAt(0));
    // The change is made to the loaded object and not committed to the document, so the next load
    // must still give 0.5.
    ASSERT_TRUE(loaded->SetOpacity(0.1f));
    ASSERT_TRUE(reading->Load(nullptr));
    EXPECT_FLOAT_EQ(Ref<IPDFWatermark>::adopt(reading->GetAt(0))->GetOpacity(), 0.5f);
    // Changes to the pages are seen.
    auto docPages = Ref<IPDFDocPages>::adopt(fx.doc->GetDocPages());
    auto first = Ref<IPDFDocPage>::adopt(docPages->GetPage(0));
    // With page 0 gone, the first placement goes with it, and what was page 2 is now page 1.
    ASSERT_TRUE(docPages->RemovePage(first.get()));
    EXPECT_EQ(loadedPages(), (std::vector<long>{1}));
    auto last = Ref<IPDFDocPage>::adopt(docPages->GetPage(1));
    // The decorated page moves from 1 to the front, so its number becomes 0.
    ASSERT_TRUE(docPages->MovePage(last.get(), 0));
    EXPECT_EQ(loadedPages(), (std::vector<long>{0}));
    // So is a page whose content no longer draws the placement.
    auto page = Ref<IPDFDocPage>::adopt(docPages->GetPage(0));
    auto kept = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
    // Next is called in the loop's condition, so the iterator stands on an object before it is
    // read. The loop ends right after the removal, as the iterator is not used on a list that has
    // changed under it.
    for (auto it = Ref<IPDFIterator<IPDFContentObject *>>::adopt(kept->GetBegin()); it->Next();) {
        auto object = Ref<IPDFContentObject>::adopt(it->Get());
        if (object->GetKind() == PDFContentForm) {
            ASSERT_TRUE(kept->Remove(it.get()));
            break;
        }
    }
    // Taking the form out of the list is not the last step: the list is set on the page before the
    // next load is asked to see the difference.
    ASSERT_TRUE(SetPdfPageContentList(page.get(), kept.get()));
    EXPECT_EQ(loadedPages(), (std::vector<long>{-1}));
}

namespace {

// A font known by its name alone: what a text element takes from a font.
class NamedFont final : public CPdfUnknown<IPDFFont> {
public:
    explicit NamedFont(std::u32string name) : m_name(std::move(name)) {}
    // Bold and italic are reported as false, so a style can come just from SetFontStyle. Both
    // pointers are written without a test and must not be null.
    IPDFWideString *GetFontName(bool *bold, bool *italic) override
    {
        *bold = *italic = false;
        // The new string is handed over with its reference, and the caller has to release it.
        return new TestWideString(m_name);
    }
    // The remaining methods answer null, zero or nothing. Code that began to ask this font for
    // codes or widths would get no usable answer, so the text element has to find the real font by
    // its name.
    IPDFByteString *GetBaseFont() override { return nullptr; }
    int32_t GetFontType() override { return 0; }
    IPDFByteString *GetFontTypeName() override { return nullptr; }
    IFTFont *GetExternalFont() override { return nullptr; }
    uint32_t CharCodeFromUnicode(uint32_t) override { return 0; }
    IPDFWideString *UnicodeFromCharCode(uint32_t) override { return nullptr; }
    int32_t CharSize(uint32_t) override { return 0; }
    void CharToBuf(char *, uint32_t) override {}
    IPDFByteString *AppendChar(IPDFByteString *, uint32_t) override { return nullptr; }
    size_t CountChar(const char *, size_t) override { return 0; }
    IPDFWideString *DecodeString(const char *, size_t) override { return nullptr; }
    IPDFByteString *EncodeString(const uint32_t *, size_t, size_t *) override { return nullptr; }
    uint32_t NextChar(const char *, size_t, size_t *) override { return 0; }

private:
    std::u32string m_name;
};

} // namespace

TEST(Decoration, SystemFontsAreEmbeddedWithTheirFacesOrMadeStyles)
{
    QByteArray families;
    // The return code is not looked at: if the list does not name both families, the test is
    // skipped and does not fail.
    qwtest::runTool("fc-list", {":", "family"}, &families);
    if (!families.contains("DejaVu Serif") || !families.contains("DejaVu Math TeX Gyre"))
        GTEST_SKIP() << "needs the DejaVu Serif and DejaVu Math TeX Gyre fonts installed";
    struct Row {
        const char32_t *family;
        // In these rows 2 asks for bold, 1 for italic and 3 for both.
        int style;
        const char *baseFont; // as pdffonts lists it
        // True where the family is asked for a style it has no face for, so the regular face is
        // embedded and the style is made when drawing.
        bool madeBold, madeItalic;
    } rows[] = {{U"DejaVu Serif", 0, "DejaVu Serif Book ", false, false},
                {U"DejaVu Serif", 2, "DejaVu Serif Bold ", false, false},
                {U"DejaVu Serif", 3, "DejaVu Serif Bold Italic ", false, false},
                {U"DejaVu Math TeX Gyre", 2, "DejaVu Math TeX Gyre Regular ", true, false},
                {U"DejaVu Math TeX Gyre", 1, "DejaVu Math TeX Gyre Regular ", false, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUcs4(row.family).toStdString() + " style " + std::to_string(row.style));
        Fixture fx(1);
        auto hm = Ref<IPDFHeaderFooterManager>::adopt(fx.doc->GetHeaderFooterManager());
        auto h = Ref<IPDFHeaderFooter>::adopt(fx.factory->CreateHeaderFooter());
        auto container = Ref<IPDFTaggedText>::adopt(fx.factory->CreateTaggedTextContainer());
        // The Greek letter lies outside Latin-1, so a single-byte Latin encoding would not be
        // enough to write this text and read it back.
        auto words = stringText(fx.factory.get(), U"Grüße Ωmega 7");
        auto e = textElement(fx.factory.get(), container.get(), {words.get()});
        auto *text = static_cast<IPDFTaggedElementText *>(e.get());
        auto font = Ref<NamedFont>::adopt(new NamedFont(row.family));
        ASSERT_TRUE(text->SetFont(font.get()));
        ASSERT_TRUE(text->SetFontStyle(row.style));
        ASSERT_TRUE(h->SetElement(0, e.get()));
        setPages(h.get(), 1);
        ASSERT_TRUE(addTo(hm.get(), h.get()));
        // The difference of the addresses is the row's index, which gives each row its own file.
        // It holds because the loop takes rows by reference; a copy would have an unrelated
        // address.
        const QString out = fx.save(QString("font-%1.pdf").arg(&row - rows));

        QByteArray listed;
        ASSERT_EQ(qwtest::runTool("pdffonts", {out}, &listed), 0);
        // Exactly one line may name the face: none would mean that another font was taken, and two
        // that it was embedded twice.
        const QStringList fontLines = QString::fromLatin1(listed).split('\n').filter(row.baseFont);
        ASSERT_EQ(fontLines.size(), 1) << listed.toStdString();
        const QString fontLine = fontLines.value(0);
        // These are the columns emb, sub and uni of pdffonts: the font must be embedded and have a
        // map to Unicode, while a subset and a whole font are both accepted.
        EXPECT_TRUE(fontLine.contains(QRegularExpression(R"(\s+yes\s+(yes|no)\s+yes\s+)"))) << listed.toStdString();
        EXPECT_TRUE(pageText(out, 1).contains(QStringLiteral("Grüße Ωmega 7"))) << pageText(out, 1).toStdString();
        QByteArray shown;
        // QDF form leaves the streams uncompressed, so that the drawing operators can be found by
        // a plain text search.
        qwtest::runTool("qpdf", {"--qdf", "--object-streams=disable", out, "-"}, &shown);
        // Text mode 2 fills and strokes the letters, which thickens them. It has to be missing
        // where a real bold face is used, or that face would be thickened as well.
        EXPECT_EQ(shown.contains(" 2 Tr "), row.madeBold);
        // The .21 in the matrix leans the letters: a point 10 units above the baseline moves 2.1
        // to the right. A real italic face must be drawn without it.
        EXPECT_EQ(shown.contains("1 0 .21 1 "), row.madeItalic);
    }
}

} // namespace decoration_placement_tests

// Annotated files nobody here wrote: every getter reads, and a save without
// edits keeps every annotation dictionary, its pop-up and its appearance
// streams as they were (compared through qpdf, stream data included).

#include "DocTestSupport.h"

#include "vellum/Action.h"
#include "vellum/Annot.h"
#include "vellum/Destination.h"
#include "vellum/FileSpec.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace annot_corpus_tests {

using namespace doctest;

namespace {

// The objects are returned even when qpdf complained; the flag tells the caller whether they may
// serve for a comparison.
QJsonObject objectsOf(const QString &file, bool *clean)
{
    QByteArray out;
    // qpdf exits with 0 only when it had neither errors nor warnings, so a file it merely warned
    // about counts as not clean.
    const int rc = qwtest::runTool("qpdf", {"--json=2", "--json-key=qpdf", "--json-stream-data=inline", file}, &out);
    *clean = rc == 0;
    return QJsonDocument::fromJson(out).object().value("qpdf").toArray().at(1).toObject();
}

QJsonValue valueOf(const QJsonObject &objects, const QJsonValue &maybeRef)
{
    // One level is resolved, and the result is still qpdf's entry with its "value" or "stream"
    // around it. A direct value, or a reference without an object, comes back as it was, so
    // callers must cope with both shapes.
    const QString ref = maybeRef.toString();
    if (ref.endsWith(" R") && objects.contains("obj:" + ref))
        return objects.value("obj:" + ref);
    return maybeRef;
}

// What must stay equal for one /Annots entry: the dictionary, its pop-up and
// the streams of its appearance dictionary.
QJsonArray annotationPart(const QJsonObject &objects, const QJsonValue &entry)
{
    QJsonArray part;
    const QJsonValue v = valueOf(objects, entry);
    part.append(v);
    // An entry found through a reference wears the "value" wrapper, while a dictionary written
    // straight into /Annots does not.
    const QJsonObject dict = v.toObject().contains("value") ? v.toObject().value("value").toObject() : v.toObject();
    part.append(valueOf(objects, dict.value("/Popup")));
    const QJsonObject ap = valueOf(objects, dict.value("/AP")).toObject();
    const QJsonObject apDict = ap.contains("value") ? ap.value("value").toObject() : ap;
    // The order is fixed, with /N, /R and /D after the dictionary and the pop-up, so that two
    // parts can be compared place by place.
    for (const char *state : {"/N", "/R", "/D"}) {
        const QJsonValue s = valueOf(objects, apDict.value(state));
        const QJsonObject sub = s.toObject().value("value").toObject();
        // An entry with "stream" is a single form. An indirect dictionary without it maps state
        // names to forms, and those are resolved one by one so that their data is compared as
        // well.
        if (!sub.isEmpty() && !s.toObject().contains("stream"))
            for (auto it = sub.begin(); it != sub.end(); ++it)
                part.append(valueOf(objects, it.value()));
        else
            part.append(s);
    }
    return part;
}

QJsonArray annotationsOf(const QJsonObject &objects)
{
    QJsonArray all;
    // Pages come in the text order of their object keys, not in reading order. The comparison by
    // index relies on a save keeping the object numbers, as do the references inside the
    // dictionaries.
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject page = it.value().toObject().value("value").toObject();
        if (page.value("/Type").toString() != "/Page")
            continue;
        QJsonValue annots = valueOf(objects, page.value("/Annots"));
        // An indirect /Annots arrives as a wrapper object, a direct one already as an array. On a
        // page without /Annots the loop below has nothing to walk.
        if (annots.isObject())
            annots = annots.toObject().value("value");
        for (const QJsonValue &entry : annots.toArray())
            all.append(annotationPart(objects, entry));
    }
    return all;
}

// Equal JSON, numbers within what a single-precision real keeps: the
// engine holds PDF reals as floats and writes them so.
bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    // The slack grows with the value: 0.0001 near zero, but about 0.0011 at 1000. JSON has a
    // single number type, so integers pass through here too.
    if (a.isDouble() && b.isDouble())
        return std::abs(a.toDouble() - b.toDouble()) <= 1e-4 + 1e-6 * std::abs(a.toDouble());
    if (a.isArray() && b.isArray()) {
        const QJsonArray x = a.toArray(), y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameValue(x.at(i), y.at(i)))
                return false;
        return true;
    }
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        // Qt returns the keys sorted, so equal lists mean the same set of keys, and the lookup in
        // y below cannot miss.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it)
            if (!sameValue(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    // Strings, booleans and nulls end here, and so do values of different types, which are
    // unequal.
    return a == b;
}

// A reference to an object the file does not hold is null, and saves write
// it so; qpdf shows the reference as it was written.
QJsonValue danglingAsNull(const QJsonValue &v, const QJsonObject &objects)
{
    // Anchored at both ends, so only a whole string such as "12 0 R" counts. Text strings carry a
    // prefix like "u:" in qpdf's output and are not mistaken for references.
    static const QRegularExpression ref(QStringLiteral("^\\d+ \\d+ R$"));
    if (v.isString() && ref.match(v.toString()).hasMatch()) {
        const QJsonValue target = objects.value(QStringLiteral("obj:") + v.toString());
        // An object that is itself null counts as missing too. A stream has no "value", which
        // reads as undefined and not as null, so references to streams are kept.
        const bool missing = target.isUndefined() || target.toObject().value(QStringLiteral("value")).isNull();
        return missing ? QJsonValue() : v;
    }
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : v.toArray())
            out.append(danglingAsNull(item, objects));
        return out;
    }
    if (v.isObject()) {
        QJsonObject out;
        // References are replaced or kept but never followed, so the recursion ends with the
        // nesting of the JSON, even where objects refer to each other.
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(), danglingAsNull(it.value(), objects));
        return out;
    }
    return v;
}

// Reads every getter of an element once; answers how many dictionaries it saw.
int readEverything(IPDFPageAnnot *element)
{
    // The values are not looked at: the getters must merely get through foreign data. Every
    // returned object is adopted so that its reference is released at once.
    element->GetKind();
    Ref<IPDFReplyCollection>::adopt(element->GetReplies());
    Ref<IPDFReviewCollection>::adopt(element->GetReviews());
    Ref<IPDFAnnot>::adopt(element->GetPopup());
    Ref<IPDFAnnot>::adopt(element->GetGroupAnnot());
    auto annot = Ref<IPDFAnnot>::adopt(element->GetAnnot());
    annot->GetFlags();
    Ref<IPDFByteString>::adopt(annot->GetModifyDate());
    Ref<IPDFWideString>::adopt(annot->GetContents());
    annot->GetPageNumber();
    // Kinds without a markup description, links for instance, give null here, so the getters
    // behind it are guarded.
    if (auto markup = Ref<IPDFMarkupDesc>::adopt(annot->GetMarkupDesc())) {
        Ref<IPDFByteString>::adopt(markup->GetCreateDate());
        Ref<IPDFWideString>::adopt(markup->GetAuthor());
        Ref<IPDFWideString>::adopt(markup->GetSubject());
        Ref<IPDFAnnot>::adopt(markup->GetPopupAnnot());
        Ref<IPDFReadOnlyCollection<IPDFAnnot *>>::adopt(markup->GetIRTNotes());
        markup->GetRelationShipKind();
    }
    Ref<IPDFActionList>::adopt(annot->GetActions());
    Ref<IPDFDestination>::adopt(annot->GetDest());
    Ref<IPDFAction>::adopt(annot->GetURI());
    Ref<IPDFFileSpecification>::adopt(annot->GetFileSpec());
    annot->GetState();
    auto ap = Ref<IPDFAP>::adopt(annot->GetAP());
    ap->GetKind();
    ap->GetRect();
    ap->GetRotate();
    ap->GetOpacity();
    Ref<IPDFColor>::adopt(ap->GetColor());
    Ref<IPDFColor>::adopt(ap->GetFillColor());
    Ref<IPDFByteString>::adopt(ap->GetName());
    // GetBorderDesc refuses some kinds, such as highlights, so its result is checked before use.
    if (auto border = Ref<IPDFBorderDesc>::adopt(ap->GetBorderDesc())) {
        Ref<IPDFColor>::adopt(border->GetStrokeColor());
        auto style = Ref<IPDFBorderStyleDesc>::adopt(border->GetBorderStyleDesc());
        style->GetBorderWidth();
        style->GetBorderStyle();
        Ref<IPDFIntegerCollection>::adopt(style->GetDashArray());
        auto effect = Ref<IPDFBorderEffectDesc>::adopt(border->GetBorderEffectDesc());
        effect->GetBorderEffect();
        effect->GetIntent();
    }
    Ref<IPDFBorderStyleDesc>::adopt(ap->GetBorderStyleDesc());
    Ref<IPDFPointCollection>::adopt(ap->GetVertices());
    Ref<IPDFPointCollection>::adopt(ap->GetQuadPoints());
    ap->GetLineEndStyle();
    if (auto ft = Ref<IPDFFreeTextDesc>::adopt(ap->GetFreeTextDesc())) {
        Ref<IPDFWideString>::adopt(ft->GetTextContents());
        Ref<IPDFWideString>::adopt(ft->GetDefaultStyle());
        Ref<IPDFColor>::adopt(ft->GetFillColor());
    }
    ap->GetMargin();
    ap->GetHighlightMode();
    // A callout has up to three points and a line has two, so one buffer of three serves both
    // calls.
    TPDFPoint<float> pts[3];
    ap->GetCallout(pts);
    ap->GetEndStyle();
    ap->GetSymbol();
    ap->GetLine(pts);
    Ref<IPDFFixedPrintDesc>::adopt(ap->GetFixedPrintDesc());
    Ref<IPDFPointsCollection>::adopt(ap->GetInkList());
    Ref<IPDFWideString>::adopt(ap->GetOverlayText());
    Ref<IPDFDefaultAppearance>::adopt(ap->GetTextAppearance());
    auto appearance = Ref<IPDFAppearance>::adopt(ap->GetAppearance());
    // The three states are numbered 0 to 2. Kind 0 means a single form, and the cast to
    // IPDFAPUnique holds only for it; a pair of on and off forms is of kind 1 and is not cast.
    for (uint32_t state = 0; state < 3; ++state)
        if (auto entry = Ref<IPDFAPObject>::adopt(appearance->GetAP(state)); entry && entry->GetKind() == 0)
            Ref<IPDFForm>::adopt(static_cast<IPDFAPUnique *>(entry.get())->GetStream());
    // A constant 1, so the caller's sum is the number of annotations read.
    return 1;
}

} // namespace

// For each file: read all elements, save without edits, then compare the annotations of both files
// as qpdf shows them. Skipped files count for nothing, so the totals at the end guard against a
// run that passes by comparing too little.
TEST(AnnotCorpus, AnnotatedFilesReadAndSaveWithoutChangingAnnotations)
{
    QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "corpus not available";
    // Files the annotation model must keep whole go first; the run stops
    // after a sample of the rest to keep the sanitizer build quick.
    const QStringList first{"pdfjs-issue13447.pdf", "pdfjs-multimedia_annotations.pdf",
                            "qpdf-qpdf_qtest_qpdf_direct-dr.pdf"};
    // Being stable, the partition keeps the remaining files in their order, so the sample does not
    // depend on the partition's whims.
    std::stable_partition(files.begin(), files.end(), [&](const QString &f) {
        return first.contains(QFileInfo(f).fileName());
    });
    // The limit counts files that were compared, not those opened or skipped on the way.
    constexpr int kSample = 60;
    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    int annotated = 0, compared = 0;
    QStringList comparedNames;
    for (const QString &file : files) {
        if (compared >= kSample)
            break;
        // Annotated files are found by their bytes; the manifest does not count them.
        const QByteArray bytes = readFile(file);
        // Annotations packed in object streams do not show in the raw bytes, so a file with
        // /ObjStm is tried as well and dropped later if no element turns up.
        if (bytes.size() > 512 * 1024 || (!bytes.contains("/Annot") && !bytes.contains("/ObjStm")))
            continue;
        Ref<IPDFDocument> doc;
        if (openFile(file, "", &doc) != 1)
            continue;
        auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
        // The limits of 50 pages and 60 annotations a page shorten the reading alone; the
        // comparison covers the annotations of the whole file.
        const int count = pages ? std::min(pages->GetPageCount(), 50) : 0;
        int elements = 0;
        for (int i = 0; i < count; ++i) {
            auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(i));
            auto annots = Ref<IPDFPageAnnots>::adopt(GetPdfPageAnnots(page.get()));
            for (int j = 0, n = annots ? std::min(annots->GetCount(), 60) : 0; j < n; ++j)
                elements += readEverything(Ref<IPDFPageAnnot>::adopt(annots->GetAnnot(j)).get());
        }
        if (elements == 0)
            continue;
        ++annotated;
        SCOPED_TRACE(file.toStdString());
        const QString out = dir.filePath(QFileInfo(file).fileName());
        // The save comes after the reading on purpose: a getter that changed a dictionary would
        // show up as a difference.
        ASSERT_TRUE(saveFile(doc.get(), out));
        bool cleanBefore = false, cleanAfter = false;
        const QJsonObject original = objectsOf(file, &cleanBefore);
        // The original alone is normalised, against its own objects, because the saved file
        // already has null where a reference led nowhere.
        const QJsonArray before = danglingAsNull(annotationsOf(original), original).toArray();
        if (!cleanBefore)
            continue; // qpdf repairs damaged files on its own terms
        const QJsonArray after = annotationsOf(objectsOf(out, &cleanAfter));
        ++compared;
        comparedNames << QFileInfo(file).fileName();
        // Kept before the expectations run, so that the differing file is at hand when they fail.
        if (!sameValue(before, after))
            qwtest::keepOutput(out);
        EXPECT_EQ(before.size(), after.size());
        // With unequal counts the common part is still compared, which helps to tell where the
        // lists part.
        for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
            EXPECT_TRUE(sameValue(before.at(i), after.at(i))) << "annotation " << i << ": "
                                                 << QJsonDocument(before.at(i).toArray()).toJson(QJsonDocument::Compact).left(300).toStdString()
                                                 << "\nnow: "
                                                 << QJsonDocument(after.at(i).toArray()).toJson(QJsonDocument::Compact).left(300).toStdString();
    }
    EXPECT_GT(annotated, 10);
    EXPECT_GE(compared, 25);
    // The three named files must have reached the comparison; being skipped as too large, not
    // opened or not clean for qpdf is a failure for them.
    for (const QString &name : first)
        EXPECT_TRUE(comparedNames.contains(name)) << name.toStdString();
    std::printf("annotated files: %d, compared with qpdf: %d, %lld ms\n", annotated, compared,
                static_cast<long long>(timer.elapsed()));
}

} // namespace annot_corpus_tests

// Widget appearance blocks: field and push-button properties written through
// the model, read back before and after a save, and found by qpdf in /MK and
// the field dictionaries; damaged /MK entries read as defaults.

#include "annotation/GXPDFAP.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFAnnotWidget.h"
#include "form/GXPDFField.h"
#include "form/GXPDFFieldControl.h"
#include "annotation/GXPDFAnnot.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <vellum/AcroForm.h>
#include <vellum/Annot.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using nsVellum::Ref;

namespace {

// The values are indexes into Widgets::blocks and follow the order of the fields in widgetPdf:
// value n is object 5 + n. A new kind needs the same place here, in /Fields, in /Annots and in the
// object list, and it moves the font and the dictionary after it to new numbers.
enum Widget { TextField, CheckBox, Radio, Push, PushMKNumber, PushMKDamaged, WidgetCount };

// Widgets stand in a row, 50 wide and 60 apart: index 2 spans 140 to 190, and index 5 spans 320 to
// 370, still inside the 400-wide page. /P is fixed at 4 0 R, so the page has to stay object 4.
QByteArray widget(const QByteArray &entries, int index)
{
    const QByteArray x = QByteArray::number(20 + 60 * index);
    return "<< /Type /Annot /Subtype /Widget /Rect [" + x + " 300 " + QByteArray::number(70 + 60 * index)
        + " 330] /P 4 0 R " + entries + " >>";
}

// One page; fields merged with their widgets (objects 5 to 10, in Widget order).
QByteArray widgetPdf()
{
    // An object's number is its place in this list, counted from 1. The references are plain text,
    // so inserting an object shifts the later ones and breaks them: 11 0 R must stay the font and
    // 12 0 R the dictionary that is not a stream.
    QList<QByteArray> o;
    o << "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>"
      << "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"
      << "<< /Fields [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R] /DR << /Font << /Helv 11 0 R >> >> "
         "/DA (/Helv 0 Tf 0 g) >>"
      << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Annots [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R] >>"
      << widget("/FT /Tx /T (name) /DA (/Helv 9 Tf 0 0 1 rg) /MK << /BC [1 0 0] /BG [0 0 1] /R 90 >>", 0)
      << widget("/FT /Btn /T (check)", 1) << widget("/FT /Btn /Ff 32768 /T (radio)", 2)
      << widget("/FT /Btn /Ff 65536 /T (push)", 3) << widget("/FT /Btn /Ff 65536 /T (bad) /MK 5", 4)
      << widget("/FT /Btn /Ff 65536 /T (broken) /MK << /I 12 0 R /RI 12 0 R /IX 4 0 R /CA 7 /RC /N /IF 3 "
                "/TP (x) /BC /Red /BG [1 2] /R (q) >>",
                5)
      << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
      << "<< /Not /AStream >>";
    return qwtest::pdfFromObjects(o, "%PDF-1.7\n");
}

// The first widget of every field of the form, each block with its page.
QList<std::shared_ptr<GXPDFAP>> widgetBlocks(GXPDFDocument &doc)
{
    // A field without a widget or an appearance block is left out rather than held as null.
    // Positions therefore match the Widget values only when no field was skipped, which
    // Widgets::open confirms by the count.
    QList<std::shared_ptr<GXPDFAP>> blocks;
    auto form = doc.docAcroForm();
    // A document without a form and a form without a field list both give an empty loop, and so an
    // empty answer.
    for (const auto &field : form ? form->fields().value_or(GXPDFAcroForm::FieldList()) : GXPDFAcroForm::FieldList()) {
        const auto controls = field->controls();
        if (controls.isEmpty())
            continue;
        auto annot = controls.first()->widget();
        // A negative page number falls back to the first page.
        auto page = doc.pageManager()->pageAtIndex(std::max(0, annot ? annot->pageNumber() : 0));
        if (auto block = annot ? std::make_shared<GXPDFAnnot>(annot->pdfAnnot(), page)->appearance() : nullptr)
            blocks << block;
    }
    return blocks;
}

// The document under test with its temporary directory. The constructor cannot report a failure;
// it leaves too few blocks, so a test asserts the block count before it calls at(). Members are
// destroyed in reverse order, so the blocks, page and document go before the directory that holds
// their file.
struct Widgets {
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    QList<std::shared_ptr<GXPDFAP>> blocks;

    Widgets()
    {
        const QString path = dir.filePath(QStringLiteral("in.pdf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(widgetPdf()) > 0) {
            // Closing flushes the buffered bytes; without it the document could read a file that
            // is still incomplete.
            file.close();
            open(path);
        }
    }
    // Also used to switch to a saved file. The old blocks and page are let go before the document
    // they came from is replaced. On failure the old document is gone all the same, and blocks may
    // be empty or short.
    bool open(const QString &path)
    {
        blocks.clear();
        page.reset();
        doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
            return false;
        page = doc->pageManager()->pageAtIndex(0);
        blocks = widgetBlocks(*doc);
        // A full count is what makes a Widget value a valid index into blocks.
        return blocks.size() == WidgetCount;
    }
    // There is no range check here. A reference from before a reopen must not be used afterwards,
    // because open() drops the blocks.
    GXPDFAP &at(Widget w) { return *blocks[w]; }
    // After success the fixture stands on the saved file, so later reads show what was stored and
    // not what was in memory. An empty answer means that the save failed, the file did not open,
    // or a widget block was lost.
    QString saveAndReopen(const QString &name)
    {
        const QString out = dir.filePath(name);
        if (!doc->saveToPathSecurityProgress(out, nullptr, nullptr))
            return QString();
        qwtest::keepOutput(out);
        return open(out) ? out : QString();
    }
};

// qpdf's view of a file: objects by "N 0 R", with the field dictionaries by /T.
struct FileView {
    // Keyed the way qpdf writes them, as in "obj:5 0 R". The map stays empty when there is no
    // usable output, and lookups then give empty values instead of failing.
    QJsonObject objects;
    explicit FileView(const QString &file)
    {
        QByteArray out;
        qwtest::runTool("qpdf", {"--json=2", "--json-key=qpdf", file}, &out);
        // In version 2 of qpdf's JSON the "qpdf" value is an array: a header at 0 and the map of
        // objects at 1. Qt answers a missing key or index with an undefined value, so the chain is
        // harmless on empty output.
        objects = QJsonDocument::fromJson(out).object().value("qpdf").toArray().at(1).toObject();
    }
    // The dictionary of an object, a stream's dictionary for a stream.
    QJsonObject dict(const QJsonValue &ref) const
    {
        // A dictionary written in place is its own answer; a string is taken as a reference and
        // looked up. Callers can thus pass an entry without knowing which way the file stores it.
        // Anything else, a missing entry included, ends as an empty dictionary.
        if (ref.isObject())
            return ref.toObject();
        const QJsonObject entry = objects.value("obj:" + ref.toString()).toObject();
        // qpdf puts a stream's dictionary under stream/dict and other objects under value.
        return entry.contains("stream") ? entry.value("stream").toObject().value("dict").toObject()
                                        : entry.value("value").toObject();
    }
    QJsonObject field(const QString &name) const
    {
        // qpdf marks text strings with "u:", so the name push is matched as "u:push". Only objects
        // of their own are searched, and stream objects drop out because they have no "value".
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject v = it.value().toObject().value("value").toObject();
            if (v.value("/T").toString() == "u:" + name)
                return v;
        }
        return {};
    }
    // Empty when the field is not found, when it has no /MK, or when /MK is not a dictionary, so
    // an absence check on the result needs some other proof that the field was there.
    QJsonObject mk(const QString &name) const { return dict(field(name).value("/MK")); }
    QJsonObject acroForm() const
    {
        // The catalog is recognised by its /AcroForm entry, which may be a reference or a
        // dictionary in place.
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject v = it.value().toObject().value("value").toObject();
            if (v.contains("/AcroForm"))
                return dict(v.value("/AcroForm"));
        }
        return {};
    }
};

QList<double> numbers(const QJsonValue &v)
{
    // A value that is no array gives an empty list, and an element that is no number counts as 0.
    QList<double> out;
    for (const QJsonValue &e : v.toArray())
        out << e.toDouble();
    return out;
}

QImage filled(int w, int h, Qt::GlobalColor color)
{
    // RGB32 has no alpha channel, so these icons are fully opaque.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

void expectColorNear(const QColor &expected, const QColor &actual, double tolerance = 0.01)
{
    // This assertion leaves only the helper; the calling test goes on with its next check.
    ASSERT_TRUE(actual.isValid());
    EXPECT_NEAR(expected.redF(), actual.redF(), tolerance);
    EXPECT_NEAR(expected.greenF(), actual.greenF(), tolerance);
    EXPECT_NEAR(expected.blueF(), actual.blueF(), tolerance);
    EXPECT_NEAR(expected.alphaF(), actual.alphaF(), tolerance);
}

// An icon in the file: /MK key is a form of the image's pixel size drawing
// one image; answers that image's reference.
QString iconImage(const FileView &file, const QJsonObject &mk, const char *key, QSize size)
{
    // The way down is /MK key, form, /Resources, /XObject, /Img. Going through dict() at the steps
    // allows each of them to be a reference or a dictionary in place. An 8 by 6 image must come
    // with the box 0 0 8 6.
    const QJsonObject form = file.dict(mk.value(key));
    EXPECT_EQ("/Form", form.value("/Subtype").toString()) << key;
    EXPECT_EQ(QList<double>({0, 0, double(size.width()), double(size.height())}), numbers(form.value("/BBox")));
    const QJsonValue ref = file.dict(file.dict(form.value("/Resources")).value("/XObject")).value("/Img");
    const QJsonObject image = file.dict(ref);
    EXPECT_EQ("/Image", image.value("/Subtype").toString()) << key;
    EXPECT_EQ(size.width(), image.value("/Width").toInt());
    EXPECT_EQ(size.height(), image.value("/Height").toInt());
    return ref.toString();
}

// One property group, from setter to file. The rows share one document and their changes add up,
// since read runs again after all the sets are done. A new row must therefore not change a value
// that another row reads, and its read must not depend on state that is lost at the save.
struct Row {
    const char *what;
    std::function<void(Widgets &)> set;
    std::function<void(Widgets &)> read; // before the save and after reopening
    std::function<void(Widgets &, const FileView &)> file;
};

} // namespace

TEST(WidgetAppearance, FieldAndButtonPropertiesSurviveSaveAndShowInTheFile)
{
    Widgets f;
    ASSERT_EQ(WidgetCount, f.blocks.size());
    // What the file holds before any edit.
    expectColorNear(Qt::red, f.at(TextField).strokeColor());
    expectColorNear(Qt::blue, f.at(TextField).fillColor());
    EXPECT_EQ(90, f.at(TextField).rotate());
    // The field has no /Q, which reads as 0.
    EXPECT_EQ(0u, f.at(TextField).textAlignKind());
    // Neither button has an /MK, so these are the default symbols: a check for the check box, a
    // circle for the radio button.
    EXPECT_EQ(nsVellum::BoxStyle::Check, f.at(CheckBox).boxStyle());
    EXPECT_EQ(nsVellum::BoxStyle::Circle, f.at(Radio).boxStyle());
    // A 12-point font whatever size /DA gives (9 on the field, 0 on the form).
    for (Widget w : {TextField, Push}) {
        const auto font = f.at(w).defaultFont();
        ASSERT_TRUE(font.has_value()) << w;
        EXPECT_EQ(12, font->pointSize());
    }

    const QColor halfGreen = QColor::fromRgbF(0, 0.5f, 0, 0.5f);
    // The three sizes differ, so an icon stored under the wrong state fails on its size. Two of
    // them are not square, which also shows width and height swapped.
    const QSize normSize(8, 6), rolloverSize(4, 4), downSize(5, 3);
    const Row rows[] = {
        {"stroke colour alpha becomes the opacity",
         [&](Widgets &w) { w.at(TextField).setStrokeColor(halfGreen); },
         [&](Widgets &w) {
             // QColor keeps 16 bits a component.
             EXPECT_NEAR(0.5, w.at(TextField).opacity(), 1e-4);
             // The opacity comes back as the alpha of the stroke colour, so the helper's alpha
             // check covers the way back too.
             expectColorNear(halfGreen, w.at(TextField).strokeColor());
         },
         [](Widgets &, const FileView &file) {
             // /BC takes just red, green and blue. The alpha goes to /CA of the annotation itself,
             // which is not the /CA inside /MK that holds a caption or symbol.
             const QList<double> bc = numbers(file.mk("name").value("/BC"));
             ASSERT_EQ(3, bc.size());
             EXPECT_NEAR(0.5, bc[1], 1e-4);
             EXPECT_NEAR(0.5, file.field("name").value("/CA").toDouble(), 1e-4);
         }},
        {"widget rotation in /MK, a quarter turn back",
         [](Widgets &w) { w.at(TextField).setRotate(-90); },
         [](Widgets &w) { EXPECT_EQ(270, w.at(TextField).rotate()); },
         [](Widgets &, const FileView &file) {
             // -90 is stored as the equal angle -90 + 360 = 270, replacing the 90 of the input
             // file. A widget keeps its rotation in /MK, so no /Rotate may appear beside it.
             EXPECT_EQ(270, file.mk("name").value("/R").toInt());
             EXPECT_FALSE(file.field("name").contains("/Rotate"));
         }},
        {"text alignment",
         [](Widgets &w) { w.at(TextField).setTextAlignKind(2); },
         [](Widgets &w) { EXPECT_EQ(2u, w.at(TextField).textAlignKind()); },
         [](Widgets &, const FileView &file) { EXPECT_EQ(2, file.field("name").value("/Q").toInt()); }},
        {"default style",
         [](Widgets &w) { w.at(TextField).setDefaultStyle(QStringLiteral("font: 10pt Helvetica")); },
         [](Widgets &w) { EXPECT_EQ(QStringLiteral("font: 10pt Helvetica"), w.at(TextField).defaultStyle()); },
         [](Widgets &, const FileView &file) {
             EXPECT_EQ("u:font: 10pt Helvetica", file.field("name").value("/DS").toString());
         }},
        {"default appearance stored whole",
         [](Widgets &w) {
             auto da = w.at(TextField).defaultAppearance();
             ASSERT_TRUE(da);
             // Only the size changes, from 9 to 14. The font name Helv must come through the
             // rewrite of the string untouched.
             da->setFontSize(14);
             w.at(TextField).setDefaultAppearance(da);
         },
         [](Widgets &w) {
             EXPECT_FLOAT_EQ(14.f, float(w.at(TextField).defaultAppearance()->fontSize()));
             EXPECT_EQ(QStringLiteral("Helv"), w.at(TextField).defaultAppearance()->fontNameTag());
             // The default font still answers 12 points although the appearance now says 14.
             EXPECT_EQ(12, w.at(TextField).defaultFont().value_or(QFont()).pointSize());
         },
         [](Widgets &, const FileView &file) {
             const QString da = file.field("name").value("/DA").toString();
             EXPECT_TRUE(da.contains("/Helv 14 Tf")) << da.toStdString();
         }},
        {"default font enters the form's fonts",
         [](Widgets &w) { w.at(CheckBox).setDefaultFont(QFont(QStringLiteral("Courier"))); },
         [](Widgets &w) {
             // The check box had no /DA of its own, so the name read here comes from the one that
             // setDefaultFont wrote.
             EXPECT_EQ(QStringLiteral("Courier"), w.at(CheckBox).defaultAppearance()->fontNameTag());
             EXPECT_EQ(12, w.at(CheckBox).defaultFont().value_or(QFont()).pointSize());
         },
         [](Widgets &, const FileView &file) {
             const QString da = file.field("check").value("/DA").toString();
             // In a PDF a font size of 0 leaves the size to the viewer. The string holds that 0
             // while defaultFont() answers 12 points.
             EXPECT_TRUE(da.startsWith("u:/Courier 0 Tf")) << da.toStdString();
             // A name in /DA means something only if the form's /DR lists a font under it, so the
             // new font has to be there as well.
             const QJsonObject fonts = file.dict(file.dict(file.acroForm().value("/DR")).value("/Font"));
             EXPECT_EQ("/Courier", file.dict(fonts.value("/Courier")).value("/BaseFont").toString());
             EXPECT_TRUE(fonts.contains("/Helv")) << "the form's other fonts stay";
         }},
        {"check and radio symbols",
         [](Widgets &w) {
             w.at(CheckBox).setBoxStyle(nsVellum::BoxStyle::Star);
             w.at(Radio).setBoxStyle(nsVellum::BoxStyle::Diamond);
         },
         [](Widgets &w) {
             EXPECT_EQ(nsVellum::BoxStyle::Star, w.at(CheckBox).boxStyle());
             EXPECT_EQ(nsVellum::BoxStyle::Diamond, w.at(Radio).boxStyle());
         },
         [](Widgets &, const FileView &file) {
             // A symbol is stored as one character of the ZapfDingbats font: H draws a star, u a
             // diamond. In "u:u" the first u is qpdf's text mark and the second is the symbol.
             EXPECT_EQ("u:H", file.mk("check").value("/CA").toString());
             EXPECT_EQ("u:u", file.mk("radio").value("/CA").toString());
         }},
        {"captions of the three states",
         [](Widgets &w) {
             // The check mark lies outside PDFDocEncoding and the Ü inside it, so the captions
             // cover text on both sides of that limit.
             w.at(Push).setNormCaption(QStringLiteral("Send ✓"));
             w.at(Push).setRolloverCaption(QStringLiteral("Über"));
             w.at(Push).setAlternateCaption(QStringLiteral("Down"));
         },
         [](Widgets &w) {
             EXPECT_EQ(QStringLiteral("Send ✓"), w.at(Push).normCaption());
             EXPECT_EQ(QStringLiteral("Über"), w.at(Push).rolloverCaption());
             EXPECT_EQ(QStringLiteral("Down"), w.at(Push).alternateCaption());
         },
         [](Widgets &, const FileView &file) {
             const QJsonObject mk = file.mk("push");
             EXPECT_EQ("u:Send ✓", mk.value("/CA").toString());
             EXPECT_EQ("u:Über", mk.value("/RC").toString());
             // The alternate caption is the one shown while the button is held down; PDF calls it
             // /AC, and the matching icon /IX.
             EXPECT_EQ("u:Down", mk.value("/AC").toString());
         }},
        {"icons of the three states",
         [&](Widgets &w) {
             w.at(Push).setNormIcon(filled(normSize.width(), normSize.height(), Qt::red));
             w.at(Push).setRolloverIcon(filled(rolloverSize.width(), rolloverSize.height(), Qt::green));
             w.at(Push).setAlternateIcon(filled(downSize.width(), downSize.height(), Qt::blue));
         },
         [&](Widgets &w) {
             const QImage norm = w.at(Push).normIcon();
             EXPECT_EQ(normSize, norm.size());
             // The wider tolerance accepts a shift of about 20 levels in 255 for each component.
             // Pixel 3, 3 lies well inside the 8 by 6 icon, away from its edges.
             expectColorNear(Qt::red, norm.pixelColor(3, 3), 0.08);
             EXPECT_EQ(rolloverSize, w.at(Push).rolloverIcon().size());
             EXPECT_EQ(downSize, w.at(Push).alternateIcon().size());
             expectColorNear(Qt::blue, w.at(Push).alternateIcon().pixelColor(2, 1), 0.08);
         },
         [&](Widgets &w, const FileView &file) {
             const QJsonObject mk = file.mk("push");
             const QString image = iconImage(file, mk, "/I", normSize);
             iconImage(file, mk, "/RI", rolloverSize);
             iconImage(file, mk, "/IX", downSize);
             // Reading the icon answers the image the form draws.
             auto engine = Ref<nsVellum::IPDFImage>::adopt(w.at(Push).pdfAPButton()->GetNormIcon());
             ASSERT_TRUE(engine);
             // Both numbers belong to the saved file, because the fixture was reopened on it
             // before this runs; an object number from before the save need not match. The
             // generation is taken to be 0.
             EXPECT_EQ(image, QString("%1 0 R").arg(engine->GetID()));
         }},
        {"caption placement and icon fit",
         [](Widgets &w) {
             GXPDFAP &push = w.at(Push);
             // All six values differ from what a missing entry reads as (0, Always, true, false,
             // 0.5 and 0.5), so a write that is lost cannot pass. The two fractions differ from
             // each other as well, which shows x and y swapped.
             push.setCaptionStyle(3);
             push.setIconScaleStyle(nsVellum::IconScale::Smaller);
             push.setProportionalScaleStatus(false);
             push.setFitFullyStatue(true);
             push.setIconScaleX(0.25);
             push.setIconScaleY(0.75);
         },
         [](Widgets &w) {
             GXPDFAP &push = w.at(Push);
             EXPECT_EQ(3u, push.captionStyle());
             EXPECT_EQ(nsVellum::IconScale::Smaller, push.iconScaleStyle());
             EXPECT_FALSE(push.proportionalScaleStatus());
             EXPECT_TRUE(push.fitFullyStatue());
             EXPECT_DOUBLE_EQ(0.25, push.iconScaleX());
             EXPECT_DOUBLE_EQ(0.75, push.iconScaleY());
         },
         [](Widgets &, const FileView &file) {
             const QJsonObject mk = file.mk("push");
             EXPECT_EQ(3, mk.value("/TP").toInt());
             const QJsonObject fit = file.dict(mk.value("/IF"));
             // /SW says when to scale, here /S for icons smaller than the button. /S says how,
             // with /A for anamorphic, the counterpart of a false proportionalScaleStatus. The
             // entry /A is the pair of fractions, x first.
             EXPECT_EQ("/S", fit.value("/SW").toString());
             EXPECT_EQ("/A", fit.value("/S").toString());
             EXPECT_TRUE(fit.value("/FB").toBool());
             EXPECT_EQ(QList<double>({0.25, 0.75}), numbers(fit.value("/A")));
         }},
        {"an /MK that is no dictionary is replaced by the first write",
         [](Widgets &w) { w.at(PushMKNumber).setNormCaption(QStringLiteral("mended")); },
         [](Widgets &w) { EXPECT_EQ(QStringLiteral("mended"), w.at(PushMKNumber).normCaption()); },
         [](Widgets &, const FileView &file) { EXPECT_EQ("u:mended", file.mk("bad").value("/CA").toString()); }},
    };

    // Reading right after each set shows that a change is visible in the open document, before any
    // save.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        row.set(f);
        row.read(f);
    }
    const QString saved = f.saveAndReopen(QStringLiteral("widgets.pdf"));
    ASSERT_FALSE(saved.isEmpty());
    const FileView file(saved);
    // Checks for an absent key would pass on an empty map, so a failed qpdf run has to stop the
    // test here.
    ASSERT_FALSE(file.objects.isEmpty());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        row.read(f);
        row.file(f, file);
    }
}

TEST(WidgetAppearance, DamagedEntriesReadAsDefaultsAndKindsAreChecked)
{
    Widgets f;
    ASSERT_EQ(WidgetCount, f.blocks.size());
    // Two depths of damage: the whole /MK is the number 5, or it is a dictionary whose entries
    // have wrong types. Both must give the same defaults.
    for (Widget w : {PushMKNumber, PushMKDamaged}) {
        SCOPED_TRACE(w == PushMKNumber ? "/MK a number" : "/MK entries of the wrong types");
        GXPDFAP &push = f.at(w);
        EXPECT_FALSE(push.strokeColor().isValid());
        // In the damaged dictionary /BC is a name and /BG has two numbers, while a PDF colour has
        // one, three or four. An invalid QColor means no colour, which is not the same as black.
        EXPECT_FALSE(push.fillColor().isValid());
        EXPECT_EQ(0, push.rotate());
        // Null and not merely empty, so a missing caption can be told from one that is blank.
        EXPECT_TRUE(push.normCaption().isNull());
        EXPECT_TRUE(push.rolloverCaption().isNull());
        EXPECT_TRUE(push.normIcon().isNull()) << "an icon that is not a stream";
        EXPECT_TRUE(push.rolloverIcon().isNull());
        EXPECT_TRUE(push.alternateIcon().isNull()) << "an icon that is a page";
        EXPECT_EQ(0u, push.captionStyle());
        EXPECT_EQ(nsVellum::IconScale::Always, push.iconScaleStyle());
        EXPECT_TRUE(push.proportionalScaleStatus());
        EXPECT_FALSE(push.fitFullyStatue());
        // Half of the spare space on each side, which centres the icon.
        EXPECT_DOUBLE_EQ(0.5, push.iconScaleX());
        EXPECT_DOUBLE_EQ(0.5, push.iconScaleY());
    }
    // Removing an icon that was never a form leaves the other entries.
    f.at(PushMKDamaged).setNormIcon(QImage());
    EXPECT_TRUE(f.at(PushMKDamaged).normIcon().isNull());

    struct KindCase {
        const char *call;
        std::function<void()> run;
    };
    // Symbols belong to check boxes and radio buttons, alignment to text fields, captions and
    // icons to push buttons. Setters stand among the getters so that the save below can show that
    // a refused write left no trace.
    const KindCase wrongKinds[] = {
        {"boxStyle of a text field", [&] { f.at(TextField).boxStyle(); }},
        {"setBoxStyle: of a push button", [&] { f.at(Push).setBoxStyle(1); }},
        {"textAlignKind of a check box", [&] { f.at(CheckBox).textAlignKind(); }},
        {"normCaption of a radio button", [&] { f.at(Radio).normCaption(); }},
        {"setNormIcon: of a text field", [&] { f.at(TextField).setNormIcon(filled(2, 2, Qt::red)); }},
        {"iconScaleX of a check box", [&] { f.at(CheckBox).iconScaleX(); }},
    };
    for (const KindCase &c : wrongKinds) {
        SCOPED_TRACE(c.call);
        EXPECT_THROW(c.run(), GXPDFInternalInconsistencyException);
    }
    // The refused calls wrote nothing: the text field's /MK has no symbol or icon.
    const QString saved = f.saveAndReopen(QStringLiteral("kinds.pdf"));
    ASSERT_FALSE(saved.isEmpty());
    const FileView file(saved);
    // /BC is compared as well because it proves that this /MK was found; on an empty dictionary
    // the two absence checks would pass by themselves.
    const QJsonObject mk = file.mk("name");
    EXPECT_FALSE(mk.contains("/CA"));
    EXPECT_FALSE(mk.contains("/I"));
    EXPECT_EQ(QList<double>({1, 0, 0}), numbers(mk.value("/BC")));
    EXPECT_EQ("/N", file.mk("broken").value("/RC").toString()) << "damaged entries nobody wrote stay";
}

// Form files nobody here wrote: every widget reads every property of its kind.
// Widgets that the file leaves without a field type anywhere up their field
// chain are generic widgets: every getter answers, none throws.
TEST(WidgetAppearance, WidgetsWithoutAFieldTypeReadAsGenericWidgets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-ft.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Object 5 is a field merged with its widget; object 7 is a widget whose parent, object 6, has
    // no /FT either. Nothing refers to the empty object 3, which keeps the page at number 4.
    file.write(qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R] >> >>",
         "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", "<< >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [5 0 R 7 0 R] >>",
         "<< /Type /Annot /Subtype /Widget /T (plain) /Rect [10 10 90 40] /P 4 0 R "
         "/MK << /BC [1 0 0] /BG [0 0 1] /R 90 >> >>",
         "<< /T (parent) /Kids [7 0 R] >>",
         "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [10 50 90 80] /P 4 0 R >>"},
        "%PDF-1.7\n"));
    file.close();
    auto doc = GXPDFDocument::newDocument();
    ASSERT_EQ(GXPDFDocument::Opened, doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()));
    const auto blocks = widgetBlocks(*doc);
    // The second block is widget 7, reached through its parent field, as /Fields names only
    // objects 5 and 6.
    ASSERT_EQ(2, blocks.size());
    for (const auto &block : blocks) {
        GXPDFAP &ap = *block;
        EXPECT_EQ(GXPDFAPKindOther, ap.kind());
        // The comma operator runs the getters one after the other and drops their answers; what
        // counts is that none throws.
        const auto readAll = [&] {
            ap.defaultStyle(), ap.defaultFont(), ap.defaultAppearance(), ap.opacity();
            ap.strokeColor(), ap.fillColor(), ap.borderStyleDesc(), ap.rotate();
        };
        EXPECT_NO_THROW(readAll());
    }
    // The /MK colours and rotation, or none.
    EXPECT_EQ("#ff0000", blocks[0]->strokeColor().name().toStdString());
    EXPECT_EQ("#0000ff", blocks[0]->fillColor().name().toStdString());
    EXPECT_EQ(90, blocks[0]->rotate());
    // Widget 7 has no /MK and must not take over the colours of the other widget.
    EXPECT_FALSE(blocks[1]->strokeColor().isValid());
    EXPECT_FALSE(blocks[1]->fillColor().isValid());
    // Calls for another kind stay the caller's mistake.
    EXPECT_THROW(blocks[0]->boxStyle(), GXPDFInternalInconsistencyException);
}

TEST(WidgetAppearance, CorpusWidgetsReadEveryProperty)
{
    QStringList files;
    QFile manifest(qwtest::sharedDir() + QStringLiteral("/corpus/manifest.json"));
    if (manifest.open(QIODevice::ReadOnly))
        for (const QJsonValue &v : QJsonDocument::fromJson(manifest.readAll()).array()) {
            const QJsonObject o = v.toObject();
            // An entry without "fields" counts as 0 and is left out, whereas a missing "enc" or
            // "rc" reads as false or 0 and does not exclude the file.
            if (o.value("fields").toInt() > 0 && !o.value("enc").toBool() && o.value("rc").toInt() == 0)
                files << qwtest::corpusPath(QStringLiteral("pdf/") + o.value("name").toString());
        }
    // A manifest that cannot be read and one without a matching entry both end here, as a skip and
    // not as a pass.
    if (files.isEmpty())
        GTEST_SKIP() << "the corpus is absent";
    int read = 0;
    for (const QString &path : files) {
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        auto doc = GXPDFDocument::newDocument();
        // A file that does not open with an empty password is passed over and is not a failure;
        // the count at the end guards against passing over all of them.
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
            continue;
        for (const auto &block : widgetBlocks(*doc)) {
            GXPDFAP &ap = *block;
            // The answers are dropped: the files may hold any value, and an exception from a
            // getter would fail the test.
            ap.defaultStyle(), ap.defaultFont(), ap.defaultAppearance(), ap.rotate(), ap.opacity();
            // Widgets the file leaves without a field type read as generic widgets.
            const quint32 kind = ap.kind();
            const QColor stroke = ap.strokeColor();
            // The alpha of a stroke colour is the widget's opacity; without a colour there is
            // nothing to compare.
            if (stroke.isValid()) {
                EXPECT_NEAR(ap.opacity(), stroke.alphaF(), 1e-4);
            }
            ap.fillColor(), ap.borderStyleDesc();
            // The getters below throw for other kinds, so each group runs only for the kinds that
            // have the property.
            if (kind == GXPDFAPKindCheckBox || kind == GXPDFAPKindRadioButton) {
                EXPECT_LE(ap.boxStyle(), nsVellum::BoxStyle::Star);
            }
            if (kind == GXPDFAPKindTextField) {
                EXPECT_LE(ap.textAlignKind(), 2u);
            }
            if (kind == GXPDFAPKindPushButton) {
                ap.normCaption(), ap.rolloverCaption(), ap.alternateCaption();
                for (const QImage &icon : {ap.normIcon(), ap.rolloverIcon(), ap.alternateIcon()})
                    EXPECT_TRUE(icon.isNull() || !icon.size().isEmpty());
                // PDF defines the caption positions 0 to 6 for /TP.
                EXPECT_LE(ap.captionStyle(), 6u);
                EXPECT_LE(ap.iconScaleStyle(), nsVellum::IconScale::Never);
                ap.proportionalScaleStatus(), ap.fitFullyStatue();
                // Only NaN and infinity are refused; a fraction outside 0 to 1 would pass.
                for (double fraction : {ap.iconScaleX(), ap.iconScaleY()})
                    EXPECT_TRUE(std::isfinite(fraction));
            }
            ++read;
        }
    }
    // Without this, a run in which no file opened or no widget was found would pass with nothing
    // checked.
    EXPECT_GT(read, 0) << "the form files have widgets";
}

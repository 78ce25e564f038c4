// The typed-text stamp panel, its preview, and the one-line automatic font
// size it uses.

#include "StampStoreFixtures.h"

#include "Controls/Colors/MVColorWell.h"
#include "Stamps/MVContentViewController.h"
#include "Stamps/MVContentViewControllerDelegate.h"
#include "Forms/MVFieldText.h"
#include "Controls/Fonts/MVFontManager.h"
#include "Stamps/MVStamContexPreviewView.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps each reported state in order, so a test can look at the latest one or demand an exact
// sequence.
struct DoneState : MVContentViewControllerDelegate {
    void setDoneBtnState(bool state) override { states << state; }
    QList<bool> states;
};

// Calls the panel's text handler by hand after replacing the text, so the tests need neither
// keyboard focus nor key events to run the panel's reaction.
void type(MVContentViewController &panel, const QString &text)
{
    panel.textFieldSignature()->setText(text);
    panel.controlTextDidChangeText();
}

// Largest alpha and whether any pixel is drawn.
int maxAlpha(const QImage &image)
{
    // Starting from 0 means a null or fully transparent image gives 0, which the tests read as
    // nothing drawn.
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, qAlpha(image.pixel(x, y)));
    return best;
}

// Renders the view off screen onto a transparent image, so any alpha in the result comes from the
// view's own painting.
QImage grabbed(MVStamContexPreviewView &view)
{
    // The qualified call is needed because the view has a size() of its own, which returns the
    // font size and not the widget's extent.
    QImage image(view.QWidget::size(), QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds uninitialised pixels, so without this fill maxAlpha() would
    // read noise.
    image.fill(Qt::transparent);
    // The empty flags leave out the window background and child widgets, which the default flags
    // would paint into the image.
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Falls back to the first installed family when the default font is absent, so the tests run on
// machines with other fonts. With no fonts installed at all it returns an empty string.
QString existingFamily()
{
    const QString preferred = MVFontManager::defaultFont();
    return MVStamContexPreviewView::fontExists(preferred) ? preferred : QFontDatabase::families().value(0);
}

} // namespace

// Font metrics differ between machines, so the rows check a property instead of fixed sizes: the
// result fits the box and the next size up does not.
TEST(FieldText, OneLineAutomaticSize)
{
    QFont font(existingFamily());
    font.setPointSizeF(12);
    // Both comparisons are strict: a text exactly as wide or as high as the box does not count as
    // fitting.
    const auto fits = [&](const QString &s, double size, const QSizeF &box) {
        QFont f(font);
        f.setPointSizeF(size);
        const QSizeF m = MVFieldText::sizeOfStringAndFont(s, f);
        return box.width() > m.width() && box.height() > m.height();
    };
    const QString text = QStringLiteral("Approved by the board");
    const struct {
        const char *name;
        QString string;
        std::optional<QFont> font;
        QSizeF box;
        double min, max;
    } rows[] = {
        {"wide box: grows to the largest size that fits", text, font, {2000, 60}, 1, 27},
        {"narrow box: shrinks", text, font, {120, 60}, 1, 27},
        {"bad bounds become 4 to 145", text, font, {300, 400}, 0, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const double size =
            MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
                r.string, r.font, r.box, r.min, r.max);
        // A minimum of 0 marks the row with bad bounds, where the range 4 to 145 is expected in
        // place of the given 0 to 0.
        const double lo = r.min > 0 ? r.min : 4, hi = r.min > 0 ? r.max : 145;
        EXPECT_GE(size, lo);
        EXPECT_LE(size, hi);
        // At the upper bound the box may still have room to spare, so a size of 27 in the wide box
        // says nothing about the next size and both fit checks are skipped.
        if (size < hi) {
            EXPECT_TRUE(fits(r.string, size, r.box)) << size;
            EXPECT_FALSE(fits(r.string, MVFieldText::fineTuningFontSizeMode(size, 1), r.box)) << size;
        }
    }
    // An empty string, a missing font and a box without width each give 0. That lies below the
    // minimum of 1, so it cannot be mistaken for a fitted size.
    EXPECT_EQ(MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
                  QString(), font, {100, 100}, 1, 27),
              0);
    EXPECT_EQ(MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
                  text, std::nullopt, {100, 100}, 1, 27),
              0);
    EXPECT_EQ(MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
                  text, font, {0, 100}, 1, 27),
              0);
    // Mode 1 steps up, 9.5 to 10; mode 2 steps down, 10 to 9; mode 3 leaves 10 as it is. The fit
    // check above relies on mode 1.
    EXPECT_EQ(MVFieldText::fineTuningFontSizeMode(9.5, 1), 10);
    EXPECT_EQ(MVFieldText::fineTuningFontSizeMode(10, 2), 9);
    EXPECT_EQ(MVFieldText::fineTuningFontSizeMode(10, 3), 10);
    EXPECT_TRUE(MVFieldText::sizeOfStringAndFont(QString(), font).isEmpty());
}

// The steps share one panel and build on each other: the 20 letters typed for the fit are still
// the text when size and colour are checked, and clearing comes last.
TEST(TextStampPanel, TypingSizingColourAndTheResult)
{
    stamptest::StoreHome home;
    MVContentViewController panel;
    DoneState done;
    panel.setDelegate(&done);
    panel.show();

    type(panel, QString(250, QLatin1Char('x')));
    // Of the 250 characters typed, 199 are kept.
    EXPECT_EQ(panel.contentStringValue().size(), 199);
    // value() with index -1 yields false on an empty list, so a panel that reported nothing fails
    // here without an out-of-range access.
    EXPECT_EQ(done.states.value(done.states.size() - 1), true);

    type(panel, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    EXPECT_LT(panel.saveFontSize(), 27) << "25 characters do not fit at 27";
    // The panel's size is the fitted size without its fraction, so a fit of 21.5 would be reported
    // as 21.
    EXPECT_EQ(panel.size(), qint64(panel.saveFontSize()));
    type(panel, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(panel.saveFontSize(), 27);
    EXPECT_EQ(panel.sliderSize()->value(), 27);

    const struct {
        const char *typed, *shown;
    } sizes[] = {{"0", "1"}, {"500", "200"}, {"35", "35"}};
    // Typed sizes are held within 1 to 200 and the field is rewritten to match: 0 becomes 1 and
    // 500 becomes 200. The row with 35 must stay last, because the checks below expect that size.
    for (const auto &s : sizes) {
        panel.textFieldSize()->setText(QString::fromLatin1(s.typed));
        panel.controlTextDidChangeSize();
        EXPECT_EQ(panel.textFieldSize()->text(), QString::fromLatin1(s.shown));
    }
    // The stamp takes the size the preview shows, not the typed text's fit.
    EXPECT_EQ(panel.previewView()->size(), 35);
    // Asserted, not just expected, because the following lines index the first string.
    ASSERT_EQ(panel.gdiAttributeStrings().size(), 1);
    EXPECT_EQ(panel.gdiAttributeStrings()[0].storedFont()->pointSizeF(), 35);

    // A grey given as HSV becomes an RGB colour with the opacity as alpha.
    panel.viewColor()->setColor(QColor::fromHsvF(0, 0, 0.5f, 0.6f));
    // Applies the well's colour to the text; its alpha of 0.6 also moves the opacity slider to 60.
    panel.setSignaureTextColor();
    EXPECT_EQ(panel.sliderOpacity()->value(), 60);
    const QColor c = panel.gdiAttributeStrings()[0].color();
    EXPECT_EQ(c.spec(), QColor::Rgb);
    EXPECT_NEAR(c.redF(), 0.5, 0.01);
    EXPECT_NEAR(c.alphaF(), 0.6, 0.01);

    // Emptied first, so the exact comparison below proves that clearing reports false once and
    // nothing else.
    done.states.clear();
    panel.clearContent();
    EXPECT_EQ(done.states, QList<bool>{false});
    EXPECT_TRUE(panel.contentStringValue().isEmpty());
    EXPECT_EQ(panel.size(), 27);
    EXPECT_EQ(panel.opacity(), 100);
}

// A cursor a tool left behind gives way to the arrow once the pointer moves
// over the panel outside the text field; the text field keeps its I-beam.
TEST(TextStampPanel, PointerOutsideTheTextFieldIsTheArrow)
{
    stamptest::StoreHome home;
    MVContentViewController panel;
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QSlider *slider = panel.sliderOpacity();
    // The slider and the panel both get the cross, so a later arrow on either can only come from
    // the panel's own handling.
    slider->setCursor(Qt::CrossCursor);
    panel.setCursor(Qt::CrossCursor);
    QTest::mouseMove(panel.textFieldSignature(), panel.textFieldSignature()->rect().center());
    EXPECT_EQ(slider->cursor().shape(), Qt::CrossCursor) << "nothing changes while over the text field";
    EXPECT_EQ(panel.textFieldSignature()->cursor().shape(), Qt::IBeamCursor);
    QTest::mouseMove(slider, slider->rect().center());
    EXPECT_EQ(slider->cursor().shape(), Qt::ArrowCursor);
    // Between the controls the panel itself is under the pointer.
    const QPoint gap(2, panel.height() - 2);
    // Makes sure no child covers the point; otherwise the move would not test the panel's own
    // cursor.
    ASSERT_FALSE(panel.childAt(gap));
    QTest::mouseMove(&panel, gap);
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
    // Returning to the field shows that setting the arrow elsewhere did not overwrite its I-beam.
    QTest::mouseMove(panel.textFieldSignature(), panel.textFieldSignature()->rect().center());
    EXPECT_EQ(panel.textFieldSignature()->cursor().shape(), Qt::IBeamCursor);
}

TEST(TextStampPreview, NothingWithoutTextOrFontAndOpacityIsItsOwn)
{
    MVStamContexPreviewView view;
    view.resize(300, 80);
    view.setFontName(existingFamily());
    EXPECT_EQ(maxAlpha(grabbed(view)), 0) << "empty text";
    EXPECT_TRUE(view.getStampImage().isNull());

    view.setText(QStringLiteral("REVIEWED"));
    QColor red(255, 0, 0, 40); // the colour's own alpha does not count
    view.setTextColor(red);
    view.setOpacity(0.5);
    const QImage half = grabbed(view);
    // Half opacity gives 0.5 * 255, about 128, on fully covered pixels. Had the colour's alpha of
    // 40 counted as well, the maximum would be near 20.
    EXPECT_NEAR(maxAlpha(half), 128, 3);
    const QImage picture = view.getStampImage();
    ASSERT_FALSE(picture.isNull());
    // The picture covers the text's rectangle rounded outwards to whole pixels, not the whole
    // view.
    EXPECT_EQ(picture.size(), view.rectOfTextNeedDraw().toAlignedRect().size());

    view.setFontName(QStringLiteral("No Such Family 12345"));
    EXPECT_FALSE(view.textFont());
    EXPECT_EQ(maxAlpha(grabbed(view)), 0) << "a missing font";
    view.setFontName(existingFamily());
    EXPECT_GT(maxAlpha(grabbed(view)), 0) << "an existing font shows the text again";

    // A text wider than the view overflows both edges equally.
    view.setText(QString(80, QLatin1Char('W')));
    // With the view 300 wide, a text 900 wide would run from -300 to 600, and both sides of the
    // comparison would be -300.
    const QRectF r = view.rectOfTextNeedDraw();
    EXPECT_NEAR(r.left(), 300 - r.right(), 0.01);
}

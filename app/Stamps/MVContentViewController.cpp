/*
 * Keeps the controls of the text panel, the saved values and the preview in step. User edits
 * arrive through the signals wired in the constructor, and each handler carries the new value to
 * the members, the preview and the related controls. Code that sets a slider value or the colour
 * well does so under a signal blocker, so an update does not come back as a user action.
 * gdiAttributeStrings then builds the stamp line from the text field and the saved members.
 */
#include "MVContentViewController.h"

#include "Controls/Colors/MVColorWell.h"
#include "MVContentViewControllerDelegate.h"
#include "Forms/MVFieldText.h"
#include "Controls/Fonts/MVFontGroup.h"
#include "Controls/Fonts/MVFontManager.h"
#include "Controls/Fonts/MVFontPopBtn.h"
#include "Controls/Fonts/MVFontStylePopBtn.h"
#include "localization/MVLocalization.h"
#include "MVStamContexPreviewView.h"

#include <QGridLayout>
#include <QHoverEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {
constexpr qsizetype kMaxTextLength = 199;
// Texts up to this length get the default size; longer ones are fitted to the preview.
constexpr qsizetype kFixedSizeTextLength = 20;
// Both the starting size and the upper limit of the automatic fit.
constexpr qint64 kDefaultSize = 27;
} // namespace

MVContentViewController::MVContentViewController(QWidget *parent) : QWidget(parent)
{
    m_textFieldSignature = new QLineEdit(this);
    m_popUpBtnFont = new MVFontPopBtn(this, MVFontManager::defaultFontManager());
    m_popUpBtnTypeface = new MVFontStylePopBtn(this);
    m_textFieldSize = new QLineEdit(this);
    m_textFieldSize->setFixedWidth(48);
    m_sliderSize = new QSlider(Qt::Horizontal, this);
    m_sliderSize->setRange(1, 100);
    m_viewColor = new MVColorWell(this);
    m_viewColor->setFixedSize(40, 22);
    m_sliderOpacity = new QSlider(Qt::Horizontal, this);
    m_sliderOpacity->setRange(0, 100);
    m_labelOpacity = new QLabel(this);
    m_previewView = new MVStamContexPreviewView(this);
    m_previewView->setFixedSize(440, 110);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_textFieldSignature, 0, 0, 1, 4);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Font:")), this), 1, 0);
    grid->addWidget(m_popUpBtnFont, 1, 1);
    grid->addWidget(m_popUpBtnTypeface, 1, 2, 1, 2);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Size:")), this), 2, 0);
    grid->addWidget(m_sliderSize, 2, 1, 1, 2);
    grid->addWidget(m_textFieldSize, 2, 3);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Color:")), this), 3, 0);
    grid->addWidget(m_viewColor, 3, 1);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Opacity:")), this), 4, 0);
    grid->addWidget(m_sliderOpacity, 4, 1, 1, 2);
    grid->addWidget(m_labelOpacity, 4, 3);
    grid->addWidget(m_previewView, 5, 0, 1, 4);

    // textEdited fires for typing but not for setText, so the handlers can rewrite their own
    // fields without being called again.
    connect(m_textFieldSignature, &QLineEdit::textEdited, this, [this] { controlTextDidChangeText(); });
    connect(m_textFieldSize, &QLineEdit::textEdited, this, [this] { controlTextDidChangeSize(); });
    connect(m_sliderSize, &QSlider::valueChanged, this, [this] { changeTextSize(); });
    connect(m_sliderOpacity, &QSlider::valueChanged, this, [this] { opacityDidChanged(); });
    connect(m_viewColor, &MVColorWell::colorChanged, this, [this] { setSignaureTextColor(); });
    connect(m_popUpBtnFont, &MVFontPopBtn::action, this, [this] { setSignaureTextFont(); });
    connect(m_popUpBtnTypeface, &MVFontStylePopBtn::action, this, [this] { setTextTypeface(); });
    // Hover moves reach the panel over its children too: it tracks the
    // pointer over its whole area.
    setAttribute(Qt::WA_Hover);
    // Comes last because it writes to the controls and the preview created above.
    reset();
}

bool MVContentViewController::event(QEvent *event)
{
    // Outside the text field the pointer is the arrow, whatever cursor a tool
    // left on the widget under it. Text fields keep their own I-beam.
    if (event->type() == QEvent::HoverMove) {
        const QPoint at = static_cast<QHoverEvent *>(event)->position().toPoint();
        if (!m_textFieldSignature->geometry().contains(at)) {
            // childAt is null over the bare panel, and then the panel itself gets the arrow.
            QWidget *under = childAt(at);
            if (!under)
                under = this;
            // The line edit test covers the size field, which the geometry check above does not
            // exclude.
            if (!qobject_cast<QLineEdit *>(under) && under->cursor().shape() != Qt::ArrowCursor)
                under->setCursor(Qt::ArrowCursor);
        }
    }
    return QWidget::event(event);
}

void MVContentViewController::reset()
{
    MVFontManager *fonts = MVFontManager::defaultFontManager();
    // Starts with the first recent font, or with the default font when that group is missing or
    // empty.
    const auto recent = fonts->fontGroup(QStringLiteral("RecentFonts"));
    const QString font = recent && !recent->fontNames().isEmpty() ? recent->fontNames().first()
                                                                 : MVFontManager::defaultFont();
    m_popUpBtnFont->setSelectedFontName(font);
    m_popUpBtnTypeface->initWithFontName(font);
    m_previewView->setFontName(font);
    m_fontName = m_saveFontFileName = m_lastFontName = font;

    m_sliderSize->setMinimum(1);
    setSignaureSize(kDefaultSize);
    m_saveFontSize = kDefaultSize;

    m_saveColor = QColor::fromRgbF(0, 0, 0);
    {
        // Without the blocker colorChanged would run setSignaureTextColor in the middle of the
        // reset.
        const QSignalBlocker block(m_viewColor);
        m_viewColor->setColor(m_saveColor);
    }
    m_previewView->setTextColor(m_saveColor);
    setOpacity(100);

    m_textFieldSignature->clear();
    m_previewView->setText(QString());
    m_lastContextString.clear();
}

void MVContentViewController::clearContent()
{
    reset();
    m_textFieldSignature->setFocus();
    // Clearing the field by code emits no textEdited, so the delegate has to be told here that the
    // text is gone.
    if (m_delegate)
        m_delegate->setDoneBtnState(!m_textFieldSignature->text().isEmpty());
}

QString MVContentViewController::contentStringValue() const
{
    return m_textFieldSignature->text();
}

void MVContentViewController::controlTextDidChangeText()
{
    QString text = m_textFieldSignature->text();
    // Text past the limit is cut: of 250 pasted characters the first 199 stay.
    if (text.size() > kMaxTextLength) {
        text.truncate(kMaxTextLength);
        m_textFieldSignature->setText(text);
    }
    // Each edit of the text sets the size anew, replacing one chosen with the slider or the size
    // field.
    if (text.size() <= kFixedSizeTextLength) {
        m_saveFontSize = kDefaultSize;
        setSignaureSize(kDefaultSize);
    } else {
        QFont font(m_saveFontFileName);
        font.setPointSizeF(double(kDefaultSize));
        // The fit leaves 40 off the preview's width: 440 by 110 gives a box of 400 by 110.
        const QSizeF box(m_previewView->width() - 40, m_previewView->height());
        m_saveFontSize = MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
            text, font, box, 1, double(kDefaultSize));
        // The fraction is dropped, so a fitted 18.6 shows as 18 while m_saveFontSize keeps 18.6.
        setSignaureSize(qint64(m_saveFontSize));
    }
    m_previewView->setText(text);
    m_lastContextString = text;
    if (m_delegate)
        m_delegate->setDoneBtnState(!text.isEmpty());
}

void MVContentViewController::controlTextDidChangeSize()
{
    bool ok = false;
    // Text that is no number converts to 0 and so becomes 1, as does an emptied field; 500 becomes
    // 200.
    const qint64 value = std::clamp<qint64>(m_textFieldSize->text().toLongLong(&ok), 1, 200);
    m_textFieldSize->setText(QString::number(value));
    setPreviewSize(value);
    const QSignalBlocker block(m_sliderSize);
    // The slider stops at 100 while the field goes to 200. A typed 150 gives a preview size of 150
    // with the slider at 100, and the blocker keeps that 100 from coming back through
    // changeTextSize.
    m_sliderSize->setValue(int(value));
}

void MVContentViewController::setPreviewSize(qint64 size)
{
    m_size = size;
    m_previewView->setSize(size);
}

void MVContentViewController::setSignaureSize(qint64 size)
{
    // Sizes set this way end at 100, the slider's top, unlike those typed into the size field.
    size = size < 0 ? 1 : std::min<qint64>(size, 100);
    setPreviewSize(size);
    {
        const QSignalBlocker block(m_sliderSize);
        m_sliderSize->setValue(int(size));
    }
    m_textFieldSize->setText(QString::number(size));
}

void MVContentViewController::changeTextSize()
{
    setSignaureSize(m_sliderSize->value());
}

void MVContentViewController::setSignaureTextFont()
{
    const QString face = m_popUpBtnFont->selectedFontName();
    m_saveFontFileName = m_lastFontName = face;
    m_previewView->setFontName(face);
    // The typeface button is set up again for the new font, since its choices depend on it.
    m_popUpBtnTypeface->initWithFontName(face);
}

void MVContentViewController::setTextTypeface()
{
    // The face goes into the font button first because setSignaureTextFont reads it back from
    // there.
    m_popUpBtnFont->setSelectedFontName(m_popUpBtnTypeface->faceName());
    setSignaureTextFont();
}

void MVContentViewController::setSignaureTextColor()
{
    // The colour's alpha doubles as the opacity: an alpha of 0.5 moves the slider to 50 and the
    // label to 50%.
    m_saveColor = m_viewColor->color().toRgb();
    m_previewView->setTextColor(m_saveColor);
    m_saveOpacity = m_saveColor.alphaF();
    m_previewView->setOpacity(m_saveOpacity);
    m_opacity = qRound(m_saveOpacity * 100);
    // Otherwise opacityDidChanged would write the rounded percentage back into the colour well.
    const QSignalBlocker block(m_sliderOpacity);
    m_sliderOpacity->setValue(int(m_opacity));
    m_labelOpacity->setText(QStringLiteral("%1%").arg(m_opacity));
}

void MVContentViewController::opacityDidChanged()
{
    const int value = m_sliderOpacity->value();
    setOpacity(value);
    // The other direction of setSignaureTextColor: the slider's percentage becomes the alpha of
    // the well's colour. m_saveColor is left as it was.
    QColor c = m_viewColor->color();
    c.setAlphaF(float(value) / 100.0f);
    const QSignalBlocker block(m_viewColor);
    m_viewColor->setColor(c);
}

void MVContentViewController::setOpacity(qint64 opacity)
{
    m_opacity = std::clamp<qint64>(opacity, 0, 100);
    {
        const QSignalBlocker block(m_sliderOpacity);
        m_sliderOpacity->setValue(int(m_opacity));
    }
    m_labelOpacity->setText(QStringLiteral("%1%").arg(m_opacity));
    m_saveOpacity = double(m_opacity) / 100.0;
    m_previewView->setOpacity(m_saveOpacity);
}

QList<GXPDFAttributedString> MVContentViewController::gdiAttributeStrings() const
{
    GXPDFAttributedString line;
    line.setText(m_textFieldSignature->text());
    // The size the preview shows, which the size controls may have changed.
    QFont font(m_saveFontFileName);
    font.setPointSizeF(double(m_size));
    line.setFont(font);
    const QColor rgb = m_saveColor.toRgb();
    // The alpha comes from m_saveOpacity, not from m_saveColor, because moving the opacity slider
    // updates only the former.
    line.setColor(QColor::fromRgbF(rgb.redF(), rgb.greenF(), rgb.blueF(), float(m_saveOpacity)));
    return {line};
}

#include "moc_MVContentViewController.cpp"

/*
 * Holds the panel's widgets and offers the chosen font as plain values, so callers can show or
 * read a style without handling the controls. The widgets come into being in awakeFromNib, and the
 * rest of the class relies on that having run. After that, the click methods report changes and
 * the setters display them.
 */
#pragma once
// The tool box's Edit panel: the text format controls, an image segment
// and a clipboard segment, in three groups. Its changes go to the document
// view's format operations; the setters only show a style.

#include "DocumentView/ToolBox/MVItemController.h"

#include <QColor>

class MVColorWell;
class MVCustomSegment;
class MVFontButton;
class MVFontSizeButton;
class MVFontStyleButton;
class QButtonGroup;
class QImage;

class MVTextItemController : public MVItemController {
    Q_OBJECT
public:
    MVTextItemController();

    // These accessors return null until awakeFromNib has run. The pointers stay owned by the
    // widget tree, so callers must not delete them.
    QWidget *formatView() const { return m_formatView; }
    QWidget *objectsView() const { return m_objectsView; }
    QWidget *editToolView() const { return m_editToolView; }
    MVFontButton *fontButton() const { return m_fontButton; }
    MVFontStyleButton *fontStyleButton() const { return m_fontStyleButton; }
    MVFontSizeButton *fontSizeButton() const { return m_fontSizeButton; }
    MVColorWell *fontColorButton() const { return m_fontColorButton; }
    QButtonGroup *paragraphStyleMatrix() const { return m_paragraphStyleMatrix; }
    MVCustomSegment *imageSegment() const { return m_imageSegment; }
    MVCustomSegment *editSegment() const { return m_editSegment; }

    QString fontName() const;
    double fontSize() const;
    QColor fontColor() const;
    // Calls made before the widgets exist are ignored, not remembered, so a style set too early
    // has to be set again.
    void setFontName(const QString &name);
    void setFontSize(double size);
    void setFontColor(const QColor &color);

    void initItems();
    // Needs the segments built beforehand; it does not check for null.
    void initSegments();
    static void setSegmentButtonImageAlternateImageDisabledImageForSegment(MVCustomSegment *segment,
                                                                          const QImage &image,
                                                                          const QImage &alternate,
                                                                          const QImage &disabled, int index);
    int outlineViewHeightOfRowByItem(MVToolBoxItem *item) const override;

    // The widgets' signals call these, and other code may too, but only once the widgets exist:
    // the two font name handlers use their buttons unchecked.
    void clickFontButton();
    void clickFontStyleButton();
    void clickFontSizeButton();
    void clickFontColorButton();
    void clickEditSegment();
    void clickEditModeButton();
    void clickImageSegment() {}

protected:
    void awakeFromNib() override;

private:
    void buildViews();

    // Null here means not built yet, which is what the value getters and setters test for.
    QWidget *m_formatView = nullptr;
    QWidget *m_objectsView = nullptr;
    QWidget *m_editToolView = nullptr;
    MVFontButton *m_fontButton = nullptr;
    MVFontStyleButton *m_fontStyleButton = nullptr;
    MVFontSizeButton *m_fontSizeButton = nullptr;
    MVColorWell *m_fontColorButton = nullptr;
    QButtonGroup *m_paragraphStyleMatrix = nullptr;
    MVCustomSegment *m_imageSegment = nullptr;
    MVCustomSegment *m_editSegment = nullptr;
};

#pragma once
// The tool box's Comments panel: the properties of the annotations selected
// on the pages, or the stored style of the current tool's kind. Two outline
// rows, "Appearance" (eleven sections, only those the kinds use shown,
// stacked without gaps) and "General" (author, subject, date, three check
// boxes). A change goes at once to every shown annotation; in tool mode it
// only stays in the control, for the next annotation the tool makes.

#include "DocumentView/ToolBox/MVItemController.h"
#include "Controls/PullDowns/MVPullDownButtonDelegate.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class GXPDFPageAnnot;
class MVCheckBox;
class MVColorWell;
class MVDashStyleButton;
class MVFontButton;
class MVFontSizeButton;
class MVFontStyleButton;
class MVLineEndStyleButton;
class MVOpactiyButton;
class MVPullDownButton;
class MVThicknessButton;
class QLabel;
class QLineEdit;
namespace cocoa {
class Button;
}

class MVAnnotItemController : public MVItemController, public MVPullDownButtonDelegate {
    Q_OBJECT
public:
    MVAnnotItemController();
    ~MVAnnotItemController() override;

    using AnnotList = QList<std::shared_ptr<GXPDFPageAnnot>>;

    const AnnotList &annots() const { return m_annots; }
    // By page number ("%ld"), each page's in list order.
    const QMap<QString, AnnotList> &sortAnnots() const { return m_sortAnnots; }
    qint64 kind() const { return m_kind; }

    // An empty or null list shows every section greyed and keeps `kind`.
    void reloadWithAnnots(const AnnotList &annots);
    void reloadWithKind(qint64 kind);
    int outlineViewHeightOfRowByItem(MVToolBoxItem *item) const override;

    // Sections.
    void showOrHiddenBoxes(qint64 kind);
    void setHiddenBoxes(bool hidden);
    void rearrangeBoxes();
    void setControllersEnabled(bool enabled);
    // The sections from the top, as the layout stacks them.
    QList<QWidget *> boxesFromTop() const;

    // Values for new annotations; each reads or sets one control only.
    qint64 dashStyle() const;
    void setDashStyle(qint64 style);
    double thickness() const;
    void setThickness(double value);
    qint64 lineStartStyle() const;
    void setLineStartStyle(qint64 style);
    qint64 lineEndStyle() const;
    void setLineEndStyle(qint64 style);
    qint64 calloutEndStyle() const;
    void setCalloutEndStyle(qint64 style);
    QColor color() const;
    void setColor(const QColor &c);
    QColor fillColor() const;
    void setFillColor(const QColor &c);
    QColor borderColor() const;
    void setBorderColor(const QColor &c);
    QColor fontColor() const;
    void setFontColor(const QColor &c);
    double opactiy() const;
    void setOpactiy(double percent);
    QString fontName() const;
    void setFontName(const QString &name);
    double fontSize() const;
    void setFontSize(double size);
    QString author() const;
    void setAuthor(const QString &text);
    QString subject() const;
    void setSubject(const QString &text);
    QString overlayText() const;
    void setOverlayText(const QString &text);
    QString textFontName() const;
    void setTextFontName(const QString &name);
    QColor textFontColor() const;
    void setTextFontColor(const QColor &c);
    // 0 while auto-size is ticked.
    double textFontSize() const;
    void setTextFontSize(double size);
    bool textRepeat() const;
    void setTextRepeat(bool repeat);

    // Actions of the controls.
    void clickDashStyleButton(QObject *sender);
    void clickThicknessButton(QObject *sender);
    void clickLineStartStyleButton(QObject *sender);
    void clickLineEndStyleButton(QObject *sender);
    void clickCalloutEndStyleButton(QObject *sender);
    void clickColorButton(QObject *sender);
    void clickBorderColorButton(QObject *sender);
    void clickFillColorButton(QObject *sender);
    void clickOpactiyButton(QObject *sender);
    void clickFontButton(QObject *sender);
    void clickFontSizeButton(QObject *sender);
    void clickFontStyleButton(QObject *sender);
    void clickFontColorButton(QObject *sender);
    void clickLockedButton(QObject *sender);
    void clickKeepSelectedButton(QObject *sender);
    void clickMakeDefaultButton(QObject *sender);
    // Typing in the author, subject and overlay text fields.
    void controlTextDidChange(QObject *sender);
    // New modification dates, then appearances regenerated once per page.
    void updatePageAnnots();

    // Redaction overlay settings.
    void initPullDownButtonMenu();
    void selectRedactCustomMenuItem(qint64 tag);
    void selectRedactCodeSetMenuItem(qint64 tag);
    void selectRedactCodeEntriesMenuItem(qint64 tag);
    void addMenuItemTitleTag(MVPullDownButton *button, const QString &title, qint64 tag);
    void doNothing(QObject *) {}
    void pullDownButtonClickMenuItem(MVPullDownButton *button, QAction *item) override;
    void clickUseOverlayTextButton(QObject *sender);
    void clickRedactFontButton(QObject *sender);
    void clickRedactFontSizeButton(QObject *sender);
    void clickRedactFontStyleButton(QObject *sender);
    void clickRedactFontColorButton(QObject *sender);
    void clickAutoFitRedactRegionButton(QObject *sender);
    void clickRepeatOverlayTextButton(QObject *sender);
    static QStringList codeEntries(qint64 codeSet);

    // The system font's size, and the name of that font at 12 points.
    static double systemFontSize();
    static QString systemFontName();

    // ---- outlets ----
    QWidget *appearanceView = nullptr;
    QWidget *generalView = nullptr;

    QWidget *dashStyleBox = nullptr;
    QLabel *styleLabel = nullptr;
    MVDashStyleButton *dashStyleButton = nullptr;
    QWidget *thicknessBox = nullptr;
    QLabel *thicknessLabel = nullptr;
    MVThicknessButton *thicknessButton = nullptr;
    QWidget *calloutLineStyleBox = nullptr;
    QLabel *calloutEndLabel = nullptr;
    MVLineEndStyleButton *calloutEndStyleButton = nullptr;
    QWidget *lineStyleBox = nullptr;
    QLabel *startLabel = nullptr;
    QLabel *endLabel = nullptr;
    MVLineEndStyleButton *lineStartStyleButton = nullptr;
    MVLineEndStyleButton *lineEndStyleButton = nullptr;
    QWidget *borderColorBox = nullptr;
    QLabel *borderColorLabel = nullptr;
    MVColorWell *borderColorButton = nullptr;
    QWidget *colorBox = nullptr;
    QLabel *colorLabel = nullptr;
    MVColorWell *colorButton = nullptr;
    QWidget *fillColorBox = nullptr;
    QLabel *fillColorLabel = nullptr;
    MVColorWell *fillColorButton = nullptr;
    QWidget *opactiyBox = nullptr;
    QLabel *opactiyLabel = nullptr;
    MVOpactiyButton *opactiyButton = nullptr;
    QWidget *formatBox = nullptr;
    QLabel *formatLabel = nullptr;
    MVFontButton *fontButton = nullptr;
    MVFontSizeButton *fontSizeButton = nullptr;
    MVFontStyleButton *fontStyleButton = nullptr;
    MVColorWell *fontColorButton = nullptr;
    QWidget *redactFormatBox = nullptr;
    QLabel *redactFormatLabel = nullptr;
    MVFontButton *redactFontButton = nullptr;
    MVFontSizeButton *redactFontSizeButton = nullptr;
    MVFontStyleButton *redactFontStyleButton = nullptr;
    MVColorWell *redactFontColorButton = nullptr;
    QWidget *redactOverlayTextBox = nullptr;
    QLabel *redactCodeSetLabel = nullptr;
    QLabel *redactCodeEntries = nullptr;
    QLabel *autoFitTextField = nullptr;
    MVCheckBox *overlayTextButton = nullptr;
    MVPullDownButton *redactCustomTextButton = nullptr;
    MVPullDownButton *redactCodeSetButton = nullptr;
    MVPullDownButton *redactCodeEntriesButton = nullptr;
    QLineEdit *overlayTextField = nullptr;
    MVCheckBox *autoFitTextButton = nullptr;
    MVCheckBox *repeatTextButton = nullptr;

    QLabel *authorLabel = nullptr;
    QLabel *subjectLabel = nullptr;
    QLabel *modifiedLabel = nullptr;
    QLineEdit *authorTextField = nullptr;
    QLineEdit *subjectTextField = nullptr;
    QLineEdit *modifiedTextField = nullptr;
    MVCheckBox *keepSelectedButton = nullptr;
    MVCheckBox *makeDefaultButton = nullptr;
    MVCheckBox *lockedButton = nullptr;

protected:
    void awakeFromNib() override;

private:
    void buildAppearanceView();
    void buildGeneralView();
    void connectActions();
    void initLabels();
    // Values of the visible sections: from the style of `kind`, or from the
    // shown annotations.
    void fillFromDefaults();
    void fillFromSelection();
    void fillOverlayFromDefaults(const QVariantMap &style);
    void fillOverlayFromSelection();
    void applyOverlayRules();
    void reloadOutline();
    // The document the panel's annotations belong to.
    bool documentCanChange(bool *known) const;
    // One control's value to every shown annotation, then the update and the log.
    void applyToAnnots(const std::function<void(GXPDFPageAnnot &)> &set, const QVariant &logValue, bool log = true);
    void applyOverlayText(const QString &text);
    double displayScale() const;

    QPointer<QWidget> m_appearanceGuard;
    AnnotList m_annots;
    QMap<QString, AnnotList> m_sortAnnots;
    qint64 m_kind = 0;
};

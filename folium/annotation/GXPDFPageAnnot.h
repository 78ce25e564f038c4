#pragma once
// One annotation of a page as the application reads and edits it: a
// flattened view over the page element, its dictionary and its appearance
// block, in display space. Setters follow one rule (setValue): normalise, test
// for no change, register the inverse with the setter itself, write, notify
// the delegates with the setter's name. Setters never draw appearances.

#include "GXPDFAnnot.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "GXPDFPageAnnotDelegate.h"

#include "graphics/BezierPath.h"

#include <vellum/Annot.h>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class GXPDFAction;
class GXPDFAPDefaultStyleUtility;
class GXPDFFileSpecification;
class GXPDFFontManager;
class GXPDFForm;
class GXPDFReply;
class GXPDFReview;

// Page annotation kinds (nsVellum::AnnotKind).
enum GXPDFPageAnnotKind : quint32 {
    GXPDFPageAnnotKindNote = 1, GXPDFPageAnnotKindLink, GXPDFPageAnnotKindFreeText, GXPDFPageAnnotKindCallout,
    GXPDFPageAnnotKindTypewriter, GXPDFPageAnnotKindLine, GXPDFPageAnnotKindArrow, GXPDFPageAnnotKindSquare,
    GXPDFPageAnnotKindCircle, GXPDFPageAnnotKindPolygon, GXPDFPageAnnotKindPolyLine, GXPDFPageAnnotKindCloud,
    GXPDFPageAnnotKindHighlight, GXPDFPageAnnotKindUnderline, GXPDFPageAnnotKindSquiggly,
    GXPDFPageAnnotKindStrikeOut, GXPDFPageAnnotKindStamp, GXPDFPageAnnotKindCaret, GXPDFPageAnnotKindReplace,
    GXPDFPageAnnotKindInk, GXPDFPageAnnotKindAttachment, GXPDFPageAnnotKindWatermark, GXPDFPageAnnotKindRedaction,
};

class GXPDFPageAnnot : public GXPDFIdentity {
public:
    // Recording closed; no page.
    explicit GXPDFPageAnnot(nsVellum::IPDFPageAnnot *pdfObject);
    GXPDFPageAnnot(nsVellum::IPDFPageAnnot *pdfObject, std::shared_ptr<GXPDFPage> page);
    ~GXPDFPageAnnot() override;

    using GXPDFObject::pdfObject;
    // A new annotation of the kind at the end of the page's list (undoable).
    static std::shared_ptr<GXPDFPageAnnot> pdfObjectKind(const std::shared_ptr<GXPDFPage> &page, quint32 kind);
    // The wrapper class for an element: the replace mark gets its own.
    static std::shared_ptr<GXPDFPageAnnot> wrap(nsVellum::IPDFPageAnnot *pdfObject, std::shared_ptr<GXPDFPage> page);
    // The same, for an element whose kind the caller has just read.
    static std::shared_ptr<GXPDFPageAnnot> wrapKind(nsVellum::IPDFPageAnnot *pdfObject, quint32 kind,
                                                    std::shared_ptr<GXPDFPage> page);

    nsVellum::IPDFPageAnnot *pdfPageAnnot() const { return pdfObjectAs<nsVellum::IPDFPageAnnot>(); }

    // The values most read to show and draw an annotation, taken in one
    // engine call. rect is in storage space, as the appearance block has it.
    struct Properties {
        quint32 kind = 0;
        quint32 apKind = 0;
        quint32 flags = 0;
        QRectF rect;
        int rotate = 0;
        double opacity = 1;
        QColor color; // invalid when the kind has none
        QString contents;
    };
    // A fresh reading; nullopt when the engine has none.
    std::optional<Properties> properties() const;
    // While a scope lives, kind, rect, rotate, opacity, colour, contents and
    // the flags answer from one reading taken when the outermost scope
    // began; any setter of this annotation drops it. Only for readers that
    // change the annotation through nothing else meanwhile.
    class PropertyScope {
    public:
        explicit PropertyScope(GXPDFPageAnnot &annot);
        ~PropertyScope();
        PropertyScope(const PropertyScope &) = delete;
        PropertyScope &operator=(const PropertyScope &) = delete;

    private:
        GXPDFPageAnnot &m_annot;
    };

    quint32 kind() const;
    std::shared_ptr<GXPDFAnnot> annot();
    std::shared_ptr<GXPDFAnnot> popup();
    std::shared_ptr<GXPDFAP> annotAP();
    int pageNumber();
    quint32 commentKind();
    quint32 reviewState();
    std::shared_ptr<GXPDFAPDefaultStyleUtility> pdfAPUtility();
    QString fontDefaultStyle();

    // ---- text and identity ----
    QString contents();
    void setContents(const QString &contents);
    QString richContents();
    void setRichContents(const QString &text);
    // "yyyy-MM-dd HH:mm:ss ±hhmm"; the setter takes a PDF date string.
    QString modifyDate();
    void setModifyDate(const QString &pdfDate);
    QString createDate();
    void setCreateDate(const QString &pdfDate);
    QString subject();
    void setSubject(const QString &subject);
    QString author();
    void setAuthor(const QString &author);
    QString name();
    void setName(const QString &name);

    // ---- geometry (display space) ----
    QRectF rect();
    void setRect(const QRectF &rect);
    QRectF popAnnotRect();
    void setPopAnnotRect(const QRectF &rect);
    QRectF calloutTextRect();
    void setCalloutTextRect(const QRectF &rect);
    QPointF beginPoint();
    void setBeginPoint(const QPointF &point);
    QPointF endPoint();
    void setEndPoint(const QPointF &point);
    QList<QPointF> verticles();
    void setVerticles(const QList<QPointF> &points);
    QList<QList<QPointF>> quadPoints();
    void setQuadPoints(const QList<QList<QPointF>> &quads);
    QList<QPointF> calloutPoints();
    void setCalloutPoints(const QList<QPointF> &points);
    QList<QList<QPointF>> inkList();
    void setInkList(const QList<QList<QPointF>> &strokes);
    // Elements: QPointF, or QList<QPointF> for quadrilaterals and strokes.
    QVariantList annotPoints();
    void setAnnotPoints(const QVariantList &points);
    static QList<QPointF> getPointsFromRect(const QRectF &rect);

    // ---- style ----
    QColor color();
    void setColor(const QColor &color);
    QColor fillColor();
    void setFillColor(const QColor &color);
    QColor borderColor();
    void setBorderColor(const QColor &color);
    QColor fontColor();
    void setFontColor(const QColor &color);
    QString fontName();
    void setFontName(const QString &name);
    double fontSize();
    void setFontSize(double size);
    // fontName, fontSize and fontColor from one reading of the default style.
    struct TextStyle {
        QString fontName;
        double fontSize = 0;
        QColor fontColor;
    };
    TextStyle textStyle();
    quint32 alignment();
    void setAlignment(quint32 alignment);
    double opacity();
    void setOpacity(double opacity);
    int rotate();
    void setRotate(int rotate);
    double borderWidth();
    void setBorderWidth(double width);
    quint32 borderStyle();
    void setBorderStyle(quint32 style);
    std::optional<QList<float>> dashPattern();
    void setDashPattern(const std::optional<QList<float>> &pattern);
    long dashStyle();
    void setDashStyle(long style);
    double dashOffset() const { return 0; }
    void setDashOffset(double) {}
    quint32 borderEffect();
    void setBorderEffect(quint32 effect);
    qint32 intensity();
    void setIntensity(qint32 intensity);
    quint32 beginStyle();
    void setBeginStyle(quint32 style);
    quint32 endStyle();
    void setEndStyle(quint32 style);
    quint32 calloutEndStyle();
    void setCalloutEndStyle(quint32 style);
    quint32 highlightMode();
    void setHighlightMode(quint32 mode);

    // ---- flags ----
    bool isVisable();
    void setIsVisable(bool value);
    bool isHidden();
    void setIsHidden(bool value);
    bool isPrinted();
    void setIsPrinted(bool value);
    bool isZoomed();
    void setIsZoomed(bool value);
    bool isRotated();
    void setIsRotated(bool value);
    bool isViewed();
    void setIsViewed(bool value);
    bool isReadOnly();
    void setIsReadOnly(bool value);
    bool isLocked();
    void setIsLocked(bool value);
    bool isToggleNoView();
    void setIsToggleNoView(bool value);
    bool isLockedContents();
    void setIsLockedContents(bool value);
    bool isInitialOpenStatus();
    void setIsInitialOpenStatus(bool open);

    // ---- links, actions, attachment ----
    std::shared_ptr<GXPDFAction> linkAction();
    long linkType();
    void setLinkType(long) {}
    long linkPageNumber();
    void setLinkPageNumber(long number);
    QString linkURI();
    void setLinkURI(const QString &uri);
    QList<std::shared_ptr<GXPDFAction>> actionList();
    void setActionList(const QList<std::shared_ptr<GXPDFAction>> &actions);
    std::shared_ptr<GXPDFFileSpecification> fileAttachment();
    void setFileAttachment(const std::shared_ptr<GXPDFFileSpecification> &spec);

    // ---- replies, reviews, copies ----
    std::optional<QList<std::shared_ptr<GXPDFReply>>> replyList();
    void setReplyList(const std::optional<QList<std::shared_ptr<GXPDFReply>>> &replies);
    std::optional<QList<std::shared_ptr<GXPDFReview>>> reviewList();
    void setReviewList(const std::optional<QList<std::shared_ptr<GXPDFReview>>> &reviews);
    std::shared_ptr<GXPDFPageAnnot> clone(const std::shared_ptr<GXPDFPage> &page);

    // ---- redaction marks ----
    QList<QList<QPointF>> overlayQuadPoints();
    void setOverlayQuadPoints(const std::optional<QList<QList<QPointF>>> &quads);
    QColor normalFillColor();
    void setNormalFillColor(const QColor &color);
    QColor normalStrokeColor();
    void setNormalStrokeColor(const QColor &color);
    double normalOpacity();
    void setNormalOpacity(double opacity);
    QColor overlayColor();
    void setOverlayColor(const QColor &color);
    QString overlayText();
    void setOverlayText(const QString &text);
    bool textRepeat();
    void setTextRepeat(bool repeat);
    quint32 textAlign();
    void setTextAlign(quint32 align);
    QString textFontName();
    void setTextFontName(const QString &name);
    QColor textFontColor();
    void setTextFontColor(const QColor &color);
    double textFontSize();
    void setTextFontSize(double size);
    std::shared_ptr<GXPDFForm> overlayAppearance();
    void setOverlayAppearance(const std::shared_ptr<GXPDFForm> &form);
    std::shared_ptr<GXPDFForm> normalAppearance();

    // ---- drawing path and generation switches (model only) ----
    const std::shared_ptr<cocoa::BezierPath> &path() const { return m_path; }
    void setPath(const std::shared_ptr<cocoa::BezierPath> &path);
    void setBezierPathStartCapStyle(cocoa::BezierPath &path, quint32 style);
    void setBezierPathEndCapStyle(cocoa::BezierPath &path, quint32 style);
    const std::shared_ptr<QVariantMap> &stampInfo() const { return m_stampInfo; }
    void setStampInfo(const std::shared_ptr<QVariantMap> &info) { m_stampInfo = info; }
    bool canDrawAppearance() const { return m_canDrawAppearance; }
    void setCanDrawAppearance(bool can) { m_canDrawAppearance = can; }
    bool isOverlayAppearance() const { return m_isOverlayAppearance; }
    void setIsOverlayAppearance(bool overlay) { m_isOverlayAppearance = overlay; }

    void beforeExecuteUodoRedo() override {}
    void afterExecuteUndoRedo() override;

    QString annotKindDescription();
    QString description();

    // Kind sets of the style properties.
    static bool isBorderKind(quint32 kind);
    static bool isColorKind(quint32 kind);
    static bool isLineKind(quint32 kind);
    static bool isTextBoxKind(quint32 kind);

private:
    struct Rule {
        bool noOp = true;
        bool undo = true;
        bool notify = true;
    };
    // The setter rule, in one place: answers false without change when
    // unchanged (and the rule tests for it); registers the setter itself with
    // undoValue as the inverse; runs write; tells the delegates selector.
    template <class U, class Arg>
    bool setValueUndo(void (GXPDFPageAnnot::*setter)(Arg), const char *selector, bool unchanged, const U &undoValue,
                      Rule rule, const std::function<void()> &write)
    {
        if (rule.noOp && unchanged)
            return false;
        m_held.reset();
        if (rule.undo)
            registerUndoRedo(setter, undoValue);
        write();
        if (rule.notify)
            notify(selector);
        return true;
    }
    // The common case: the inverse is the current value.
    template <class V, class Arg>
    bool setValue(void (GXPDFPageAnnot::*setter)(Arg), const char *selector, const V &value, const V &current,
                  Rule rule, const std::function<void()> &write)
    {
        return setValueUndo(setter, selector, value == current, current, rule, write);
    }
    // Reads and writes of the appearance block; a block of a kind without
    // the value (the block's kind check) reads as fallback and takes nothing.
    template <class T, class F>
    T apRead(F read, T fallback = T())
    {
        auto ap = annotAP();
        if (!ap)
            return fallback;
        try {
            return read(*ap);
        } catch (const GXPDFInternalInconsistencyException &) {
            return fallback;
        }
    }
    template <class F>
    void apWrite(F write)
    {
        m_held.reset();
        auto ap = annotAP();
        if (!ap)
            return;
        try {
            write(*ap);
        } catch (const GXPDFInternalInconsistencyException &) {
        }
    }
    void notify(const char *selector);
    static bool knowsFont(const GXPDFFontManager &fonts, const QString &name);
    bool flag(quint32 bit);
    void setFlag(void (GXPDFPageAnnot::*setter)(bool), quint32 bit, bool setMeansYes, bool value);
    double displayScale() const;
    QRectF toDisplay(const QRectF &storage) const;
    QRectF toStorage(const QRectF &display) const;
    QList<QPointF> pointsToDisplay(const QList<QPointF> &points) const;
    QList<QPointF> pointsToStorage(const QList<QPointF> &points) const;
    QList<QList<QPointF>> quadsFromStorage(const QList<QPointF> &points) const;
    QList<QPointF> quadsToStorage(const QList<QList<QPointF>> &quads) const;
    std::shared_ptr<GXPDFBorderStyleDesc> styleDesc(std::shared_ptr<GXPDFBorderDesc> *holder);
    void storeStyleDesc(const std::shared_ptr<GXPDFBorderDesc> &holder,
                        const std::shared_ptr<GXPDFBorderStyleDesc> &desc);
    // Loads the default style, runs change and stores it back.
    // The document's default-style utility loaded with this annotation's style.
    std::shared_ptr<GXPDFAPDefaultStyleUtility> loadedAPUtility();
    // The system family for the font the loaded utility names.
    QString fontNameOf(const QString &styleFont);
    void changeDefaultStyle(const std::function<void(GXPDFAPDefaultStyleUtility &)> &change);

    std::shared_ptr<GXPDFAnnot> m_annot;
    std::shared_ptr<GXPDFAnnot> m_popup;
    // The reading of the open property scopes.
    std::optional<Properties> m_held;
    int m_scopes = 0;
    std::shared_ptr<GXPDFAPDefaultStyleUtility> m_pdfAPUtility;
    std::shared_ptr<cocoa::BezierPath> m_path;
    std::shared_ptr<QVariantMap> m_stampInfo;
    bool m_canDrawAppearance = true;
    bool m_isOverlayAppearance = false;
};

// The replace mark: a caret and a strike-out.
class GXPDFPageAnnotReplace : public GXPDFPageAnnot {
public:
    using GXPDFPageAnnot::GXPDFPageAnnot;
    nsVellum::IPDFPageAnnotReplace *pdfPageAnnotReplace() const { return pdfPageAnnot(); }
    // New wrappers on every call; null when the engine has none.
    std::shared_ptr<GXPDFAnnot> caret();
    std::shared_ptr<GXPDFAnnot> strikeOut();
};

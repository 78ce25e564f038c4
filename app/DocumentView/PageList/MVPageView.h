#pragma once
// One page on screen: draws the last image rendered for it (white until
// one arrives) and the overlays of the current tool mode, and passes its
// events to its delegate, the page list view.

#include "MVPageRenderRequester.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "annotation/GXPDFPageAnnotsDelegate.h"
#include "form/GXPDFPageFieldDelegate.h"
#include "form/GXPDFPageFieldsDelegate.h"
#include "Forms/MVFieldViewDelegate.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class GXPDFObject;
class GXPDFPage;
class GXPDFPageAnnot;
class GXPDFPageAnnots;
class GXPDFPageFields;
class GXPDFAction;
class MVAnnotBaseView;
class MVFieldBaseView;
class MVPageRenderQueue;
class MVPageViewDelegate;
class MVParagraphsManager;
class MVTextInputStore;
class QPainter;
class QTimer;

class MVPageView : public QWidget,
                   public GXPDFPageAnnotsDelegate,
                   public GXPDFPageFieldsDelegate,
                   public GXPDFPageFieldDelegate,
                   public MVFieldViewDelegate,
                   public MVPageRenderRequester {
    Q_OBJECT
public:
    explicit MVPageView(const QRectF &frame, QWidget *parent = nullptr);
    ~MVPageView() override;
    // Page views alive now: what closing every window leaves behind.
    static long liveCount();

    std::shared_ptr<GXPDFPage> pdfPage() const { return m_pdfPage; }
    void setPdfPage(const std::shared_ptr<GXPDFPage> &page);
    // The content-editing state of the page: made with the view, bound to
    // each page it gets, dropped when its document closes.
    std::shared_ptr<MVParagraphsManager> paragraphManager() const { return m_paragraphManager; }
    void setParagraphManager(const std::shared_ptr<MVParagraphsManager> &manager);
    MVPageViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVPageViewDelegate *delegate) { m_delegate = delegate; }
    // Where renders are queued; without one the view never renders.
    void setRenderQueue(MVPageRenderQueue *queue);
    MVPageRenderQueue *renderQueue() const;

    const QImage &pageImage() const { return m_pageImage; }
    // A null image drops the image (and stops a queued render), no redisplay.
    void setPageImage(const QImage &image);
    QRectF pageImageRect() const { return m_pageImageRect; }
    void setPageImageRect(const QRectF &rect) { m_pageImageRect = rect; }
    // The queue's answer to a render of this view.
    void receivePageImage(const QImage &image, const QRectF &rect, const QSizeF &frameSize) override;

    void updateImageToDisplay();
    void updateImageToDisplayWithStepping();
    // The part of the view in the list's viewport, in the view's coordinates.
    QRectF visibleRect() const;
    // The scroll area's viewport the page list sits in, if any.
    const QWidget *scrollViewport() const;
    // Pages under twice the viewport render whole; larger ones only their visible part.
    bool rendersWhole(const QRectF &shown) const;
    // Pixels per point of the images: the device pixel ratio of the screen
    // the window is on (1 on a plain screen, 2 on a double-density one).
    double renderScale() const;
    // The image size for a part of the view at that ratio.
    QSize renderPixelSize(const QRectF &rect) const;

    int calcClickCount(QMouseEvent *event);
    // The count of the last left press; Qt's releases carry none, so the
    // release of a press is read against this.
    int clickCount() const { return m_clickCount; }
    void makeFirstResponder();

    // Press-to-release tracking, one at a time. A tool takes it during the
    // press; until the left release it alone gets the left drags and that
    // release: neither the delegate chain nor the hand drag sees them. At
    // the release the tool's step runs with the press's click count, then
    // the caller's completion, and the tracker is dropped.
    using TrackerDrag = std::function<void(QMouseEvent *)>;
    using TrackerRelease = std::function<void(QMouseEvent *, int clickCount)>;
    // False, changing nothing, while another tool holds it.
    bool beginTracking(TrackerDrag dragged, TrackerRelease released);
    bool isTracking() const { return m_tracker != nullptr; }
    // Runs at the tracked release, or at once when nothing is tracked.
    void afterTracking(std::function<void()> completion);

    // The caret of text editing.
    void initCaretView();
    void updateCaretPos(const QRectF &rect);
    void startMouseAnnimation();
    void stopMouseAnnimation();
    bool isCursorAnimation() const { return m_isCursorAnimation; }
    QWidget *caretView() const { return m_caretView; }
    static QRectF extendRectOffset(const QRectF &rect, double offset)
    {
        return rect.adjusted(-offset, -offset, offset, offset);
    }

    // Layers the annotation, form and text-editing tools fill in.
    virtual void loadPageAnnots();
    virtual void loadPageFields();
    virtual void removeAllAnnotViews();
    virtual void removeAllFieldViews();
    virtual void resetAnnotViews();
    virtual void resetFieldViews();
    virtual void cancelEditing();
    qint64 markedLength() const { return m_markedLength; }
    QString markedText() const;

    // ---- typed text (EditMode/MVPageView+TextInputClient.cpp) ----
    // Store ranges; a location of kNotFound marks no range.
    struct TextRange {
        qint64 location = 0;
        qint64 length = 0;
        bool operator==(const TextRange &) const = default;
    };
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();
    void initTextInputData();
    void insertTextReplacementRange(const QString &text, TextRange range);
    void setMarkedTextSelectedRangeReplacementRange(const QString &text, TextRange selected, TextRange range);
    void unmarkText();
    bool hasMarkedText() const;
    TextRange markedRange() const;
    TextRange selectedRange() const;
    QString storeText() const;
    // What is held, committed but not yet in the paragraph.
    QString heldText() const;
    bool markedInsert() const;
    void executeInsertTextToParagraphOperation();
    void resetMarkedInsert();
    void deleteCharactersInRange(TextRange range);
    void resetTextInputData();
    void releaseTextInputData();
    // Held text goes into the paragraph now, as an undo step of its own,
    // before anything else changes the caret: every page view's.
    void flushHeldText();
    static void flushAllHeldText();

    // ---- annotation layer (MVPageView+Annot.cpp) ----
    bool hasLoadedAnnot() const { return m_hasLoadedAnnot; }
    const QList<MVAnnotBaseView *> &annotViews() const { return m_annotViews; }
    const QList<MVAnnotBaseView *> &selectedAnnotViews() const { return m_selectedAnnotViews; }
    QList<std::shared_ptr<GXPDFPageAnnot>> selectedAnnots() const;
    void addSelectedAnnotView(MVAnnotBaseView *view);
    void removeSelectedAnnotView(MVAnnotBaseView *view);
    void removeAllSelectedAnnotViews();
    void selectAnnotViewAtPoint(const QPointF &point);
    void selectAnnotViewAtRect(const QRectF &rect);
    MVAnnotBaseView *annotViewAtPoint(const QPointF &point) const;
    QList<MVAnnotBaseView *> annotViewAtRect(const QRectF &rect) const;
    MVAnnotBaseView *annotView(const std::shared_ptr<GXPDFPageAnnot> &annot) const;
    bool annotBaseViewHasExisted(const std::shared_ptr<GXPDFPageAnnot> &annot) const;
    void addAnnotSubview(MVAnnotBaseView *view);
    void removeAnnotSubview(MVAnnotBaseView *view);
    MVAnnotBaseView *newAnnotBaseView(quint32 kind);
    static void setPageAnnotDefaultData(const std::shared_ptr<GXPDFPageAnnot> &annot);
    // The author of new annotations; stores the login name when unset.
    static QString annotationsAuthor();
    // A view's hit areas changed: the flat index of the hit tests is rebuilt on next use.
    void annotHitAreasChanged() { m_annotHitIndexValid = false; }
    // Position of a view among the page view's children; -1 when not one.
    qsizetype subviewIndex(const QWidget *view) const;
    // The painter of the paint in progress, for the did-draw handlers.
    QPainter *currentPainter() const { return m_currentPainter; }

    // ---- field layer (Forms/MVPageView+Field.cpp) ----
    bool hasLoadedForm() const { return m_hasLoadedForm; }
    const QList<MVFieldBaseView *> &fieldViews() const { return m_fieldViews; }
    const QList<MVFieldBaseView *> &selectedFieldViews() const { return m_selectedFieldViews; }
    // The selected views' fields in selection order; none when nothing is selected.
    std::optional<GXPDFPageFieldList> selectedField() const;
    MVFieldBaseView *fieldView(const std::shared_ptr<GXPDFPageField> &field) const;
    bool fieldViewHasExisted(const std::shared_ptr<GXPDFPageField> &field) const;
    // The topmost field view containing the point, else null; a press there is the field's.
    MVFieldBaseView *fieldViewAtPoint(const QPointF &point) const;
    QList<MVFieldBaseView *> fieldViewAtRect(const QRectF &rect) const;
    MVFieldBaseView *newFieldBaseView(const std::shared_ptr<GXPDFPageField> &field);
    void addFieldSubview(MVFieldBaseView *view);
    void removeFieldSubview(MVFieldBaseView *view);
    void setFieldMode(qint64 mode);
    void addSelectedFieldView(MVFieldBaseView *view);
    void removeSelectedFieldView(MVFieldBaseView *view);
    void removeAllSelectedFieldViews();
    void selectFieldViewAtPoint(const QPointF &point);
    void selectFieldViewAtRect(const QRectF &rect);
    void postFieldSelectedChangeNotification();
    bool isNeedHighLightViewFromDocumentViewController() const;
    // The widgets whose field views draw them, sorted: the page image leaves them out.
    QList<quint64> fieldWidgetsDrawnByViews() const;

    // GXPDFPageFieldsDelegate.
    void pdfPageFieldsAddFields(GXPDFPageFields *list, GXPDFPageFieldList fields) override;
    void pdfPageFieldsInsertFieldsPos(GXPDFPageFields *list, GXPDFPageFieldList fields,
                                      std::shared_ptr<GXPDFPageField> pos) override;
    void pdfPageFieldsRemoveFields(GXPDFPageFields *list, GXPDFPageFieldList fields) override;
    void pdfPageFieldsModifyFields(GXPDFPageFields *list, GXPDFPageFieldList fields) override;

    // MVFieldViewDelegate, edit mode.
    void formViewMouseDownOnEditMode(const QVariantMap &info) override;
    void formViewMouseUpOnEditMode(const QVariantMap &info) override;
    void formViewMouseDraggedOnEditMode(const QVariantMap &info) override;
    void formViewRightMouseDownOnEditMode(const QVariantMap &info) override;
    void formViewDoubleClickOnEditMode(const QVariantMap &info) override;

    // MVFieldViewDelegate, fill mode (Forms/MVPageView+FieldFill.cpp).
    void formViewMouseDownOnPreviewMode(const QVariantMap &info) override;
    void formViewRightMouseDownOnPreviewMode(const QVariantMap &info) override;
    void formViewMouseUpOnPreviewMode(const QVariantMap &info) override;
    void formViewMouseEnterOnPreviewMode(const QVariantMap &info) override;
    void formViewMouseExitOnPreviewMode(const QVariantMap &info) override;
    void formViewOnFocusOnPreviewMode(const QVariantMap &info) override;
    void formViewOnBlurOnPreviewMode(const QVariantMap &info) override;
    void formViewCommonKeyDownOnPreviewMode(const QVariantMap &info) override;
    void comboBoxSelectedItemClickedOnPreviewMode(const QVariantMap &info) override;
    void listBoxSelectedItemClickedOnPreviewMode(const QVariantMap &info) override;
    // GXPDFPageFieldDelegate: a calculation set in the properties shows its result.
    void pdfPageFieldSetCalculateJavaScript(GXPDFPageField *field, QString script) override;

    // Filling: the page's document allows it now, and as it was opened.
    bool canFillForm() const;
    bool canFillFormAsOpened() const;
    // A calculation's result as text: six decimals at most, "%E" when 16 digits or more.
    static QString calculateResultText(double result);
    void processActionList(const std::optional<QList<std::shared_ptr<GXPDFAction>>> &actions);
    bool processValidate(const std::shared_ptr<GXPDFPageField> &field);
    bool stringValueIsValidateFormat(const std::shared_ptr<GXPDFPageField> &field, const QString &value);
    bool stringValueIsValidateJS(const std::shared_ptr<GXPDFPageField> &field, const QString &value);
    // The widgets recalculated, in document order, dependants after them.
    GXPDFPageFieldList processCalclate(const std::shared_ptr<GXPDFPageField> &field);
    void setCalculateResult(const std::shared_ptr<GXPDFPageField> &field, const QStringList &names);
    QStringList evaluateFieldsWithPageField(const std::shared_ptr<GXPDFPageField> &field) const;
    GXPDFPageFieldList allFieldsWithDocument() const;
    GXPDFPageFieldList allFieldsByName(const QString &name) const;
    bool pageFieldIfNeedUpdate(MVFieldBaseView *view) const;
    // Enables the field views and their editors from the fill permission.
    void updateFieldViewsEnabled(bool canFill);

    // GXPDFPageAnnotsDelegate.
    void pdfPageAnnotsNewAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots) override;
    void pdfPageAnnotsAddAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots) override;
    void pdfPageAnnotsInsertAnnotsPos(GXPDFPageAnnots *list, GXPDFPageAnnotList annots,
                                      std::shared_ptr<GXPDFPageAnnot> pos) override;
    void pdfPageAnnotsRemoveAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots) override;

    // Edit commands, passed to the delegate with this view.
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void delete_();
    void selectAll();
    void deselectAll();
    bool validateMenuItem(QAction *item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Overlays of text editing (EditMode/MVPageView+Edit.cpp) and find.
    virtual void drawEditingParagraphShadow(QPainter &p);
    virtual void drawElementShadow(QPainter &p, const std::shared_ptr<GXPDFObject> &object);
    virtual void drawParagraphShadows(QPainter &p);
    virtual void drawInputMarkedText(QPainter &p);
    // The find bar's veil, its hits undimmed and the focused one marked.
    virtual void drawTextFind(QPainter &p);

private:
    // Where the page image lands in the view: scaled into the frame while a
    // render at the new size is on its way.
    QRectF imageTarget() const;
    void drawPageImage(QPainter &p) const;
    QSizeF exactShowSize() const;
    void renderPage(const QRectF &rect);
    void finishTracking(QMouseEvent *release);
    // Annotation views hear the pointer through the page view's moves.
    void trackAnnotViews(const QPointF &point, Qt::KeyboardModifiers modifiers);
    void annotSelectDidChange();
    // Deletes a view that neither list holds any more.
    void releaseAnnotView(MVAnnotBaseView *view);
    void leaveAnnotsList();
    // A new view's delegate, highlight switch and mode.
    void setUpFieldView(MVFieldBaseView *view, bool highlight);
    // Deletes a view that neither field list holds any more.
    void releaseFieldView(MVFieldBaseView *view);
    void leaveFieldsList();
    void fieldSelectDidChange();
    // Renders the page again when the widgets views draw changed since the last render.
    void refreshImageForFieldViews();
    void mouseAnimation();
    void setImageBytes(qint64 bytes);

    struct Tracker {
        TrackerDrag dragged;
        TrackerRelease released;
        QList<std::function<void()>> completions;
    };
    std::unique_ptr<Tracker> m_tracker;
    std::shared_ptr<GXPDFPage> m_pdfPage;
    std::shared_ptr<MVParagraphsManager> m_paragraphManager;
    MVPageViewDelegate *m_delegate = nullptr;
    QPointer<MVPageRenderQueue> m_queue;
    QImage m_pageImage;
    QRectF m_pageImageRect;
    QSizeF m_imageFrameSize;
    qint64 m_imageBytes = 0;
    QWidget *m_caretView = nullptr;
    QTimer *m_timer = nullptr;
    bool m_isCursorAnimation = false;
    quint64 m_timerCount = 0;
    quint64 m_mouseDownCount = 0;
    double m_mouseDownTime = -1;
    bool m_leftButtonDown = false;
    int m_clickCount = 1;
    qint64 m_markedLength = 0;
    MVTextInputStore *m_textInput = nullptr;
    QList<MVFieldBaseView *> m_fieldViews;
    QList<MVFieldBaseView *> m_selectedFieldViews;
    bool m_hasLoadedForm = false;
    std::weak_ptr<GXPDFPageFields> m_fieldsList;
    QList<quint64> m_renderedSkippedWidgets;
    QList<MVAnnotBaseView *> m_annotViews;
    QList<MVAnnotBaseView *> m_selectedAnnotViews;
    bool m_hasLoadedAnnot = false;
    std::weak_ptr<GXPDFPageAnnots> m_annotsList;
    QPainter *m_currentPainter = nullptr;
    // Every point hit area of annotViews in list order, flat for speed.
    mutable std::vector<std::pair<QRectF, MVAnnotBaseView *>> m_annotHitIndex;
    mutable bool m_annotHitIndexValid = false;
};

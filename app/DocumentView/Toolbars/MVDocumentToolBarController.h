#pragma once
// The document toolbar of a document window: fifteen items (view panes,
// zoom, scale, page up and down, page number, the mode buttons, redaction,
// text markup, OCR and conversion). Clicks become changes of the status bus
// or commands of the focused document view controller of the current
// window; as a status observer it makes every control show the current
// state. It holds no document.

#include "PageTools/MVRedactButtonDelegate.h"
#include "Shell/MVStatusCenterDelegate.h"
#include "controllers/ViewController.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MVCustomButton;
class MVCustomSegment;
class MVCustomTextField;
class MVDocument;
class MVDocumentViewController;
class MVMarkupButton;
class MVOCRToolbarButton;
class MVRedactButton;
class MVScaleButton;
class QLabel;
class QToolBar;
class ValidatedViewToolbarItem;

namespace cocoa {
class Button;
class SegmentedControl;
}

class MVDocumentToolBarController : public cocoa::ViewController,
                                    public MVStatusCenterDelegate,
                                    public MVRedactButtonDelegate {
    Q_OBJECT
public:
    MVDocumentToolBarController();
    ~MVDocumentToolBarController() override;

    // Toolbar delegate.
    static QStringList toolbarDefaultItemIdentifiers();
    static QStringList toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }
    static QString flexibleSpaceItemIdentifier() { return QStringLiteral("NSToolbarFlexibleSpaceItem"); }
    // The item of a known identifier; null for any other (the flexible
    // space included, which the toolbar makes itself).
    ValidatedViewToolbarItem *toolbarItemForItemIdentifier(const QString &identifier);
    ValidatedViewToolbarItem *toolbarItemLableView(ValidatedViewToolbarItem *item, const QString &label,
                                                   QWidget *control);
    QToolBar *toolbar();

    // Control actions.
    void clickToolBarView(cocoa::SegmentedControl *sender);
    void clickToolBarZoom(cocoa::SegmentedControl *sender);
    void clickToolBarScale();
    void clickToolBarUpDown(cocoa::SegmentedControl *sender);
    void clickToolBarPageNumber();
    void clickToolBarHand(cocoa::Button *sender);
    void clickToolBarMarkup(cocoa::Button *sender);
    void clickToolBarEdit(cocoa::Button *sender);
    void clickToolBarForm(cocoa::Button *sender);
    void clickToolBarRedact(MVRedactButton *sender);
    void clickToolBarHighlight(MVMarkupButton *sender);
    void clickToolBarOCR();
    void clickToolBarOCRTask();
    void clickToolBarConvert();
    // 27 zooms out, 24 in; any other code only times the step.
    void keyToolBarZoom(quint16 keyCode);

    void setCanShowOCRTask(bool canShow);
    void setControllersEnable(bool enable);
    bool prepareOCRModle();
    std::shared_ptr<MVDocument> focusDocument() const;
    MVDocumentViewController *focusDocViewController() const;

    // MVRedactButtonDelegate
    bool applyEnabled(MVRedactButton *) override;
    // MVStatusCenterDelegate
    QString indentifierOfStatus(MVStatusCenter *) override;
    void statusDidChanged(MVStatusCenter *center) override;

    void setSegmentButtonImageAlternateImageDisabledImageForSegment(MVCustomSegment *button, const QImage &image,
                                                                    const QImage &alternateImage,
                                                                    const QImage &disabledImage, int segment);
    void setButtonImageAlternateImageDisabledImage(MVCustomButton *button, const QImage &image,
                                                   const QImage &alternateImage, const QImage &disabledImage);

    std::optional<QDateTime> zoomDate() const { return m_zoomDate; }
    void setZoomDate(std::optional<QDateTime> date) { m_zoomDate = date; }
    double zoomIncrement() const { return m_zoomIncrement; }
    void setZoomIncrement(double increment) { m_zoomIncrement = increment; }
    // The clock of the zoom steps; tests set their own.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    MVCustomSegment *viewButton() const { return m_viewButton; }
    MVCustomSegment *zoomButton() const { return m_zoomButton; }
    MVScaleButton *scaleButton() const { return m_scaleButton; }
    MVCustomSegment *updownButton() const { return m_updownButton; }
    MVCustomTextField *pageNumberField() const { return m_pageNumberField; }
    MVCustomButton *handButton() const { return m_handButton; }
    QLabel *separateButton() const { return m_separateButton; }
    MVCustomButton *markupButton() const { return m_markupButton; }
    MVCustomButton *editButton() const { return m_editButton; }
    MVCustomButton *formButton() const { return m_formButton; }
    MVRedactButton *redactButton() const { return m_redactButton; }
    MVMarkupButton *highlightButton() const { return m_highlightButton; }
    MVOCRToolbarButton *ocrTaskV2Button() const { return m_ocrTaskV2Button; }
    MVCustomButton *convertButton() const { return m_convertButton; }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    void viewDidLoad() override { awakeFromNib(); }

private:
    void awakeFromNib();
    void setModeStatus(qint64 mainMode);
    // The tasks of the OCR task list (none before it exists).
    static qint64 ocrTaskCount();
    // The highlight tool needs the annotation handler family on the view.
    bool hasAnnotationFamily() const;

    MVCustomSegment *m_viewButton = nullptr;
    MVCustomSegment *m_zoomButton = nullptr;
    MVScaleButton *m_scaleButton = nullptr;
    MVCustomSegment *m_updownButton = nullptr;
    MVCustomTextField *m_pageNumberField = nullptr;
    MVCustomButton *m_handButton = nullptr;
    QLabel *m_separateButton = nullptr;
    MVCustomButton *m_markupButton = nullptr;
    MVCustomButton *m_editButton = nullptr;
    MVCustomButton *m_formButton = nullptr;
    MVRedactButton *m_redactButton = nullptr;
    MVMarkupButton *m_highlightButton = nullptr;
    MVOCRToolbarButton *m_ocrTaskV2Button = nullptr;
    MVCustomButton *m_convertButton = nullptr;
    QHash<QString, ValidatedViewToolbarItem *> m_items;
    QToolBar *m_toolbar = nullptr;

    std::optional<QDateTime> m_zoomDate;
    double m_zoomIncrement = 0;
    std::function<QDateTime()> m_clock;
};

/*
 * Keeps one crop as four whole-number margins in preview units and offers it for editing in a
 * choice of units. The controller connects the preview, four field and stepper pairs and the page
 * rows, while MVCropStepper only holds a clamped value and reports the user's steps. A show method
 * fills this state and returns after the sheet has closed, so the accessors describe the current
 * or the last run. Widget accessors give null until buildContent has run.
 */
#pragma once
// The sheet that crops pages: the current page over its whole media box,
// a rectangle to keep drawn over it or four margins typed in inches,
// points, centimetres or millimetres, and the pages it applies to. One
// instance serves the process; Crop hands the margins in points (left,
// bottom, right, top) and the 1-based page numbers to the delegate.

#include "MVPageSheetWindowController.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class MVDocument;
class GXPDFPage;
class MVCropPageView;
class MVCustomPageRangeViewController;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Up and down arrows over a value in a range.
class MVCropStepper : public QWidget {
    Q_OBJECT
public:
    explicit MVCropStepper(QWidget *parent = nullptr);
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    double increment() const { return m_increment; }
    double value() const { return m_value; }
    void setRange(double min, double max);
    // Affects later steps only; the current value isn't rounded to a multiple of it.
    void setIncrement(double increment) { m_increment = increment; }
    void setValue(double value);
    // The user's step: the value moves and the action is told.
    void stepBy(int steps);
    // Holds a single action, so a second call replaces the first. Only stepBy runs it, and an
    // empty one is skipped.
    void setAction(std::function<void()> action) { m_action = std::move(action); }

private:
    // With both limits at 0 the value can't leave 0 until setRange has been called.
    double m_min = 0, m_max = 0, m_increment = 1, m_value = 0;
    std::function<void()> m_action;
};

// Translates between three measures: points for the page and the delegate, preview units for the
// margins, and the chosen unit for what the user reads and types.
class MVCropPagesController : public MVPageSheetWindowController {
    Q_OBJECT
public:
    // Used as the button ids of the page rows, so checkedId() can be compared with them directly.
    enum Row { RowCurrentPage = 0, RowAllPages = 1, RowEvenPages = 2, RowOddPages = 3, RowCustomPages = 4 };
    // Equal to the positions in the unit combo box; a new unit needs an entry there and in
    // pointsPerUnit.
    enum Unit { UnitInches = 0, UnitPoints = 1, UnitCentimeters = 2, UnitMillimeters = 3 };
    // Index the field and stepper arrays as well as the label and key tables, which must keep this
    // order.
    enum Edge { EdgeTop = 0, EdgeBottom = 1, EdgeLeft = 2, EdgeRight = 3 };
    static double pointsPerUnit(int unit);

    MVCropPagesController();
    ~MVCropPagesController() override;

    // Takes effect at the next showing, when the list is used to preset the page rows. The shared
    // pointers keep the pages alive until the list is replaced.
    void setSelectedPages(const QList<std::shared_ptr<GXPDFPage>> &pages) { m_selectedPages = pages; }
    // Shows the sheet for the document's current page; returns once it is over.
    void showCropPagesWindow(MVDocument *document);
    // Takes a prepared image with its scale in preview units per point, and the rectangle in
    // points counted from the top-left corner.
    void showCropPagesWindowScaleRectangleCurrentPageNumTotalPageNumWindow(const QImage &image, double scale,
                                                                           const QRectF &rectangle,
                                                                           long currentPageNum, long totalPageNum,
                                                                           QWidget *window);

    void unitComboBox(QObject *sender = nullptr);
    void stepperChanged(Edge edge);
    void clickPageRangeRadio(QObject *sender = nullptr);
    void crop(QObject *sender = nullptr);
    void cancelWnd(QObject *sender = nullptr);
    void previewPrevPage(QObject *sender = nullptr);
    void previewNextPage(QObject *sender = nullptr);
    void previewPageAtIndex(long) {}
    void setCroppedPageSize();
    // The result of the last setCroppedPageSize call; false before the first.
    bool isValidInput() const { return m_valid; }

    // Margins and kept size in preview units.
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }
    int left() const { return m_left; }
    int right() const { return m_right; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Points per preview unit, the inverse of scale().
    double widthMultiple() const { return m_widthMultiple; }
    double scale() const { return m_scale; }
    int boundwidth() const { return m_boundwidth; }
    int boundHeight() const { return m_boundHeight; }
    const QList<long> &cropPageNumArray() const { return m_cropPageNumArray; }

    MVCropPageView *cropView() const { return m_cropView; }
    QWidget *showPageView() const { return m_showPageView; }
    QComboBox *selectUnitComboBox() const { return m_selectUnitComboBox; }
    QLineEdit *marginField(Edge edge) const { return m_fields[edge]; }
    MVCropStepper *marginStepper(Edge edge) const { return m_steppers[edge]; }
    QLabel *cropSizeLabel() const { return m_cropSizeLabel; }
    QLabel *cropSizeUnitLabel() const { return m_cropSizeUnitLabel; }
    QPushButton *cropButton() const { return okButton(); }
    QButtonGroup *pageRangeTypeRadio() const { return m_pageRangeTypeRadio; }
    MVCustomPageRangeViewController *custompageRangeViewController() const { return m_editor.get(); }
    QLineEdit *pageIndexer() const { return m_pageIndexer; }
    QLabel *totalPagesLabel() const { return m_totalPagesLabel; }

    // The base class's buttons lead to the same two methods that can be called directly; closing
    // the sheet counts as cancelling.
    void clickOKButton(QObject *sender = nullptr) override { crop(sender); }
    void clickCancelButton(QObject *sender = nullptr) override { cancelWnd(sender); }
    void clickCloseBtn(QObject *sender = nullptr) override { cancelWnd(sender); }

protected:
    void buildContent(QWidget *body, class QVBoxLayout *layout) override;
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int &margin(Edge edge);
    double edgeMaximum(Edge edge) const;
    QString unitText(double value) const;
    void rewriteFieldsInUnit();
    void postMargin(Edge edge);
    void fieldTextDidChange(Edge edge);
    // Both rectangles are in the view's units, and the first may have a negative width or height.
    void rectangleDidChange(const QRectF &rectangle, const QRectF &viewArea);
    void cropPageDelegateReturnCodeContextInfo(int returnCode);
    QList<long> rowPageNumbers() const;

    QList<std::shared_ptr<GXPDFPage>> m_selectedPages;
    // Written only by a successful crop(), so after a cancel it still holds the pages of an
    // earlier run.
    QList<long> m_cropPageNumArray;
    // The type is only declared here, so the destructor has to be defined in the source file,
    // where it is complete.
    std::unique_ptr<MVCustomPageRangeViewController> m_editor;
    int m_top = 0, m_bottom = 0, m_left = 0, m_right = 0, m_width = 0, m_height = 0;
    // The size of the view once it has been fitted to the image, against which the right and
    // bottom margins are measured.
    int m_boundwidth = 0, m_boundHeight = 0;
    double m_widthMultiple = 1, m_heightMultiple = 1, m_scale = 1;
    unsigned long m_currentPageNumber = 0, m_totalPageNumber = 0;
    bool m_valid = false;

    // Plain pointers, because Qt's parent widgets own these objects and delete them.
    QWidget *m_showPageView = nullptr;
    MVCropPageView *m_cropView = nullptr;
    QComboBox *m_selectUnitComboBox = nullptr;
    QLineEdit *m_fields[4] = {};
    MVCropStepper *m_steppers[4] = {};
    QLabel *m_cropSizeLabel = nullptr;
    QLabel *m_cropSizeUnitLabel = nullptr;
    QButtonGroup *m_pageRangeTypeRadio = nullptr;
    QLabel *m_labelCurrentX = nullptr;
    QLabel *m_labelAllPagesX = nullptr;
    QLabel *m_labelEvenPages = nullptr;
    QLabel *m_labelOddPages = nullptr;
    QLabel *m_labelCustomPages = nullptr;
    QLineEdit *m_pageIndexer = nullptr;
    QLabel *m_totalPagesLabel = nullptr;
};

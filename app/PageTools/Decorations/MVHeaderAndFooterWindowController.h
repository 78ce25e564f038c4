#pragma once
// The header and footer window: six slots of text with page-number and date
// macros, font, colour, underline, margins in inches, shrink, keep position,
// page range and a preview with the margin guides. Made with
// initAsBatesNumberingWithItemCount it is the Bates numbering window: the
// slots then take a running number set up in an options sheet, and OK
// starts the numbering of the gathered files. Every change goes into a clone
// (or a new item), so Cancel leaves the document as it was.

#include "PageTools/Pages/MVPageSheetWindowController.h"

#include "Controls/MVMenuButtonClickDelegate.h"
#include "decoration/GXPDFHeaderFooterManager.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class GXPDFBatesNumber;
class GXPDFDecorationManager;
class GXPDFProgress;
class GXPDFTaggedText;
class MVColorWell;
class MVCustomPageRangeViewController;
class MVDocument;
class MVImage;
class MVMenuButton;
class MVProgressWidget;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

class MVHeaderAndFooterWindowController : public MVPageSheetWindowController,
                                          public GXPDFHeaderFooterDelegate,
                                          public MVMenuButtonClickDelegate {
    Q_OBJECT
public:
    enum EditMode { EditAdd = 0, EditReplace = 1, EditUpdate = 2 };
    enum PageRangeRow { RangeAll = 0, RangeEven = 1, RangeOdd = 2, RangeCustom = 3 };
    // Slots by button tag.
    enum Slot { HeaderLeft = 0, HeaderCenter, HeaderRight, FooterLeft, FooterCenter, FooterRight, SlotCount };
    // Tagged-text kinds and number types of the model.
    enum TextKind : long { KindNumber = 0, KindString = 1, KindDate = 2, KindPageNumber = 3, KindBates = 4,
                           KindContainer = 5 };
    enum NumberType : long { NumberBates = 0, NumberYear = 1, NumberMonth = 2, NumberDay = 3, NumberPage = 4,
                             NumberPageCount = 5 };

    MVHeaderAndFooterWindowController();
    ~MVHeaderAndFooterWindowController() override;
    // Bates mode for a run of `count` files; call before the window is shown.
    void initAsBatesNumberingWithItemCount(long count);

    // --- Macros ------------------------------------------------------------
    static const QStringList &dateFormats();
    static const QStringList &pageNumberFormats();
    // "<<format>>" of each.
    static QStringList macrosOf(const QStringList &formats);
    // The date macros read; tests set it, an empty function restores the system's.
    static void setClock(std::function<QDate()> clock);
    static QDate today();
    struct MacroContext {
        long startPage = 1;
        long pageCount = 0;
        QDate date;
    };
    // A slot's text as a container of strings, date and page-number containers.
    static std::shared_ptr<GXPDFTaggedText> makeTaggedTextBy(const QString &text, const MacroContext &context);
    static std::shared_ptr<GXPDFTaggedText> makeTaggedPageNumberBy(const QString &macro, const MacroContext &context);
    static std::shared_ptr<GXPDFTaggedText> makeTaggedDateBy(const QString &macro, const QDate &date);
    // The text form of a slot's contents; what it found of the combos' choices.
    struct TextForm {
        QString text;
        long startPage = -1; // -1: none found
        int pageFormat = -1;
        int dateFormat = -1;
    };
    static TextForm makeStringFrom(const std::shared_ptr<GXPDFTaggedText> &text);
    // Whether contents hold anything to draw (a text other than empty containers).
    static bool holdsText(const std::shared_ptr<GXPDFTaggedText> &text);

    // --- Shared rules ------------------------------------------------------
    // A stored margin value in inches; `pageExtent` is page 1's media width
    // (left, right) or height (top, bottom) in points.
    static double marginToInches(double value, long unit, double pageExtent);
    // The clamping of the number fields: the integer value within min..max.
    static long adjustedNumber(const QString &text, long min, long max);
    // The row and custom page numbers of stored page indexes.
    static int rowOfPages(const QList<long> &pages, long pageCount);
    // The Bates maximum start number: 10^digits - page count, -1 outside 3..15 digits.
    static long long calcMaxStartNumber(long digits, long pageCount);
    // Prefix, the number zero-padded to `digits`, suffix.
    static QString batesSample(const QString &prefix, long long number, long digits, const QString &suffix);
    static int slotPosition(int slot);

    // Fills the window, runs it application-modal and on OK commits. Answers 1 after OK.
    int showEditWindowDocumentUpdateItem(long mode, MVDocument *document,
                                         const std::shared_ptr<GXPDFHeaderFooter> &updateItem);
    std::shared_ptr<GXPDFHeaderFooter> editItem() const { return m_editItem; }
    std::shared_ptr<GXPDFBatesNumber> batesItem() const;
    std::shared_ptr<GXPDFHeaderFooter> updateItem() const { return m_updateItem; }
    long taggedEditType() const { return m_taggedEditType; }
    MVDocument *editDocument() const { return m_editDocument; }
    int modalReturn() const { return m_modalReturn; }
    bool useAsBatesNumbering() const { return m_useAsBatesNumbering; }
    long batesItemCount() const { return m_batesItemCount; }
    bool canAddBatesNumber() const { return m_canAddBatesNumber; }
    bool isDateMode() const { return m_isDateMode; }
    long long minStartNumber() const { return m_minStartNumber; }
    long long maxStartNumber() const { return m_maxStartNumber; }
    long long currentStartNumber() const { return m_currentStartNumber; }

    void clickOKButton(QObject *sender = nullptr) override;
    void mvMenuButtonClick(MVMenuButton *button) override;
    void clickAddPageNumberOrDate(MVMenuButton *button);
    void clickInsertPageNumber();
    void clickInsertDate();
    void clickCheckHeaderFooter(QCheckBox *box);
    void clickFontUnderline();
    void clickSettingButton();
    void pdfHeaderFooterManagerCommittedWithDocument(GXPDFHeaderFooterManager *, GXPDFObject *) override;
    // Bates slot menu and options sheet.
    void showRightHeaderMenu(MVMenuButton *button);
    void insertBatesNumber();
    void clearBatesNumber();
    void cancelBatesNumbering();
    void continueAddBatesNumber();
    void changeBatesOptions(QObject *sender);
    void startNumberDidChange();

    // Controls, for the tests.
    QLineEdit *slotField(int slot) const { return m_slotFields[size_t(slot)]; }
    MVMenuButton *slotButton(int slot) const { return m_slotButtons[size_t(slot)]; }
    QMenu *menuAddPageNumOrDate() const { return m_menuAddPageNumOrDate; }
    QMenu *rightHeaderMenu() const { return m_rightHeaderMenu; }
    QComboBox *cmbFontname() const { return m_cmbFontname; }
    QComboBox *cmbfontsize() const { return m_cmbfontsize; }
    MVColorWell *wellFontColor() const { return m_wellFontColor; }
    QToolButton *underlineButton() const { return m_btnUnderline; }
    QLineEdit *marginField(int i) const { return m_marginFields[size_t(i)]; } // top, bottom, left, right
    QDoubleSpinBox *marginStepper(int i) const { return m_marginSteppers[size_t(i)]; }
    QCheckBox *chkAddHeader() const { return m_chkAddHeader; }
    QCheckBox *chkAddFooter() const { return m_chkAddFooter; }
    QCheckBox *chkShowShrinkDocument() const { return m_chkShowShrinkDocument; }
    QCheckBox *chkKeepPositionAndSize() const { return m_chkKeepPositionAndSize; }
    QComboBox *cmbPageNumFormat() const { return m_cmbPageNumFormat; }
    QComboBox *cmbDateFormat() const { return m_cmbDateFormat; }
    QComboBox *cmbStartPageFormat() const { return m_cmbStartPageFormat; }
    QButtonGroup *radioPageRangeType() const { return m_radioPageRangeType; }
    MVCustomPageRangeViewController *customPageRangeViewController() const
    {
        return m_customPageRangeViewController.get();
    }
    MVImage *imgPreview() const { return m_imgPreview; }
    QLineEdit *edtPreviewPageNum() const { return m_edtPreviewPageNum; }
    QPushButton *btnPageUp() const { return m_btnPageUp; }
    QPushButton *btnPageDown() const { return m_btnPageDown; }
    QLabel *textFieldPageCount() const { return m_textFieldPageCount; }
    QStackedWidget *settingView() const { return m_settingView; }
    QToolButton *settingButton() const { return m_settingButton; }
    QDialog *batesOptionsPanel() const { return m_batesOptionsPanel; }
    QComboBox *numberOfDigitsComboBox() const { return m_numberOfDigitsComboBox; }
    QLineEdit *startNumberTextField() const { return m_startNumberTextField; }
    QSpinBox *startNumberStepper() const { return m_startNumberStepper; }
    QLineEdit *prefixTextField() const { return m_prefixTextField; }
    QLineEdit *suffixTextField() const { return m_suffixTextField; }
    QLabel *previewBatesTextField() const { return m_previewBatesTextField; }

    static QSize previewSize() { return {260, 340}; }
    // Draws the preview page with the edit item and the margin guides.
    void synchronousPreviewImage();
    long previewPageNumber() const;

protected:
    void buildContent(QWidget *body, QVBoxLayout *layout) override;

private:
    void buildBatesOptionsPanel();
    void wire();
    void newItemDefaults();
    void initUIWithElement();
    void initAdvanceUI();
    void loadPageRange();
    void processTaggedObject();
    bool processHeaderFooter();
    void processBates();
    void slotTextDidChange(int slot);
    void fontSizeDidChange();
    void marginDidChange();
    void previewPageDidChange();
    void clickFontName();
    void setFontColor(const QColor &colour);
    void addStringTo(QLineEdit *field, QComboBox *combo);
    std::shared_ptr<GXPDFTaggedText> tagFor(const QString &text);
    std::shared_ptr<GXPDFTaggedText> batesTagFor(const QString &text);
    void loadSlot(int slot);
    void applyTextForm(const TextForm &form);
    int slotOfButton(const MVMenuButton *button) const;
    void setPageButtons();
    void generateBatesNumber();
    long long startNumberValue() const;
    GXPDFDecorationManager *previewManager() const;
    bool anySlotHoldsText() const;

    MVDocument *m_editDocument = nullptr;
    std::shared_ptr<GXPDFHeaderFooter> m_editItem;
    std::shared_ptr<GXPDFHeaderFooter> m_updateItem;
    long m_taggedEditType = EditAdd;
    std::shared_ptr<GXPDFProgress> m_progressObject;
    MVProgressWidget *m_progressWidget = nullptr;
    int m_modalReturn = 0;
    bool m_useAsHeaderFooter = true;
    bool m_useAsBatesNumbering = false;
    long m_batesItemCount = 0;
    bool m_canAddBatesNumber = true;
    bool m_isDateMode = false;
    long long m_minStartNumber = 1;
    long long m_maxStartNumber = 0;
    long long m_currentStartNumber = 1;
    bool m_loading = false;
    // Slots loaded from an existing item and not changed since: their
    // element stays as stored (numbers or dates with no text form).
    std::array<bool, SlotCount> m_kept{};
    // Contents of the slots a header or footer box switched off.
    std::array<std::shared_ptr<GXPDFTaggedText>, SlotCount> m_switchedOff{};
    int m_curSlot = -1;
    // The slot whose text is being tagged.
    int m_curTagSlot = -1;

    std::array<QLineEdit *, SlotCount> m_slotFields{};
    std::array<MVMenuButton *, SlotCount> m_slotButtons{};
    QMenu *m_menuAddPageNumOrDate = nullptr;
    QMenu *m_rightHeaderMenu = nullptr;
    QComboBox *m_cmbFontname = nullptr;
    QComboBox *m_cmbfontsize = nullptr;
    MVColorWell *m_wellFontColor = nullptr;
    QToolButton *m_btnUnderline = nullptr;
    std::array<QLineEdit *, 4> m_marginFields{};
    std::array<QDoubleSpinBox *, 4> m_marginSteppers{};
    QCheckBox *m_chkAddHeader = nullptr;
    QCheckBox *m_chkAddFooter = nullptr;
    QCheckBox *m_chkShowShrinkDocument = nullptr;
    QCheckBox *m_chkKeepPositionAndSize = nullptr;
    QComboBox *m_cmbPageNumFormat = nullptr;
    QComboBox *m_cmbDateFormat = nullptr;
    QComboBox *m_cmbStartPageFormat = nullptr;
    QButtonGroup *m_radioPageRangeType = nullptr;
    std::unique_ptr<MVCustomPageRangeViewController> m_customPageRangeViewController;
    MVImage *m_imgPreview = nullptr;
    QLineEdit *m_edtPreviewPageNum = nullptr;
    QPushButton *m_btnPageUp = nullptr;
    QPushButton *m_btnPageDown = nullptr;
    QLabel *m_textFieldPageCount = nullptr;
    QStackedWidget *m_settingView = nullptr;
    QWidget *m_settingNormalView = nullptr;
    QWidget *m_settingAdvanceView = nullptr;
    QToolButton *m_settingButton = nullptr;
    QDialog *m_batesOptionsPanel = nullptr;
    QComboBox *m_numberOfDigitsComboBox = nullptr;
    QLineEdit *m_startNumberTextField = nullptr;
    QSpinBox *m_startNumberStepper = nullptr;
    QLineEdit *m_prefixTextField = nullptr;
    QLineEdit *m_suffixTextField = nullptr;
    QLabel *m_previewBatesTextField = nullptr;
};

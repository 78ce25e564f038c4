/*
 * Edits one background object, m_editItem, and commits it to the document when the sheet ends with
 * code 1. The base class loads that object into the controls with m_loading set, and afterOpening
 * then connects the signals. From there a control signal ends in changed(), which copies the
 * controls into the object, redraws the preview and refreshes what is enabled. One element per
 * kind of source is held side by side, so switching between colour, image and PDF keeps what was
 * entered for the others. A chosen source PDF stays open until another replaces it or the window
 * is destroyed.
 */
#include "MVBackgroundWindowController.h"

#include "core/GXPDFFactory.h"

#include "PageTools/Pages/MVCustomPageRangeViewController.h"

#include "Controls/Colors/MVColorWell.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/PathChooser/MVPathChooser.h"
#include "decoration/GXPDFBackground.h"
#include "decoration/GXPDFBackgroundManager.h"
#include "decoration/GXPDFTaggedElement.h"
#include "localization/MVLocalization.h"
#include "page/GXPDFPageManager.h"
#include "resources/GXPDFImageManager.h"

#include "panels/FilePanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shared by the image row and the open panel, so both accept the same suffixes.
const QStringList &backgroundImageTypes()
{
    static const QStringList types = {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
                                      QStringLiteral("tif"), QStringLiteral("gif"), QStringLiteral("jpeg"),
                                      QStringLiteral("tiff")};
    return types;
}

} // namespace

MVBackgroundWindowController::MVBackgroundWindowController() = default;

// The choosers are deleted by hand because buildSourcePage took them out of their owning pointers
// with release().
MVBackgroundWindowController::~MVBackgroundWindowController()
{
    if (m_selectPDFDocument)
        m_selectPDFDocument->close();
    delete m_imagePathChooser;
    delete m_pdfPathChooser;
}

// The radio buttons carry the SourceRow values as ids; saveUIDataToElement and resetNormalStatus
// switch on checkedId() and depend on that.
void MVBackgroundWindowController::buildSourcePage(QWidget *page, QVBoxLayout *layout)
{
    layout->addWidget(new QLabel(getLocalizedString(QStringLiteral("Source:")), page));
    m_radioSourceType = new QButtonGroup(page);
    auto *colorRow = new QHBoxLayout;
    addRadioRow(m_radioSourceType, SourceColor, getLocalizedString(QStringLiteral("Color")), colorRow, page);
    m_btnColor = new MVColorWell(page);
    m_btnColor->setObjectName(QStringLiteral("btnColor"));
    m_btnColor->setFixedSize(40, 22);
    colorRow->addWidget(m_btnColor);
    colorRow->addStretch();
    layout->addLayout(colorRow);

    // The chooser and button come in as references to member pointers, so one body fills the
    // members of both the image row and the PDF row.
    const auto chooserRow = [&](int row, const char *label, MVPathChooser *&chooser, QPushButton *&button,
                                const QStringList &types) {
        auto *line = new QHBoxLayout;
        addRadioRow(m_radioSourceType, row, getLocalizedString(QString::fromLatin1(label)), line, page);
        chooser = MVPathChooser::allocWithDefaultPath(QString()).release();
        chooser->setCanChooseFiles(true);
        chooser->setCanChooseDirectories(false);
        chooser->setAllowedFileTypes(types);
        // A path picked in the row itself comes back through pathDidChangedByPathChooser, whereas
        // the Browse button goes through chooseFile.
        chooser->setPcDelegate(this);
        line->addWidget(chooser->view(), 1);
        button = new QPushButton(getLocalizedString(QStringLiteral("Browse...")), page);
        button->setAutoDefault(false);
        line->addWidget(button);
        layout->addLayout(line);
    };
    chooserRow(SourceImage, "Image", m_imagePathChooser, m_btnImagePath, backgroundImageTypes());
    chooserRow(SourcePDF, "PDF", m_pdfPathChooser, m_btnPDFPath, {QStringLiteral("pdf")});
    auto *pageRow = new QHBoxLayout;
    pageRow->addSpacing(22);
    pageRow->addWidget(new QLabel(getLocalizedString(QStringLiteral("Page Number:")), page));
    m_edtPageNumber = new QLineEdit(page);
    m_edtPageNumber->setObjectName(QStringLiteral("edtPageNumber"));
    m_edtPageNumber->setFixedWidth(52);
    m_sliderPageNumber = new QSpinBox(page);
    m_sliderPageNumber->setFixedWidth(20);
    // The range stays at the single page 1 until a source PDF is open and its page count is known.
    m_sliderPageNumber->setRange(1, 1);
    pageRow->addWidget(m_edtPageNumber);
    pageRow->addWidget(m_sliderPageNumber);
    pageRow->addStretch();
    layout->addLayout(pageRow);
    // Holds the count text; the preview strip's label shows it.
    m_textFieldPageCount = new QLabel(page);
    m_textFieldPageCount->hide();
}

QString MVBackgroundWindowController::titleFor(bool updating) const
{
    return getLocalizedString(updating ? QStringLiteral("Update Background") : QStringLiteral("Add Background"));
}

QString MVBackgroundWindowController::failureMessage() const
{
    return QStringLiteral("The background could not be added.");
}

GXPDFDecorationManager *MVBackgroundWindowController::manager() const { return m_backgroundManager.get(); }

// Gathers the backgrounds the document has now, leaving out null entries. previewImage hands them
// to the manager together with the edited item.
QList<std::shared_ptr<GXPDFBackground>> MVBackgroundWindowController::previewList() const
{
    QList<std::shared_ptr<GXPDFBackground>> list;
    if (!m_backgroundManager)
        return list;
    for (long i = 0; i < m_backgroundManager->count(); ++i)
        if (auto b = m_backgroundManager->objectAtIndex(i))
            list << b;
    return list;
}

// Prepares the object to edit. When updating, the setters work on a clone and not on the item held
// by the document, so closing the sheet without OK commits nothing.
void MVBackgroundWindowController::initTaggedObject()
{
    m_backgroundManager = m_editDocument->backgroundManager();
    if (m_backgroundManager)
        m_backgroundManager->initialize(nullptr);
    if (m_updateItem)
        m_editItem = std::static_pointer_cast<GXPDFBackground>(m_updateItem->clone());
    // Reached for a new background, and also when clone() yields null. The scale of 1.0 makes
    // loadScale tick the box and show 100.
    if (!m_editItem) {
        m_editItem = GXPDFBackground::pdfObject();
        m_editItem->setOpacity(1.0);
        m_editItem->setIsShowOnPrint(true);
        m_editItem->setIsShowOnScreen(true);
        m_editItem->setAligment({0, 1, 1, 0, 0});
        m_editItem->setScale(1.0);
    }
    m_pathElement = GXPDFTaggedElement::pdfObjectForPath();
    // A new colour background starts white rather than hiding the page.
    m_pathElement->setFillColor(Qt::white);
    // An element exists for each source from the start, so later code can use the three pointers
    // without null checks. The one belonging to the edited item replaces its fresh counterpart
    // below.
    m_imageElement = GXPDFTaggedElement::pdfObjectForImage();
    m_pdfFileElement = GXPDFTaggedElement::pdfObjectForPDFFile();
    if (auto e = m_editItem->element()) {
        // The kinds used here are 1 for a PDF page, 2 for an image and 3 for a colour;
        // initUIWithElement relies on the same numbers.
        switch (e->kind()) {
        case 1:
            m_pdfFileElement = e;
            if (auto stream = e->fileStream()) {
                m_selectPDFDocument = MVDocument::document();
                // A result other than 1 counts as not opened. The document is then closed and
                // dropped, while the element keeps the stream it came with.
                if (m_selectPDFDocument && m_selectPDFDocument->openPassword(stream, e->password()) != 1) {
                    m_selectPDFDocument->close();
                    m_selectPDFDocument.reset();
                }
            }
            break;
        case 2: m_imageElement = e; break;
        case 3: m_pathElement = e; break;
        default: break;
        }
    }
}

// Fills the first page of settings from the elements. An item without an element is treated as
// kind 3, so a new background starts on the colour row.
void MVBackgroundWindowController::initUIWithElement()
{
    auto e = m_editItem->element();
    const long kind = e ? e->kind() : 3;
    const int row = kind == 1 ? SourcePDF : kind == 2 ? SourceImage : SourceColor;
    m_radioSourceType->button(row)->setChecked(true);
    // The stored source has no file path to show, so the chooser gets a placeholder. Its path is
    // not set here, and for images saveUIDataToElement then keeps the stored one.
    if (row == SourcePDF)
        m_pdfPathChooser->setPlaceholder(QStringLiteral("<CURRENT>"));
    if (row == SourceImage)
        m_imagePathChooser->setPlaceholder(QStringLiteral("<CURRENT IMAGE>"));
    const QColor fill = m_pathElement->fillColor();
    m_btnColor->setColor(fill.isValid() ? fill : QColor(Qt::white));
    m_edtPageNumber->setText(QString::number(std::max(1L, m_pdfFileElement->pageNumber())));
    if (m_selectPDFDocument)
        m_sliderPageNumber->setRange(1, int(m_selectPDFDocument->pageCount()));
    loadRotation();
    loadOpacity();
    // The localised text carries a %ld mark, which QString::arg would not fill, so it is replaced
    // by hand: a document of 12 pages gives "of 12".
    m_textFieldPageCount->setText(
        getLocalizedString(QStringLiteral("of %ld")).replace(QStringLiteral("%ld"),
                                                              QString::number(m_editDocument->pageCount())));
    m_countPageNum->setText(m_textFieldPageCount->text());
    m_edtPreviewPageNum->setText(QStringLiteral("1"));
}

// The base version must run first: it selects "All pages" and gives the range editor its page
// count, and the stored range is laid over that.
void MVBackgroundWindowController::initAdvanceUI()
{
    MVDecorationWindowController::initAdvanceUI();
    loadPlacement(true);
    loadScale(true);
    const auto pages = m_editItem->pages();
    // Only a partial list needs the custom row. In a document of 5 pages, stored indexes 0 and 2
    // select it with pages 1 and 3, while a list of 5 entries or an empty one leaves "All pages"
    // selected.
    if (pages && !pages->isEmpty() && pages->size() != m_editDocument->pageCount())
        setPageRangeCustom(*pages);
    resetAdvanceStatus();
}

// The signals are connected only now, so filling the controls could not set them off. The save at
// the end brings the item in line with the controls before the first preview is drawn.
void MVBackgroundWindowController::afterOpening()
{
    wire();
    resetNormalStatus();
    saveUIDataToElement();
}

// Steppers and the slider do not call changed() themselves. They write their number into the text
// field beside them, and the field's textChanged does the rest, so typing and stepping share one
// path.
void MVBackgroundWindowController::wire()
{
    const auto normal = [this] { changed(false); };
    const auto advance = [this] { changed(true); };
    connect(m_radioSourceType, &QButtonGroup::idClicked, this, normal);
    connect(m_btnColor, &MVColorWell::colorChanged, this, normal);
    connect(m_radioRotationType, &QButtonGroup::idClicked, this, normal);
    connect(m_rotationStepper, &QSpinBox::valueChanged, this, [this](int v) {
        m_edtCustomRotate->setText(QString::number(v));
    });
    connect(m_sliderPageNumber, &QSpinBox::valueChanged, this, [this](int v) {
        m_edtPageNumber->setText(QString::number(v));
    });
    connect(m_opacityStepper, &QSpinBox::valueChanged, this, [this](int v) {
        m_edtOpacityValue->setText(QString::number(v));
    });
    connect(m_sliderOpacity, &QSlider::valueChanged, this, [this](int v) {
        m_edtOpacityValue->setText(QString::number(v));
    });
    // The page, opacity and rotation fields share this handler, so the opacity controls are
    // brought in step even when another field was edited.
    for (QLineEdit *field : {m_edtPageNumber, m_edtOpacityValue, m_edtCustomRotate})
        connect(field, &QLineEdit::textChanged, this, [this] {
            // Typing 150 sets the text to 100, which fires textChanged again and runs the handler
            // once inside itself; the outer run then repeats the work with 100.
            if (m_edtOpacityValue->text().toLong() > 100)
                m_edtOpacityValue->setText(QStringLiteral("100"));
            const int percent = int(m_edtOpacityValue->text().toLong());
            // Signals are blocked because the slider would otherwise write its number back into
            // the field: a typed "05" would turn into "5" under the cursor.
            for (auto *w : std::initializer_list<QAbstractSlider *>{m_sliderOpacity}) {
                const bool was = w->blockSignals(true);
                w->setValue(percent);
                w->blockSignals(was);
            }
            const bool was = m_opacityStepper->blockSignals(true);
            m_opacityStepper->setValue(percent);
            m_opacityStepper->blockSignals(was);
            changed(true);
        });
    connect(m_scaleStepper, &QSpinBox::valueChanged, this,
            [this](int v) { m_edtScaleToTarget->setText(QString::number(v)); });
    connect(m_stepperVDValue, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { m_edtVDValue->setText(QString::number(v)); });
    connect(m_stepperHDValue, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { m_edtHDValue->setText(QString::number(v)); });
    for (QLineEdit *field : {m_edtScaleToTarget, m_edtVDValue, m_edtHDValue})
        connect(field, &QLineEdit::textChanged, this, advance);
    connect(m_cmbVDType, &QComboBox::activated, this, advance);
    connect(m_cmbHDType, &QComboBox::activated, this, advance);
    connect(m_chkScaleToTarget, &QCheckBox::clicked, this, advance);
    connect(m_radioPageRangeType, &QButtonGroup::idClicked, this, advance);
    connect(m_chkShowOnPrint, &QCheckBox::clicked, this, advance);
    connect(m_chkShowOnScreen, &QCheckBox::clicked, this, advance);
    connect(m_btnImagePath, &QPushButton::clicked, this, [this] { chooseFile(true); });
    connect(m_btnPDFPath, &QPushButton::clicked, this, [this] { chooseFile(false); });
    // The preview page is no property of the background, so this handler skips changed() and only
    // updates the arrows and the picture.
    connect(m_edtPreviewPageNum, &QLineEdit::textChanged, this, [this] {
        setPageButtons();
        previewImage();
    });
}

// The save has to come first: the preview draws m_editItem, and resetNormalStatus looks at the
// elements to decide whether OK is available. With m_loading set nothing happens, which lets code
// fill several controls and then report one change.
void MVBackgroundWindowController::changed(bool advance)
{
    if (m_loading)
        return;
    saveUIDataToElement();
    previewImage();
    resetNormalStatus();
    if (advance)
        resetAdvanceStatus();
}

// Runs on changes, at opening, on OK and again before the commit, so it has to be repeatable: the
// image and the PDF page are loaded only when their source differs from the last one loaded.
void MVBackgroundWindowController::saveUIDataToElement()
{
    if (!m_editItem)
        return;
    switch (m_radioSourceType->checkedId()) {
    case SourceColor: {
        QColor colour = m_btnColor->color();
        // An invalid or fully transparent colour is turned into white. The signals of the well are
        // blocked meanwhile, since colorChanged would lead back into this method.
        if (!colour.isValid() || colour.alpha() == 0) {
            colour = Qt::white;
            const bool was = m_btnColor->blockSignals(true);
            m_btnColor->setColor(colour);
            m_btnColor->blockSignals(was);
        }
        m_pathElement->setFillColor(colour);
        m_editItem->setElement(m_pathElement);
        break;
    }
    case SourceImage: {
        const QString path = m_imagePathChooser->path();
        // Without the comparison a move of the opacity slider would read the file and add the
        // image to the document again. The path is remembered only after success, so a failed file
        // is tried again at the next change and the element keeps the image it had.
        if (!path.isEmpty() && path != m_readImagePath) {
            const QImage image = QImageReader(path).read();
            auto images = image.isNull() ? nullptr : GXPDFImageManager::pdfObject(m_editDocument);
            if (auto added = images ? images->add(image) : nullptr) {
                m_imageElement->setImage(added);
                m_readImagePath = path;
            }
        }
        m_editItem->setElement(m_imageElement);
        break;
    }
    case SourcePDF: {
        long count = 0;
        if (m_selectPDFDocument) {
            m_pdfFileElement->setFileStream(m_selectPDFDocument->docStream());
            m_pdfFileElement->setPassword(m_selectPDFDocument->password());
            count = m_selectPDFDocument->pageCount();
        }
        // Text that is no number reads as 0. With a source of 8 pages, both 0 and 9 give page 1;
        // the field itself is left as typed.
        long number = m_edtPageNumber->text().toLong();
        if (number > count || number < 1)
            number = 1;
        m_pdfFileElement->setPageNumber(number);
        // The page is read into the element once per source and page.
        if (m_selectPDFDocument && (m_loadedSource != m_selectPDFDocument.get() || m_loadedPage != number)) {
            // The stream, password and page number are set on the element before its content is
            // loaded. The source and page are remembered so that later saves skip the load.
            m_pdfFileElement->loadContent(GXPDFFactory::shareFactory());
            m_loadedSource = m_selectPDFDocument.get();
            m_loadedPage = number;
        }
        m_editItem->setElement(m_pdfFileElement);
        // Narrowing the range can clamp the stepper: from 12 to 4 when the new source has 4 pages.
        // Blocked signals keep that from rewriting the page field and starting another save.
        const bool was = m_sliderPageNumber->blockSignals(true);
        m_sliderPageNumber->setRange(1, int(std::max(1L, count)));
        m_sliderPageNumber->blockSignals(was);
        break;
    }
    default: break;
    }
    m_editItem->setRotation(rotationFromControls());
    // The opacity comes from the slider, which the field handler keeps in step: 35 becomes 0.35.
    m_editItem->setOpacity(m_sliderOpacity->value() / 100.0);
    storePlacement(true, true);
    // An unticked box is stored as 0.0, which loadScale reads back as unticked. A ticked box with
    // 50 stores 0.5.
    m_editItem->setScale(m_chkScaleToTarget->isChecked() ? m_edtScaleToTarget->text().toLong() / 100.0 : 0.0);
    // The list holds zero-based indexes and may be empty; clickOKButton checks for that.
    m_editItem->setPages(pagesOfControls());
    m_editItem->setIsShowOnPrint(m_chkShowOnPrint->isChecked());
    m_editItem->setIsShowOnScreen(m_chkShowOnScreen->isChecked());
}

// Enables the controls of the chosen source and disables those of the other two.
void MVBackgroundWindowController::resetNormalStatus()
{
    const int row = m_radioSourceType->checkedId();
    m_btnColor->setEnabled(row == SourceColor);
    m_imagePathChooser->setEnabled(row == SourceImage);
    m_btnImagePath->setEnabled(row == SourceImage);
    m_pdfPathChooser->setEnabled(row == SourcePDF);
    m_btnPDFPath->setEnabled(row == SourcePDF);
    m_edtPageNumber->setEnabled(row == SourcePDF);
    m_sliderPageNumber->setEnabled(row == SourcePDF);
    const int column = m_radioRotationType->checkedId();
    // The preset columns give their angle as column * 45 - 45, so 0, 1 and 2 show -45, 0 and 45.
    // The signals are blocked because changed() calls this method and the field would call
    // changed() again.
    if (column >= 0 && column <= 2) {
        const bool was = m_edtCustomRotate->blockSignals(true);
        m_edtCustomRotate->setText(QString::number(column * 45 - 45));
        m_edtCustomRotate->blockSignals(was);
    }
    m_edtCustomRotate->setEnabled(column == 3);
    m_rotationStepper->setEnabled(column == 3);
    // OK needs something to commit: a colour is ready at once, an image must have been loaded, and
    // a PDF source needs a stream.
    switch (row) {
    case SourceColor: okButton()->setEnabled(true); break;
    case SourceImage: okButton()->setEnabled(m_imageElement->image() != nullptr); break;
    case SourcePDF: okButton()->setEnabled(m_pdfFileElement->fileStream() != nullptr); break;
    default: break;
    }
    setPageButtons();
}

// Even pages need a document of at least two pages. The scale field and its stepper follow the
// tick box.
void MVBackgroundWindowController::resetAdvanceStatus()
{
    enableRangeEditor();
    m_radioPageRangeType->button(RangeEven)->setEnabled(m_editDocument->pageCount() > 1);
    m_edtScaleToTarget->setEnabled(m_chkScaleToTarget->isChecked());
    m_scaleStepper->setEnabled(m_chkScaleToTarget->isChecked());
}

// On page 3 of 3 only Up works, on page 1 only Down. An empty field counts as page 0 and turns
// both off.
void MVBackgroundWindowController::setPageButtons()
{
    const long n = previewPageNumber();
    const long count = m_editDocument ? m_editDocument->pageCount() : 0;
    // Up goes back a page here, down forward.
    m_btnPageUp->setEnabled(n > 1);
    m_btnPageDown->setEnabled(n >= 1 && n < count);
}

// A PDF path must be opened, perhaps with a password, before it can serve as the source. For an
// image the changed path is enough, as the save reads the file.
void MVBackgroundWindowController::pathDidChangedByPathChooser(MVPathChooser *chooser)
{
    if (chooser == m_pdfPathChooser) {
        openSelectDocument(chooser->path());
        return;
    }
    changed(false);
}

void MVBackgroundWindowController::chooseFile(bool image)
{
    auto panel = std::make_shared<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setResolvesAliases(false);
    panel->setAllowedFileTypes(image ? backgroundImageTypes() : QStringList{QStringLiteral("pdf")});
    // The handler may run after this window is gone, so it holds a guarded pointer and not this.
    // Capturing the panel keeps it alive until the handler is done.
    QPointer<MVBackgroundWindowController> self(this);
    panel->beginSheetModalForWindow(sheet(), [self, panel, image](int response) {
        if (!self || response != cocoa::FilePanel::OK)
            return;
        if (image) {
            self->m_imagePathChooser->setPath(panel->path());
            self->changed(false);
        } else {
            self->openSelectDocument(panel->path());
        }
    });
}

// Swaps the source PDF only after the new file has opened with at least one page; otherwise the
// current source stays as it is.
void MVBackgroundWindowController::openSelectDocument(const QString &path)
{
    auto opened = MVDocumentController::share()->openAndDecryptPDFFile(QUrl::fromLocalFile(path));
    if (!opened || opened->openStatus() != GXPDFDocument::Opened || opened->pageCount() < 1) {
        if (opened)
            opened->close();
        return;
    }
    if (m_selectPDFDocument)
        m_selectPDFDocument->close();
    m_selectPDFDocument = opened;
    // m_loadedSource is a bare address that a later document may get again, so it is cleared to
    // force the next save to load the page.
    m_loadedSource = nullptr;
    m_pdfPathChooser->setPath(path);
    // Both setters would fire the connected handlers and save with half the controls updated. The
    // flag holds them back, and the single changed(false) below does the work once.
    m_loading = true;
    m_edtPageNumber->setText(QStringLiteral("1"));
    m_sliderPageNumber->setRange(1, int(opened->pageCount()));
    m_loading = false;
    changed(false);
}

// An empty page range, such as a custom one without a valid page number, brings up the range
// message and leaves the sheet open. Otherwise code 1 ends the sheet and lets afterModalRun
// commit.
void MVBackgroundWindowController::clickOKButton(QObject *)
{
    saveUIDataToElement();
    if (m_editItem->pages().value_or(QList<long>()).isEmpty()) {
        showRangeMessage();
        return;
    }
    endWithCode(1);
}

// Any code but 1 leaves the document as it was. With backgrounds present the edited one takes the
// place of all of them, not just of the one being updated.
void MVBackgroundWindowController::afterModalRun(int code)
{
    if (code != 1)
        return;
    saveUIDataToElement();
    processTaggedObject(m_backgroundManager && m_backgroundManager->count() > 0);
}

#include "moc_MVBackgroundWindowController.cpp"

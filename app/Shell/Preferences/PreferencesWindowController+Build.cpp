// Building the window: what the interface file holds.
#include "OCR/LanguageController.h"
#include "PreferencesWindowController.h"

#include "PreferencesColorWell.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Creates the preferences window and its controls in code and wires them to the controller's
// slots. windowFromNib is the entry point: it makes the window and toolbar, calls one builder per
// pane, gathers the panes as hidden children of a single content widget and calls connectActions
// last. The builders share no return values beyond the pane itself; they leave each control in a
// member pointer, which connectActions and the load methods then dereference. Row and item
// positions chosen here double as the numbers that the loading code selects by, so the order of
// titles is part of the contract with the stored settings.
constexpr int kPaneWidth = 520;
// The help button's 25 points and its 10-point margin, and a gap above them.
constexpr int kHelpButtonRoom = 45;

// Returns a widget without a parent; windowFromNib later hands it to the content widget, which
// then owns it. The size is fixed in both directions, so a pane does not grow with its contents:
// adding a row to a builder means raising the height passed here, or the rows get squeezed.
QWidget *pane(const QString &name, int height)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    w->setFixedSize(kPaneWidth, height);
    return w;
}

// Radio buttons in a column (ids are rows) or a row (ids are columns).
QButtonGroup *matrix(QWidget *owner, QBoxLayout *into, const QStringList &titles)
{
    // Being in a group limits exclusivity to that group. This matters because several matrices can
    // share one owner, as the mode, text colour and background choices of a format tab do; plain
    // sibling radios would all switch each other off.
    auto *group = new QButtonGroup(owner);
    group->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto *radio = new QRadioButton(titles[i], owner);
        // The explicit id is the position in the title list, so two titles get ids 0 and 1.
        // idClicked reports this number and selectId looks a button up by it; reordering titles
        // changes what a stored value selects.
        group->addButton(radio, i);
        into->addWidget(radio);
    }
    return group;
}

// Item indexes follow the list, starting at 0, and the loading code sets the current entry by
// index. Insert or reorder entries only together with the code that turns stored values into
// indexes.
QComboBox *popUp(QWidget *owner, const QStringList &items)
{
    auto *combo = new QComboBox(owner);
    combo->addItems(items);
    return combo;
}

} // namespace

// The name argument is ignored. The window gets no parent, so no parent deletes it, while what is
// created below hangs on the window through the parent chain. The order matters: the toolbar
// items, the panes and the help button must all exist before connectActions runs, since it
// connects members that are set only during these steps.
QWidget *PreferencesWindowController::windowFromNib(const QString &)
{
    preferencesWindow = new QMainWindow;
    preferencesWindow->setObjectName(QStringLiteral("PreferencesWindow"));
    preferencesWindow->setWindowTitle(QStringLiteral("General"));

    toolbar = new QToolBar(preferencesWindow);
    toolbar->setObjectName(QStringLiteral("PreferencesToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    preferencesWindow->addToolBar(Qt::TopToolBarArea, toolbar);
    auto *items = new QActionGroup(preferencesWindow);
    // The exclusive group keeps one toolbar item checked at a time, so the checked item can mark
    // the current pane.
    items->setExclusive(true);
    // Creates a checkable toolbar item, names it and joins it to the group. Items appear in the
    // order of the calls below, which is independent of the order in which the panes are built.
    auto item = [&](const char *id, const QString &text) {
        QAction *a = toolbar->addAction(text);
        a->setObjectName(QLatin1String(id));
        a->setCheckable(true);
        items->addAction(a);
        return a;
    };
    tbiGeneeral = item("General", QStringLiteral("General"));
    tbiEdition = item("Edition", QStringLiteral("Editon"));
    tbiUpdate = item("Update", QStringLiteral("Update"));
    tbiOCR = item("OCR", QStringLiteral("OCR"));
    tbiConversion = item("Conversion", QStringLiteral("Conversion"));

    auto *content = new QWidget(preferencesWindow);
    content->setObjectName(QStringLiteral("contentView"));
    preferencesWindow->setCentralWidget(content);
    generalView = buildGeneralView();
    editionView = buildEditionView();
    updateView = buildUpdateView();
    conversionView = buildConversionView();
    ocrView = buildOCRView();
    // The panes are siblings in a content widget that has no layout, so they would lie on top of
    // one another if shown together. They all start hidden; showing one is left to the show slots.
    for (QWidget *p : {generalView, editionView, updateView, conversionView, ocrView}) {
        p->setParent(content);
        p->hide();
    }
    // Created after the panes are reparented, so it is last among the siblings and is drawn above
    // whichever pane is visible. It belongs to the content widget rather than to a pane and is
    // therefore shared by them.
    helpBtn = new QPushButton(QStringLiteral("?"), content);
    helpBtn->setObjectName(QStringLiteral("helpBtn"));
    helpBtn->setToolTip(QStringLiteral("Help"));
    // Escape closes the window, as its close button does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), preferencesWindow);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
    connectActions();
    return preferencesWindow;
}

// Labels go in column 0 and controls in column 1; the two check boxes have no label and line up
// under the pop-ups. The bottom margin is replaced by the help button's room: of the 210 points of
// height, 45 stay free below, leaving 165 for the rows and the top margin.
QWidget *PreferencesWindowController::buildGeneralView()
{
    QWidget *v = pane(QStringLiteral("generalView"), 210);
    auto *grid = new QGridLayout(v);
    // The rows end above the help button in the bottom right corner.
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(margins.left(), margins.top(), margins.right(), kHelpButtonRoom);
    // loadGeneral converts the stored layout, view and zoom types straight to an index in these
    // three pop-ups, so the order of the entries must match the values of those types. Index 2 of
    // the first one, for example, is Two Pages.
    gvPageLayoutBtn = popUp(v, {QStringLiteral("Single Page"), QStringLiteral("Single Page Continuous"),
                                QStringLiteral("Two Pages"), QStringLiteral("Two Pages Continuous")});
    gvDefaultViewBtn = popUp(v, {QStringLiteral("Page Only"), QStringLiteral("Thumbnails"),
                                 QStringLiteral("Bookmarks"), QStringLiteral("Comments")});
    gvDefaultViewScaleBtn = popUp(v, {QStringLiteral("Actual Size"), QStringLiteral("Fit Page"),
                                      QStringLiteral("Fit Width"), QStringLiteral("Fit Height")});
    gvWelcomeScreenBtn = new QCheckBox(QStringLiteral("Show the welcome screen at launch"), v);
    gvMatchFontBtn = new QCheckBox(QStringLiteral("Match the system font when editing text"), v);
    grid->addWidget(new QLabel(QStringLiteral("Page Layout:"), v), 0, 0);
    grid->addWidget(gvPageLayoutBtn, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Default View:"), v), 1, 0);
    grid->addWidget(gvDefaultViewBtn, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Zoom:"), v), 2, 0);
    grid->addWidget(gvDefaultViewScaleBtn, 2, 1);
    grid->addWidget(gvWelcomeScreenBtn, 3, 1);
    grid->addWidget(gvMatchFontBtn, 4, 1);
    return v;
}

QWidget *PreferencesWindowController::buildEditionView()
{
    // Never shown: the window carries the pane without controls.
    QWidget *v = pane(QStringLiteral("editionView"), 200);
    auto *layout = new QVBoxLayout(v);
    layout->addWidget(new QLabel(QStringLiteral("Editon"), v));
    return v;
}

QWidget *PreferencesWindowController::buildUpdateView()
{
    QWidget *v = pane(QStringLiteral("updateView"), 150);
    auto *layout = new QVBoxLayout(v);
    auto *rows = new QVBoxLayout;
    // Row 0 is no automatic check and row 1 is the automatic one. loadUpdate relies on this order,
    // and on Daily, Weekly and Monthly being 0, 1 and 2 in the pop-up below.
    schekU = matrix(v, rows, {QStringLiteral("Never check for updates automatically"),
                              QStringLiteral("Check for updates automatically")});
    layout->addLayout(rows);
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Check for updates:"), v));
    popUCFU = popUp(v, {QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")});
    line->addWidget(popUCFU);
    line->addStretch(1);
    btnCheckForUpdates = new QPushButton(QStringLiteral("Check Now"), v);
    line->addWidget(btnCheckForUpdates);
    layout->addLayout(line);
    return v;
}

// Builds either the EPUB or the HTML tab, which share a layout but not their controls: the flag
// decides which set of members receives the new widgets. One call fills only one set, so
// buildConversionView calls it once with each value; connectActions needs both sets. The EPUB tab
// also gets a cover row.
QWidget *PreferencesWindowController::buildFormatTab(bool epub)
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    // A layout made without a parent is adopted by the addLayout call that follows, which also
    // takes over its deletion. The same pattern serves the other nested rows.
    auto *modeRows = new QVBoxLayout;
    QButtonGroup *mode = matrix(tab, modeRows, {QStringLiteral("Keep text and layout"),
                                                QStringLiteral("Each page as an image")});
    layout->addLayout(modeRows);

    // The pointers are taken by reference so that the lambda can fill the members named by the
    // caller. In the choice, id 0 is Original and id 1 is Custom; applyFormatEnabling enables the
    // colour well only while the checked id is 1.
    auto colourRow = [&](QLabel *&label, QButtonGroup *&choice, PreferencesColorWell *&well, const QString &text) {
        auto *row = new QHBoxLayout;
        label = new QLabel(text, tab);
        row->addWidget(label);
        choice = matrix(tab, row, {QStringLiteral("Original"), QStringLiteral("Custom")});
        well = new PreferencesColorWell(tab);
        row->addWidget(well);
        row->addStretch(1);
        layout->addLayout(row);
    };
    QLabel *imagesLabel = nullptr;
    QCheckBox *ignoreImages = nullptr;
    QCheckBox *ignoreLinks = nullptr;
    if (epub) {
        colourRow(txtLabEPUBTextColor, _schekEPTextColor, _colEPTextColor, QStringLiteral("Text Color:"));
        colourRow(txtLabEPUBBgColor, _schekEPBgColor, _colEPBgColor, QStringLiteral("Background Color:"));
    } else {
        colourRow(txtLabHTMLTextColor, _schekHMTextColor, _colHMTextColor, QStringLiteral("Text Color:"));
        colourRow(txtLabHTMLBgColor, _schekHMBgColor, _colHMBgColor, QStringLiteral("Background Color:"));
    }
    auto *ignoreRow = new QHBoxLayout;
    imagesLabel = new QLabel(QStringLiteral("Images and Hyperlinks:"), tab);
    ignoreImages = new QCheckBox(QStringLiteral("Ignore Images"), tab);
    ignoreLinks = new QCheckBox(QStringLiteral("Ignore Hyperlinks"), tab);
    ignoreRow->addWidget(imagesLabel);
    ignoreRow->addWidget(ignoreImages);
    ignoreRow->addWidget(ignoreLinks);
    ignoreRow->addStretch(1);
    layout->addLayout(ignoreRow);
    // The controls common to both formats were built into locals and are stored in the members of
    // the chosen format only now. The other format's members stay untouched.
    if (epub) {
        schekEPUB = mode;
        txtLabEPUBImgAndHyperlink = imagesLabel;
        _mchekEPIgnoreImgs = ignoreImages;
        _mchekEPIgnoreLinks = ignoreLinks;
        auto *cover = new QHBoxLayout;
        btnCheckCreateCover = new QCheckBox(QStringLiteral("Add Cover:"), tab);
        txtCoverPath = new QLineEdit(tab);
        // The path can't be typed; it changes only through code, such as loadFormat putting the
        // stored path in.
        txtCoverPath->setReadOnly(true);
        btnEPBUSelect = new QPushButton(QStringLiteral("Select..."), tab);
        cover->addWidget(btnCheckCreateCover);
        cover->addWidget(txtCoverPath, 1);
        cover->addWidget(btnEPBUSelect);
        layout->addLayout(cover);
    } else {
        schekHTML = mode;
        txtLabHTMLImgAndHyperlink = imagesLabel;
        _mchekHMIgnoreImgs = ignoreImages;
        _mchekHMIgnoreLinks = ignoreLinks;
    }
    layout->addStretch(1);
    return tab;
}

// Stacks the format tabs above the output folder box. The tabs take the spare height through their
// stretch of 1, and the box keeps the height it needs. The folder choice sits outside the tabs and
// so stays visible whichever format is selected.
QWidget *PreferencesWindowController::buildConversionView()
{
    QWidget *v = pane(QStringLiteral("conversionView"), 390);
    auto *layout = new QVBoxLayout(v);
    tbConvertType = new QTabWidget(v);
    // The first tab is the converter's own; the window removes it when it wakes.
    tbConvertType->addTab(new QWidget, QStringLiteral("Word"));

    auto *excel = new QWidget;
    auto *excelLayout = new QVBoxLayout(excel);
    auto *pageRows = new QVBoxLayout;
    // Ids 0 and 1 in both Excel matrices are what loadExcel selects. The forms matrix below is
    // enabled only while the page type is 0, each page to its own worksheet.
    cvConvertPageTypeMtr = matrix(excel, pageRows, {QStringLiteral("Each page to its own worksheet"),
                                                    QStringLiteral("All pages to one worksheet")});
    excelLayout->addLayout(pageRows);
    auto *retainBox = new QGroupBox(QStringLiteral("Forms"), excel);
    auto *retainRows = new QVBoxLayout(retainBox);
    cvRetainFormattingMtr = matrix(retainBox, retainRows, {QStringLiteral("Recognise tables by lines"),
                                                           QStringLiteral("Keep the original formatting of forms")});
    excelOnlyRetainFormsBtn = new QCheckBox(QStringLiteral("Only keep forms"), retainBox);
    retainRows->addWidget(excelOnlyRetainFormsBtn);
    excelLayout->addWidget(retainBox);
    excelLayout->addStretch(1);
    // Tabs are added in the order Word, Excel, EPUB, HTML, Image, with indexes 0 to 4. Removing
    // the first one shifts the rest down, so Excel goes from 1 to 0; code that uses tab indexes
    // has to count accordingly.
    tbConvertType->addTab(excel, QStringLiteral("Excel"));
    tbConvertType->addTab(buildFormatTab(true), QStringLiteral("EPUB"));
    tbConvertType->addTab(buildFormatTab(false), QStringLiteral("HTML"));

    auto *image = new QWidget;
    auto *imageRows = new QVBoxLayout(image);
    pageToImgMode = matrix(image, imageRows, {QStringLiteral("Each page as one image"),
                                              QStringLiteral("Extract the images of each page")});
    imageRows->addStretch(1);
    tbConvertType->addTab(image, QStringLiteral("Image"));
    layout->addWidget(tbConvertType, 1);

    auto *destination = new QGroupBox(QStringLiteral("Output Folder"), v);
    auto *grid = new QGridLayout(destination);
    btnSaveAsSource = new QRadioButton(QStringLiteral("Same as the source file"), destination);
    btnCustomize = new QRadioButton(QStringLiteral("Customize"), destination);
    // Two separate radios whose actions set both, as the interface file has them.
    btnSaveAsSource->setAutoExclusive(false);
    // With automatic exclusion off, Qt neither clears the other radio nor stops a click from
    // unchecking the one that is already on. The state of the pair therefore has to be set
    // explicitly after each click, as loadDestination also does on load.
    btnCustomize->setAutoExclusive(false);
    btnSaveAsSource->setChecked(true);
    txtFolderPath = new QLineEdit(destination);
    btnOpenFolder = new QPushButton(QStringLiteral("Open"), destination);
    btnSetFoder = new QPushButton(QStringLiteral("Choose..."), destination);
    // The folder controls start disabled to agree with the source folder radio checked above;
    // loadDestination sets them again from the stored choice.
    txtFolderPath->setEnabled(false);
    btnOpenFolder->setEnabled(false);
    btnSetFoder->setEnabled(false);
    grid->addWidget(btnSaveAsSource, 0, 0, 1, 3);
    grid->addWidget(btnCustomize, 1, 0);
    grid->addWidget(txtFolderPath, 1, 1);
    grid->addWidget(btnSetFoder, 1, 2);
    grid->addWidget(btnOpenFolder, 1, 3);
    layout->addWidget(destination);
    return v;
}

// The language area starts as an empty widget that takes all the height left under the check box.
// It has to exist before the LanguageController is created, as it is passed to the constructor.
QWidget *PreferencesWindowController::buildOCRView()
{
    QWidget *v = pane(QStringLiteral("ocrView"), 200);
    auto *layout = new QVBoxLayout(v);
    btnUseOCR = new QCheckBox(QStringLiteral("Ask to recognise text when a scanned document opens"), v);
    layout->addWidget(btnUseOCR);
    ocrLanguageArea = new QWidget(v);
    ocrLanguageArea->setObjectName(QStringLiteral("ocrLanguageArea"));
    layout->addWidget(ocrLanguageArea, 1);
    m_ocrLanguageController = new LanguageController(ocrLanguageArea, this);
    return v;
}

// Runs once all controls exist, because connecting from a null pointer makes no connection. The
// signals used for buttons, pop-ups and toolbar items report user actions, not changes made by
// code: setChecked and setCurrentIndex in the load methods don't trigger these slots. Switching to
// toggled or currentIndexChanged would make loading a pane run the change handlers.
void PreferencesWindowController::connectActions()
{
    connect(tbiGeneeral, &QAction::triggered, this, &PreferencesWindowController::showGeneralView);
    connect(tbiEdition, &QAction::triggered, this, &PreferencesWindowController::showEditionView);
    connect(tbiUpdate, &QAction::triggered, this, &PreferencesWindowController::showUpdateView);
    connect(tbiOCR, &QAction::triggered, this, &PreferencesWindowController::showOCRView);
    connect(tbiConversion, &QAction::triggered, this, &PreferencesWindowController::showConversionView);
    connect(helpBtn, &QPushButton::clicked, this, &PreferencesWindowController::clickHelpBtn);

    // Picks the signal that carries the index. It is also emitted when the user chooses the entry
    // that is already current, so a slot may run without a change.
    const auto activated = QOverload<int>::of(&QComboBox::activated);
    connect(gvPageLayoutBtn, activated, this, &PreferencesWindowController::clickGvPageLayoutPopbtn);
    connect(gvDefaultViewBtn, activated, this, &PreferencesWindowController::clickGvDefaultViewPopbtn);
    connect(gvDefaultViewScaleBtn, activated, this, &PreferencesWindowController::clickGvDefaultViewScalePopbtn);
    connect(gvWelcomeScreenBtn, &QCheckBox::clicked, this, &PreferencesWindowController::clickGvWlecomeScreenPopbtn);
    connect(gvMatchFontBtn, &QCheckBox::clicked, this, &PreferencesWindowController::clickGvMatchFontPopbtn);

    // Passes the id that matrix assigned, so these slots receive the row or column number, 0 or 1
    // for the matrices built here.
    const auto clicked = &QButtonGroup::idClicked;
    connect(cvConvertPageTypeMtr, clicked, this, &PreferencesWindowController::schekExcelConvertType);
    connect(cvRetainFormattingMtr, clicked, this, &PreferencesWindowController::schekExcelChanged);
    connect(excelOnlyRetainFormsBtn, &QCheckBox::clicked, this, &PreferencesWindowController::schekExcelRetainForms);
    connect(schekEPUB, clicked, this, &PreferencesWindowController::schekEPUBChanged);
    connect(_schekEPTextColor, clicked, this, &PreferencesWindowController::schekEPTextColor);
    connect(_schekEPBgColor, clicked, this, &PreferencesWindowController::schekEPBgColor);
    connect(_colEPTextColor, &PreferencesColorWell::colorChanged, this, &PreferencesWindowController::colEPTextColor);
    connect(_colEPBgColor, &PreferencesColorWell::colorChanged, this, &PreferencesWindowController::colEPBgColor);
    connect(_mchekEPIgnoreImgs, &QCheckBox::clicked, this, &PreferencesWindowController::mchekEPIgnoreImgs);
    connect(_mchekEPIgnoreLinks, &QCheckBox::clicked, this, &PreferencesWindowController::mchekEPIgnoreLinks);
    connect(btnCheckCreateCover, &QCheckBox::clicked, this, &PreferencesWindowController::clickCreateCover);
    connect(btnEPBUSelect, &QPushButton::clicked, this, &PreferencesWindowController::clickEPUBSelect);
    connect(schekHTML, clicked, this, &PreferencesWindowController::schekHTMLChanged);
    connect(_schekHMTextColor, clicked, this, &PreferencesWindowController::schekHMTextColor);
    connect(_schekHMBgColor, clicked, this, &PreferencesWindowController::schekHMBgColor);
    connect(_colHMTextColor, &PreferencesColorWell::colorChanged, this, &PreferencesWindowController::colHMTextColor);
    connect(_colHMBgColor, &PreferencesColorWell::colorChanged, this, &PreferencesWindowController::colHMBgColor);
    connect(_mchekHMIgnoreImgs, &QCheckBox::clicked, this, &PreferencesWindowController::mchekHMIgnoreImgs);
    connect(_mchekHMIgnoreLinks, &QCheckBox::clicked, this, &PreferencesWindowController::mchekHMIgnoreLinks);
    connect(pageToImgMode, clicked, this, &PreferencesWindowController::selectToImageMode);
    connect(btnSaveAsSource, &QRadioButton::clicked, this, &PreferencesWindowController::clickSaveAsSource);
    connect(btnCustomize, &QRadioButton::clicked, this, &PreferencesWindowController::clickCustomizeButton);
    connect(btnSetFoder, &QPushButton::clicked, this, &PreferencesWindowController::selectFolderPath);
    connect(btnOpenFolder, &QPushButton::clicked, this, &PreferencesWindowController::clickFolderButton);

    connect(schekU, clicked, this, &PreferencesWindowController::schekUpdateModechanged);
    connect(popUCFU, activated, this, &PreferencesWindowController::popUpdateEverychanged);
    connect(btnCheckForUpdates, &QPushButton::clicked, this, &PreferencesWindowController::clickIncrementUpdate);
    connect(btnUseOCR, &QCheckBox::clicked, this, &PreferencesWindowController::clickUseOCR);
}

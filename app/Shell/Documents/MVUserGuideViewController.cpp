/*
 * Builds the start page in code, fills it with task buttons and recent files, and passes clicks
 * and dropped files to a delegate. viewFromNib creates the widgets, awakeFromNib colours them and
 * schedules translateUI for their texts, and relayoutRecentView fills the list from the document
 * controller. Resize events reach eventFilter, which centres the panes or lays the rows out again.
 * The full path held in a cell's text field identifies that cell: the rebuild matches on it, and a
 * click opens it. Cells leave the list by deferred deletion, since one of them may still be
 * handling the click that led to the rebuild.
 */
#include "MVUserGuideViewController.h"

#include "controls/ImageNamed.h"
#include "Shell/Home/MVBackgroundView.h"
#include "MVDocumentController.h"
#include "Controls/MVGeneralButton.h"
#include "localization/MVLocalization.h"
#include "Controls/MVMaskButton.h"
#include "Shell/MVProduct.h"
#include "Shell/Home/MVRecentCellViewController.h"
#include "utils/MVUtils.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QTimer>

#include <algorithm>

const QString kMVStartPageRecentFileView = QStringLiteral("recentFileView");

namespace {

// The default pane, as the nib lays it out.
constexpr int paneWidth = 860;
constexpr int paneHeight = 540;
constexpr int buttonWidth = 440;
constexpr int buttonHeight = 110;
constexpr int listLeft = 470;
constexpr int listTop = 36;

QTextCharFormat arialWhite(double size)
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(size);
    format.setForeground(QColor(Qt::white));
    return format;
}

} // namespace

MVUserGuideViewController::MVUserGuideViewController()
    : cocoa::ViewController(QStringLiteral("MVUserGuideView"))
{
    // Loaded at once; it shows once the window takes it in.
    view();
}

MVUserGuideViewController::~MVUserGuideViewController() = default;

QTextCharFormat MVUserGuideViewController::attributes() { return arialWhite(18); }
QTextCharFormat MVUserGuideViewController::attributesGuideTitle() { return arialWhite(18); }
QTextCharFormat MVUserGuideViewController::attributesGuideBody() { return arialWhite(14); }

cocoa::AttributedString MVUserGuideViewController::attributeStringAttr(const QString &string,
                                                                       const QTextCharFormat &format)
{
    cocoa::AttributedString result(string);
    result.addAttributes(format);
    return result;
}

// Joins the strings and gives each its own format over just its own range. Untranslated, "\nEdit
// PDF" is 9 characters long, so the first format covers 0 to 8 and the second starts at 9. The
// loop stops at the shorter list, so a string without a matching format is left out of the text.
cocoa::AttributedString MVUserGuideViewController::attributeStringAttrs(const QStringList &strings,
                                                                        const QList<QTextCharFormat> &formats)
{
    cocoa::AttributedString result;
    for (qsizetype i = 0; i < strings.size() && i < formats.size(); ++i) {
        const int start = result.length();
        result.text += strings[i];
        result.addAttributes(formats[i], start, int(strings[i].size()));
    }
    return result;
}

MVBackgroundView *MVUserGuideViewController::backgroundView() const
{
    return qobject_cast<MVBackgroundView *>(const_cast<MVUserGuideViewController *>(this)->view());
}

// The nib name is ignored, as there is only one layout. The two calls at the end use the buttons
// and the recent view without null checks on the buttons, so they have to stay after the widgets
// are made.
QWidget *MVUserGuideViewController::viewFromNib(const QString &)
{
    auto *view = new MVBackgroundView;
    view->setObjectName(QStringLiteral("MVUserGuideView"));
    // The delegate is looked up when a file is dropped, not now, so it may be set after the view
    // is built.
    view->setOpenHandler([this](const QString &path) {
        if (m_delegateUserGuide)
            m_delegateUserGuide->openFileWithRecentCellFilePath(path);
    });
    view->installEventFilter(this);

    m_defaultUserGuideView = new QFrame(view);
    m_defaultUserGuideView->setObjectName(QStringLiteral("defaultUserGuideView"));
    m_defaultUserGuideView->resize(paneWidth, paneHeight);
    m_customUserGuideView = new QFrame(view);
    m_customUserGuideView->setObjectName(QStringLiteral("customUserGuideView"));
    m_customUserGuideView->resize(paneWidth, paneHeight);
    m_customUserGuideView->hide();

    // Rows are 120 apart: row 3 starts at 360 and ends at 470, which leaves room for the open
    // button at 496.
    const auto maskButton = [&](const char *name, int row) {
        auto *button = new MVMaskButton(cocoa::fromInterfaceFile, m_defaultUserGuideView);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(0, row * (buttonHeight + 10), buttonWidth, buttonHeight);
        button->setImagePosition(cocoa::Button::ImageRight);
        button->setImageScaling(cocoa::Button::ScaleProportionallyDown);
        button->awakeFromNib();
        return button;
    };
    m_editButton = maskButton("editButton", 0);
    m_exportButton = maskButton("exportButton", 1);
    m_createButton = maskButton("createButton", 2);
    m_combineButton = maskButton("combineButton", 3);
    // The converter and batch windows come with their own work.
    for (MVMaskButton *button : {m_exportButton, m_createButton, m_combineButton})
        button->setEnabled(false);
    // The handlers are wired for disabled buttons too, so enabling one later is all its command
    // needs here.
    connect(m_editButton, &cocoa::Button::action, this, [this] { clickEditTextAndImage(); });
    connect(m_exportButton, &cocoa::Button::action, this, [this] { clickExportPDF(); });
    connect(m_createButton, &cocoa::Button::action, this, [this] { clickCreatePDF(); });
    connect(m_combineButton, &cocoa::Button::action, this, [this] { clickCombinePDF(); });

    m_openFileButton = new MVGeneralButton(cocoa::fromInterfaceFile, m_defaultUserGuideView);
    m_openFileButton->setObjectName(QStringLiteral("openFileButton"));
    m_openFileButton->setGeometry(0, paneHeight - 44, 200, 40);
    m_openFileButton->awakeFromNib();
    connect(m_openFileButton, &cocoa::Button::action, this, [this] { clickOpenPDFButton(); });

    auto *recentTitle = new QLabel(getLocalizedString(QStringLiteral("Recent Files")), m_defaultUserGuideView);
    recentTitle->setObjectName(QStringLiteral("recentTitle"));
    QFont font = recentTitle->font();
    font.setPointSizeF(15);
    font.setBold(true);
    recentTitle->setFont(font);
    QPalette palette = recentTitle->palette();
    palette.setColor(QPalette::WindowText, QColor(110, 110, 110));
    recentTitle->setPalette(palette);
    recentTitle->setGeometry(listLeft + 12, 0, paneWidth - listLeft - 12, listTop - 4);

    m_recentView = new QWidget(m_defaultUserGuideView);
    m_recentView->setObjectName(QStringLiteral("recentView"));
    // Eight rows of 60 make 480, and with the top at 36 the list ends at 516, inside the 540 high
    // pane. relayoutRecentView divides this height by eight again to get its row height.
    m_recentView->setGeometry(listLeft, listTop, paneWidth - listLeft, 8 * 60);
    // Resizing the recent view has to resize its rows, which no layout manages; the filter calls
    // relayoutRecentView for that.
    m_recentView->installEventFilter(this);

    awakeFromNib();
    relayoutRecentView();
    return view;
}

// Sets the colours and pictures that depend on the product and drops any cells held so far. Titles
// are not set here but by the timer at the end.
void MVUserGuideViewController::awakeFromNib()
{
    m_recentCellViewCtlArray.clear();
    const bool norvale = MVProduct::isNorvale();
    // The two colours alternate down the column: edit and create take the first, export and
    // combine the second. The mask's alpha of 102 out of 255 makes it 40 percent opaque.
    const QColor base = norvale ? QColor(73, 206, 255) : QColor(118, 210, 86);
    const QColor second = norvale ? QColor(1, 175, 254) : QColor(95, 186, 63);
    const QColor mask = norvale ? QColor(16, 61, 154, 102) : QColor(44, 94, 58, 102);
    m_openFileButton->setImageName(norvale ? QStringLiteral("black") : QStringLiteral("green"));
    const struct {
        MVMaskButton *button;
        QColor color;
        const char *image;
    } buttons[] = {{m_editButton, base, "Start-pages_Edit"},
                   {m_exportButton, second, "Start-pages_Export"},
                   {m_createButton, base, "Start-pages_Creat"},
                   {m_combineButton, second, "Start-pages_Combine"}};
    for (const auto &b : buttons) {
        b.button->setBaseColor(b.color);
        b.button->setImage(cocoa::imageNamed(QString::fromLatin1(b.image)));
        b.button->setMaskColor(mask);
    }
    // With this controller as the timer's context, the call is dropped if the controller goes
    // before the 100 ms are over.
    QTimer::singleShot(100, this, [this] { translateUI(); });
}

// Looks every text up again and sets it anew, so it can be called repeatedly. The English text is
// the lookup key, so changing a string here also changes the key its translation is found by.
void MVUserGuideViewController::translateUI()
{
    const QString product = MVProduct::defaultProduct()->productName();
    const struct {
        MVMaskButton *button;
        const char *title;
        const char *heading;
        const char *body;
    } texts[] = {
        {m_editButton, "Edit PDF", "\nEdit PDF",
         "\n\nYou can easily make simple and not-so-simple edits to text in PDF documents, as long as security "
         "settings permit it."},
        {m_exportButton, "Convert PDF", "\nConvert PDF",
         "\n\nYou can export PDF files as Word documents, PowerPoint presentation, Excel spreadsheets or other "
         "formats."},
        {m_createButton, "Create PDF", "\nCreate PDF",
         "\n\nYou can use the Create command in %@ to convert a variety of different file formats to PDF."},
        {m_combineButton, "Combine Files", "\nCombine Files",
         "\n\nYou can easily combine multiple files, including files of different file types, into a coherent PDF "
         "document."}};
    for (const auto &t : texts) {
        t.button->setBaseTitle(attributeStringAttr(getLocalizedString(QString::fromLatin1(t.title)), attributes()));
        // The product name goes in after the lookup, because the key itself contains %@. A
        // translation has to keep the %@ for the name to appear; texts without it pass through
        // unchanged.
        const QString body = getLocalizedString(QString::fromLatin1(t.body)).replace(QStringLiteral("%@"), product);
        // The heading opens with one line break and the body with two, which leaves an empty line
        // between them.
        t.button->setMaskText(attributeStringAttrs({getLocalizedString(QString::fromLatin1(t.heading)), body},
                                                   {attributesGuideTitle(), attributesGuideBody()}));
    }
    m_openFileButton->setTitle(getLocalizedString(QStringLiteral("Open File...")));
}

// Resize events are only observed here: they still go on to the base class, so the widgets handle
// them as usual.
bool MVUserGuideViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == loadedView())
            layoutPanes();
        else if (watched == m_recentView)
            relayoutRecentView();
    }
    return cocoa::ViewController::eventFilter(watched, event);
}

// Centres the visible pane with a margin of at least 20. In a 1000 by 600 root the pane sits at
// 70, 30; at a width of 800 the centred x would be -30, so 20 is used instead.
void MVUserGuideViewController::layoutPanes()
{
    QWidget *root = loadedView();
    if (!root)
        return;
    // The pane keeps its size, centred; a small window shows its top left.
    const int x = qMax(20, (root->width() - paneWidth) / 2);
    const int y = qMax(20, (root->height() - paneHeight) / 2);
    // While the custom pane shows, both panes share one position, so switching back finds the
    // default pane in place. Otherwise the custom pane waits one pane width to the right, at 930
    // when x is 70.
    if (m_customUserGuideView->isVisible() && !m_defaultUserGuideView->isVisible()) {
        m_customUserGuideView->move(x, y);
        m_defaultUserGuideView->move(x, y);
    } else {
        m_defaultUserGuideView->move(x, y);
        m_customUserGuideView->move(x + paneWidth, y);
    }
}

// Swaps the panes without a full layout pass. Tags other than 0 and 1 change nothing.
void MVUserGuideViewController::clickChangeCurrentView(int tag)
{
    if (tag == 1) {
        m_defaultUserGuideView->show();
        // QRect's right edge is left plus width minus 1, so the added 1 puts the custom pane
        // directly beside the default one, the same x that layoutPanes gives it.
        m_customUserGuideView->move(m_defaultUserGuideView->geometry().right() + 1, m_customUserGuideView->y());
        m_customUserGuideView->hide();
    } else if (tag == 0) {
        m_customUserGuideView->show();
        m_customUserGuideView->move(m_defaultUserGuideView->pos());
        m_defaultUserGuideView->hide();
    }
}

// Works in four steps: collect the paths to show, take over or create a cell for each, retire the
// cells left over, then place the rows. The order of the paths decides the order of the rows, so a
// kept cell may move.
void MVUserGuideViewController::relayoutRecentView()
{
    if (!m_recentView)
        return;
    QStringList wanted;
    for (const QUrl &url : MVDocumentController::share()->recentDocumentURLs()) {
        const QString path = url.toLocalFile();
        // Links that are not local files give an empty path and fail here too. Skipping comes
        // before counting, so a missing file does not use up one of the eight places.
        if (!QFileInfo(path).isFile())
            continue;
        wanted << path;
        if (wanted.size() == maximumRecentCells)
            break;
    }
    // Every open and close asks again: a cell whose file is still listed
    // stays, and only the cells of files new to the list are made.
    std::vector<std::unique_ptr<MVRecentCellViewController>> cells;
    for (const QString &path : wanted) {
        // Cells already taken over leave null pointers in the old array, so each entry is tested
        // before it is read.
        const auto kept = std::find_if(m_recentCellViewCtlArray.begin(), m_recentCellViewCtlArray.end(),
                                       [&](const auto &entry) {
                                           return entry && entry->templateCellView()->fullPathTextField()->text()
                                                               == path;
                                       });
        if (kept != m_recentCellViewCtlArray.end()) {
            cells.push_back(std::move(*kept));
            continue;
        }
        auto entry = std::make_unique<MVRecentCellViewController>(this);
        TemplateCellView *cell = entry->templateCellView();
        // Only the title is shortened. The path field keeps the whole path, because the search
        // above and the click handler both read it.
        cell->titleTextField()->setText(MVUtils::shortenStringToLength(QFileInfo(path).fileName(), 24));
        cell->fullPathTextField()->setText(path);
        cell->subTitleTextField()->setText(QFileInfo(path).absolutePath());
        cell->cellImageView()->setPixmap(QPixmap::fromImage(cocoa::imageNamed(QStringLiteral("RecentFileIcon"))));
        cell->cellImageView()->setScaledContents(true);
        cell->setCellIdentifier(kMVStartPageRecentFileView);
        cell->setDelegate(this);
        cell->setToolTip(path);
        cells.push_back(std::move(entry));
    }
    // A cell may be rebuilding the list from its own click: the entries
    // that leave go once that event is over.
    for (auto &entry : m_recentCellViewCtlArray) {
        // Null entries are the ones moved into the new list; what remains is no longer wanted.
        if (!entry)
            continue;
        // Deletion waits for the event loop, so the cell is hidden now to keep it from showing
        // among the new rows. Releasing it first hands ownership to deleteLater, so the unique_ptr
        // does not delete it as well.
        entry->view()->hide();
        entry.release()->deleteLater();
    }
    m_recentCellViewCtlArray = std::move(cells);
    // A row is always an eighth of the height, however few files there are: 480 gives 60, and 500
    // gives 62 after rounding down.
    const int h = int(m_recentView->height() * 0.125);
    const int w = m_recentView->width();
    for (size_t i = 0; i < m_recentCellViewCtlArray.size(); ++i) {
        QWidget *cell = m_recentCellViewCtlArray[i]->view();
        // Changing the parent hides a widget, so only cells new to this view are moved over, and
        // show follows for every row.
        if (cell->parentWidget() != m_recentView)
            cell->setParent(m_recentView);
        cell->setGeometry(0, int(i) * h, w, h);
        cell->show();
    }
}

// Retires the cells in the same deferred way as relayoutRecentView. The array is cleared straight
// after, since recentPaths and recentCells read entries without testing for the null pointers that
// release leaves.
void MVUserGuideViewController::clearRecentView()
{
    for (auto &entry : m_recentCellViewCtlArray) {
        entry->view()->hide();
        entry.release()->deleteLater();
    }
    m_recentCellViewCtlArray.clear();
    MVDocumentController::share()->clearRecentDocuments();
}

// The path is copied before the delegate runs, because opening a file may rebuild the list and
// retire this very cell. The rebuild afterwards picks up a changed order and drops a file that has
// vanished.
void MVUserGuideViewController::adjustTmpCellViewStatesCellView(const QString &, TemplateCellView *cell)
{
    const QString path = cell->fullPathTextField()->text();
    if (m_delegateUserGuide)
        m_delegateUserGuide->openFileWithRecentCellFilePath(path);
    relayoutRecentView();
}

QStringList MVUserGuideViewController::recentPaths() const
{
    QStringList paths;
    for (const auto &entry : m_recentCellViewCtlArray)
        paths << entry->templateCellView()->fullPathTextField()->text();
    return paths;
}

QList<TemplateCellView *> MVUserGuideViewController::recentCells() const
{
    QList<TemplateCellView *> cells;
    for (const auto &entry : m_recentCellViewCtlArray)
        cells << entry->templateCellView();
    return cells;
}

// This and the next three handlers pass the row number of their button, 0 to 3, as the format.
// Without a delegate a click does nothing.
void MVUserGuideViewController::clickEditTextAndImage()
{
    if (m_delegateUserGuide)
        m_delegateUserGuide->openFileWithOtherFormat(0);
}

void MVUserGuideViewController::clickExportPDF()
{
    if (m_delegateUserGuide)
        m_delegateUserGuide->openFileWithOtherFormat(1);
}

void MVUserGuideViewController::clickCreatePDF()
{
    if (m_delegateUserGuide)
        m_delegateUserGuide->openFileWithOtherFormat(2);
}

void MVUserGuideViewController::clickCombinePDF()
{
    if (m_delegateUserGuide)
        m_delegateUserGuide->openFileWithOtherFormat(3);
}

void MVUserGuideViewController::clickOpenPDFButton()
{
    if (m_delegateUserGuide)
        m_delegateUserGuide->openFIleWithOpenPDFButton();
}

#include "moc_MVUserGuideViewController.cpp"

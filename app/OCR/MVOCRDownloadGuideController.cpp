/*
 * Runs a dialog offering three ways to get the OCR plug-in: through the update controller, as a
 * full installer in the browser, or by hand. controller() replaces the one shared guide;
 * windowFromNib() builds its window and initControllers() fills it. By hand, the chosen path lands
 * in m_installPackageURL; an archive first goes through the unarchiver, whose callbacks paint
 * progress on the Install button, and the resulting folder ends in installPackage() just like one
 * chosen directly. Failures meet in failInstall(). The show method used sets m_showStyle, which
 * clickOkBtn() needs to close the window the right way.
 */
#include "MVOCRDownloadGuideController.h"

#include "Controls/MVImageButton.h"
#include "Shell/MVProduct.h"
#include "Shell/Update/MVIncrementUpdateController.h"
#include "bundle/Bundle.h"
#include "controls/ImageNamed.h"
#include "localization/MVLocalization.h"
#include "refreshbay/Refreshbay.h"
#include "windows/Application.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// Sole owner of the guide. Pointers handed out by controller() and current() die when the next
// controller() call replaces it.
std::unique_ptr<MVOCRDownloadGuideController> g_downloadGuide;
// Milliseconds between a click on Install and the start of unpacking.
int g_guideUnpackDelay = 100;
// Milliseconds for which the success face stays readable before the guide closes itself.
int g_guideCloseDelay = 1000;
// When set, this is asked for the path instead of the file dialog; an empty answer counts as a
// cancelled choice.
std::function<QString(QWidget *)> g_guideFilePanel;

// The width is the sum of the layout: a margin of 20, three boxes of 240, two gaps of 10 and a
// margin of 20 give 780.
constexpr int WindowWidth = 780;
constexpr int WindowHeight = 440;
constexpr int BoxTop = 20;
constexpr int BoxWidth = 240;
constexpr int BoxHeight = 290;
// Bounds on what one recognition data file may be.
constexpr qint64 MaxDataFileSize = qint64(512) << 20;

QColor guideColor(int r, int g, int b) { return QColor(r, g, b); }

// With a pen 2 wide, the pattern 2.5 and 2 gives dashes of 5 pixels and gaps of 4.
QPen guideDashedPen()
{
    QPen pen(guideColor(200, 200, 200), 2);
    pen.setDashPattern({5.0 / 2, 4.0 / 2}); // in line widths
    return pen;
}

QPixmap guideDottedLineImage(int width, int height)
{
    QPixmap pixmap(width, height);
    // A new pixmap starts with undefined contents, so it has to be cleared before only the line is
    // drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(guideDashedPen());
    p.drawLine(QPointF(width / 2.0, 0), QPointF(width / 2.0, height));
    return pixmap;
}

// The dashed border around the choices, with two dividers when the three boxes are shown. At a
// width of 740 the dividers fall at about 247 and 493, inside the gaps at 240 to 250 and 490 to
// 500 between the boxes.
QPixmap guideFrameImage(int width, int height, bool columns)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(guideDashedPen());
    // A pen 2 wide covers one pixel on each side of its path, so without this inset the outer half
    // of the border would be cut off.
    const QRectF r = QRectF(0, 0, width, height).adjusted(1, 1, -1, -1);
    p.drawRect(r);
    if (columns) {
        p.drawLine(QPointF(width / 3.0, r.top()), QPointF(width / 3.0, r.bottom()));
        p.drawLine(QPointF(width * 2 / 3.0, r.top()), QPointF(width * 2 / 3.0, r.bottom()));
    }
    return pixmap;
}

// Makes an empty, wrapping label at a fixed place; initControllers() supplies the text. The colour
// goes into the WindowText role, which is the one a label draws its text with.
QLabel *guideText(QWidget *parent, const char *name, const QRect &frame, int pixel = 12, const QColor &color = guideColor(60, 60, 60))
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(frame);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(pixel);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Only folders and plain, non-executable recognition data, English among them.
bool checkGuideFramework(const QString &root, QString *why)
{
    // lstat reports on a link itself instead of its target, so a link to a folder is refused here,
    // and links further down fail the regular file test.
    struct stat st{};
    if (::lstat(QFile::encodeName(root).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *why = QStringLiteral("not a folder");
        return false;
    }
    bool english = false;
    // Hidden and System make the listing include dot files, broken links and special files such as
    // pipes. Without them such entries would be skipped silently instead of being refused. Links
    // to folders are not descended into.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders count as well. The 1000th entry is still accepted and the next one ends the
        // check, which bounds the time spent on a huge tree chosen by mistake.
        if (++count > 1000) {
            *why = QStringLiteral("too many entries");
            return false;
        }
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            *why = QStringLiteral("unreadable entry %1").arg(path);
            return false;
        }
        if (S_ISDIR(st.st_mode))
            continue;
        const QString name = QFileInfo(path).fileName();
        // Links, pipes, sockets and devices all fail the first test. The second leaves data files
        // as the only kind of file, so a framework that carries a binary, a property list or a
        // link is refused as a whole.
        if (!S_ISREG(st.st_mode) || !name.endsWith(QLatin1String(".traineddata"))) {
            *why = QStringLiteral("unexpected entry %1").arg(path);
            return false;
        }
        // One execute bit for owner, group or others is enough to refuse the file, and so is a
        // set-user-ID or set-group-ID bit.
        if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH) || st.st_mode & (S_ISUID | S_ISGID)) {
            *why = QStringLiteral("executable entry %1").arg(path);
            return false;
        }
        // An empty file is refused, and 536870912 bytes (512 shifted left by 20) is the largest
        // size that passes.
        if (st.st_size <= 0 || st.st_size > MaxDataFileSize) {
            *why = QStringLiteral("implausible size of %1").arg(path);
            return false;
        }
        // The comparison is on the full path, so an English file in another folder of the tree
        // does not count.
        if (path == root + QStringLiteral("/tessdata/eng.traineddata"))
            english = true;
    }
    if (!english) {
        *why = QStringLiteral("no tessdata/eng.traineddata");
        return false;
    }
    return true;
}

// The information dictionary's, else the link table's of the current language.
QString supportAddress()
{
    // The result can be empty when neither source has an entry, so a caller that opens it has to
    // test for that.
    const QString info = cocoa::Bundle::mainBundle()->objectForInfoDictionaryKey(QStringLiteral("SupportURL")).toString();
    return info.isEmpty() ? Refreshbay::share().defaultLanURLs().value(QStringLiteral("SupportURL")).toString() : info;
}

// Copies folder by folder, calling itself for each subfolder. QFile::copy does not overwrite, so
// the target should be a fresh folder. The first failure stops the copy and leaves what was
// written so far; installPackage() clears that away with its staging folder. The listing leaves
// out special files, which checkGuideFramework() has already refused.
bool copyGuideTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &info : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isDir()) {
            // Subfolders are created by the mkpath at the top of the nested call, so empty ones
            // are reproduced too.
            if (!copyGuideTree(info.filePath(), target))
                return false;
        } else if (!QFile::copy(info.filePath(), target)
                   || !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                         | QFile::ReadOther)) {
            return false;
        }
    }
    return true;
}

} // namespace

// These three name product settings read through brandSetting(). An empty address setting turns
// off the button that would open it.
const QString MVOCRDownloadGuideController::FullInstallerURLsKey = QStringLiteral("OCRFullInstallerURLs");
const QString MVOCRDownloadGuideController::PluginArchiveURLsKey = QStringLiteral("OCRPluginArchiveURLs");
const QString MVOCRDownloadGuideController::PluginArchiveSHA256Key = QStringLiteral("OCRPluginArchiveSHA256");

MVOCRDownloadGuideController::MVOCRDownloadGuideController() = default;

// The unarchiver has this object as its delegate, so it is dropped first, before the members its
// callbacks touch go away.
MVOCRDownloadGuideController::~MVOCRDownloadGuideController()
{
    m_unarchiver.reset();
    if (QWidget *w = loadedWindow())
        w->hide();
}

// Always returns a fresh guide in its initial state, destroying the previous one together with any
// choice or unpacking it held. A sheet still on screen is ended first, while its dialog exists.
MVOCRDownloadGuideController *MVOCRDownloadGuideController::controller()
{
    if (g_downloadGuide && g_downloadGuide->dialog() && cocoa::Application::isSheetShowing(g_downloadGuide->dialog()))
        cocoa::Application::endSheet(g_downloadGuide->dialog(), 0);
    g_downloadGuide.reset();
    // The static makes the registration happen once per process, however often the guide is
    // replaced. The routine looks at the global when it runs, so it destroys whichever guide is
    // current then.
    static const bool registered = [] {
        // Gone with the application object, as the shared window controllers.
        qAddPostRoutine([] { g_downloadGuide.reset(); });
        return true;
    }();
    (void)registered;
    g_downloadGuide = std::make_unique<MVOCRDownloadGuideController>();
    g_downloadGuide->initWithWindowNibName(QStringLiteral("MVOCRDownloadGuideController"));
    // Asking for the window here makes it available before a show method runs; showSheetWindow()
    // uses dialog(), which only looks at an already loaded window.
    g_downloadGuide->window();
    return g_downloadGuide.get();
}

MVOCRDownloadGuideController *MVOCRDownloadGuideController::current() { return g_downloadGuide.get(); }

// Negative values become 0, which still goes through the event loop and does not run the step at
// once.
void MVOCRDownloadGuideController::setDelays(int unpackMs, int closeMs)
{
    g_guideUnpackDelay = qMax(0, unpackMs);
    g_guideCloseDelay = qMax(0, closeMs);
}

void MVOCRDownloadGuideController::setFilePanel(std::function<QString(QWidget *)> panel)
{
    g_guideFilePanel = std::move(panel);
}

// Null as long as no window is loaded, which controller() tests for.
QDialog *MVOCRDownloadGuideController::dialog() const { return qobject_cast<QDialog *>(loadedWindow()); }

// Builds the window in code; the nib name merely becomes its object name. Creation order matters,
// since later siblings lie above earlier ones: the frame picture comes first and stays beneath the
// boxes, and the manual steps come after the boxes so that they show on top of the stretched
// manual box. Texts, faces and enabled states are left to initControllers().
QWidget *MVOCRDownloadGuideController::windowFromNib(const QString &nibName)
{
    auto *w = new QDialog;
    w->setObjectName(nibName);
    w->setWindowTitle(QStringLiteral("OCR"));
    w->setFixedSize(WindowWidth, WindowHeight);

    m_gridlinesImageView = new QLabel(w);
    m_gridlinesImageView->setObjectName(QStringLiteral("gridlinesImageView"));
    m_gridlinesImageView->setGeometry(20, BoxTop, 3 * BoxWidth + 20, BoxHeight);

    auto box = [&](const char *name, int x) {
        auto *frame = new QFrame(w);
        frame->setObjectName(QString::fromLatin1(name));
        frame->setGeometry(x, BoxTop, BoxWidth, BoxHeight);
        return frame;
    };
    // The three boxes start at x 20, 270 and 520, which leaves gaps of 10 between them.
    m_installBox = box("installBox", 20);
    m_downloadBox = box("downloadBox", 30 + BoxWidth);
    m_manualBox = box("manualBox", 40 + 2 * BoxWidth);

    auto button = [&](QWidget *parent, const char *name, const QRect &frame) {
        auto *b = new MVImageButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(frame);
        return b;
    };
    // These frames are relative to a box and shared by all three, so texts and buttons line up
    // across the columns. The button starts at (240 - 160) / 2 = 40 and at a height of 290 - 50 =
    // 240.
    const QRect introduce(16, 40, BoxWidth - 32, 96);
    const QRect note(16, 140, BoxWidth - 32, 90);
    const QRect action((BoxWidth - 160) / 2, BoxHeight - 50, 160, 30);
    m_installIntroduceTxt = guideText(m_installBox, "installIntroduceTxt", introduce, 14);
    m_installNoteTxt = guideText(m_installBox, "installNoteTxt", note, 12, guideColor(118, 118, 118));
    m_installBtn = button(m_installBox, "installBtn", action);
    m_recommendImageView = new QLabel(m_installBox);
    m_recommendImageView->setObjectName(QStringLiteral("recommendImageView"));
    m_recommendImageView->setGeometry(0, 0, 48, 48);
    m_downloadIntroduceTxt = guideText(m_downloadBox, "downloadIntroduceTxt", introduce, 14);
    m_downloadNoteTxt = guideText(m_downloadBox, "downloadNoteTxt", note, 12, guideColor(118, 118, 118));
    m_downloadBtn = button(m_downloadBox, "downloadBtn", action);
    m_manualIntroduceTxt = guideText(m_manualBox, "manualIntroduceTxt", introduce, 14);
    m_manualNoteTxt = guideText(m_manualBox, "manualNoteTxt", note, 12, guideColor(118, 118, 118));
    m_manualBtn = button(m_manualBox, "manualBtn", action);

    // The manual steps, in the left half of the stretched manual box.
    const int stepWidth = (3 * BoxWidth + 20) / 2 - 40;
    // The line is centred on the 740 wide area: 20 + 370 - 2 = 388, with a width of 4. The steps
    // start at 40 and are 330 wide, so they end at 370, left of it.
    m_dottedLineImageView = new QLabel(w);
    m_dottedLineImageView->setObjectName(QStringLiteral("dottedLineImageView"));
    m_dottedLineImageView->setGeometry(20 + (3 * BoxWidth + 20) / 2 - 2, BoxTop + 10, 4, BoxHeight - 20);
    // The steps are children of the window and not of the manual box, so hiding or resizing a box
    // does not affect them; showManualParts() switches them.
    m_firstStepTxt = guideText(w, "firstStepTxt", QRect(40, BoxTop + 20, stepWidth, 40));
    m_manualDownloadBtn = button(w, "manualDownloadBtn", QRect(40, BoxTop + 62, 120, 28));
    m_secondStepTxt = guideText(w, "secondStepTxt", QRect(40, BoxTop + 104, stepWidth, 52));
    m_manualSelectBtn = button(w, "manualSelectBtn", QRect(40, BoxTop + 158, 120, 28));
    m_thirdStepTxt = guideText(w, "thirdStepTxt", QRect(40, BoxTop + 200, stepWidth, 40));
    m_manualInstallBtn = button(w, "manualInstallBtn", QRect(40, BoxTop + 242, 120, 28));

    m_noteTxt = new QTextBrowser(w);
    m_noteTxt->setObjectName(QStringLiteral("noteTxt"));
    m_noteTxt->setGeometry(20, BoxTop + BoxHeight + 14, WindowWidth - 180, 60);
    m_noteTxt->setFrameShape(QFrame::NoFrame);
    m_noteTxt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_noteTxt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this the text browser would try to load the clicked link itself and replace the
    // note. Now a click only emits anchorClicked, which is handled below.
    m_noteTxt->setOpenLinks(false);
    m_noteTxt->viewport()->setAutoFillBackground(false);
    m_noteTxt->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    m_okBtn = button(w, "okBtn", QRect(WindowWidth - 140, WindowHeight - 50, 110, 30));

    connect(m_installBtn, &cocoa::Button::action, this, [this] { clickInstallBtn(); });
    connect(m_downloadBtn, &cocoa::Button::action, this, [this] { clickDownloadBtn(); });
    connect(m_manualBtn, &cocoa::Button::action, this, [this] { clickManualBtn(); });
    connect(m_okBtn, &cocoa::Button::action, this, [this] { clickOkBtn(); });
    connect(m_manualDownloadBtn, &cocoa::Button::action, this, [this] { clickManualDownloadBtn(); });
    connect(m_manualSelectBtn, &cocoa::Button::action, this, [this] { clickManualSelectBtn(); });
    connect(m_manualInstallBtn, &cocoa::Button::action, this, [this] { clickManualInstallBtn(); });
    // The clicked address is ignored and the support address looked up again; when there is none,
    // the click does nothing.
    connect(m_noteTxt, &QTextBrowser::anchorClicked, this, [](const QUrl &) {
        const QString support = supportAddress();
        if (!support.isEmpty())
            cocoa::Workspace::sharedWorkspace().openURL(QUrl(support));
    });
    return w;
}

// Needs the widgets made by windowFromNib(). initControllers() runs last, so the texts and faces
// it sets are the ones that remain.
void MVOCRDownloadGuideController::windowDidLoad()
{
    QWidget *w = loadedWindow();
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::white);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
    MVLocalization::localizeStringsFromTable(w, QStringLiteral("Localizable"));
    initControllers();
}

// Used for the wording of step 2 only. The file chosen for installation is not compared with this
// name.
QString MVOCRDownloadGuideController::archiveFileName()
{
    return MVProduct::isNorvale() ? QStringLiteral("mac-pagewright-ocr-plugin-503.zip")
                                  : QStringLiteral("mac-quireworks-pro-ocr-plugin-503.zip");
}

// A setting may be one string for every brand or a map keyed by company name. A map without this
// company gives an empty string, the same as an absent setting, so callers need just one test for
// emptiness.
QString MVOCRDownloadGuideController::brandSetting(const QString &key)
{
    const QVariant value = Refreshbay::productSetting(key);
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap().value(MVProduct::displayCompanyName()).toString().trimmed();
    return value.toString().trimmed();
}

// Puts the guide into its starting state, the three column view that goes with m_manualState 0. It
// reads the widgets' sizes for the pictures, so their geometry must already be set.
void MVOCRDownloadGuideController::initControllers()
{
    const QString product = MVProduct::defaultProduct()->productName();
    setButtonImage(m_installBtn, getLocalizedString(QStringLiteral("Install")));
    setButtonImage(m_downloadBtn, getLocalizedString(QStringLiteral("Download")));
    setButtonImage(m_manualBtn, getLocalizedString(QStringLiteral("Installing Instructions")));
    setButtonImage(m_manualDownloadBtn, getLocalizedString(QStringLiteral("Download")));
    setButtonImage(m_manualSelectBtn, getLocalizedString(QStringLiteral("Select")));
    setButtonImage(m_manualInstallBtn, getLocalizedString(QStringLiteral("Install")));
    setButtonImage(m_okBtn, getLocalizedString(QStringLiteral("Close")), guideColor(40, 40, 40), guideColor(100, 100, 100));

    m_dottedLineImageView->setPixmap(guideDottedLineImage(m_dottedLineImageView->width(), m_dottedLineImageView->height()));
    m_dottedLineImageView->hide();
    m_gridlinesImageView->setPixmap(guideFrameImage(m_gridlinesImageView->width(), m_gridlinesImageView->height(), true));
    m_recommendImageView->setPixmap(QPixmap::fromImage(cocoa::imageNamed(QStringLiteral("recommended_mark.png"))));

    const QString support = supportAddress();
    m_noteTxt->document()->setBaseUrl(QUrl(support));
    m_noteTxt->document()->setDefaultStyleSheet(
        QStringLiteral(".link { text-decoration: none; color: #2BB4FF; font-size: 12px; }"
                       ".text1 { color: #767676; line-height: 15px; font-size: 12px; }"));
    // The three values are filled in by a single arg() call, so a percent sequence inside the
    // address is not mistaken for a placeholder. Escaping keeps quotes and ampersands in the
    // address or a translation from breaking the markup.
    m_noteTxt->setHtml(
        QStringLiteral("<p class=\"text1\" align=\"justify\">%1 <a class=\"link\" href=\"%2\" target=\"_blank\">%3</a></p>")
            .arg(getLocalizedString(QStringLiteral("Note: The downloading process of the OCR plugin may take a while, "
                                                   "your patience is greatly appreciated. Any questions,"))
                     .toHtmlEscaped(),
                 support.toHtmlEscaped(),
                 getLocalizedString(QStringLiteral("please contact our customer service.")).toHtmlEscaped()));

    m_installIntroduceTxt->setText(
        getLocalizedString(QStringLiteral("Click the Install button below to download and install the OCR plug-in directly")));
    m_installNoteTxt->setText(getLocalizedString(QStringLiteral(
        "Note:\nThe OCR installation file is fairly big, which may lead to the failure of its download and installation.")));
    // The translated text carries the Cocoa placeholder %@, which QString::arg does not know, so
    // it is replaced by hand.
    m_downloadIntroduceTxt->setText(getLocalizedString(QStringLiteral(
        "Click the Download button below to download %@ with the OCR plug-in and re-install the whole program"))
                                        .replace(QStringLiteral("%@"), product));
    m_downloadNoteTxt->setText(getLocalizedString(QStringLiteral("Note:\nThe download will happen on your browser.")));
    m_manualIntroduceTxt->setText(getLocalizedString(QStringLiteral("Download the OCR plug-in and install it manually")));
    m_manualNoteTxt->setText(getLocalizedString(QStringLiteral(
        "Note:\n1. Please click the Installing Instructions button below and follow the steps to get it done.\n2. The "
        "download will happen on your browser.")));
    m_firstStepTxt->setText(getLocalizedString(QStringLiteral("Step 1: Click Download to get the OCR plug-in. ")));
    // Names both things the step accepts: the framework folder itself or the archive that holds
    // it.
    const QString files = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(OCRFrameworkName),
                                                         getLocalizedString(QStringLiteral("or")), archiveFileName());
    m_secondStepTxt->setText(getLocalizedString(QStringLiteral(
        "Step 2: Click Select to find the OCR installation file(%@) on your Mac and import it."))
                                 .replace(QStringLiteral("%@"), files));
    m_thirdStepTxt->setText(
        getLocalizedString(QStringLiteral("Step 3: Click Install to start the installation of the OCR plug-in")));

    // A way without an address cannot be taken.
    m_downloadBtn->setEnabled(!brandSetting(FullInstallerURLsKey).isEmpty());
    m_manualDownloadBtn->setEnabled(!brandSetting(PluginArchiveURLsKey).isEmpty());
    // Stays off until clickManualSelectBtn() has a path.
    m_manualInstallBtn->setEnabled(false);
    showManualParts(false);
}

// Covers the texts and buttons of the three steps. The dotted line beside them is not in the list
// and has to be switched separately.
void MVOCRDownloadGuideController::showManualParts(bool manual)
{
    for (QWidget *part : std::initializer_list<QWidget *>{m_firstStepTxt, m_secondStepTxt, m_thirdStepTxt,
                                                         m_manualDownloadBtn, m_manualSelectBtn, m_manualInstallBtn})
        part->setVisible(manual);
}

// The visible title is painted into the button's picture and its real title is empty, so the
// accessible name is where the text can be read back. A null button gives an empty string.
QString MVOCRDownloadGuideController::faceTitle(const MVImageButton *button)
{
    return button ? button->accessibleName() : QString();
}

// The standard orange face, with a lighter orange while pressed.
void MVOCRDownloadGuideController::setButtonImage(MVImageButton *button, const QString &title)
{
    drawButtonImage(button, title, guideColor(255, 121, 0), guideColor(255, 150, 0));
}

void MVOCRDownloadGuideController::setButtonImage(MVImageButton *button, const QString &title, const QColor &normal,
                                                  const QColor &slip)
{
    drawButtonImage(button, title, normal, slip);
}

namespace {

// Shared by measuring and painting, so the room made by fitGuideButton() matches the text that
// guideFace() draws.
QFont guideFaceFont()
{
    QFont font;
    font.setPointSize(12);
    return font;
}

// Widened or heightened to hold the title, origin kept.
void fitGuideButton(QWidget *button, const QString &title)
{
    const QFontMetrics metrics(guideFaceFont());
    const QSize textSize = metrics.size(Qt::TextSingleLine, title);
    QRect frame = button->geometry();
    // An equal width also counts as too small: a button 160 wide with a title of 160 becomes 170,
    // while a title of 159 leaves it alone. Buttons are not narrowed again, so one that held a
    // long title keeps its width.
    if (frame.width() <= textSize.width())
        frame.setWidth(textSize.width() + 10);
    if (frame.height() <= textSize.height())
        frame.setHeight(textSize.height() + 10);
    button->setGeometry(frame);
}

// Paints a rounded face with a white title. A fraction above 0 lays the front colour over that
// share of the width from the left: 0.25 of a 160 wide button covers 40. At 0 the front colour is
// not used.
QImage guideFace(const QSize &size, qreal ratio, const QString &title, const QColor &back, const QColor &front,
            double fraction)
{
    // The image is allocated in device pixels but painted in logical units. At a ratio of 2, a
    // button of 160 by 30 gets 320 by 60 pixels while the drawing below still works with 160 by
    // 30, which keeps the text sharp.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    QPainterPath path;
    path.addRoundedRect(all, 3, 3);
    p.fillPath(path, back);
    if (fraction > 0) {
        QPainterPath part;
        part.addRoundedRect(QRectF(0, 0, all.width() * qBound(0.0, fraction, 1.0), all.height()), 3, 3);
        p.fillPath(part, front);
    }
    p.setPen(Qt::white);
    p.setFont(guideFaceFont());
    p.drawText(all, Qt::AlignCenter, title);
    return image;
}

} // namespace

void MVOCRDownloadGuideController::drawButtonImage(MVImageButton *button, const QString &title, const QColor &back,
                                                   const QColor &pressed)
{
    // Must come before painting, because the faces are made at the button's final size.
    fitGuideButton(button, title);
    const qreal ratio = button->devicePixelRatioF();
    const QImage normal = guideFace(button->size(), ratio, title, back, back, 0);
    const QImage down = guideFace(button->size(), ratio, title, pressed, pressed, 0);
    button->setImage(normal);
    button->setNormalImage(normal);
    button->setMouseOnImage(normal);
    button->setMouseDownImage(down);
    // The title is already part of the picture, so the button's own title is emptied to avoid
    // drawing it twice. The accessible name keeps it for screen readers and faceTitle().
    button->setTitle(QString());
    button->setAccessibleName(title);
}

// Despite its name, percent is a fraction from 0 to 1. The same picture serves every mouse state,
// so the button acts as a progress bar and shows no press.
void MVOCRDownloadGuideController::setUnarchiverImage(MVImageButton *button, const QString &title, double percent)
{
    fitGuideButton(button, title);
    const QImage image = guideFace(button->size(), button->devicePixelRatioF(), title, guideColor(255, 201, 0), guideColor(255, 121, 0),
                              percent);
    button->setImage(image);
    button->setNormalImage(image);
    button->setMouseOnImage(image);
    button->setMouseDownImage(image);
    button->setTitle(QString());
    button->setAccessibleName(title);
}

// Without a parent there is nothing to attach a sheet to, so the guide runs as a modal window
// instead.
void MVOCRDownloadGuideController::showSheetWindow(QWidget *parent)
{
    if (!parent) {
        showModalWindow();
        return;
    }
    m_showStyle = 1;
    m_sheetParent = parent;
    // The end handler can run after the guide has been replaced, so it holds a guarded pointer
    // that turns null when the object is deleted.
    QPointer<MVOCRDownloadGuideController> self(this);
    cocoa::Application::beginSheet(dialog(), parent, [self](int) {
        if (self && self->loadedWindow())
            self->loadedWindow()->hide();
    });
}

// clickOkBtn() ends this session through stopModal(). The window is hidden again afterwards, which
// also covers a session that ended in another way.
void MVOCRDownloadGuideController::showModalWindow()
{
    m_showStyle = 2;
    cocoa::Application::runModalForWindow(window());
    if (QWidget *w = loadedWindow())
        w->hide();
}

// Style 0 is the plain window, which clickOkBtn() simply closes.
void MVOCRDownloadGuideController::showWindow()
{
    m_showStyle = 0;
    QWidget *w = window();
    w->show();
    w->raise();
    w->activateWindow();
}

// The common way out, used by the Close button, by the Install and Download choices and by the
// timer after a successful installation. Without a loaded window it does nothing.
void MVOCRDownloadGuideController::clickOkBtn()
{
    QWidget *w = loadedWindow();
    if (!w)
        return;
    switch (m_showStyle) {
    case 1:
        // Hiding is left to the handler given to beginSheet().
        cocoa::Application::endSheet(dialog(), 0);
        break;
    case 2:
        cocoa::Application::stopModal();
        w->hide();
        break;
    default:
        w->close();
        break;
    }
}

// The update controller takes over from here; none of the unpacking code in this class is
// involved.
void MVOCRDownloadGuideController::clickInstallBtn()
{
    MVIncrementUpdateController::shareUpdateController()->clickOCRUpdate();
    clickOkBtn();
}

void MVOCRDownloadGuideController::clickDownloadBtn()
{
    const QString address = brandSetting(FullInstallerURLsKey);
    if (!address.isEmpty())
        cocoa::Workspace::sharedWorkspace().openURL(QUrl(address));
    clickOkBtn();
}

// Unlike clickDownloadBtn(), this leaves the guide open, because steps 2 and 3 still have to be
// done in it.
void MVOCRDownloadGuideController::clickManualDownloadBtn()
{
    const QString address = brandSetting(PluginArchiveURLsKey);
    if (!address.isEmpty())
        cocoa::Workspace::sharedWorkspace().openURL(QUrl(address));
}

// Switches between the three column view and the manual steps. In the manual view the manual box
// takes over the whole width, with the steps in its left half and its own texts and button moved
// to the right.
void MVOCRDownloadGuideController::clickManualBtn()
{
    // A hidden widget keeps its geometry, so the install box serves as the measure for both
    // directions.
    const QRect install = m_installBox->geometry();
    if (m_manualState == 0) {
        m_installBox->hide();
        m_downloadBox->hide();
        showManualParts(true);
        const QRect manual = m_manualBox->geometry();
        // A QRect made from two points includes both corners. The box runs from x 20 to 759, a
        // width of 740, and from y 20 to 20 + 290 - 1 = 309, a height of 290.
        m_manualBox->setGeometry(QRect(QPoint(install.left(), install.top()),
                                       QPoint(manual.right(), install.top() + install.height() - 1)));
        m_manualState = 1;
        m_dottedLineImageView->show();
        setButtonImage(m_manualBtn, getLocalizedString(QStringLiteral("Other Solutions")), guideColor(40, 40, 40),
                       guideColor(100, 100, 100));
        setButtonImage(m_okBtn, getLocalizedString(QStringLiteral("OK")), guideColor(40, 40, 40), guideColor(100, 100, 100));
        m_gridlinesImageView->setPixmap(
            guideFrameImage(m_gridlinesImageView->width(), m_gridlinesImageView->height(), false));
        m_manualNoteTxt->setText(getLocalizedString(QStringLiteral("Note:\nPlease follow the installing steps on the left.")));
    } else {
        m_installBox->show();
        m_downloadBox->show();
        showManualParts(false);
        const QRect manual = m_manualBox->geometry();
        // The reverse step keeps the right edge: 759 - 240 + 1 = 520, the position the box started
        // from.
        m_manualBox->setGeometry(manual.right() - install.width() + 1, manual.top(), install.width(), install.height());
        m_manualState = 0;
        m_dottedLineImageView->hide();
        setButtonImage(m_manualBtn, getLocalizedString(QStringLiteral("Installing Instructions")));
        setButtonImage(m_okBtn, getLocalizedString(QStringLiteral("Close")), guideColor(40, 40, 40), guideColor(100, 100, 100));
        m_gridlinesImageView->setPixmap(guideFrameImage(m_gridlinesImageView->width(), m_gridlinesImageView->height(), true));
        m_manualNoteTxt->setText(getLocalizedString(QStringLiteral(
            "Note:\r1.Please click the installing instructions button below and follow the steps to get it done.\r2.The "
            "download will happen on your browser.")));
    }
    // The box's own texts and button stay against its right edge.
    const int shift = m_manualBox->width() - BoxWidth;
    // Stretched, the shift is 740 - 240 = 500, which puts the texts at 516 and a 160 wide button
    // at 540; back in the column the shift is 0. This has to follow setButtonImage(), since a
    // longer title may have widened the button and its width decides the centring.
    for (QWidget *child : std::initializer_list<QWidget *>{m_manualIntroduceTxt, m_manualNoteTxt, m_manualBtn}) {
        QRect frame = child->geometry();
        const int base = child == m_manualBtn ? (BoxWidth - frame.width()) / 2 : 16;
        frame.moveLeft(base + shift);
        child->setGeometry(frame);
    }
}

// Keeps the end of the path, where the file name is. 50 characters stay whole; a path of 51 or
// more becomes three dots and its last 50, so 53 in all.
QString MVOCRDownloadGuideController::shortenedPath(const QString &path)
{
    return path.size() > 50 ? QStringLiteral("...") + path.right(50) : path;
}

// Picks an archive or a framework folder and remembers it for clickManualInstallBtn(). The select
// button then shows the path, and the install button returns to its plain face, which removes an
// earlier failure text.
void MVOCRDownloadGuideController::clickManualSelectBtn()
{
    QString chosen;
    if (g_guideFilePanel) {
        chosen = g_guideFilePanel(loadedWindow());
    } else {
        QFileDialog panel(loadedWindow(), QString(),
                          QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
        panel.setOption(QFileDialog::DontUseNativeDialog);
        panel.setFileMode(QFileDialog::ExistingFile);
        QStringList patterns;
        // Endings are accepted with or without their dot, so ".zip" and "zip" both become "*.zip".
        for (const QString &ending : archiverfileTypes())
            patterns << (ending.startsWith(QLatin1Char('.')) ? QStringLiteral("*") + ending : QStringLiteral("*.") + ending);
        patterns << QStringLiteral("*.framework");
        panel.setNameFilter(QStringLiteral("OCR plug-in (%1)").arg(patterns.join(QLatin1Char(' '))));
        // Opening a ".framework" folder chooses it, as the panel cannot pick
        // files and folders at once.
        connect(&panel, &QFileDialog::directoryEntered, &panel, [&panel, &chosen](const QString &dir) {
            // Rejecting closes the panel with a result other than Accepted, so the folder stored
            // here is not overwritten by the file selection read after exec().
            if (dir.endsWith(QLatin1String(".framework"))) {
                chosen = dir;
                panel.reject();
            }
        });
        if (panel.exec() == QDialog::Accepted && !panel.selectedFiles().isEmpty())
            chosen = panel.selectedFiles().first();
    }
    if (!chosen.isEmpty()) {
        m_installPackageURL = chosen;
        setButtonImage(m_manualSelectBtn, shortenedPath(chosen));
        m_manualInstallBtn->setEnabled(true);
        setButtonImage(m_manualInstallBtn, getLocalizedString(QStringLiteral("Install")));
    } else {
        // Cancelling also turns Install off, even if a path had been chosen before.
        m_manualInstallBtn->setEnabled(false);
        setButtonImage(m_manualSelectBtn, getLocalizedString(QStringLiteral("Select")));
        setButtonImage(m_manualInstallBtn, getLocalizedString(QStringLiteral("Install")));
    }
}

// The list comes from the unarchiver, which also answers isArchiverFileType(), so the panel's
// filter and the decision at installation draw on the same class.
QStringList MVOCRDownloadGuideController::archiverfileTypes() { return MVPipedUnarchiver::archiveNameEndings(); }

bool MVOCRDownloadGuideController::isArchiverFileType(const QString &name)
{
    return MVPipedUnarchiver::isArchiveName(name);
}

// True strictly between start and end: 30 of 120 bytes gives 0.25 and true, while 0 of 120 and 120
// of 120 give false. A total of 0 means that nothing was started, and is caught before the
// division.
bool MVOCRDownloadGuideController::isUnpacking() const
{
    if (m_totleSize == 0)
        return false;
    const double fraction = double(m_unarchiveSize) / double(m_totleSize);
    return fraction > 0 && fraction < 1;
}

// Sends the chosen path one of three ways: an archive is unpacked first, a folder with the
// framework's name is installed directly, and everything else is a failure.
void MVOCRDownloadGuideController::clickManualInstallBtn()
{
    // A run in progress, from its first reported byte (or its start).
    if (m_pendingUnpack || isUnpacking() || (m_unarchiver && m_unarchiver->isRunning()))
        return;
    // The copy goes into the timer's function, so a different choice made during the delay does
    // not change what this click unpacks.
    const QString path = m_installPackageURL;
    if (isArchiverFileType(path)) {
        QPointer<MVOCRDownloadGuideController> self(this);
        m_totleSize = 0;
        // Marked as started at once, so a click before the delay is ignored too.
        m_pendingUnpack = true;
        // The delay returns control to the event loop before unpacking starts. With this object as
        // the timer's context, the call is dropped if the guide is deleted in the meantime.
        QTimer::singleShot(g_guideUnpackDelay, this, [self, path] {
            if (!self)
                return;
            self->m_pendingUnpack = false;
            self->unarchiverPackage(path);
        });
        return;
    }
    if (QFileInfo(path).fileName() == QLatin1String(OCRFrameworkName)) {
        installPackage();
        return;
    }
    failInstall(QStringLiteral("File Not Found"), QStringLiteral("not an archive or %1").arg(QLatin1String(OCRFrameworkName)));
}

// Locks the manual view while an archive is being unpacked, including the button that closes the
// guide, and unlocks it again from both end callbacks.
void MVOCRDownloadGuideController::setManualButtonsEnabled(bool enabled)
{
    for (MVImageButton *b : {m_manualDownloadBtn, m_manualSelectBtn, m_manualInstallBtn, m_manualBtn, m_okBtn})
        b->setEnabled(enabled);
    // Enabling everything would also turn on Download where no address is configured, so that rule
    // is applied once more.
    if (enabled)
        m_manualDownloadBtn->setEnabled(!brandSetting(PluginArchiveURLsKey).isEmpty());
}

// Resets the progress, then hands the archive to an unarchiver. The outcome arrives in
// unarchiverDidFinish() or unarchiverDidFail(), so success is not known when this returns.
void MVOCRDownloadGuideController::unarchiverPackage(const QString &path)
{
    m_unarchiveSize = 0;
    // The progress is of archive bytes read, so the total is the archive's size.
    m_totleSize = quint64(qMax<qint64>(1, QFileInfo(path).size()));
    // The first redraw is due at 5 percent.
    m_stdPercent = 0.05;
    // Forgets the folder of an earlier run, so a failure in this one cannot delete it.
    m_unpackedFolder.clear();
    m_unarchiver = MVPipedUnarchiver::unarchiverForPath(path);
    // A file of an unsupported kind shows "Failed", while a missing path or a folder shows "File
    // Not Found". The total goes back to 0 so that isUnpacking() stays false.
    if (!m_unarchiver || !QFileInfo(path).isFile()) {
        m_unarchiver.reset();
        m_totleSize = 0;
        failInstall(QFileInfo(path).isFile() ? QStringLiteral("Failed") : QStringLiteral("File Not Found"),
                    QStringLiteral("no unarchiver for %1").arg(path));
        return;
    }
    // The delegate and the expected digest are set before start(), so they are in place for the
    // whole run.
    m_unarchiver->setDelegate(this);
    m_unarchiver->setExpectedSHA256(brandSetting(PluginArchiveSHA256Key));
    setUnarchiverImage(m_manualInstallBtn, getLocalizedString(QStringLiteral("Install...")), 0);
    setManualButtonsEnabled(false);
    // Install carries the progress picture and is enabled again after the lock; clicks on it are
    // ignored by the check at the top of clickManualInstallBtn().
    m_manualInstallBtn->setEnabled(true);
    m_unarchiver->start();
}

// Each call adds the bytes since the last one. The face is redrawn only when a step of 5 percent
// is reached, about 20 times per run instead of once per block.
void MVOCRDownloadGuideController::unarchiverExtractedLength(MVPipedUnarchiver *, quint64 length)
{
    m_unarchiveSize += length;
    const double fraction = m_totleSize ? double(m_unarchiveSize) / double(m_totleSize) : 0;
    if (fraction >= m_stdPercent) {
        // Moves the threshold past the current value, even over several steps: with 0.13 reached,
        // it goes from 0.05 to 0.15, and the next redraw waits for that.
        while (m_stdPercent <= fraction)
            m_stdPercent += 0.05;
        setUnarchiverImage(m_manualInstallBtn, getLocalizedString(QStringLiteral("Install...")), qMin(fraction, 1.0));
    }
}

// Looks for the framework beside the archive and carries on with installPackage(). Setting the
// size to the total makes isUnpacking() false again.
void MVOCRDownloadGuideController::unarchiverDidFinish(MVPipedUnarchiver *unarchiver)
{
    m_unarchiveSize = m_totleSize;
    setManualButtonsEnabled(true);
    const QString folder = QFileInfo(unarchiver->path()).absolutePath();
    // The folder is marked for removal only if this archive delivered it. One that already lay
    // beside the archive is not in the extracted names, so dropUnpacked() leaves it alone.
    for (const QString &name : unarchiver->extractedNames())
        if (name == QLatin1String(OCRFrameworkName))
            m_unpackedFolder = folder + QLatin1Char('/') + name;
    // From here on the choice is the unpacked folder and no longer the archive.
    m_installPackageURL = QStringLiteral("%1/%2").arg(folder, QLatin1String(OCRFrameworkName));
    if (QFileInfo::exists(m_installPackageURL))
        installPackage();
    else
        failInstall(QStringLiteral("File Not Found"), QStringLiteral("the archive holds no %1").arg(QLatin1String(OCRFrameworkName)));
}

void MVOCRDownloadGuideController::unarchiverDidFail(MVPipedUnarchiver *unarchiver)
{
    // Back to 0, so isUnpacking() no longer reports a run and the user can try again.
    m_unarchiveSize = 0;
    setManualButtonsEnabled(true);
    failInstall(QStringLiteral("Failed"), unarchiver->errorString());
}

// The shared end of a failed attempt. The user sees just the short face text, a localization key;
// the detailed reason goes to m_lastError and the log.
void MVOCRDownloadGuideController::failInstall(const QString &faceText, const QString &why)
{
    m_lastError = why;
    qInfo().noquote() << "OCR data not installed:" << why;
    dropUnpacked();
    setButtonImage(m_manualInstallBtn, getLocalizedString(faceText));
}

void MVOCRDownloadGuideController::dropUnpacked()
{
    // The test for emptiness is essential: QDir takes an empty path as the current working
    // directory, which would then be deleted with everything in it.
    if (!m_unpackedFolder.isEmpty())
        QDir(m_unpackedFolder).removeRecursively();
    m_unpackedFolder.clear();
}

// Installs the folder in m_installPackageURL, whether chosen by the user or just unpacked. The
// contents are checked before anything is written, and each failing step leaves through
// failInstall() with its own reason.
void MVOCRDownloadGuideController::installPackage()
{
    const QString source = m_installPackageURL;
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        failInstall(QStringLiteral("File Not Found"), QStringLiteral("nothing at %1").arg(source));
        return;
    }
    QString why;
    if (!checkGuideFramework(source, &why)) {
        failInstall(QStringLiteral("Failed"), why);
        return;
    }
    const QString frameworks = MVProduct::privateFrameworksPath();
    const QString destination = QStringLiteral("%1/%2").arg(frameworks, QFileInfo(source).fileName());
    if (!QFileInfo::exists(destination)) {
        // Copied whole beside the destination, then renamed into place, so
        // nothing is ever half installed.
        if (!QDir().mkpath(frameworks)) {
            failInstall(QStringLiteral("Failed"), QStringLiteral("cannot make %1").arg(frameworks));
            return;
        }
        // The folder lies inside the destination's parent, which puts both on the same volume, so
        // the last step can be a plain rename. mkdtemp replaces the six X characters in this
        // buffer, so afterwards it holds the real path.
        QByteArray pattern = QFile::encodeName(frameworks + QStringLiteral("/.install-XXXXXX"));
        if (!::mkdtemp(pattern.data())) {
            failInstall(QStringLiteral("Failed"), QStringLiteral("no private folder in %1").arg(frameworks));
            return;
        }
        const QString staging = QFile::decodeName(pattern);
        const QString staged = staging + QLatin1Char('/') + QFileInfo(source).fileName();
        // QFile::rename refuses an existing target, so a folder that appeared there in the
        // meantime is not overwritten. On either failure the partial copy goes with the staging
        // folder.
        if (!copyGuideTree(source, staged) || !QFile::rename(staged, destination)) {
            QDir(staging).removeRecursively();
            failInstall(QStringLiteral("Failed"), QStringLiteral("cannot place %1").arg(destination));
            return;
        }
        // The copy has been moved out by now, so this removes just the empty staging folder.
        QDir(staging).removeRecursively();
        // A move: the chosen or unpacked folder goes.
        QDir(source).removeRecursively();
        // An unpacked source has just been deleted, so its path is forgotten and a later
        // dropUnpacked() has nothing to act on.
        m_unpackedFolder.clear();
    } else {
        // A folder already at the destination is kept as it is and the attempt counts as
        // succeeded; the freshly unpacked copy, if there is one, is discarded.
        dropUnpacked();
    }
    m_lastError.clear();
    setButtonImage(m_manualInstallBtn, getLocalizedString(QStringLiteral("Succeeded")));
    QPointer<MVOCRDownloadGuideController> self(this);
    // Gives the user time to read "Succeeded". If the guide is replaced before that, neither the
    // old nor the new one is closed by this timer.
    QTimer::singleShot(g_guideCloseDelay, this, [self] {
        if (self)
            self->clickOkBtn();
    });
}

#include "moc_MVOCRDownloadGuideController.cpp"

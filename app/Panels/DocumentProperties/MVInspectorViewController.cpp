/*
 * Builds the properties panel in code, fills it from the current document and writes edited
 * information fields back. viewFromNib makes the widgets and four boxes of rows, filing each value
 * widget by object name in one of two hashes; viewDidLoad styles the bar and puts the first pair
 * of boxes on show. reloadView looks the widgets up by those same names, so a row renamed in one
 * place has to be renamed in the other. relayoutWithStyle decides which two boxes sit in the
 * scroll container, and m_style keeps its choice for later resizes. Text typed into an editable
 * field goes through controlTextDidEndEditing, which compares it with the value last shown before
 * it touches the document.
 */
#include "MVInspectorViewController.h"

#include "MVInspectorContainer.h"

#include "Controls/MVCustomButton.h"
#include "Shell/Documents/MVDocument.h"
#include "Controls/Skinned/MVInspectorLabel.h"
#include "localization/MVLocalization.h"
#include "utils/MVUtils.h"

#include "common/GXPDFCommon.h"
#include "document/GXPDFDocInformation.h"
#include "document/GXPDFDocSecurity.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"

#include "controls/ImageNamed.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// Height kept free above the scroll area for the title and the two mode buttons;
// viewBoundsDidChange starts the scroll area at this y.
constexpr int kTopBarHeight = 40;
const QColor kBlue = QColor::fromRgbF(0, 0.615686274509804, 1, 1);
const QColor kLightBlue = QColor::fromRgbF(0.35294117647058826, 0.7843137254901961, 1, 1);

QString tr_(const char *text) { return getLocalizedString(QString::fromLatin1(text)); }

// The date as the string itself gives it: its own zone offset, not ours.
QString dateText(const QString &pdfDate)
{
    const QDateTime date = GXPDFCommon::convertPdfStringToNSDate(pdfDate);
    // A missing or malformed date leaves its field blank instead of showing a made-up time.
    if (!date.isValid())
        return QString();
    // Seconds east of UTC. A zone of -3:30 gives -12600, so minutes is 210 and the text ends in
    // -0330.
    const int offset = date.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    // The sign is put in by hand because minutes holds an absolute value; hours and minutes are
    // each padded to two digits.
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Object names of the fields that makeBox opens for editing. Each needs its own setter branch in
// controlTextDidEndEditing, which ignores names it does not know.
const char *const kEditable[] = {"title_textField", "author_textField", "subject_textField", "keywords_textField"};

} // namespace

// The nib name serves only as the view's object name; the whole widget tree is made here, and
// viewDidLoad and relayoutWithStyle use its members without testing them.
QWidget *MVInspectorViewController::viewFromNib(const QString &nibName)
{
    auto *view = new QWidget;
    view->setObjectName(nibName);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);
    // Set before the boxes are built: makeBox takes m_view as their parent, and eventFilter
    // compares against it.
    m_view = view;

    m_titleLabel = new QLabel(tr_("Document Properties"), view);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(6, 10, 200, 20);
    m_descriptionButton = new MVCustomButton(view);
    m_descriptionButton->setObjectName(QStringLiteral("descriptionButton"));
    m_securityButton = new MVCustomButton(view);
    m_securityButton->setObjectName(QStringLiteral("securityButton"));
    m_scrollView = new QScrollArea(view);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The container has to keep the geometry relayoutWithStyle computes; a resizable scroll widget
    // would be sized by the scroll area instead.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_container = new MVInspectorContainer;
    // The scroll area takes ownership of the container here.
    m_scrollView->setWidget(m_container);
    m_inspectorLabel1 = new MVInspectorLabel(m_container);
    m_inspectorLabel2 = new MVInspectorLabel(m_container);

    // In each pair the first string is the label's object name, from which makeBox derives the
    // name of the value widget, and the second is the text shown.
    m_descriptionBox = makeBox(QStringLiteral("descriptionBox"),
                               {{"file_label", "File:"},
                                {"title_label", "Title:"},
                                {"author_label", "Author:"},
                                {"subject_label", "Subject:"},
                                {"keywords_label", "Keywords:"},
                                {"created_label", "Created:"},
                                {"modified_label", "Modified:"},
                                {"application_label", "Application:"}});
    m_advancedBox = makeBox(QStringLiteral("advancedBox"), {{"pdf_producer_label", "PDF Producer:"},
                                                            {"pdf_version_label", "PDF Version:"},
                                                            {"file_size_label", "File Size:"},
                                                            {"number_of_pages_label", "Number of Pages:"},
                                                            {"page_size_label", "Page Size:"},
                                                            {"tagged_pdf_label", "Tagged PDF:"},
                                                            {"fast_web_view_label", "Fast Web View:"}});
    m_encryptionBox = makeBox(QStringLiteral("encryptionBox"),
                              {{"security_method_label", "Security Method:"},
                               {"document_open_password_label", "Document Open Password:"},
                               {"permission_password_label", "Permission Password:"},
                               {"encryption_level_label", "Encryption Level:"}});
    // The rows of this box get a yes or no picture instead of a text field; makeBox recognises the
    // box by its name.
    m_permissionBox = makeBox(QStringLiteral("permissionBox"),
                              {{"printing_label", "Printing:"},
                               {"changing_the_document_label", "Changing the Document:"},
                               {"document_assembly_label", "Document Assembly:"},
                               {"content_copying_label", "Content Copying:"},
                               {"content_copying_for_accessibillty_labe", "Content Copying for Accessibility:"},
                               {"page_extraction_label", "Page Extraction:"},
                               {"commenting_label", "Commenting:"},
                               {"fill_of_form_field_label", "Filling of Form Fields:"},
                               {"signing_label", "Signing:"},
                               {"creation_of_template_pages_label", "Creation of Template Pages:"}});
    view->installEventFilter(this);
    // The viewport is watched apart from the view, because its width can also change when a
    // vertical scroll bar comes or goes, and the boxes follow that width.
    m_scrollView->viewport()->installEventFilter(this);
    return view;
}

// Builds a two-column grid with one row per pair and files each value widget in m_textFields or
// m_imageViews under its object name. The box is returned hidden and at its natural size.
QWidget *MVInspectorViewController::makeBox(const QString &name, const QList<std::pair<QString, QString>> &rows)
{
    // Owned by the panel's view until a layout places it in the container.
    auto *box = new QWidget(m_view);
    // Hidden explicitly, so that showing the panel's view does not bring the box up with it;
    // relayoutWithStyle shows it once it is placed.
    box->hide();
    box->setObjectName(name);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(16, 4, 16, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // Spare width goes to the value column, not to the labels.
    grid->setColumnStretch(1, 1);
    // The value columns of all boxes line up.
    grid->setColumnMinimumWidth(0, 220);
    int row = 0;
    for (const auto &[labelOutlet, text] : rows) {
        auto *label = new QLabel(text, box);
        label->setObjectName(labelOutlet);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        // The value outlet is named like the label's, by kind.
        QString stem = labelOutlet;
        // title_label loses six characters and leads to title_textField. The accessibility row's
        // name ends in _labe, so five characters go there, and the result matches the spelling
        // reloadView asks for.
        stem.chop(labelOutlet.endsWith(QLatin1String("_label")) ? 6 : 5);
        if (name == QLatin1String("permissionBox")) {
            auto *image = new QLabel(box);
            image->setObjectName(stem + QStringLiteral("_imageView"));
            image->setFixedSize(16, 16);
            // The picture is scaled to the fixed 16 by 16 label, whatever its own size.
            image->setScaledContents(true);
            m_imageViews.insert(image->objectName(), image);
            grid->addWidget(image, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            auto *field = new QLineEdit(box);
            field->setObjectName(stem + QStringLiteral("_textField"));
            field->setFrame(false);
            // Read-only text can still be selected and copied; without a frame it looks like a
            // plain label. The loop below undoes both for the editable fields.
            field->setReadOnly(true);
            m_textFields.insert(field->objectName(), field);
            grid->addWidget(field, row, 1);
        }
        ++row;
    }
    // m_textFields is shared by all boxes, so the calls for later boxes find these names as well.
    // The parent test keeps those calls from connecting the same field again, which would run the
    // handler several times for one edit.
    for (const char *editable : kEditable)
        if (QLineEdit *field = m_textFields.value(QString::fromLatin1(editable)); field && field->parent() == box) {
            field->setReadOnly(false);
            field->setFrame(true);
            // editingFinished comes on Return and again when the focus leaves, so one edit can
            // arrive here twice; the handler's comparison with shownValue drops the second.
            connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
        }
    // Fixes the height now, from the rows; relayoutWithStyle reads height() as it stands and
    // changes just the width.
    box->adjustSize();
    return box;
}

// Styles the headings and buttons that viewFromNib made, connects the clicks and lays out the
// description pair.
void MVInspectorViewController::viewDidLoad()
{
    for (MVInspectorLabel *heading : {m_inspectorLabel1, m_inspectorLabel2}) {
        heading->setParent(m_container);
        QFont font = heading->font();
        font.setPointSize(15);
        heading->setFont(font);
        heading->setColor(kLightBlue);
        heading->setTextColor(kBlue);
        // Only the height lasts: relayoutWithStyle gives the headings the viewport's width.
        heading->resize(300, 24);
        heading->show();
    }
    const QList<std::pair<MVCustomButton *, const char *>> buttons = {{m_descriptionButton, "Description"},
                                                                      {m_securityButton, "Security"}};
    for (const auto &[button, title] : buttons) {
        button->setButtonType(cocoa::Button::PushOnPushOffButton);
        button->setImagePosition(cocoa::Button::ImageLeft);
        button->setAlignment(cocoa::Button::LeftAlignment);
        button->setAlternateTextColor(kBlue);
        button->resize(90, 24);
        button->setTitle(tr_(title));
    }
    // Both take the larger font; the description button's when equal.
    const QFont larger = m_securityButton->font().pointSizeF() > m_descriptionButton->font().pointSizeF()
                             ? m_securityButton->font()
                             : m_descriptionButton->font();
    m_descriptionButton->setFont(larger);
    m_securityButton->setFont(larger);
    // The button of the mode on show has state 0 and the other state 1; switchDisplayMode follows
    // the same convention.
    m_descriptionButton->setState(0);
    m_securityButton->setState(1);
    connect(m_descriptionButton, &cocoa::Button::action, this, [this] { clickDescriptionButton(); });
    connect(m_securityButton, &cocoa::Button::action, this, [this] { clickSecurityButton(); });
    // Comes last because it measures the heading heights set above.
    relayoutWithStyle(1);
}

// Resizes are only observed: the event goes on to the base class in every case.
bool MVInspectorViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_view)
            viewBoundsDidChange();
        else if (m_scrollView && watched == m_scrollView->viewport())
            relayoutWithStyle(m_style);
    }
    return MVViewController::eventFilter(watched, event);
}

// Places the bar from right to left, as each item is measured from the one before. In a view 400
// wide with buttons 90 wide, the security button lands at x 302, the description button at 208,
// and the title gets the remaining 202.
void MVInspectorViewController::viewBoundsDidChange()
{
    const int w = m_view->width();
    m_securityButton->move(w - m_securityButton->width() - 8, 8);
    m_descriptionButton->move(m_securityButton->x() - m_descriptionButton->width() - 4, 8);
    // The clamps here and below keep sizes from going negative when the panel is smaller than its
    // bar.
    m_scrollView->setGeometry(0, kTopBarHeight, w, std::max(0, m_view->height() - kTopBarHeight));
    m_titleLabel->setGeometry(6, m_titleLabel->y(), std::max(0, m_descriptionButton->x() - 6), m_titleLabel->height());
}

// Puts the two boxes of a style into the container, each under its heading, and parks the other
// two. 1 means description, other values mean security. It also runs with an unchanged style on
// each viewport resize, to fit the widths.
void MVInspectorViewController::relayoutWithStyle(int style)
{
    m_style = style;
    QWidget *first = style == 1 ? m_descriptionBox : m_encryptionBox;
    QWidget *second = style == 1 ? m_advancedBox : m_permissionBox;
    for (QWidget *gone : style == 1 ? QList<QWidget *>{m_encryptionBox, m_permissionBox}
                                    : QList<QWidget *>{m_descriptionBox, m_advancedBox}) {
        // Parked boxes go back under m_view, which keeps them owned by the panel while the
        // container holds just the pair on show.
        gone->setParent(m_view);
        gone->hide();
    }
    m_inspectorLabel1->setTitle(tr_(style == 1 ? "Description" : "Document Security"));
    m_inspectorLabel2->setTitle(tr_(style == 1 ? "Advanced" : "Document Restrictions Summary"));
    const int w = m_scrollView->viewport()->width();
    const int h1 = m_inspectorLabel1->height(), h2 = m_inspectorLabel2->height();
    const int b1 = first->height(), b2 = second->height();
    // Changing a widget's parent hides it, so a box already in the container is left where it is;
    // those moved here depend on the show() calls at the end.
    for (QWidget *box : {first, second})
        if (box->parentWidget() != m_container)
            box->setParent(m_container);
    // A gap of 20 lies above each heading and box and below the last box. With headings 24 high
    // and boxes of 200 and 180, the tops are 20, 64, 284 and 328, and the content is 528 high.
    m_inspectorLabel1->setGeometry(0, 20, w, h1);
    first->setGeometry(0, h1 + 40, w, b1);
    m_inspectorLabel2->setGeometry(0, h1 + b1 + 60, w, h2);
    second->setGeometry(0, h1 + b1 + h2 + 80, w, b2);
    const int content = h1 + b1 + h2 + b2 + 100;
    // At least as high as the viewport, so short content still leaves the container covering the
    // whole scroll area.
    m_container->setGeometry(0, 0, w, std::max(content, m_scrollView->viewport()->height()));
    first->show();
    second->show();
}

// The modes are numbered the other way round from m_style: mode 0 is style 1 and mode 1 is style
// 0.
void MVInspectorViewController::switchDisplayMode(qint64 mode)
{
    if (mode != 0 && mode != 1)
        return;
    // Called for its effect: the widgets used below have to exist before they are laid out.
    view();
    relayoutWithStyle(mode == 0 ? 1 : 0);
    m_descriptionButton->setState(mode == 0 ? 0 : 1);
    m_securityButton->setState(mode == 0 ? 1 : 0);
}

void MVInspectorViewController::clickDescriptionButton()
{
    relayoutWithStyle(1);
    // The other button gets the opposite of the clicked one's state, read after the click: 0 here
    // gives 1 there.
    m_securityButton->setState(m_descriptionButton->state() == 0 ? 1 : 0);
}

void MVInspectorViewController::clickSecurityButton()
{
    relayoutWithStyle(0);
    m_descriptionButton->setState(m_securityButton->state() == 0 ? 1 : 0);
}

QString MVInspectorViewController::encryTypeIntroduct(quint32 level)
{
    switch (level) {
    // 40-bit RC4: the level such files need, in the same series.
    case 1:
        return tr_("Acrobat 3.0 and later");
    case 2:
        return tr_("Acrobat 5.0 and later");
    case 3:
        return tr_("Acrobat 6.0 and later");
    case 4:
        return tr_("Acrobat 7.0 and later");
    case 5:
        return tr_("Acrobat 9.0 and later");
    case 6:
        return tr_("Acrobat X and later");
    // Also the answer for 0, which reloadView passes when there is no protection to describe.
    default:
        return tr_("None");
    }
}

// Reads back the property setImage leaves on the label, since a pixmap does not carry its file
// name. A null label, or one not yet set, gives an empty string.
QString MVInspectorViewController::imageNameOf(QLabel *imageView)
{
    return imageView ? imageView->property("imageName").toString() : QString();
}

// Shows a value and records it as the baseline for edits. The field's text and shownValue have to
// be set together, or controlTextDidEndEditing would take an untouched field for an edited one.
void MVInspectorViewController::setStringValue(QLineEdit *field, const QString &value)
{
    const QString text = value.isNull() ? QStringLiteral("") : value;
    field->setText(text);
    field->setToolTip(text);
    // setText leaves the cursor at the end, which would scroll a long path or title to its tail;
    // this shows its beginning.
    field->setCursorPosition(0);
    // What the field shows; an edit is committed only when it differs.
    field->setProperty("shownValue", text);
}

void MVInspectorViewController::setImage(QLabel *imageView, bool flag)
{
    const QString name = flag ? QStringLiteral("yes") : QStringLiteral("no");
    imageView->setPixmap(QPixmap::fromImage(cocoa::imageNamed(name)));
    imageView->setProperty("imageName", name);
}

// Reads every value afresh. Document, information, security and page can each be null: information
// texts then go blank, page count and size become 0 and permissions show no, so nothing of a
// former document stays on show.
void MVInspectorViewController::reloadView()
{
    view();
    const auto document = this->document();
    const auto info = document ? document->docInformation() : nullptr;
    const auto security = document ? document->originalDocSecurity() : nullptr;
    const auto page = document ? document->currentPage() : nullptr;
    // An unknown name gives a null pointer, which setStringValue dereferences, so each name used
    // below must be one that makeBox derived.
    const auto field = [this](const char *outlet) { return m_textFields.value(QString::fromLatin1(outlet)); };

    setStringValue(field("file_textField"), document ? document->pdfDocumentPath() : QString());
    setStringValue(field("title_textField"), info ? info->title() : QString());
    setStringValue(field("author_textField"), info ? info->author() : QString());
    setStringValue(field("subject_textField"), info ? info->subject() : QString());
    setStringValue(field("keywords_textField"), info ? info->keywords() : QString());
    setStringValue(field("created_textField"), info ? dateText(info->creationDate()) : QString());
    setStringValue(field("modified_textField"), info ? dateText(info->modifyDate()) : QString());
    setStringValue(field("application_textField"), info ? info->creator() : QString());
    setStringValue(field("pdf_producer_textField"), info ? info->producer() : QString());
    // The version is held times ten: 17 is shown as 1.7.
    setStringValue(field("pdf_version_textField"),
                   QString::asprintf("%.1f", info ? info->version() / 10.0 : 0.0));
    setStringValue(field("file_size_textField"),
                   MVUtils::fileSizeStringWithFile(document ? document->pdfDocumentPath() : QString()));
    setStringValue(field("number_of_pages_textField"),
                   QString::number(document && document->pageManager() ? document->pageManager()->count() : 0));
    // Sizes are rounded to whole numbers: 595.28 by 841.89 reads 595 * 842 px.
    const QSizeF size = page ? page->size() : QSizeF(0, 0);
    setStringValue(field("page_size_textField"), QString::asprintf("%.0f * %.0f px", size.width(), size.height()));
    setStringValue(field("tagged_pdf_textField"), tr_(info && info->isTagged() ? "Yes" : "No"));
    setStringValue(field("fast_web_view_textField"), tr_(info && info->isLinearized() ? "Yes" : "No"));

    // While isRemovePassword holds, the four encryption fields read as for an unprotected
    // document, even if the security object still reports passwords. The permission pictures below
    // do not look at this flag.
    const bool removed = security && security->isRemovePassword();
    const bool user = security && security->hasUserPassword() && !removed;
    const bool owner = security && security->hasOwnerPassword() && !removed;
    setStringValue(field("security_method_textField"), tr_(user || owner ? "Password Security" : "No Security"));
    setStringValue(field("document_open_password_textField"), tr_(user ? "Yes" : "No"));
    setStringValue(field("permission_password_textField"), tr_(owner ? "Yes" : "No"));
    setStringValue(field("encryption_level_textField"),
                   encryTypeIntroduct(security && !removed ? security->encryptKind() : 0));
    MVLocalization::localizeStringsFromTable(m_encryptionBox, QStringLiteral("Localizable"));
    MVLocalization::localizeStringsFromTable(m_permissionBox, QStringLiteral("Localizable"));
    const auto image = [this](const char *outlet) { return m_imageViews.value(QString::fromLatin1(outlet)); };
    // Calls one permission getter through a member pointer; without a security object the answer
    // is no for each permission.
    const auto allowed = [&](bool (GXPDFDocSecurity::*can)() const) { return security && (security.get()->*can)(); };
    setImage(image("printing_imageView"), allowed(&GXPDFDocSecurity::canPrint));
    setImage(image("changing_the_document_imageView"), allowed(&GXPDFDocSecurity::canChangeDoc));
    setImage(image("document_assembly_imageView"), allowed(&GXPDFDocSecurity::canAssemble));
    setImage(image("content_copying_imageView"), allowed(&GXPDFDocSecurity::canCopy));
    setImage(image("content_copying_for_accessibillty_imageView"), allowed(&GXPDFDocSecurity::canAccessibility));
    setImage(image("page_extraction_imageView"), allowed(&GXPDFDocSecurity::canExtractPage));
    setImage(image("commenting_imageView"), allowed(&GXPDFDocSecurity::canAddNotes));
    setImage(image("fill_of_form_field_imageView"), allowed(&GXPDFDocSecurity::canFillForm));
    // Signing is filling a signature field; template pages change the document.
    setImage(image("signing_imageView"), allowed(&GXPDFDocSecurity::canFillForm));
    setImage(image("creation_of_template_pages_imageView"), allowed(&GXPDFDocSecurity::canChangeDoc));
    MVViewController::reloadView();
}

// Writes one field into the document information, choosing the setter by object name. Without an
// information object the typed text stays and shownValue is untouched, so the next end of editing
// tries again.
void MVInspectorViewController::controlTextDidEndEditing(QLineEdit *field)
{
    // Leaving a field unchanged is no edit: no undo step, no change mark.
    if (field->text() == field->property("shownValue").toString())
        return;
    const auto document = this->document();
    const auto info = document ? document->docInformation() : nullptr;
    if (!info)
        return;
    const QString name = field->objectName(), text = field->text();
    if (name == QLatin1String("title_textField"))
        info->setTitle(text);
    else if (name == QLatin1String("author_textField"))
        info->setAuthor(text);
    else if (name == QLatin1String("subject_textField"))
        info->setSubject(text);
    else if (name == QLatin1String("keywords_textField"))
        info->setKeywords(text);
    else
        return;
    // Reached only after a setter ran. The new text becomes the baseline, so a repeated
    // editingFinished changes nothing more.
    field->setProperty("shownValue", text);
    field->setToolTip(text);
}

#include "moc_MVInspectorViewController.cpp"

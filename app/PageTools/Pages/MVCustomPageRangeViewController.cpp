/*
 * Turns typed page ranges into tokens and the tokens back into a sorted list of page numbers. The
 * same ranges live in two places: as objects in the token field and as commands in
 * m_pageCommandArray. Add and the fill methods write the command list first and copy it to the
 * field, while tokenModified and customPageArray rebuild the list from the field. The page total
 * has to be set before ranges are entered through Add, since every end is checked against it.
 * Changes to the tokens end in relayoutDocumentView, which fits the token area to its content.
 */
#include "MVCustomPageRangeViewController.h"

#include "MVCustomPageRangeDelegate.h"

#include "Controls/Skinned/MVRangeTokenView.h"
#include "Controls/Skinned/MVTokenField.h"
#include "Shell/DVExtensions.h"
#include "localization/MVLocalization.h"

#include "controls/TextField.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kScrollHeight = 52;

// The leading digits of the text; 0 without any.
qint64 leadingNumber(const QString &text)
{
    // Leading spaces are skipped and reading stops at the first character that is no digit: "
    // 12abc" gives 12, "-3" gives 0. The loop also stops once the value reaches 2^40, so the last
    // multiplication by ten stays far inside qint64 however long the text is.
    qint64 value = 0;
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool any = false;
    for (; i < text.size() && text[i].isDigit() && value < (qint64(1) << 40); ++i) {
        value = value * 10 + text[i].digitValue();
        any = true;
    }
    return any ? value : 0;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    // Labels draw with WindowText and edit fields with Text, so both roles are set and one helper
    // serves both kinds of widget.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace

MVCustomPageRangeViewController::MVCustomPageRangeViewController() = default;

MVCustomPageRangeViewController::~MVCustomPageRangeViewController() = default;

QWidget *MVCustomPageRangeViewController::viewFromNib(const QString &nibName)
{
    // The widgets are built in code; the nib name becomes just the object name. Everything is
    // parented to the returned view, so the member pointers don't own their widgets, and the view
    // itself is handed back without a parent.
    auto *view = new QWidget;
    view->setObjectName(nibName);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_labelFrom = new QLabel(getLocalizedString(QStringLiteral("From:")), view);
    m_fromNumTextField = new cocoa::TextField(view);
    m_labelTo = new QLabel(getLocalizedString(QStringLiteral("To:")), view);
    m_toNumTextField = new cocoa::TextField(view);
    m_labelSlash = new QLabel(QStringLiteral("/"), view);
    m_totalPageNumber = new cocoa::TextField(view);
    // Read-only and out of the focus order: the field displays the total, but its text is also
    // where numberOfPages reads it from.
    m_totalPageNumber->setReadOnly(true);
    m_totalPageNumber->setFocusPolicy(Qt::NoFocus);
    m_btnAdd = new QPushButton(getLocalizedString(QStringLiteral("Add")), view);
    m_fromNumTextField->setObjectName(QStringLiteral("fromNumTextField"));
    m_toNumTextField->setObjectName(QStringLiteral("toNumTextField"));
    m_totalPageNumber->setObjectName(QStringLiteral("totalPageNumber"));
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    for (cocoa::TextField *field : {m_fromNumTextField, m_toNumTextField}) {
        field->setFixedWidth(56);
        // The editable fields show their frame: the drawn field has none.
        field->setFrame(true);
        field->setAutoFillBackground(true);
    }
    m_totalPageNumber->setFixedWidth(48);
    m_totalPageNumber->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_labelFrom);
    row->addWidget(m_fromNumTextField);
    row->addWidget(m_labelTo);
    row->addWidget(m_toNumTextField);
    row->addWidget(m_labelSlash);
    row->addWidget(m_totalPageNumber);
    row->addStretch();
    row->addWidget(m_btnAdd);
    column->addLayout(row);

    m_pageRangeScrollView = new MVRangeTokenView(view);
    m_pageRangeScrollView->setObjectName(QStringLiteral("pageRangeScrollView"));
    m_pageRangeScrollView->setFixedHeight(kScrollHeight);
    m_pageRangeScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll view must leave the size of its content alone, because relayoutDocumentView sets
    // it by hand.
    m_pageRangeScrollView->setWidgetResizable(false);
    column->addWidget(m_pageRangeScrollView);
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { clickAddPageRangeView(m_btnAdd); });
    return view;
}

void MVCustomPageRangeViewController::viewDidLoad()
{
    MVViewController::viewDidLoad();
    loadedView()->setVisible(true);
    // The token field is made here and not in viewFromNib; it needs the scroll view that
    // viewFromNib created. Setting the target makes this object the receiver of tokenModified, and
    // the closing layout gives the empty field its starting size.
    m_pageCommandArray.clear();
    m_documentView = new MVTokenField;
    m_documentView->setObjectName(QStringLiteral("documentView"));
    m_documentView->setShouldAddObjects(&MVCustomPageRangeViewController::tokenFieldShouldAddObjectsAtIndex);
    m_documentView->setDisplayStringForRepresentedObject(
        &MVCustomPageRangeViewController::tokenFieldDisplayStringForRepresentedObject);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(15);
    m_documentView->setFont(font);
    // A click selects a token so that Backspace can remove it; tabbing passes by.
    m_documentView->setFocusPolicy(Qt::ClickFocus);
    m_documentView->resize(m_pageRangeScrollView->viewport()->width(), kScrollHeight);
    m_pageRangeScrollView->setWidget(m_documentView);
    m_pageRangeScrollView->setTarget(this);
    relayoutDocumentView();
}

QVariantList MVCustomPageRangeViewController::tokenFieldShouldAddObjectsAtIndex(const QVariantList &, int)
{
    // Typed tokens are refused: they come only from Add and from the owner.
    return {};
}

QString MVCustomPageRangeViewController::tokenFieldDisplayStringForRepresentedObject(const QVariant &object)
{
    // An object of another type gets an empty string. Both ends are printed even when they are
    // equal, so pages 3 to 7 read "3-7" and page 4 alone reads "4-4".
    if (object.metaType() != QMetaType::fromType<MVCustomPageCommand>())
        return QString();
    const auto command = object.value<MVCustomPageCommand>();
    return QString::asprintf("%lld-%lld", static_cast<long long>(command.fromValue()),
                             static_cast<long long>(command.toValue()));
}

qint64 MVCustomPageRangeViewController::numberOfPages() const
{
    // The total is kept nowhere but in the field's text. Before the view is built the answer is 0,
    // which makes every range check fail.
    return m_totalPageNumber ? leadingNumber(m_totalPageNumber->text()) : 0;
}

void MVCustomPageRangeViewController::setNumberOfPages(qint64 count)
{
    // The call to view() has to come first: the field is null until viewFromNib has run.
    view();
    m_totalPageNumber->setText(QString::number(count));
}

bool MVCustomPageRangeViewController::isCanCreateSiglePageRangeView() const
{
    // An empty or non-numeric field reads as 0 and so fails the lower bound. With a total of 10, 3
    // to 10 and 4 to 4 pass, while 0 to 4, 7 to 3 and 5 to 11 fail. The fields must exist already,
    // as nothing here builds the view.
    const qint64 from = leadingNumber(m_fromNumTextField->text());
    const qint64 to = leadingNumber(m_toNumTextField->text());
    const qint64 total = numberOfPages();
    return from >= 1 && from <= total && to >= 1 && to <= total && from <= to;
}

void MVCustomPageRangeViewController::setTokens(const QList<MVCustomPageCommand> &commands)
{
    // Replaces the whole content of the field and leaves m_pageCommandArray alone, so callers
    // update that list first and pass it in.
    QVariantList objects;
    for (const MVCustomPageCommand &command : commands)
        objects << QVariant::fromValue(command);
    m_documentView->setObjectValue(objects);
}

void MVCustomPageRangeViewController::tellDelegate()
{
    if (m_pageRangeDelegate)
        m_pageRangeDelegate->pageRangeUpdated(this);
}

void MVCustomPageRangeViewController::clickAddPageRangeView(QObject *)
{
    view();
    // A valid pair is appended unless an equal command is already listed. Ranges that merely
    // overlap stay separate tokens; customPageArray later drops the page numbers they share.
    if (isCanCreateSiglePageRangeView()) {
        const MVCustomPageCommand command(leadingNumber(m_fromNumTextField->text()),
                                          leadingNumber(m_toNumTextField->text()));
        if (!m_pageCommandArray.contains(command))
            m_pageCommandArray.append(command);
        setTokens(m_pageCommandArray);
        relayoutDocumentView();
    }
    // The fields are emptied after a refused pair too, and the delegate hears of both outcomes, so
    // it has to look at the tokens to learn whether something was added.
    m_fromNumTextField->setText(QString());
    m_toNumTextField->setText(QString());
    tellDelegate();
}

void MVCustomPageRangeViewController::tokenModified()
{
    // After an edit by the user the field is the truth, and the command list is rebuilt from it.
    // isValidPages has checked the type of every object by then, so the values are converted
    // without another test. If the check fails the command list ends up empty, even where
    // out-of-range tokens remain visible in the field.
    if (isValidPages()) {
        m_pageCommandArray.clear();
        for (const QVariant &object : m_documentView->objectValue())
            m_pageCommandArray.append(object.value<MVCustomPageCommand>());
    } else {
        m_pageCommandArray.clear();
    }
    relayoutDocumentView();
    tellDelegate();
}

bool MVCustomPageRangeViewController::isValidPages()
{
    view();
    // More than a test: an object that is no page command empties the whole field. An end outside
    // 1 to the total just gives false and leaves the tokens in place for the user to correct. No
    // tokens at all also counts as invalid.
    const QVariantList objects = m_documentView->objectValue();
    if (objects.isEmpty()) {
        m_documentView->setObjectValue({});
        return false;
    }
    const qint64 total = numberOfPages();
    for (const QVariant &object : objects) {
        if (object.metaType() != QMetaType::fromType<MVCustomPageCommand>()) {
            m_documentView->setObjectValue({});
            return false;
        }
        const auto command = object.value<MVCustomPageCommand>();
        if (command.fromValue() < 1 || command.fromValue() > total || command.toValue() < 1 ||
            command.toValue() > total)
            return false;
    }
    return true;
}

QList<qint64> MVCustomPageRangeViewController::customPageArray()
{
    view();
    // Reads the field afresh, so the command list matches the tokens afterwards; objects of other
    // types are skipped. Page numbers are not compared with the total here, which is why the
    // sheets call isValidPages first.
    m_pageCommandArray.clear();
    for (const QVariant &object : m_documentView->objectValue())
        if (object.metaType() == QMetaType::fromType<MVCustomPageCommand>())
            m_pageCommandArray.append(object.value<MVCustomPageCommand>());
    // Both ends of a range are included and a number already present is skipped: tokens 4-6 and
    // 3-5 collect 4, 5, 6, 3 and sort to 3, 4, 5, 6. Without the sort the pages would follow the
    // order of the tokens.
    QList<qint64> numbers;
    for (const MVCustomPageCommand &command : std::as_const(m_pageCommandArray))
        for (qint64 n = command.fromValue(); n <= command.toValue(); ++n)
            if (!numbers.contains(n))
                numbers.append(n);
    std::sort(numbers.begin(), numbers.end());
    m_customPageArray = numbers;
    return m_customPageArray;
}

void MVCustomPageRangeViewController::fillTokensFromArrayWithItemCount(QList<MVCustomPageCommand> &tokens,
                                                                       const QList<qint64> &pages, qint64 count)
{
    // Takes ascending numbers and appends to the tokens without clearing them. For 1, 2, 3, 7, 9,
    // 10 the first run starts at 1 and grows to k = 3, as the next number is 7 and not 4; the
    // result is 1-3, 7-7 and 9-10. A count beyond the list is cut to its size.
    const qint64 n = std::min<qint64>(count, pages.size());
    qint64 i = 0;
    while (i < n) {
        const qint64 start = pages[i];
        qint64 k = 1;
        // A run goes on while the number k places further is start + k, so a
        // repeated number starts a new run.
        while (i + k < n && pages[i + k] == start + k)
            ++k;
        tokens.append(MVCustomPageCommand(start, pages[i + k - 1]));
        i += k;
    }
}

void MVCustomPageRangeViewController::addPageRangesWithItemCountClean(QList<qint64> &pages, qint64 count,
                                                                      bool clean)
{
    view();
    // Without clean the new tokens go behind those already listed. Unlike the way through Add, the
    // numbers are neither checked against the total nor compared with existing tokens, and the
    // delegate is not told.
    if (clean) {
        m_pageCommandArray.clear();
        m_documentView->setObjectValue({});
    }
    const qint64 n = std::min<qint64>(count, pages.size());
    // Runs are found between neighbours, so the numbers must ascend first. Just the first n
    // entries of the caller's list are reordered.
    std::sort(pages.begin(), pages.begin() + n);
    QList<MVCustomPageCommand> tokens;
    fillTokensFromArrayWithItemCount(tokens, pages, n);
    m_pageCommandArray.append(tokens);
    setTokens(m_pageCommandArray);
    relayoutDocumentView();
}

void MVCustomPageRangeViewController::setCustomPageArray(const QList<qint64> &pages)
{
    view();
    // An empty list changes nothing; clean is the call that removes the tokens.
    if (pages.isEmpty())
        return;
    m_pageCommandArray.clear();
    // Each run is typed into the two fields and added as if by a click: 2, 3, 4, 8 enters 2 and 4,
    // then 8 and 8. A run that reaches past the total is therefore dropped whole, the delegate is
    // told once per run, and the fields end up empty. The numbers are not sorted here, so a list
    // out of order gives more and shorter runs.
    qsizetype i = 0;
    while (i < pages.size()) {
        qsizetype j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
            ++j;
        m_fromNumTextField->setText(QString::number(pages[i]));
        m_toNumTextField->setText(QString::number(pages[j]));
        clickAddPageRangeView(nullptr);
        i = j + 1;
    }
}

void MVCustomPageRangeViewController::clean()
{
    view();
    // Empties both copies of the ranges and the cached page list together. The page total and the
    // two entry fields keep their text, and the delegate is not told.
    m_pageCommandArray.clear();
    m_customPageArray.clear();
    m_documentView->setObjectValue({});
    relayoutDocumentView();
}

void MVCustomPageRangeViewController::reset()
{
    // Goes further than clean: the entry fields start at page 1 instead of keeping what was typed.
    clean();
    m_fromNumTextField->setText(QStringLiteral("1"));
    m_toNumTextField->setText(QStringLiteral("1"));
}

void MVCustomPageRangeViewController::setEnabled(bool enabled)
{
    view();
    m_enabled = enabled;
    m_documentView->setEnabled(enabled);
    m_fromNumTextField->setEnabled(enabled);
    m_toNumTextField->setEnabled(enabled);
    m_btnAdd->setEnabled(enabled);
    // The labels and the total are not disabled themselves, so their colour is changed to show the
    // state.
    const QColor colour = enabled ? QColor(Qt::black) : DVExtensions::grayColor104();
    for (QWidget *label : {static_cast<QWidget *>(m_labelFrom), static_cast<QWidget *>(m_labelTo),
                           static_cast<QWidget *>(m_labelSlash), static_cast<QWidget *>(m_totalPageNumber)})
        setTextColour(label, colour);
}

QVariantList MVCustomPageRangeViewController::currentObjectValue() const
{
    // Does not build the view; before it is loaded the answer is an empty list.
    return m_documentView ? m_documentView->objectValue() : QVariantList();
}

void MVCustomPageRangeViewController::setCurrentObjectValue(const QVariantList &value)
{
    view();
    // Fills just the field; m_pageCommandArray takes the new tokens over at the next
    // customPageArray.
    m_documentView->setObjectValue(value);
    relayoutDocumentView();
}

void MVCustomPageRangeViewController::relayoutDocumentView()
{
    // Does nothing until both the scroll view and the token field exist.
    if (!m_documentView || !m_pageRangeScrollView)
        return;
    // The field takes the viewport's width, but at least 40, and its height follows from how the
    // tokens wrap. It is at least 2 less than the frame, so with a frame of 52 a needed height of
    // 30 becomes 50 without a scroll bar, while 80 stays 80 and turns the bar on.
    const int width = std::max(40, m_pageRangeScrollView->viewport()->width());
    const int needed = m_documentView->heightForWidth(width);
    const int frame = m_pageRangeScrollView->height();
    m_documentView->resize(width, std::max(needed, frame - 2));
    m_pageRangeScrollView->setVerticalScrollBarPolicy(needed > frame ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
}

#include "moc_MVCustomPageRangeViewController.cpp"

// Slot text and the model's tagged text: the page-number and date macros,
// parsing a slot and printing stored contents back as slot text.

#include "MVHeaderAndFooterWindowController.h"

#include "core/GXPDFFactory.h"
#include "decoration/GXPDFTaggedFactory.h"
#include "decoration/GXPDFTaggedText.h"

#include <mutex>

namespace hfmacro {

// Gives null when there is no shared factory. The three make functions below test for that and
// return null in turn, so a caller has to expect a null tagged text.
std::shared_ptr<GXPDFTaggedFactory> taggedFactory()
{
    auto shared = GXPDFFactory::shareFactory();
    return shared ? shared->createTaggedFactory() : nullptr;
}

std::shared_ptr<GXPDFTaggedText> stringText(GXPDFTaggedFactory &factory, const QString &text)
{
    auto s = factory.createTaggedTextString();
    if (s)
        s->setString(text);
    return s;
}

// The width carries the number of letters in a date macro, so mm gives 2 and yyyy gives 4; page
// and page-count numbers pass 0. If the factory yields no number, the null is passed on and
// dropped later by removeAll(nullptr).
std::shared_ptr<GXPDFTaggedText> numberText(GXPDFTaggedFactory &factory, long type, long width, long value)
{
    auto n = factory.createTaggedTextNumber(type);
    if (n) {
        n->setWidth(width);
        n->setNumber(value);
    }
    return n;
}

// Returns a copy of the list of children, empty for a null text, so callers can loop over the
// result without testing anything.
QList<std::shared_ptr<GXPDFTaggedText>> textsOf(const std::shared_ptr<GXPDFTaggedText> &text)
{
    if (!text)
        return {};
    const auto kind = text->kind();
    // Relies on KindDate being the lowest kind that holds children. A new leaf kind numbered above
    // it would be asked for its texts here.
    if (kind < MVHeaderAndFooterWindowController::KindDate)
        return {};
    auto texts = text->texts();
    return texts ? *texts : QList<std::shared_ptr<GXPDFTaggedText>>();
}

// A negative type accepts a number of whatever type; otherwise the type has to match as well. Null
// counts as not a number.
bool isNumber(const std::shared_ptr<GXPDFTaggedText> &t, long type = -1)
{
    return t && t->kind() == MVHeaderAndFooterWindowController::KindNumber && (type < 0 || t->numberType() == type);
}

bool isString(const std::shared_ptr<GXPDFTaggedText> &t)
{
    return t && t->kind() == MVHeaderAndFooterWindowController::KindString;
}

// Being a function-local static, the mutex is built on first use, so it is ready even if another
// static initialiser reads the date early.
std::mutex &clockLock()
{
    static std::mutex lock;
    return lock;
}

// Hands out a reference to shared state, so it must be called with clockLock held, as setClock and
// today do. The function stays empty until a clock is set.
std::function<QDate()> &clockFunction()
{
    static std::function<QDate()> clock;
    return clock;
}

// Recognises the format from the number of parts and the separator, the reverse of
// makeTaggedPageNumberBy. startPage is written only when a number is found in the expected place,
// so the caller's preset value survives otherwise. An unknown shape gives an empty string.
QString pageNumberString(const QList<std::shared_ptr<GXPDFTaggedText>> &texts, long *startPage)
{
    const auto startOf = [startPage](const std::shared_ptr<GXPDFTaggedText> &t) {
        if (isNumber(t))
            *startPage = t->number();
    };
    switch (texts.size()) {
    case 1:
        startOf(texts[0]);
        return QStringLiteral("<<1>>");
    case 2:
        if (!isString(texts[0]))
            return {};
        startOf(texts[1]);
        return QStringLiteral("<<Page 1>>");
    case 3: {
        if (!isString(texts[1]))
            return {};
        const QString middle = texts[1]->string();
        QString shown;
        // Both three-part formats put the page first, so the middle string alone tells "1 of n"
        // from "1/n".
        if (middle.contains(QLatin1String("of")))
            shown = QStringLiteral("<<1 of n>>");
        else if (middle.contains(QLatin1Char('/')))
            shown = QStringLiteral("<<1/n>>");
        else
            return {};
        startOf(texts[0]);
        return shown;
    }
    case 4:
        // With four parts the leading "Page " string pushes the page number to the second place.
        startOf(texts[1]);
        return QStringLiteral("<<Page 1 of n>>");
    default: return {};
    }
}

QString fieldLetters(const std::shared_ptr<GXPDFTaggedText> &t)
{
    if (!isNumber(t))
        return {};
    const long width = t->width();
    switch (t->numberType()) {
    case MVHeaderAndFooterWindowController::NumberDay: return width == 2 ? QStringLiteral("dd") : QStringLiteral("d");
    case MVHeaderAndFooterWindowController::NumberMonth: return width == 2 ? QStringLiteral("mm") : QStringLiteral("m");
    case MVHeaderAndFooterWindowController::NumberYear:
        // A year of another width gives no letters, which leaves dateString with a macro that is
        // not in the list and is therefore refused.
        return width == 2 ? QStringLiteral("yy") : width == 4 ? QStringLiteral("yyyy") : QString();
    default: return {};
    }
}

QString dateString(QList<std::shared_ptr<GXPDFTaggedText>> texts)
{
    // Zero-width date fields are dropped before the parts are counted. The list was taken by
    // value, so the stored text keeps them. The range test depends on the month constant lying
    // between the year and day constants.
    texts.removeIf([](const std::shared_ptr<GXPDFTaggedText> &t) {
        return isNumber(t) && t->numberType() >= MVHeaderAndFooterWindowController::NumberYear &&
               t->numberType() <= MVHeaderAndFooterWindowController::NumberDay && t->width() == 0;
    });
    if (texts.size() == 3) {
        if (!isNumber(texts[0], MVHeaderAndFooterWindowController::NumberMonth))
            return {};
        // Of the listed formats with three parts, m/d is the sole one with a one-letter month; the
        // month-and-year formats start with mm.
        if (texts[0]->width() != 2)
            return QStringLiteral("<<m/d>>");
        if (!isString(texts[1]) || !isNumber(texts[2], MVHeaderAndFooterWindowController::NumberYear))
            return {};
        const QString sep = texts[1]->string();
        const long yearWidth = texts[2]->width();
        if (sep != QLatin1String("/") && sep != QLatin1String("."))
            return {};
        if (yearWidth == 2)
            return QStringLiteral("<<mm%1yy>>").arg(sep);
        if (yearWidth == 4)
            return QStringLiteral("<<mm%1yyyy>>").arg(sep);
        return {};
    }
    // Fields sit at even places and separators at odd ones. A month and a day of width 1, a year
    // of width 4 and dots between them give <<m.d.yyyy>>.
    if (texts.size() == 5) {
        QString shown = QStringLiteral("<<");
        for (int i = 0; i < 5; ++i) {
            if (i % 2 == 0)
                shown += fieldLetters(texts[i]);
            else if (isString(texts[i]))
                shown += texts[i]->string();
        }
        shown += QStringLiteral(">>");
        // The assembled text counts only if it is a listed format. Parts that spell d-m-yy are
        // refused, because the dashed formats in the list start with the year.
        return MVHeaderAndFooterWindowController::macrosOf(MVHeaderAndFooterWindowController::dateFormats())
                       .contains(shown)
                   ? shown
                   : QString();
    }
    return {};
}

void printInto(const std::shared_ptr<GXPDFTaggedText> &text, MVHeaderAndFooterWindowController::TextForm &form,
               int depth)
{
    // The depth limit ends the recursion even if a container is nested in itself; contents below
    // sixteen levels are left out of the text.
    if (!text || depth > 16)
        return;
    using W = MVHeaderAndFooterWindowController;
    switch (text->kind()) {
    case W::KindString: form.text += text->string(); return;
    case W::KindDate: {
        const QString shown = dateString(textsOf(text));
        // An unrecognised date gives an empty string, which matches no macro. The index is then -1
        // and the form keeps the date format it had.
        const int index = W::macrosOf(W::dateFormats()).indexOf(shown);
        if (index >= 0)
            form.dateFormat = index;
        form.text += shown;
        return;
    }
    case W::KindPageNumber: {
        long start = -1;
        const QString shown = pageNumberString(textsOf(text), &start);
        // The start page is taken only together with a recognised format, so a number found in an
        // unknown shape does not reach the form.
        if (!shown.isEmpty() && start >= 0)
            form.startPage = start;
        const int index = W::macrosOf(W::pageNumberFormats()).indexOf(shown);
        if (index >= 0)
            form.pageFormat = index;
        form.text += shown;
        return;
    }
    case W::KindContainer:
        for (const auto &child : textsOf(text))
            printInto(child, form, depth + 1);
        return;
    default: return;
    }
}

} // namespace hfmacro

// The order matters beyond display: makeStringFrom reports a position in this list, applyTextForm
// uses it as a combo index, and makeTaggedTextBy searches in this order.
const QStringList &MVHeaderAndFooterWindowController::dateFormats()
{
    static const QStringList formats = {
        QStringLiteral("m/d"),        QStringLiteral("m/d/yy"),     QStringLiteral("m/d/yyyy"),
        QStringLiteral("mm/dd/yy"),   QStringLiteral("mm/dd/yyyy"), QStringLiteral("d/m/yy"),
        QStringLiteral("d/m/yyyy"),   QStringLiteral("dd/mm/yy"),   QStringLiteral("dd/mm/yyyy"),
        QStringLiteral("mm/yy"),      QStringLiteral("mm/yyyy"),    QStringLiteral("m.d.yy"),
        QStringLiteral("m.d.yyyy"),   QStringLiteral("mm.dd.yy"),   QStringLiteral("mm.dd.yyyy"),
        QStringLiteral("mm.yy"),      QStringLiteral("mm.yyyy"),    QStringLiteral("d.m.yy"),
        QStringLiteral("d.m.yyyy"),   QStringLiteral("dd.mm.yy"),   QStringLiteral("dd.mm.yyyy"),
        QStringLiteral("yy-mm-dd"),   QStringLiteral("yyyy-mm-dd")};
    return formats;
}

// The positions are tied to the cases in makeTaggedPageNumberBy; reordering the list means
// reordering that switch too.
const QStringList &MVHeaderAndFooterWindowController::pageNumberFormats()
{
    static const QStringList formats = {QStringLiteral("1"), QStringLiteral("1 of n"), QStringLiteral("1/n"),
                                        QStringLiteral("Page 1"), QStringLiteral("Page 1 of n")};
    return formats;
}

QStringList MVHeaderAndFooterWindowController::macrosOf(const QStringList &formats)
{
    QStringList macros;
    for (const QString &f : formats)
        macros << QStringLiteral("<<%1>>").arg(f);
    return macros;
}

// Replaces the source of today's date for the whole process. Setting an empty function brings back
// the system date.
void MVHeaderAndFooterWindowController::setClock(std::function<QDate()> clock)
{
    std::lock_guard<std::mutex> guard(hfmacro::clockLock());
    hfmacro::clockFunction() = std::move(clock);
}

// The clock runs while the lock is held, so it must not call setClock or today itself.
QDate MVHeaderAndFooterWindowController::today()
{
    std::lock_guard<std::mutex> guard(hfmacro::clockLock());
    return hfmacro::clockFunction() ? hfmacro::clockFunction()() : QDate::currentDate();
}

std::shared_ptr<GXPDFTaggedText> MVHeaderAndFooterWindowController::makeTaggedDateBy(const QString &macro,
                                                                                     const QDate &date)
{
    auto factory = hfmacro::taggedFactory();
    auto container = factory ? factory->createTaggedTextDateContainer() : nullptr;
    if (!container)
        return nullptr;
    // Takes the format with or without its brackets: <<mm/yy>> has nine characters, and the five
    // from index 2 are mm/yy.
    QString format = macro;
    if (format.startsWith(QLatin1String("<<")) && format.endsWith(QLatin1String(">>")))
        format = format.mid(2, format.size() - 4);
    QList<std::shared_ptr<GXPDFTaggedText>> texts;
    qsizetype i = 0;
    // A run of the same letter becomes one number as wide as the run, and other characters become
    // one string each. For m/d/yyyy on 5 March 2024 the parts are 3 (width 1), "/", 5 (width 1),
    // "/" and 2024 (width 4).
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == QLatin1Char('m') || c == QLatin1Char('d') || c == QLatin1Char('y')) {
            qsizetype end = i;
            while (end < format.size() && format[end] == c)
                ++end;
            const long width = long(end - i);
            if (c == QLatin1Char('m'))
                texts << hfmacro::numberText(*factory, NumberMonth, width, date.month());
            else if (c == QLatin1Char('d'))
                texts << hfmacro::numberText(*factory, NumberDay, width, date.day());
            else
                texts << hfmacro::numberText(*factory, NumberYear, width, width == 2 ? date.year() % 100 : date.year());
            i = end;
        } else {
            texts << hfmacro::stringText(*factory, QString(c));
            ++i;
        }
    }
    texts.removeAll(nullptr);
    container->setTexts(texts);
    return container;
}

// The macro must match a listed one exactly, brackets included. Anything else falls to the default
// case and gives a container with no parts, not null.
std::shared_ptr<GXPDFTaggedText> MVHeaderAndFooterWindowController::makeTaggedPageNumberBy(const QString &macro,
                                                                                           const MacroContext &context)
{
    auto factory = hfmacro::taggedFactory();
    auto container = factory ? factory->createTaggedTextPageNumberContainer() : nullptr;
    if (!container)
        return nullptr;
    const auto page = [&] { return hfmacro::numberText(*factory, NumberPage, 0, context.startPage); };
    const auto count = [&] { return hfmacro::numberText(*factory, NumberPageCount, 0, context.pageCount); };
    const auto str = [&](const char *s) { return hfmacro::stringText(*factory, QString::fromLatin1(s)); };
    QList<std::shared_ptr<GXPDFTaggedText>> texts;
    switch (macrosOf(pageNumberFormats()).indexOf(macro)) {
    case 0: texts = {page()}; break;
    case 1: texts = {page(), str(" of "), count()}; break;
    case 2: texts = {page(), str("/"), count()}; break;
    case 3: texts = {str("Page "), page()}; break;
    case 4: texts = {str("Page "), page(), str(" of "), count()}; break;
    default: break;
    }
    texts.removeAll(nullptr);
    container->setTexts(texts);
    return container;
}

// Cuts the text into plain strings and macro containers, from left to right. Empty text gives an
// empty container, which is how the window blanks a slot.
std::shared_ptr<GXPDFTaggedText> MVHeaderAndFooterWindowController::makeTaggedTextBy(const QString &text,
                                                                                     const MacroContext &context)
{
    auto factory = hfmacro::taggedFactory();
    auto container = factory ? factory->createTaggedTextContainer() : nullptr;
    if (!container)
        return nullptr;
    // The brackets are part of the search text, so <<m/d>> cannot match the front of <<m/d/yy>>.
    static const QStringList dates = macrosOf(dateFormats());
    static const QStringList pages = macrosOf(pageNumberFormats());
    // The first macro of the list that occurs, at its first occurrence.
    const auto firstMatch = [](const QStringList &macros, const QString &rest, qsizetype *at) -> QString {
        for (const QString &m : macros) {
            const qsizetype found = rest.indexOf(m);
            if (found >= 0) {
                *at = found;
                return m;
            }
        }
        return {};
    };
    QList<std::shared_ptr<GXPDFTaggedText>> texts;
    QString rest = text;
    while (!rest.isEmpty()) {
        qsizetype dateAt = -1, pageAt = -1;
        const QString date = firstMatch(dates, rest, &dateAt);
        const QString page = firstMatch(pages, rest, &pageAt);
        if (date.isEmpty() && page.isEmpty()) {
            texts << hfmacro::stringText(*factory, rest);
            break;
        }
        // Of the date hit and the page hit, the one further left goes first. In "Page <<1>> on
        // <<m/d>>" the page is at 5 and the date at 14, so "Page " and the page number are stored
        // and " on <<m/d>>" is left for the next round.
        const bool takeDate = !date.isEmpty() && (page.isEmpty() || dateAt < pageAt);
        const qsizetype at = takeDate ? dateAt : pageAt;
        const QString &macro = takeDate ? date : page;
        if (at > 0)
            texts << hfmacro::stringText(*factory, rest.left(at));
        texts << (takeDate ? makeTaggedDateBy(macro, context.date) : makeTaggedPageNumberBy(macro, context));
        rest = rest.mid(at + macro.size());
    }
    texts.removeAll(nullptr);
    container->setTexts(texts);
    return container;
}

MVHeaderAndFooterWindowController::TextForm
MVHeaderAndFooterWindowController::makeStringFrom(const std::shared_ptr<GXPDFTaggedText> &text)
{
    TextForm form;
    hfmacro::printInto(text, form, 0);
    return form;
}

// Asks whether there is contents at all, not whether it can be printed. A bare number or a date in
// an unlisted format counts here although makeStringFrom gives no text for it; loadSlot depends on
// that difference.
bool MVHeaderAndFooterWindowController::holdsText(const std::shared_ptr<GXPDFTaggedText> &text)
{
    if (!text)
        return false;
    switch (text->kind()) {
    case KindNumber: return true;
    case KindString: return !text->string().isEmpty();
    default:
        for (const auto &child : hfmacro::textsOf(text))
            if (holdsText(child))
                return true;
        return false;
    }
}

#pragma once
// What the program's page choosers share: a previous button, up to nine
// page-number fields and a next button in one centred row, with a small box
// behind the current page's number. With more pages than fields it shows the
// first and last numbers, "..." gaps and five numbers around the current
// page. Each chooser tells its own delegate of the user's clicks.

#include <QPointer>
#include <QWidget>

#include <set>

class DVCustomBox;
class QLabel;
class QParallelAnimationGroup;
class QPropertyAnimation;

namespace cocoa {
class Button;
}

class MVPaginationViewBase : public QWidget {
    Q_OBJECT
public:
    struct Range {
        unsigned long long location = 0;
        unsigned long long length = 0;
    };
    static constexpr int kFieldCount = 9;

    void initMembers();

    // Shows the fields the range needs and selects its first page.
    void setRange(const Range &range);
    Range range() const { return m_range; }
    unsigned long long pagination() const { return m_pagination; }
    void selectPaginationIsAnimation(unsigned long long page, bool animated);

    QList<QLabel *> textFields() const;
    QList<QLabel *> visibleTextFields() const;
    // The numbers the visible fields show, without the "..." fields.
    std::set<unsigned long long> currentPaginations() const;
    QLabel *textFieldWithPagination(unsigned long long page) const;
    // The visible fields' texts, in order.
    QStringList shownTexts() const;
    void relayout(bool animated);
    bool isAnimating() const;

    void clcikPreviousButton();
    void clickNextButton();

    // Ready-made fades of the pager (its opacity effect), not started; the
    // pager owns them.
    QPropertyAnimation *easeOutAnimation();
    QPropertyAnimation *easeInAnimation();

    cocoa::Button *previousButton() const { return m_previousButton; }
    cocoa::Button *nextButton() const { return m_nextButton; }
    DVCustomBox *shadowBox() const { return m_shadowBox; }
    DVCustomBox *backBox() const { return m_backBox; }

protected:
    explicit MVPaginationViewBase(QWidget *parent = nullptr);
    // The pager with its fields, buttons and boxes, built in code, at
    // `frame` in `owner`.
    template <class Pager>
    static Pager *makeOwner(const QRect &frame, QWidget *owner)
    {
        auto *view = new Pager(owner);
        view->setGeometry(frame);
        view->initMembers();
        return view;
    }
    // Told after every click on a field or a button, also when the page
    // stayed.
    virtual void tellDelegate() = 0;
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void placeView(QWidget *view, const QRect &frame, bool animated);
    QPropertyAnimation *fade(qreal from, qreal to, int ms, int easing);

    QLabel *m_textFields[kFieldCount] = {};
    unsigned long long m_pagination = 0;
    Range m_range;
    cocoa::Button *m_previousButton = nullptr;
    cocoa::Button *m_nextButton = nullptr;
    DVCustomBox *m_shadowBox = nullptr;
    DVCustomBox *m_backBox = nullptr;
    QPointer<QParallelAnimationGroup> m_group;
};

#pragma once
// Shared pieces of the program's tests: fixture PDFs written by code (and
// encrypted by qpdf), and a script of answers for the modal windows the code
// under test runs, given by clicking their real buttons.

#include "windows/Application.h"
#include "Controls/MVImageButton.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace qwapptest {

inline QByteArray plainPdf(int pages = 1, const QByteArray &mediaBox = "[0 0 300 200]")
{
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(3 + i) + " 0 R ";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    for (int i = 0; i < pages; ++i)
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.4\n");
}

// Opens each menu of `bar` on the way as a user would (near the top-left
// corner of `window`) and clicks the last title.
inline void chooseFromMenus(QMenuBar *bar, QWidget *window, const QStringList &titles)
{
    ASSERT_TRUE(bar);
    QMenu *menu = nullptr;
    for (QAction *top : bar->actions())
        if (top->text() == titles.first())
            menu = top->menu();
    ASSERT_TRUE(menu) << titles.first().toStdString();
    for (qsizetype i = 1; i < titles.size(); ++i) {
        menu->popup(window->geometry().topLeft() + QPoint(40, 40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction *found = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == titles[i])
                found = a;
        ASSERT_TRUE(found) << titles[i].toStdString();
        if (found->menu()) {
            menu->hide();
            menu = found->menu();
            continue;
        }
        ASSERT_TRUE(found->isEnabled()) << titles[i].toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(found).center());
    }
    QTest::qWait(20);
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An AES-256 copy of `plain` with the two passwords.
inline bool encryptWithQpdf(const QString &plain, const QString &out, const QString &user, const QString &owner)
{
    return qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), user, owner, QStringLiteral("256"),
                                                   QStringLiteral("--"), plain, out}) == 0;
}

// The button of a modal window whose title is `title`.
inline MVImageButton *buttonTitled(QWidget *window, const QString &title)
{
    for (MVImageButton *button : window->findChildren<MVImageButton *>())
        if ((button->title() == title || button->accessibleName() == title) && button->isVisible())
            return button;
    return nullptr;
}

inline void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Each step runs once a new modal window is up, in order.
class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget *modal)>;

    ModalScript()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    void add(Step step) { m_steps.append(std::move(step)); }
    // Clicks the button of that title in the next message box; keeps its texts.
    void clickInBox(const QString &title, QStringList *texts = nullptr)
    {
        add([title, texts](QWidget *modal) {
            if (texts)
                for (QLabel *label : modal->findChildren<QLabel *>())
                    if (label->isVisible() && !label->text().isEmpty())
                        texts->append(label->text());
            MVImageButton *button = buttonTitled(modal, title);
            ASSERT_TRUE(button) << title.toStdString();
            click(button);
        });
    }
    qsizetype remaining() const { return m_steps.size(); }
    int shown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            watched->setProperty("qwAnswered", false);
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    void poll()
    {
        QWidget *modal = cocoa::Application::modalWindow();
        if (!modal || !modal->isVisible() || modal->property("qwAnswered").toBool() || m_steps.isEmpty())
            return;
        modal->setProperty("qwAnswered", true);
        modal->installEventFilter(this);
        ++m_shown;
        Step step = m_steps.takeFirst();
        step(modal);
    }

    QTimer m_timer;
    QList<Step> m_steps;
    int m_shown = 0;
};

} // namespace qwapptest

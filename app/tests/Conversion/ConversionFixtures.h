/*
 * Gives tile tests five PDFs on disk and a widget that plays the grid. The first fixtures() call
 * builds the files and later calls share them, so a test checks ok before it opens a path.
 * Host::add turns a path into a file item and a tile, then makes itself the tile's parent and
 * delegate. From then on the tile calls back into Host, which resizes it and logs the call.
 * Host::click goes through the window, and settle must run before a test reads what a delayed
 * re-click changes.
 */
#pragma once
// Converter tiles in a host window: PDF fixtures written once per run
// (damaged, encrypted, 12 pages, 1 page, image only), items opened from them
// by Transmute, and a host that stands for the grid: it answers the tile's
// questions, records what the tile tells it and every click that reaches it.

#include "../Batch/BatchTestSupport.h"

#include "Batch/FileList/MVFileListTiming.h"
#include "Conversion/Tiles/DVFileItemView.h"
#include "Conversion/Tiles/DVFileItemViewDelegate.h"
#include "transmute/DVFileItem.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace conversiontest {

struct Fixtures {
    // Owns the folder of all five files, which is removed when this object goes.
    QTemporaryDir dir;
    QString truncated, encrypted, twelve, one, imageOnly;
    bool ok = false;

    Fixtures()
    {
        auto path = [this](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
        truncated = path("truncated.pdf");
        encrypted = path("encrypted.pdf");
        twelve = path("twelve.pdf");
        one = path("one.pdf");
        imageOnly = path("scan.pdf");
        QList<QStringList> pages;
        for (int i = 1; i <= 12; ++i)
            pages.append({QStringLiteral("Page%1").arg(i)});
        const QByteArray twelvePdf = batchtest::wordsPdf(pages);
        // The chain stops at the first failure, and encrypt comes last because it reads the
        // one-page file written before it. The damaged file is the first third of the twelve-page
        // PDF's bytes.
        ok = batchtest::writeFile(twelve, twelvePdf) && batchtest::writeFile(one, batchtest::wordsPdf({{QStringLiteral("Alone")}}))
             && batchtest::writeFile(truncated, twelvePdf.left(twelvePdf.size() / 3))
             && batchtest::encrypt(one, encrypted, QStringLiteral("pw"), QStringLiteral("owner"));
        // A page that is one picture and no text.
        QPdfWriter writer(imageOnly);
        // At 72 dots per inch one pixel is one point, so with no margins the 300 by 300 picture
        // fills the page exactly.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(300, 300), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(QColor(230, 230, 220));
        {
            // The inner block ends this painter before the picture is drawn on the page.
            QPainter drawing(&picture);
            drawing.fillRect(40, 40, 200, 30, Qt::black);
        }
        QPainter painter(&writer);
        painter.drawImage(QRect(0, 0, writer.width(), writer.height()), picture);
        // end() stands first so that it runs, and finishes the PDF, even when ok is already false.
        ok = painter.end() && ok;
    }
};

inline const Fixtures &fixtures()
{
    static Fixtures f;
    return f;
}

struct Host : QWidget, DVFileItemViewDelegate {
    bool locked = false;
    bool visible = true;
    QStringList told;
    // Counts events, not whole clicks: one press and release that reach the grid add 2.
    int clicks = 0;
    QList<cocoa::IndexSet> appliedPages;
    QList<long> appliedKinds;
    QList<int> appliedFormats;
    // Runs before the apply-to-all call is logged, so a test can look at the file item at that
    // very moment.
    std::function<void()> onApply;

    Host()
    {
        // Destroying a Host switches the configured durations back on, so keep one Host alive at a
        // time.
        mvfilelist::setUseConfiguredDurations(false);
        resize(640, 600);
        show();
        activateWindow();
        (void)QTest::qWaitForWindowActive(this);
    }
    ~Host() override
    {
        // The tiles go first: they may still tell their grid of a fold.
        qDeleteAll(findChildren<DVFileItemView *>(Qt::FindDirectChildrenOnly));
        mvfilelist::setUseConfiguredDurations(true);
    }

    DVFileItemView *add(const QString &path, int row = 0)
    {
        DVFileItemView *tile = DVFileItemView::fileItemViewOwner(DVFileItem::fileItemWithFile(path), nullptr);
        tile->setParent(this);
        // Rows are 120 apart, which leaves 10 pixels below an 80 pixel tile with its 30 pixel bar
        // open.
        tile->move(10, 10 + row * 120);
        tile->setDelegate(this);
        tile->show();
        tile->refresh();
        return tile;
    }

    bool isSelected(const DVFileItemView *) const override { return false; }
    bool isVisibled(const DVFileItemView *) const override { return visible; }
    bool isLocked(const DVFileItemView *) const override { return locked; }
    void fileItemViewShowToolBar(DVFileItemView *tile, double height) override
    {
        told << QStringLiteral("show %1").arg(height);
        tile->resize(tile->width(), DVFileItemView::standardHeight + int(height));
    }
    void fileItemViewHideToolBar(DVFileItemView *tile, double height) override
    {
        told << QStringLiteral("hide %1").arg(height);
        tile->resize(tile->width(), DVFileItemView::standardHeight);
    }
    void fileItemViewPageCountShouldApplyToAllPageIndexes(DVFileItemView *, long kind,
                                                          const cocoa::IndexSet &pages) override
    {
        if (onApply)
            onApply();
        appliedKinds << kind;
        appliedPages << pages;
    }
    void fileItemViewFormatShouldApplyToAll(DVFileItemView *, int format) override { appliedFormats << format; }
    void fileItemViewPreviewAction(DVFileItemView *, QObject *) override { told << QStringLiteral("preview"); }
    void fileItemViewDecryptAction(DVFileItemView *, QObject *sender) override
    {
        told << QStringLiteral("decrypt") + (sender ? QStringLiteral(" with sender") : QString());
    }

    // The grid: every press, move and release that reaches it.
    void mousePressEvent(QMouseEvent *) override { ++clicks; }
    void mouseReleaseEvent(QMouseEvent *) override { ++clicks; }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // Only a move with a button held, a drag, counts; click() moves the pointer first with
        // none held.
        if (e->buttons())
            ++clicks;
    }

    void click(QWidget *w, QPoint p = QPoint(-1, -1))
    {
        // A negative x stands for no point given and means the widget's centre.
        const QPoint at = w->mapTo(this, p.x() < 0 ? w->rect().center() : p);
        QTest::mouseMove(windowHandle(), at);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // Runs the tile's 0.3 s re-clicks (0 here).
    static void settle()
    {
        // Several short rounds let a timer started by one round's events fire in a later one.
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(1);
            QCoreApplication::processEvents();
        }
    }
};

} // namespace conversiontest

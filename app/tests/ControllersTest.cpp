/*
 * Checks how window and view controllers choose a nib name, share instances, end a sheet and reach
 * their document. The test classes override the nib builders, so loading records or displays the
 * requested name and returns a plain dialog or label. Shared controllers are looked up by class,
 * while windowController() hands out separate instances. A panel holds no document of its own
 * here: it asks its delegate, which has to be set first.
 */
#include "windows/Application.h"
#include "DocumentView/MVViewController.h"
#include "DocumentView/MVViewControllerDelegate.h"
#include "DocumentView/MVWindowController.h"

#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

// Controllers whose builders record the nib they were asked for.
class MVTestSheetController : public MVWindowController {
    Q_OBJECT
public:
    QString builtNib;
    int builds = 0;

protected:
    QWidget *windowFromNib(const QString &nibName) override
    {
        builtNib = nibName;
        // Counts the loads, so the test can tell a reused shared controller from one that built
        // its window twice.
        ++builds;
        auto *dialog = new QDialog;
        new QLabel(QStringLiteral("Cancel"), dialog);
        return dialog;
    }
};

class MVTestOtherSheetController : public MVTestSheetController {
    Q_OBJECT
public:
    // shareWindowController() follows this name, but windowController() passes it over and asks
    // for the class name.
    QString windowNibName() const override { return QStringLiteral("MVTestAlternateLayout"); }
};

class MVTestPanel : public MVViewController {
    Q_OBJECT
protected:
    QWidget *viewFromNib(const QString &nibName) override { return new QLabel(nibName); }
};

namespace {

class Owner : public MVViewControllerDelegate {
public:
    std::shared_ptr<MVDocument> document(MVViewController *) override { return std::shared_ptr<MVDocument>(); }
};

} // namespace

TEST(ControllersTest, SharedControllersOnePerClassWithTheirOwnNib)
{
    auto *a = MVWindowController::shareWindowController<MVTestSheetController>();
    auto *b = MVWindowController::shareWindowController<MVTestSheetController>();
    // This class derives from the first one, so a lookup that accepted base classes could wrongly
    // hand back `a`.
    auto *other = MVWindowController::shareWindowController<MVTestOtherSheetController>();
    EXPECT_EQ(a, b);
    EXPECT_NE(static_cast<MVWindowController *>(a), static_cast<MVWindowController *>(other));
    EXPECT_EQ(a->builds, 1);
    EXPECT_EQ(a->builtNib, QStringLiteral("MVTestSheetController"));
    EXPECT_STREQ(other->metaObject()->className(), "MVTestOtherSheetController");
    EXPECT_EQ(other->builtNib, QStringLiteral("MVTestAlternateLayout"));
    EXPECT_TRUE(a->isWindowLoaded());
    EXPECT_EQ(a->window()->palette().color(QPalette::Window), QColor(Qt::white));

    // A new instance always loads the nib named like the class.
    auto own = MVWindowController::windowController<MVTestOtherSheetController>();
    EXPECT_EQ(own->builtNib, QStringLiteral("MVTestOtherSheetController"));
    EXPECT_NE(own.get(), other);
}

TEST(ControllersTest, CloseButtonEndsTheSheetAsCancelled)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    auto sheet = MVWindowController::windowController<MVTestSheetController>();
    auto *dialog = qobject_cast<QDialog *>(sheet->window());
    ASSERT_TRUE(dialog);
    QList<int> codes;
    // The call returns while the sheet is still open, and the callback fills `codes` by reference,
    // so the list must live until the sheet has ended.
    cocoa::Application::beginSheet(dialog, &parent, [&](int code) { codes << code; });
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->close()); // what the window's close button does
    EXPECT_FALSE(dialog->isVisible());
    // The list comparison checks both the code, 0 for a rejected dialog, and that the callback ran
    // exactly once.
    EXPECT_EQ(codes, QList<int>{0});
}

TEST(ControllersTest, PanelsAskTheirOwnerForTheDocument)
{
    auto panel = MVViewController::viewController<MVTestPanel>();
    EXPECT_EQ(panel->nibName(), QStringLiteral("MVTestPanel"));
    EXPECT_EQ(static_cast<QLabel *>(panel->view())->text(), QStringLiteral("MVTestPanel"));
    EXPECT_FALSE(panel->reloadViewFlag());
    panel->reloadView();
    EXPECT_TRUE(panel->reloadViewFlag());

    Owner owner;
    panel->setDelegate(&owner);
    EXPECT_EQ(panel->document(), nullptr);
    // Without a delegate the panel must return a null document rather than call through the
    // missing pointer.
    panel->setDelegate(nullptr);
    EXPECT_EQ(panel->document(), nullptr);
}

#include "ControllersTest.moc"

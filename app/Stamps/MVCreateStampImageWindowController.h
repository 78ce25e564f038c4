/*
 * Declares a window controller that is itself the delegate of the views in its tabs, so that they
 * can call back into it. The chooser enters through showCreateStampIamgeWindowWithType on the
 * shared instance and acts on the answer: 0 makes it show its four ways again, any other value
 * ends it. The widget and view pointers start null, and the accessors hand them out as they are.
 */
#pragma once
// The window in which a custom stamp's content is made (tab 0 typed text,
// tab 1 drawing, tab 2 a picture to crop) and named. Done adds the stamp
// to the store and chooses it for placement; answers 1 Done, 0 Back, -1
// the close box.

#include "DocumentView/MVWindowController.h"
#include "EditMode/CropImageView.h"
#include "MVContentViewControllerDelegate.h"
#include "MVPencilViewController.h"

#include <QImage>

#include <memory>

class MVContentViewController;
class MVCustomStampData;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;

class MVCreateStampImageWindowController : public MVWindowController,
                                           public MVContentViewControllerDelegate,
                                           public MVPencilViewControllerDelegate,
                                           public CropImageViewDelegate {
    Q_OBJECT
public:
    // Values 0 and 1 match both the tab indexes and the chooser's tags. CreateImageFile is 3 while
    // the tabs end at 2, so a type cannot serve as a tab index unchanged.
    enum CreateType { CreateText = 0, CreateDrawing = 1, CreateCamera = 2, CreateImageFile = 3 };

    MVCreateStampImageWindowController();
    ~MVCreateStampImageWindowController() override;
    static MVCreateStampImageWindowController *share();

    // The chooser passes a null image for types 0 and 1, and for type 3 a picture it has already
    // decoded and checked for null.
    int showCreateStampIamgeWindowWithType(int type, const QImage &image);
    void setDoneBtnState(bool state) override;
    void setDoneBtnEnable();
    void clickDoneBtn();
    void clickBackBtn();
    bool windowShouldClose(QWidget *) override;

    // The stamp the last Done made.
    std::shared_ptr<MVCustomStampData> lastStamp() const { return m_lastStamp; }
    int buttonType() const { return m_buttonType; }
    int createType() const { return m_createType; }

    QDialog *dialog() const;
    QTabWidget *createStampImageTabView() const { return m_tabView; }
    QLineEdit *txtStampSubject() const { return m_txtStampSubject; }
    QComboBox *cmbCategory() const { return m_cmbCategory; }
    QPushButton *btnDone() const { return m_btnDone; }
    QPushButton *btnBack() const { return m_btnBack; }
    CropImageView *viewCropImageView() const { return m_cropView; }
    MVContentViewController *contentViewController() const { return m_contentViewController; }
    MVPencilViewController *pencilViewController() const { return m_pencilViewController; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    bool tabContentComplete() const;
    bool namesGiven() const;

    QTabWidget *m_tabView = nullptr;
    QLineEdit *m_txtStampSubject = nullptr;
    QComboBox *m_cmbCategory = nullptr;
    QPushButton *m_btnDone = nullptr;
    QPushButton *m_btnBack = nullptr;
    QScrollArea *m_cropScroll = nullptr;
    CropImageView *m_cropView = nullptr;
    MVContentViewController *m_contentViewController = nullptr;
    MVPencilViewController *m_pencilViewController = nullptr;
    int m_createType = CreateText;
    int m_buttonType = 0;
    // Ownership is shared with whoever called lastStamp, so a stamp already handed out stays alive
    // when this pointer is replaced.
    std::shared_ptr<MVCustomStampData> m_lastStamp;
};

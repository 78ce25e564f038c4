#pragma once
// The notice bar above the pages: an icon, the notice text, one action
// button and a menu that switches between the notices that apply to the
// document (0 permissions password, 1 form fields, 2 scanned document).

#include "controllers/ViewController.h"

#include <QColor>

class MVButtonSteppedUp;
class MVFormHightLightDelegate;
class MVFormToolBarView;
class MVFormToolbarCloseButton;
class QAction;
class QLabel;
class QMenu;
class QToolButton;

class MVFormToolBarController : public cocoa::ViewController {
    Q_OBJECT
public:
    MVFormToolBarController();

    // Ignored for null; otherwise highlight mode and the bar meant to show.
    void setDelegate(MVFormHightLightDelegate *delegate);
    MVFormHightLightDelegate *delegate() const { return m_delegate; }
    void showFormToolBarShowType(bool show, int type);

    bool isCanSecurity() const { return m_isCanSecurity; }
    void setIsCanSecurity(bool can) { m_isCanSecurity = can; }
    bool isCanForm() const { return m_isCanForm; }
    void setIsCanForm(bool can) { m_isCanForm = can; }
    bool isCanOCR() const { return m_isCanOCR; }
    void setIsCanOCR(bool can) { m_isCanOCR = can; }
    int currFormType() const { return m_currFormType; }
    void setCurrFormType(int type) { m_currFormType = type; }
    bool isShowToolbarView() const { return m_isShowToolbarView; }
    bool isHightLightMode() const { return m_statusFlag; }

    void clickHighLightButton();
    // The OCR engine check of "Perform OCR": the guide or the reinstall tip
    // as a sheet, and false, when OCR cannot run.
    bool prepareOCRModle();
    void clickTypeChangeButton();
    void showToolBarType(QAction *item);
    // Before the menu pops up: only the notices that apply are offered.
    void prepareTypeMenu();

    // The notice's table row.
    static QString noticeText(int type);
    static QString buttonTitle(int type);
    static QColor backgroundColorOf(int type);
    static QString iconName(int type);

    MVButtonSteppedUp *hightlightFieldsBtn() const { return m_hightlightFieldsBtn; }
    QLabel *txtLabDocHasForm() const { return m_txtLabDocHasForm; }
    QLabel *securityImgView() const { return m_securityImgView; }
    MVFormToolbarCloseButton *closeBtn() const { return m_closeBtn; }
    QToolButton *typeChangeButton() const { return m_typeChangeButton; }
    QMenu *typeMenu() const { return m_typeMenu; }
    QAction *securityMenuItem() const { return m_menuItems[0]; }
    QAction *formMenuItem() const { return m_menuItems[1]; }
    QAction *ocrMenuItem() const { return m_menuItems[2]; }
    MVFormToolBarView *barView();

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    void viewDidLoad() override { awakeFromNib(); }

private:
    void awakeFromNib();

    MVButtonSteppedUp *m_hightlightFieldsBtn = nullptr;
    QLabel *m_txtLabDocHasForm = nullptr;
    QLabel *m_securityImgView = nullptr;
    MVFormToolbarCloseButton *m_closeBtn = nullptr;
    QToolButton *m_typeChangeButton = nullptr;
    QMenu *m_typeMenu = nullptr;
    QAction *m_menuItems[3] = {};
    MVFormHightLightDelegate *m_delegate = nullptr;
    bool m_statusFlag = false;
    bool m_isShowToolbarView = false;
    int m_currFormType = 0;
    bool m_isCanSecurity = false;
    bool m_isCanForm = false;
    bool m_isCanOCR = false;
};

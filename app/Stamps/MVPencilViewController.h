#pragma once
// The drawing tab of the create-stamp-image window: the pad with pencil and
// eraser, 14 colour swatches, a colour well, a thickness field with a
// stepper (1 to 50) and an opacity slider. Tells its delegate after every
// stroke whether the pad holds a drawing.

#include <QWidget>

class MVColorWell;
class MVImageButton;
class MVPencilView;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

class MVPencilViewControllerDelegate {
public:
    virtual ~MVPencilViewControllerDelegate() = default;
    virtual void setDoneBtnState(bool) {}
};

class MVPencilViewController : public QWidget {
    Q_OBJECT
public:
    explicit MVPencilViewController(QWidget *parent = nullptr);
    ~MVPencilViewController() override;

    void setDelegate(MVPencilViewControllerDelegate *delegate) { m_delegate = delegate; }
    void clearPencil();
    void setPencilViewValue();
    bool detectImageContentIsEmpty() const;
    QImage pencilStampImage() const;

    static QColor getColorStyle(int tag);

    void selectPencil();
    void selectEraser();
    void clearClick();
    void selectColor(int tag);
    void changeLineColor();
    void changeOpacity();
    // 1 steps up, any other value down.
    void changeThickness(int stepperValue);
    void controlTextDidChange();

    MVPencilView *drawView() const { return m_drawView; }
    QLineEdit *thicknessText() const { return m_thicknessText; }
    QSlider *opacitySliper() const { return m_opacitySliper; }
    QLabel *opacityText() const { return m_opacityText; }
    MVColorWell *lineColorWell() const { return m_lineColorWell; }
    MVImageButton *btnPencil() const { return m_btnPencil; }
    MVImageButton *btnEraser() const { return m_btnEraser; }
    QList<MVImageButton *> colorMatrix() const { return m_colorMatrix; }

private:
    void initViewController();
    void setPencilType(int type);
    void pencilViewContentChange();
    void tellDelegate();
    void showOpacity();

    MVPencilView *m_drawView = nullptr;
    QLabel *m_txtLagThickness = nullptr;
    QLabel *m_txtLabOpacity = nullptr;
    QLineEdit *m_thicknessText = nullptr;
    QToolButton *m_stepUp = nullptr;
    QToolButton *m_stepDown = nullptr;
    QSlider *m_opacitySliper = nullptr;
    QLabel *m_opacityText = nullptr;
    MVColorWell *m_lineColorWell = nullptr;
    QList<MVImageButton *> m_colorMatrix;
    MVImageButton *m_btnPencil = nullptr;
    MVImageButton *m_btnEraser = nullptr;
    MVImageButton *m_btnClear = nullptr;
    MVPencilViewControllerDelegate *m_delegate = nullptr;
};

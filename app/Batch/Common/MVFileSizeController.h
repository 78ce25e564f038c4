#pragma once
// The paper size pane of the combine operation: the original size, A4, A3,
// US Letter, US Legal or a custom width and height in points.

#include <QObject>
#include <QSizeF>

class DVCustomBox;
class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

class MVFileSizeController : public QObject
{
    Q_OBJECT
public:
    explicit MVFileSizeController(QWidget *parent = nullptr);
    ~MVFileSizeController() override;

    // The stored size, 595.35 in place of a width below 20 and 841.95 in
    // place of a height below 20.
    QSizeF paperSize() const;
    void setPaperSize(const QSizeF &size) { m_paperSize = size; }
    // The original size is chosen: combining keeps every PDF page's size.
    bool keepsOriginalSize() const;

    void clickOriginalSizeButton();
    void clickA4Button();
    void clickA3Button();
    void clickUSLetterButton();
    void clickUSLegalButton();
    void clickCustomButton();
    void textDidChange();
    void setButtonStateState(QAbstractButton *button, int state);

    QGroupBox *fileSizeView() const { return m_fileSizeView; }
    QAbstractButton *originalSizeButton() const { return m_buttons[0]; }
    QAbstractButton *A4Button() const { return m_buttons[1]; }
    QAbstractButton *A3Button() const { return m_buttons[2]; }
    QAbstractButton *USLetterButton() const { return m_buttons[3]; }
    QAbstractButton *USLegalButton() const { return m_buttons[4]; }
    QAbstractButton *customButton() const { return m_buttons[5]; }
    QLineEdit *widthTextField() const { return m_widthTextField; }
    QLineEdit *heightTextField() const { return m_heightTextField; }
    DVCustomBox *customBox() const { return m_customBox; }

private:
    void choose(int index, const QSizeF &size);
    QSizeF fieldsSize() const;

    QSizeF m_paperSize;
    QGroupBox *m_fileSizeView;
    // Without a parent widget the view is the pane's own.
    bool m_ownsView = false;
    QAbstractButton *m_buttons[6];
    QLabel *m_labels[6];
    QLineEdit *m_widthTextField;
    QLineEdit *m_heightTextField;
    QLabel *m_widthLabel;
    QLabel *m_heightLabel;
    QLabel *m_widthUnitLabel;
    QLabel *m_heightUnitLabel;
    DVCustomBox *m_customBox;
};

#pragma once
// The Appearance page of the field properties window: border colour,
// thickness and style, fill colour, and the text's font, size and colour.
// Every control writes into the field at once and commits.

#include "FieldProperties/Window/MVFormViewController.h"

#include <QStringList>

class MVColorWell;
class MVComboBox;
class QComboBox;
class QGroupBox;

class MVAppearanceViewController : public MVFormViewController {
    Q_OBJECT
public:
    using MVFormViewController::MVFormViewController;
    ~MVAppearanceViewController() override;

    void setAppearanceActiveData();
    void setAppearanceActiveEnable(bool enable);

    void loadActiveData() override { setAppearanceActiveData(); }
    void setActiveEnable(bool enable) override { setAppearanceActiveEnable(enable); }

    void clickBorderColorCwBtn();
    void clickLineThicknessPopbtn();
    void clickFillColorCwbtn();
    void clickLineStylePopbtn();
    void clickFontNamePopbtn();
    void clickFontColorCwbtn();
    // A size picked from the list.
    void comboBoxSelectionDidChange();
    // The end of typing a size.
    void controlTextDidEndEditing();

    // Thickness tag (1, 3 or 6) of a border width.
    static int borderWidthToStyle(double width);
    // Sizes: "Auto" (any letter case) is 0, others kept within 2 to 300.
    static double clampedFontSize(const QString &text, const QString &autoText);

    MVColorWell *colorWellFormBorderColor() const { return m_colorWellFormBorderColor; }
    MVColorWell *colorWellFormFillColor() const { return m_colorWellFormFillColor; }
    MVColorWell *colorWellFormFontColor() const { return m_colorWellFormFontColor; }
    QComboBox *popbtnFormLineThickness() const { return m_popbtnFormLineThickness; }
    QComboBox *popbtnFormLineStyle() const { return m_popbtnFormLineStyle; }
    MVComboBox *cmbFormFontSize() const { return m_cmbFormFontSize; }
    QComboBox *popbtnFormFontName() const { return m_popbtnFormFontName; }
    // The font menu's names in order, a separator as an empty text.
    QStringList fontMenuTitles() const;

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    void rebuildFontMenu();
    void loadFontNameMenu(const QStringList &names);
    void setTextPDFFont();
    void setPopupButtonEnable(bool enable);
    int recentFontCount() const;
    double shownFontSize() const;
    void logAppearance(const QVariantList &params) const;

    QGroupBox *m_boxFormBordersAndColors = nullptr;
    QGroupBox *m_boxFormText = nullptr;
    QLabel *m_txtLabFormBorderColor = nullptr;
    MVColorWell *m_colorWellFormBorderColor = nullptr;
    QLabel *m_txtLabFormLineThickness = nullptr;
    QComboBox *m_popbtnFormLineThickness = nullptr;
    QLabel *m_txtLabFormFillColor = nullptr;
    MVColorWell *m_colorWellFormFillColor = nullptr;
    QLabel *m_txtLabFormLineStyle = nullptr;
    QComboBox *m_popbtnFormLineStyle = nullptr;
    QLabel *m_txtLabFormFontSize = nullptr;
    MVComboBox *m_cmbFormFontSize = nullptr;
    QLabel *m_txtLabFormFontColor = nullptr;
    MVColorWell *m_colorWellFormFontColor = nullptr;
    QLabel *m_txtLabFormFontName = nullptr;
    QComboBox *m_popbtnFormFontName = nullptr;
    bool m_loading = false;
};

#pragma once
// The view of a text field: the field's text in an editor laid out in the
// content rectangle (one line or wrapped, automatic size, comb cells,
// password asterisks, the value formatted while not being edited), its
// events passed on to the page view, and its text described for the
// field's appearance.

#include "MVFieldBaseView.h"

#include "form/GXPDFField.h"

#include <QStringList>

#include <memory>

class MVFieldTextScrollView;
class MVFieldTextView;
class MVFormFormateMgr;

class MVFieldTextFieldView : public MVFieldBaseView {
public:
    using MVFieldBaseView::MVFieldBaseView;
    ~MVFieldTextFieldView() override;

    void initWithPageField(const std::shared_ptr<GXPDFPageField> &field) override;
    qint64 formType() const override { return GXPDFPageFieldKindTextBox; }
    bool drawsContent() const override { return true; }
    // The editor takes typing only while filling is allowed and the field is not read-only.
    void setFieldEnabled(bool on) override;

    MVFieldTextScrollView *scrollView() const { return m_scrollView; }
    MVFieldTextView *formTextView() const;
    qint64 textMode() const { return m_textMode; }
    void switchTextMode(qint64 mode);
    void setScrollViewMaxMinFontSize();

    // Sized in PDF points; the editor shows it at the view's scale.
    QFont textFont() const override;
    void setTextFont(const QFont &font) override;
    QFont textFontWithScale() const;
    QColor textColor() const;
    void setTextColor(const QColor &color);
    void setStringValue(const QString &value);
    QString stringValue() const;
    QString displayStringValue() const;
    void setTextFormateMgr(const std::shared_ptr<MVFormFormateMgr> &mgr);
    // Field numbering: 0 left, 1 centre, 2 right.
    void setTextFieldAlignment(qint64 alignment);
    qint64 textFieldAlignment() const;
    void setTextFieldCombLength(quint64 cells);
    quint64 textFieldCombLength() const;

    QVariantMap graphicDictionary() const override;
    // The shown text cut into the editor's laid-out lines.
    QStringList textViewLineStrings() const;

protected:
    void makeFirstResponder() override;
    void removeFirstResponder() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void observeEditor();
    void placeScrollView();

    MVFieldTextScrollView *m_scrollView = nullptr;
    qint64 m_textMode = 0;
};

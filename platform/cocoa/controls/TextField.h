#pragma once
// A one-line text field as the drawn controls embed it: no frame, a clear
// background, centred text. Texts set through setStringValue pass through
// the formatter when one is set and it reads a number from them; typing is
// checked by the formatter's partial-string test. A read-only field shows a
// text too long for it shortened in the middle.
//
// Notices, each with the field's current text: textDidChange for every edit
// by the user (not for texts set in code), textDidBeginEditing before the
// first edit after the field gained focus or ended editing, and
// textDidEndEditing when editing finishes (Return, or leaving a changed field).

#include <QLineEdit>

#include <memory>

namespace cocoa {

class NumberFormatter;

class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget *parent = nullptr);
    ~TextField() override;

    void setStringValue(const QString &value);
    QString stringValue() const { return text(); }
    void setIntValue(int value);
    // The leading number of the text, 0 when there is none.
    int intValue() const;
    float floatValue() const;

    void setFormatter(const std::shared_ptr<NumberFormatter> &formatter);

    // The text as a read-only field draws it: whole when it fits, else
    // shortened in the middle.
    QString shownText() const;
    std::shared_ptr<NumberFormatter> formatter() const { return m_formatter; }

signals:
    void textDidChange(const QString &text);
    void textDidBeginEditing(const QString &text);
    void textDidEndEditing(const QString &text);

protected:
    void paintEvent(QPaintEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    QRect textArea() const;

    std::shared_ptr<NumberFormatter> m_formatter;
    bool m_editing = false;
};

} // namespace cocoa

#pragma once
// The two subviews both tool-box rows are made of: a picture view and a
// one-line label (13-point system font, clear, shortened in the middle).

#include <QLabel>

class MVToolBoxRowLabel : public QLabel {
    Q_OBJECT
public:
    explicit MVToolBoxRowLabel(QWidget *parent = nullptr);
    // The whole text; the label shows it shortened to its width.
    QString fullText() const { return m_text; }
    void setFullText(const QString &text);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void elide();
    QString m_text;
};

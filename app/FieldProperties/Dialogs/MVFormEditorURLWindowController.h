#pragma once
// The web-link dialog of a field action: an address typed or picked from
// the last five given (user default "kMVEditorURL", most recent first,
// shared with the submit-form dialog).

#include "MVFormWindowController.h"

class QComboBox;
class QLabel;
class QPushButton;

class MVFormEditorURLWindowController : public MVFormWindowController {
    Q_OBJECT
public:
    static const char *const kMVEditorURL;

    MVFormEditorURLWindowController();
    ~MVFormEditorURLWindowController() override;
    QString windowNibName() const override { return QStringLiteral("MVFormEditorURLWindow"); }

    // true for OK, false for Cancel or close.
    bool showEditorURLWindowWithURL(const QString &url);
    QString editorURLValue() const;

    // The history after OK with `text`: a new address goes in front, a known
    // one keeps its place, five at most; an empty text empties it.
    static QStringList historyAfterEntering(const QString &text, const QVariant &stored);

    void clickOKBtn();
    void clickCancelBtn();

    QLabel *txtLabEnterURL() const { return m_txtLabEnterURL; }
    QComboBox *combShowAllURL() const { return m_combShowAllURL; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    QLabel *m_txtLabEnterURL = nullptr;
    QComboBox *m_combShowAllURL = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

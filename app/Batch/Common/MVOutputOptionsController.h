/*
 * Declares a controller whose choice lives in its widgets rather than in separate fields, so the
 * checked button and the field texts are what outputFileName works from.
 */
#pragma once
// The "Output Options" pane: keep each input's name, or add a text before
// and after it.

#include <QObject>
#include <QString>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

class MVOutputOptionsController : public QObject
{
    Q_OBJECT
public:
    explicit MVOutputOptionsController(QWidget *parent = nullptr);
    ~MVOutputOptionsController() override;

    // Touches widgets, so it belongs on the main thread.
    QString outputFileName(const QString &name) const;
    void clickKeepNameButton();
    void clickAddNameButton();
    // Changes one button only; the caller must set the other one to keep the pair exclusive.
    void setButtonStateState(QAbstractButton *button, int state);
    static void setButtonImage(QAbstractButton *button);

    QGroupBox *outputOptionsView() const { return m_outputOptionsView; }
    QAbstractButton *keepNameButton() const { return m_keepNameButton; }
    QAbstractButton *addNameButton() const { return m_addNameButton; }
    QLabel *keepNameLabel() const { return m_keepNameLabel; }
    QLabel *addNameLabel() const { return m_addNameLabel; }
    QLineEdit *insertBeforeTextField() const { return m_insertBeforeTextField; }
    QLineEdit *insertAfterTextField() const { return m_insertAfterTextField; }
    QLabel *originalNameLabel() const { return m_originalNameLabel; }

private:
    // Must stay ahead of the other widgets: members are initialised in the order of declaration,
    // and the constructor passes this view to them as parent.
    QGroupBox *m_outputOptionsView;
    // Without a parent widget the view is the pane's own.
    bool m_ownsView = false;
    QAbstractButton *m_keepNameButton;
    QAbstractButton *m_addNameButton;
    QLabel *m_keepNameLabel;
    QLabel *m_addNameLabel;
    QLineEdit *m_insertBeforeTextField;
    QLineEdit *m_insertAfterTextField;
    QLabel *m_originalNameLabel;
};

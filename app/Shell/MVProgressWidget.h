/*
 * Keeps the sheet's properties as plain fields that the controls are redrawn from, so the getters
 * answer from the fields and never read a control. The usual path is to make the widget for a
 * parent window, set range and texts, show the sheet, then feed it progress values.
 */
#pragma once
// The light progress sheet of a document window, shown while page
// decorations apply. The window follows the properties.

#include "DocumentView/MVWindowController.h"

#include <QPointer>

#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

class MVProgressWidget : public MVWindowController {
    Q_OBJECT
public:
    MVProgressWidget();
    // A new widget for that window; the caller owns it.
    static std::unique_ptr<MVProgressWidget> widgetWithParentWindow(QWidget *parentWindow);

    QString windowNibName() const override { return QStringLiteral("MVProgressWidget"); }

    // Sets the value to 0 and turns the busy indicator off; the range, texts and button flags
    // stay.
    void reset();
    void showAsModalSheet();
    // Ends the sheet with 1; its end orders the window out.
    void hide();
    void sheetDidEndReturnCode(qint64 code);

    QString windowTitle() const { return m_windowTitle; }
    void setWindowTitle(const QString &title);
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    double minProgressValue() const { return m_min; }
    void setMinProgressValue(double value);
    double maxProgressValue() const { return m_max; }
    void setMaxProgressValue(double value);
    double progressValue() const { return m_value; }
    void setProgressValue(double value);
    bool isRunning() const { return m_running; }
    void setIsRunning(bool running);
    bool hideOKButton() const { return m_hideOK; }
    void setHideOKButton(bool hide);
    bool hideCancelButton() const { return m_hideCancel; }
    void setHideCancelButton(bool hide);
    QWidget *parentWindow() const { return m_parentWindow; }
    void setParentWindow(QWidget *window) { m_parentWindow = window; }

    // Null until windowFromNib has built the dialog; the dialog owns the bar.
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *okButton() const { return m_ok; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    void updateWindow();

    QString m_windowTitle;
    QString m_label;
    double m_min = 0;
    // Equal to the minimum at first, so the bar stays empty until a larger maximum is set.
    double m_max = 0;
    double m_value = 0;
    bool m_running = false;
    bool m_hideOK = false;
    bool m_hideCancel = false;
    // Becomes null by itself when the parent window is destroyed, so the sheet is never begun on a
    // dangling pointer.
    QPointer<QWidget> m_parentWindow;
    QLabel *m_labelField = nullptr;
    QProgressBar *m_bar = nullptr;
    QProgressBar *m_busy = nullptr;
    QPushButton *m_ok = nullptr;
};

#pragma once
// The script editor of the field pages: a plain text editor that shows the
// caret's line and column and jumps to a line through a sheet. Lines count
// line breaks, not rows wrapped by the layout. The text comes back with the
// line breaks it was given, each where it stood (the editor itself keeps one
// kind of break).

#include "MVFormWindowController.h"

#include <QList>

class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class MVJavaScriptWindowController : public MVFormWindowController {
    Q_OBJECT
public:
    // A line of the text ("kTextLineValue", "kTextLineRange"): its text with
    // its break, and its range in the editor's text (a break is one place).
    struct TextLine {
        QString value;
        int location = 0;
        int length = 0;
    };

    MVJavaScriptWindowController();
    ~MVJavaScriptWindowController() override;
    QString windowNibName() const override { return QStringLiteral("MVJavaScriptWindow"); }

    int showJavaScriptWindow(const QString &script);
    QString customJavaScriptValue() const;

    // The rows of the layout, and the lines they make up.
    QList<TextLine> textViewLines() const;
    QList<TextLine> lines() const;

    void clickOKBtn();
    void clickCancelBtn();
    void clickGotoBtn();
    void clickGotoLineWindowOKBtn();
    void clickGotoLineWindowCancelBtn();
    void goToLineWindowEndedReturnCode(int returnCode);
    void textViewDidChangeSelection();

    QGroupBox *boxJaveScript() const { return m_boxJaveScript; }
    QPlainTextEdit *txtJavaScriptValue() const { return m_txtJavaScriptValue; }
    QLabel *txtLabShowRowAndCol() const { return m_txtLabShowRowAndCol; }
    QPushButton *btnGoto() const { return m_btnGoto; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QDialog *gotoLineWindow() const { return m_gotoLineWindow; }
    QLabel *txtLabLineNumber() const { return m_txtLabLineNumber; }
    QLineEdit *txtLineNumber() const { return m_txtLineNumber; }
    QPushButton *btnGotoLineWindowOK() const { return m_btnGotoLineWindowOK; }
    QPushButton *btnGotoLineWindowCancel() const { return m_btnGotoLineWindowCancel; }

    // How many times the lines were worked out (once per change of the text).
    int linesComputed() const { return m_linesComputed; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The break after a block, kept in its user state; -1 for one typed since.
    enum BlockBreak { BreakLf = 0, BreakCr = 1, BreakCrLf = 2, BreakParagraph = 3 };

    void computeLines() const;
    void markBlockBreaks(const QString &script);

    QGroupBox *m_boxJaveScript = nullptr;
    QPlainTextEdit *m_txtJavaScriptValue = nullptr;
    QLabel *m_txtLabShowRowAndCol = nullptr;
    QPushButton *m_btnGoto = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QDialog *m_gotoLineWindow = nullptr;
    QLabel *m_txtLabLineNumber = nullptr;
    QLineEdit *m_txtLineNumber = nullptr;
    QPushButton *m_btnGotoLineWindowOK = nullptr;
    QPushButton *m_btnGotoLineWindowCancel = nullptr;

    // The text as given, the editor's text of it, and the break to write
    // where the user changed the text.
    QString m_givenText;
    QString m_givenPlainText;
    QString m_break = QStringLiteral("\n");

    mutable bool m_linesDirty = true;
    mutable QList<TextLine> m_textViewLines;
    mutable QList<TextLine> m_lines;
    mutable int m_linesComputed = 0;
};

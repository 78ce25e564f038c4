#pragma once
// The editor inside a text field view: keeps the field's actual value apart
// from the text it shows (the value while editing, the formatted value
// otherwise, asterisks for a password), filters keys and pastes by the
// field's format, keeps the length limit, spaces comb cells and reports its
// mouse and key events as notifications with itself as object.

#include <QTextEdit>

#include <memory>

class MVFormFormateMgr;

// Notification names; the text of each is its name.
extern const QString MVFormViewMouseDownEvent;
extern const QString MVFormViewMouseUpEvent;
extern const QString MVFormViewRightMouseDownEvent;
extern const QString MVFormViewKeyDownEndEvent;
// Posted after a paste, a cut, a new format or a password change.
extern const QString MVFormTextChangedNotification;

class MVFieldTextView : public QTextEdit {
    Q_OBJECT
public:
    // The editor's character codes of the function keys, and their Qt keys.
    struct KeyChar {
        char16_t character;
        Qt::Key key;
    };
    static const KeyChar kKeyChars[];
    static const int kKeyCharCount;
    // The character code of a key event: a function key's from the table,
    // else the event's first character; 0 for none (a dead key).
    static char16_t keyCharOf(const QKeyEvent *event);

    explicit MVFieldTextView(QWidget *parent = nullptr);

    void setStringValue(const QString &value);
    QString stringValue() const { return m_actualStringValue; }
    QString displayStringValue() const { return toPlainText(); }
    void setActualStringValue(const QString &value) { m_actualStringValue = value; }
    // Shows a text: asterisks in password mode.
    void setString(const QString &text);

    std::shared_ptr<MVFormFormateMgr> textFormateMgr() const { return m_formateMgr; }
    void setTextFormateMgr(const std::shared_ptr<MVFormFormateMgr> &mgr);
    bool isTextEditMode() const { return m_editMode; }
    void setIsTextEditMode(bool on);
    quint64 maxTextLength() const { return m_maxTextLength; }
    void setMaxTextLength(quint64 length);
    bool isPasswordMode() const { return m_passwordMode; }
    void setIsPasswordMode(bool on);
    quint64 textCombLength() const { return m_combLength; }
    void setTextCombLength(quint64 cells);
    bool canInputText() const { return m_canInputText; }
    void setCanInputText(bool on) { m_canInputText = on; }
    qint64 textMode() const { return m_textMode; }
    void setTextMode(qint64 mode);
    // Stored only: there is no spell checker for Qt 6 here.
    bool continuousSpellCheckingEnabled() const { return m_spellCheck; }
    void setContinuousSpellCheckingEnabled(bool on) { m_spellCheck = on; }
    void setRichText(bool on) { setAcceptRichText(on); }

    bool isValidKeyDownChar(QChar c) const;
    bool isValidTextLength(const QString &text) const;
    // The pasted text as the format lets it in; null when refused.
    QString processFormatPasteText(const QString &text) const;
    bool isCopyEnabled() const;
    bool isCutEnable() const;
    bool isPasteEnable() const;
    bool isSelectAllEnabled() const { return !displayStringValue().isEmpty(); }

    // The edit commands as the editor allows them.
    void pasteText(const QString &text);
    void pasteFromClipboard();
    void cutSelection();
    void copySelection();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // The wheel belongs to the scroll view around the editor.
    void wheelEvent(QWheelEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    // What a drag or the selection clipboard carries away.
    QMimeData *createMimeDataFromSelection() const override;

private:
    void post(const QString &name, const QString &key = QString(), const QEvent *event = nullptr);
    // The shown text less the selection.
    QString shownWithoutSelection() const;
    void typeInPasswordMode(QKeyEvent *event, char16_t c);
    void placeCursor(int position);
    void applyCombSpacing();
    qint64 formatKind() const;
    qint64 specialStyle() const;
    static int digitsOfSpecialStyle(qint64 style);

    QString m_actualStringValue;
    std::shared_ptr<MVFormFormateMgr> m_formateMgr;
    quint64 m_maxTextLength = 0;
    quint64 m_combLength = 0;
    // Whether comb cells have spaced the characters since the text was last made plain.
    bool m_letterSpaced = false;
    qint64 m_textMode = 0;
    bool m_passwordMode = false;
    bool m_canInputText = true;
    bool m_editMode = false;
    bool m_spellCheck = false;
};

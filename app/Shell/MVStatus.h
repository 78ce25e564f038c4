/*
 * Holds that state as plain values with no link to observers: a setter changes the record and
 * tells nobody. Announcing is the work of MVStatusCenter, which edits a copy, compares it with the
 * current record and swaps the two. Records are passed by shared pointer, so a change made through
 * one pointer is seen by every holder; take a copy first when that is not wanted.
 */
#pragma once
// The user-interface state of the focused document: tool mode, handling,
// chosen tool, document rights, possible commands, zoom, page, edit font and
// highlight colour. Copies share their colour and string values.

#include "MVStatusCodes.h"

#include <QColor>
#include <QString>

#include <memory>

// A new field must also be added to isEqualToStatus, otherwise a change to it alone counts as no
// change and is not announced. Copying needs no such care, as the implicit copy constructor takes
// every field.
class MVStatus {
public:
    // Every field at its default.
    MVStatus();
    // Makes a fresh record on each call, not a shared one.
    static std::shared_ptr<MVStatus> status();
    // The result is a separate record; setters on it leave this one alone.
    std::shared_ptr<MVStatus> copy() const;

    qint64 mainMode() const { return m_mainMode; }
    void setMainMode(qint64 v) { m_mainMode = v; }
    qint64 handleType() const { return m_handleType; }
    // Select (0) drops the chosen tool.
    void setHandleType(qint64 v);
    qint64 handleObject() const { return m_handleObject; }
    // Stored unchecked, whatever the handle type is.
    void setHandleObject(qint64 v) { m_handleObject = v; }
    qint64 statusFlag() const { return m_statusFlag; }
    void setStatusFlag(qint64 v) { m_statusFlag = v; }

    bool canSave() const { return m_canSave; }
    void setCanSave(bool v) { m_canSave = v; }
    bool canOpen() const { return m_canOpen; }
    void setCanOpen(bool v) { m_canOpen = v; }
    bool canPrint() const { return m_canPrint; }
    void setCanPrint(bool v) { m_canPrint = v; }
    bool canEmail() const { return m_canEmail; }
    void setCanEmail(bool v) { m_canEmail = v; }
    bool canUndo() const { return m_canUndo; }
    void setCanUndo(bool v) { m_canUndo = v; }
    bool canRedo() const { return m_canRedo; }
    void setCanRedo(bool v) { m_canRedo = v; }
    bool canCustomerService() const { return m_canCustomerService; }
    void setCanCustomerService(bool v) { m_canCustomerService = v; }
    bool canOCR() const { return m_canOCR; }
    void setCanOCR(bool v) { m_canOCR = v; }
    bool canConvert() const { return m_canConvert; }
    void setCanConvert(bool v) { m_canConvert = v; }
    bool leftSidebarHidden() const { return m_leftSidebarHidden; }
    void setLeftSidebarHidden(bool v) { m_leftSidebarHidden = v; }
    bool rightSidebarHidden() const { return m_rightSidebarHidden; }
    void setRightSidebarHidden(bool v) { m_rightSidebarHidden = v; }
    bool canZoomIn() const { return m_canZoomIn; }
    void setCanZoomIn(bool v) { m_canZoomIn = v; }
    bool canZoomOut() const { return m_canZoomOut; }
    void setCanZoomOut(bool v) { m_canZoomOut = v; }
    bool canRollUp() const { return m_canRollUp; }
    void setCanRollUp(bool v) { m_canRollUp = v; }
    bool canRollDown() const { return m_canRollDown; }
    void setCanRollDown(bool v) { m_canRollDown = v; }

    double scale() const { return m_scale; }
    void setScale(double v) { m_scale = v; }
    qint64 pageNumber() const { return m_pageNumber; }
    void setPageNumber(qint64 v) { m_pageNumber = v; }
    // A null name or an invalid colour is "missing".
    QString fontName() const { return m_fontName; }
    // Only a null name is missing; an empty but non-null one compares like any other name.
    void setFontName(const QString &v) { m_fontName = v; }
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &v) { m_fontColor = v; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double v) { m_fontSize = v; }
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &v) { m_highlightColor = v; }
    qint64 pageLayoutMode() const { return m_pageLayoutMode; }
    void setPageLayoutMode(qint64 v) { m_pageLayoutMode = v; }
    qint64 zoomType() const { return m_zoomType; }
    void setZoomType(qint64 v) { m_zoomType = v; }

    // Field by field in declaration order; a missing font name or colour on
    // either side makes the records unequal.
    bool isEqualToStatus(const MVStatus &other) const;

    // Tool codes (MVStatusCodes.h) to and from the model's kinds.
    static qint64 annotKind(qint64 handleObject);
    // The redaction kind gives no tool here, although annotKind does turn the redaction tool into
    // its kind.
    static qint64 annotHandleObject(qint64 kind);
    // Gives -1 when the code is no field tool.
    static qint64 fieldKind(qint64 handleObject);
    static qint64 fieldHandleObject(qint64 kind);
    static qint64 contentKind(qint64 handleObject);
    static qint64 contentHandleObject(qint64 kind);

private:
    // Starts at -1, so the first change to mode 0 still counts as a change.
    qint64 m_mainMode = -1;
    qint64 m_handleType = -1;
    // The value -1 stands for no chosen tool; setHandleType(0) writes it back.
    qint64 m_handleObject = -1;
    // All of the low sixteen bits are set except 0x2000.
    qint64 m_statusFlag = 0xdfff;
    // The commands start disabled and stay so until a setter enables them.
    bool m_canSave = false;
    bool m_canOpen = false;
    bool m_canPrint = false;
    bool m_canEmail = false;
    bool m_canUndo = false;
    bool m_canRedo = false;
    bool m_canCustomerService = false;
    bool m_canOCR = false;
    bool m_canConvert = false;
    // Both sidebars start as hidden, unlike the other flags, which start false.
    bool m_leftSidebarHidden = true;
    bool m_rightSidebarHidden = true;
    bool m_canZoomIn = false;
    bool m_canZoomOut = false;
    bool m_canRollUp = false;
    bool m_canRollDown = false;
    double m_scale = 1.0;
    qint64 m_pageNumber = 0;
    QString m_fontName;
    // A default QColor is invalid, so the constructor must fill both colours; otherwise a new
    // record would not equal its own copy.
    QColor m_fontColor;
    // Replaced in the constructor by the application font's point size, which Qt gives as -1 for a
    // font sized in pixels.
    double m_fontSize = 0;
    QColor m_highlightColor;
    qint64 m_pageLayoutMode = 0;
    qint64 m_zoomType = 0;
};

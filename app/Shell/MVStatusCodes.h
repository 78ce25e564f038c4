#pragma once
// The codes the status bus (MVStatus) carries: tool modes, kinds of handling
// and the chosen tool. Saved statuses and settings hold these numbers: never
// renumber them.

#include <QtGlobal>

// MVStatus::mainMode
enum MVMainMode : qint64 {
    MVMainModeNone = -1,   // no document: the Home tab
    MVMainModeView = 0,    // reading: links are followed, fields filled
    MVMainModeComment = 1, // annotations
    MVMainModeEdit = 2,    // edit text and images
    MVMainModeForm = 3,    // form design
    MVMainModeLink = 4,    // link editing
};

// MVStatus::handleType
enum MVHandleType : qint64 {
    MVHandleTypeNone = -1,
    MVHandleTypeSelect = 0,   // the select tool; setting it drops the chosen tool
    MVHandleTypeCreate = 1,   // create with the tool in handleObject
    MVHandleTypeEraser = 3,   // comment mode's eraser
    MVHandleTypeTabOrder = 4, // form mode's tab order
};

// MVStatus::handleObject. Annotation tools are MVHandleObjectAnnotBase plus
// the annotation kind (GXPDFPageAnnotKind), form tools the field kind
// (GXPDFPageFieldKind) minus 1, content tools 100 to 104.
enum MVHandleObject : qint64 {
    MVHandleObjectNone = -1,

    MVHandleObjectFieldButton = 0,    // push button
    MVHandleObjectFieldCheckBox = 1,  // check box
    MVHandleObjectFieldRadioBox = 2,  // radio button
    MVHandleObjectFieldComboBox = 3,  // combo box
    MVHandleObjectFieldListBox = 4,   // list box
    MVHandleObjectFieldTextBox = 5,   // text field
    MVHandleObjectFieldSignature = 6, // signature field

    MVHandleObjectAnnotBase = 49,
    MVHandleObjectNote = 50,       // sticky note
    MVHandleObjectLink = 51,       // link (link mode)
    MVHandleObjectFreeText = 52,   // text box
    MVHandleObjectCallout = 53,    // callout
    MVHandleObjectTypewriter = 54, // typewriter
    MVHandleObjectLine = 55,
    MVHandleObjectArrow = 56,
    MVHandleObjectSquare = 57,
    MVHandleObjectCircle = 58,
    MVHandleObjectPolygon = 59,
    MVHandleObjectPolyLine = 60,
    MVHandleObjectCloud = 61,
    MVHandleObjectHighlight = 62,
    MVHandleObjectUnderline = 63,
    MVHandleObjectSquiggly = 64,
    MVHandleObjectStrikeOut = 65,
    MVHandleObjectStamp = 66,
    MVHandleObjectCaret = 67,
    MVHandleObjectReplace = 68,
    MVHandleObjectInk = 69,
    MVHandleObjectAttachment = 70,
    MVHandleObjectWatermark = 71,
    MVHandleObjectRedaction = 72, // redaction marks (49 plus kind 23)

    MVHandleObjectAddText = 100,  // edit mode: add text
    MVHandleObjectAddImage = 101, // edit mode: add image
    MVHandleObjectContent0 = 102, // edit mode: content kind 0
    MVHandleObjectContent3 = 103, // edit mode: content kind 3
    MVHandleObjectContent4 = 104, // edit mode: content kind 4
};

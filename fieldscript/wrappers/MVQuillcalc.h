#pragma once
// The untyped wrapper of a script object of the script library. Made while
// parsing, it owns its object only until it hands it to the typed wrapper
// made from it (quillcalcWithJavaScript); a leaf owns its object for good.

#include <QString>

#include <memory>
#include <string>

namespace nsQuillcalc {
class Quillcalc;
}

class MVQuillcalc {
public:
    static std::shared_ptr<MVQuillcalc> quillcalcWithJavaScriptFormatTypeCheckOnKeyStroke(const QString &javaScript,
                                                                                          qint64 formatType,
                                                                                          bool checkOnKeyStroke);
    // Parses the text as a script of the type through the library.
    MVQuillcalc(const QString &javaScript, qint64 formatType, bool checkOnKeyStroke);
    virtual ~MVQuillcalc();

    MVQuillcalc(const MVQuillcalc &) = delete;
    MVQuillcalc &operator=(const MVQuillcalc &) = delete;

    virtual nsQuillcalc::Quillcalc *quillcalc() const;
    // Takes over the object (one reference); the one held before goes.
    virtual void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    virtual qint64 type() const;
    // The script text of the object's current parameters.
    QString javaScriptString() const;
    // The typed wrapper for the object, which takes it over; null when the
    // library reports a type or kind this library does not know (the object
    // then stays here and goes with this wrapper), and on a second call.
    std::shared_ptr<MVQuillcalc> quillcalcWithJavaScript();

protected:
    MVQuillcalc() = default;

    static std::wstring wideString(const QString &string);
    static QString string(const std::wstring &wide);

    // The object of an untyped wrapper, or the inherited field of the format leaves.
    nsQuillcalc::Quillcalc *m_quillcalc = nullptr;

private:
    bool m_owned = false;
};

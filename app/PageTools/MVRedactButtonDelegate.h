#pragma once

class MVRedactButton;

// Asked before the redaction menu opens whether "Apply Redactions" may be used.
class MVRedactButtonDelegate {
public:
    virtual ~MVRedactButtonDelegate() = default;
    virtual bool applyEnabled(MVRedactButton *) { return false; }
};

#pragma once

class DVCustomButton;
class QEvent;
class QMouseEvent;

// Told about the pointer over a converter-style button and about its press.
// Every method is optional: the bodies are empty.
class DVCustomButtonDelegate {
public:
    virtual ~DVCustomButtonDelegate() = default;
    virtual void customButtonMouseEntered(DVCustomButton *button, QEvent *event) { (void)button; (void)event; }
    virtual void customButtonMouseExited(DVCustomButton *button, QEvent *event) { (void)button; (void)event; }
    virtual void customButtonMouseDown(DVCustomButton *button, QMouseEvent *event) { (void)button; (void)event; }
};

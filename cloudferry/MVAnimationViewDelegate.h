/*
 * Lets an animation view report a finished count-down; ignored by default.
 */
#pragma once

class MVAnimationView;

class MVAnimationViewDelegate {
public:
    virtual ~MVAnimationViewDelegate() = default;
    virtual void countDownEnd(MVAnimationView *) {}
};

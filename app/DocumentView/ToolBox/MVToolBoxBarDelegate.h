/*
 * Receives tab clicks from a tab bar; by default ignores them.
 */
#pragma once

class MVToolBoxBar;

class MVToolBoxBarDelegate {
public:
    virtual ~MVToolBoxBarDelegate() = default;
    virtual void toolBoxBarActionAtIndex(MVToolBoxBar *, int) {}
};

#pragma once
// An open panel with a pop-up of image types: the dialog's type filters,
// shown by title only; choosing one sets the allowed file types.

#include "panels/FilePanel.h"

#include <QStringList>

#include <memory>

class MVOpenPanel : public cocoa::FilePanel {
public:
    MVOpenPanel();
    static std::unique_ptr<MVOpenPanel> openPanel();

    void setImageTypePopBtn(const QStringList &titles);
    QStringList imageTypeTitles() const { return m_titles; }
    // Allowed types for the pop-up item: an index outside 1 to 5 gives the
    // full list of item 0.
    static QStringList fileTypesForIndex(int index);
    void clickPopBtnType(int index);

protected:
    void prepareDialog(QFileDialog &dialog) override;

private:
    QStringList m_titles;
};

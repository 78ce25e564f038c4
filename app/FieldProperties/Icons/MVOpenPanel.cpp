/*
 * Ties a list of type titles to the file dialog's name filters. The position of a title is the
 * index that fileTypesForIndex turns into extensions, both when prepareDialog builds the filters
 * and when a chosen filter comes back through clickPopBtnType. Titles and allowed types must be
 * set before the dialog is prepared.
 */
#include "MVOpenPanel.h"

#include <QFileDialog>

MVOpenPanel::MVOpenPanel() : cocoa::FilePanel(OpenPanel) {}

std::unique_ptr<MVOpenPanel> MVOpenPanel::openPanel() { return std::make_unique<MVOpenPanel>(); }

void MVOpenPanel::setImageTypePopBtn(const QStringList &titles) { m_titles = titles; }

QStringList MVOpenPanel::fileTypesForIndex(int index)
{
    // The cases follow the order of the titles the icon chooser passes in, so a change to one
    // order needs the same change in the other.
    switch (index) {
    case 1:
        return {QStringLiteral("png")};
    case 2:
        return {QStringLiteral("bmp")};
    case 3:
        return {QStringLiteral("jpg"), QStringLiteral("jpeg")};
    case 4:
        return {QStringLiteral("gif")};
    case 5:
        return {QStringLiteral("tif"), QStringLiteral("tiff")};
    default:
        return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"), QStringLiteral("png"),
                QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("gif")};
    }
}

void MVOpenPanel::clickPopBtnType(int index) { setAllowedFileTypes(fileTypesForIndex(index)); }

void MVOpenPanel::prepareDialog(QFileDialog &dialog)
{
    // Without titles the dialog's filters are left alone.
    if (m_titles.isEmpty())
        return;
    // One filter per title; the patterns stay hidden behind the titles.
    QStringList filters;
    for (int i = 0; i < m_titles.size(); ++i) {
        QStringList patterns;
        for (const QString &type : fileTypesForIndex(i))
            patterns << QStringLiteral("*.") + type;
        // The title "JPG" at index 3 becomes "JPG (*.jpg *.jpeg)".
        filters << m_titles[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    const QStringList allowed = allowedFileTypes();
    int selected = 0;
    // Item 0 is the fallback, so the search starts at 1. The lists must match in order as well as
    // content: {"jpg", "jpeg"} selects item 3.
    for (int i = 1; i < m_titles.size(); ++i)
        if (fileTypesForIndex(i) == allowed)
            selected = i;
    dialog.selectNameFilter(filters.value(selected));
    // The dialog names a filter by its title once the patterns are hidden.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, filters](const QString &filter) {
        // Looks for the full filter text first and then for the bare title. If neither is found
        // the index is -1, which gives the full list of types.
        const qsizetype index = filters.indexOf(filter);
        clickPopBtnType(int(index >= 0 ? index : m_titles.indexOf(filter)));
    });
}

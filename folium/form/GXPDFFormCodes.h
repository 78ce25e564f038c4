#pragma once
// The codes the form tools speak for border styles and push-button
// highlights, and the engine's codes for the same (nsVellum::BorderStyle and
// the /H codes of IPDFAP), in one table each.

#include <QtGlobal>

namespace formcodes {

struct CodePair {
    qint64 form;
    quint32 engine;
};

// Form: 0 beveled, 1 dashed, 2 inset, 3 solid, 4 underline.
inline constexpr CodePair kBorderStyles[] = {{0, 2}, {1, 1}, {2, 4}, {3, 3}, {4, 5}};
// Form: 0 invert, 1 push, 2 outline, 3 none. The engine's toggle (4) is push.
inline constexpr CodePair kHighlightModes[] = {{0, 1}, {1, 3}, {2, 2}, {3, 0}, {1, 4}};

template <size_t N>
qint64 formCode(const CodePair (&table)[N], quint32 engine, qint64 fallback)
{
    for (const CodePair &row : table)
        if (row.engine == engine)
            return row.form;
    return fallback;
}

// The engine code of a form code; false for a code the table lacks.
template <size_t N>
bool engineCode(const CodePair (&table)[N], qint64 form, quint32 *engine)
{
    for (const CodePair &row : table)
        if (row.form == form) {
            *engine = row.engine;
            return true;
        }
    return false;
}

} // namespace formcodes

/*
 * Keeps the built-in stamps' defaults in one constant table and answers the static default queries
 * from it, by type number. A new stamp takes its subject from there once, at construction; colour,
 * border style and size are not stored in the stamp but looked up by type. Type 0 has no row, so
 * each query has its own fallback for it. Encoding writes the type, subject and scale along with a
 * class name.
 */
#include "MVStampData.h"

#include "resources/GXPDFFontManager.h"
#include "plist/KeyedArchiver.h"
#include "Controls/Fonts/MVFontManager.h"
#include "localization/MVLocalization.h"
#include "utils/MVUtils.h"

#include <QDateTime>

const QString MVStampDataScaleKey = QStringLiteral("MVStampDataScale");
const QString MVStampDataSubjectKey = QStringLiteral("MVStampDataSubject");
const QString MVStampDataTypeKey = QStringLiteral("MVStampDataType");
const QString MVStampDataClassKey = QStringLiteral("$class");

namespace {
// One built-in stamp. The name and subject may be null, as for 206 and 207; the width and height
// are the default size.
struct Row {
    quint32 type;
    const char *name;
    const char *subject;
    int colour; // 0 none, 1 red, 2 green, 3 blue
    quint32 style;
    double width, height;
};

// The built-in stamps; type 0 is the custom stamp.
constexpr Row kRows[] = {
    {101, "#Revised", "REVISED", 1, 1, 80, 50},
    {102, "#Dreviewed", "REVIEWED", 3, 1, 80, 50},
    {103, "#Dreceived", "RECEIVED", 3, 1, 80, 50},
    {104, "#Dapproved", "APPROVED", 2, 1, 80, 50},
    {105, "#DConfidential", "CONFIDENTIAL", 1, 1, 80, 50},
    {201, "SHWitness", "WITNESS", 3, 2, 80, 50},
    {202, "SHInitialHere", "INITIAL HERE", 2, 2, 80, 50},
    {203, "SHSignHere", "SIGN HERE", 1, 2, 80, 50},
    {204, "SHAccepted", "Accepted", 2, 3, 100, 70},
    {205, "SHRejected", "Rejected", 1, 4, 70, 70},
    {206, nullptr, nullptr, 2, 3, 100, 70},
    {207, nullptr, nullptr, 1, 4, 70, 70},
    {301, "SBApproved", "APPROVED", 2, 1, 80, 50},
    {302, "SBNotApproved", "NOT APPROVED", 1, 1, 80, 50},
    {303, "SBDraft", "DRAFT", 3, 1, 80, 50},
    {304, "SBFinal", "FINAL", 2, 1, 80, 50},
    {305, "SBCompleted", "COMPLETED", 2, 1, 80, 50},
    {306, "SBConfidential", "CONFIDENTIAL", 1, 1, 80, 50},
    {307, "SBForPublicRelease", "FOR PUBLIC RELEASE", 3, 1, 80, 50},
    {308, "SBNotForPublicRelease", "NOT FOR PUBLIC RELEASE", 1, 1, 80, 50},
    {309, "SBForComment", "FOR COMMENT", 3, 1, 80, 50},
    {310, "SBVoid", "VOID", 1, 1, 80, 50},
    {311, "SBPreliminaryResults", "PRELIMINARY RESULTS", 3, 1, 80, 50},
    {312, "SBInformationOnly", "INFORMATION ONLY", 3, 1, 80, 50},
};

// Answers null for a type without a row, including 0, so callers must check the result.
const Row *rowOf(quint32 type)
{
    for (const Row &r : kRows)
        if (r.type == type)
            return &r;
    return nullptr;
}
} // namespace

// The subject is a snapshot: a dynamic stamp keeps the time or user name of its creation, and a
// later setStampType does not refresh it.
MVStampData::MVStampData(quint32 stampType)
    : m_stampType(stampType), m_stampSubject(defaultStampSubjectWithStampType(stampType))
{
}

std::shared_ptr<MVStampData> MVStampData::stampDataWithStampType(quint32 stampType)
{
    return std::make_shared<MVStampData>(stampType);
}

QString MVStampData::defaultStampNameWithStampType(quint32 type)
{
    // A type without a row answers "SB", while 206 and 207 have a row but no name and answer a
    // null string.
    const Row *r = rowOf(type);
    if (!r)
        return QStringLiteral("SB");
    return r->name ? QString::fromLatin1(r->name) : QString();
}

QString MVStampData::defaultStampSubjectWithStampType(quint32 type)
{
    const Row *r = rowOf(type);
    if (!r || !r->subject)
        return QString();
    const QString title = getLocalizedString(QString::fromLatin1(r->subject));
    // Must come before the dynamic test, since 105 lies within 101 to 105 and would otherwise get
    // the date. It puts the user's name above the title; 101 to 104 put the title above the date
    // and time.
    if (type == 105)
        return QStringLiteral("%1\n%2").arg(MVUtils::homeUserName(), title);
    if (isDynamicStampWithStampType(type))
        return QStringLiteral("%1\n%2").arg(title, currentStampDateDescription());
    return title;
}

QColor MVStampData::defaultStampColorWithStampType(quint32 type)
{
    // Custom stamps have no row, so without this case they would end in the invalid colour below.
    if (type == 0)
        return QColor(0, 0, 0);
    const Row *r = rowOf(type);
    switch (r ? r->colour : 0) {
    case 1:
        return redLineColor();
    case 2:
        return greenLineColor();
    case 3:
        return blueLineColor();
    default:
        return QColor();
    }
}

quint32 MVStampData::defaultStampBorderStyleWithStampType(quint32 type)
{
    const Row *r = rowOf(type);
    return r ? r->style : 0;
}

QSizeF MVStampData::defaultStampSizeWithStampType(quint32 type)
{
    const Row *r = rowOf(type);
    // Unlisted types, custom stamps included, get 80 x 50, the size most rows have.
    return r ? QSizeF(r->width, r->height) : QSizeF(80, 50);
}

bool MVStampData::stampNotNeedDrawSubjectWithStampType(quint32 type)
{
    // The range must stay in step with the table: these are the rows with border styles 3 and 4,
    // two of which have no subject at all.
    return type >= 204 && type <= 207;
}

bool MVStampData::isDynamicStampWithStampType(quint32 type)
{
    // Membership goes by number range, not by the table, so a new row outside these ranges belongs
    // to none of the groups.
    return type >= 101 && type <= 105;
}

bool MVStampData::isSignHereStampWithStampType(quint32 type)
{
    return type >= 201 && type <= 207;
}

bool MVStampData::isBusinessStampWithStampType(quint32 type)
{
    return type >= 301 && type <= 312;
}

bool MVStampData::isCustomStampWithStampType(quint32 type)
{
    return type == 0;
}

QFont MVStampData::defaultFont()
{
    QFont font(MVFontManager::defaultFont());
    // The second font manager serves only when the first gives a font without a family; the size
    // is set to 20 points either way.
    if (font.family().isEmpty())
        font = GXPDFFontManager::defaultFont();
    font.setPointSizeF(20);
    return font;
}

QFont MVStampData::defaultDynamicTextFont()
{
    // Shares the family choice of defaultFont and changes only the size, to 12 points.
    QFont font = defaultFont();
    font.setPointSizeF(12);
    return font;
}

QColor MVStampData::redLineColor()
{
    return QColor(210, 86, 84);
}

QColor MVStampData::greenLineColor()
{
    return QColor(107, 171, 19);
}

QColor MVStampData::blueLineColor()
{
    return QColor(84, 167, 210);
}

QString MVStampData::currentStampDateDescription()
{
    // Local time on a 24-hour clock, read anew on each call, so two stamps made a second apart
    // differ.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString MVStampData::archiveClassName() const
{
    return QStringLiteral("MVStampData");
}

void MVStampData::encodeWithCoder(cocoa::KeyedArchiver &coder) const
{
    // The name comes from a virtual call, so a subclass that overrides archiveClassName is
    // recorded under its own name even when it reuses this method.
    coder.encodeObjectForKey(archiveClassName(), MVStampDataClassKey);
    coder.encodeDoubleForKey(m_scale, MVStampDataScaleKey);
    // A null subject is written as a null value, which keeps it distinct from an empty string.
    coder.encodeObjectForKey(m_stampSubject.isNull() ? QVariant() : QVariant(m_stampSubject), MVStampDataSubjectKey);
    // The coder takes a signed 32-bit value; the table's types, at most 312, fit unchanged.
    coder.encodeInt32ForKey(qint32(m_stampType), MVStampDataTypeKey);
}

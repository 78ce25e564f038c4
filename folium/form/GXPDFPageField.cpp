/*
 * Ties a page widget to the engine objects behind it and draws its appearance as an image. The
 * control and the appearance block are fetched on first use and kept, and field() and fieldAP()
 * both go through fieldControl(), which drops them when a counter shared by all page fields has
 * moved. Rectangles are read from and written to the appearance block in storage space but handed
 * out in display space. After an undo or redo the counter moves first, and then the page's list is
 * told of the change.
 */
#include "GXPDFPageField.h"

#include "annotation/GXPDFAP.h"
#include "annotation/GXPDFAPAlternate.h"
#include "annotation/GXPDFAPUnique.h"
#include "GXPDFAnnotWidget.h"
#include "annotation/GXPDFAppearance.h"
#include "common/GXPDFCommon.h"
#include "render/GXPDFContentRender.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFFactory.h"
#include "GXPDFFieldControl.h"
#include "GXPDFFieldGraphic.h"
#include "resources/GXPDFForm.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageFields.h"
#include "render/GXPDFRenderDevice.h"

#include <vellum/Ref.h>

#include <QFontDatabase>
#include <QPainter>

#include <atomic>
#include <cmath>

using nsVellum::Ref;

GXPDFPageField::GXPDFPageField(nsVellum::IPDFPageField *pdfObject, std::shared_ptr<GXPDFPage> page)
    : GXPDFIdentity(pdfObject, std::move(page))
{
}

GXPDFPageField::GXPDFPageField(nsVellum::IPDFPageField *pdfObject) : GXPDFIdentity(pdfObject) {}

GXPDFPageField::~GXPDFPageField() = default;

std::shared_ptr<GXPDFPageField> GXPDFPageField::pdfObjectKindBy(const QString &name, quint32 kind,
                                                                const std::shared_ptr<GXPDFPage> &page)
{
    auto list = GXPDFPageFields::pdfObject(page);
    return list ? list->createPageFieldName(kind, name) : nullptr;
}

quint32 GXPDFPageField::kind() const { return pdfPageField() ? pdfPageField()->GetKind() : 0; }

QString GXPDFPageField::fieldKindDescription(quint32 kind)
{
    switch (kind) {
    case GXPDFPageFieldKindButton: return QStringLiteral("Button");
    case GXPDFPageFieldKindCheckBox: return QStringLiteral("CheckBox");
    case GXPDFPageFieldKindRadioBox: return QStringLiteral("RadioBox");
    case GXPDFPageFieldKindComboBox: return QStringLiteral("ComboBox");
    case GXPDFPageFieldKindListBox: return QStringLiteral("ListBox");
    case GXPDFPageFieldKindTextBox: return QStringLiteral("TextBox");
    case GXPDFPageFieldKindSignature: return QStringLiteral("Signature");
    default: return QStringLiteral("Unknown");
    }
}

QString GXPDFPageField::fieldKindDescription() const { return fieldKindDescription(kind()); }

QString GXPDFPageField::description() const
{
    return QStringLiteral("<GXPDFPageField: %1>,%2")
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(fieldKindDescription());
}

namespace {
// Starts at 1: a chain kept at generation 0 is never current.
std::atomic<quint64> g_chainGeneration{1};
} // namespace

// One step of the counter outdates the chain of each existing page field without needing a list of
// them; the objects notice on their next fieldControl() call.
void GXPDFPageField::fieldsRestructured() { ++g_chainGeneration; }

std::shared_ptr<GXPDFFieldControl> GXPDFPageField::fieldControl() const
{
    const quint64 now = g_chainGeneration.load(std::memory_order_relaxed);
    // With a chain made at generation 3 and the counter now at 4, both pointers go together, so a
    // new control is never paired with the old appearance block. A new object starts at 0 and
    // takes this branch once.
    if (m_chainGeneration != now) {
        m_control.reset();
        m_fieldAP.reset();
        m_chainGeneration = now;
    }
    if (m_control)
        return m_control;
    auto engine = Ref<nsVellum::IPDFFieldControl>::adopt(pdfPageField() ? pdfPageField()->GetFieldControl() : nullptr);
    // A failed fetch is not remembered: m_control stays null and the next call asks the engine
    // again.
    if (!engine)
        return nullptr;
    m_control = pdfPage() ? std::make_shared<GXPDFFieldControl>(engine.get(), pdfPage())
                          : std::make_shared<GXPDFFieldControl>(engine.get());
    return m_control;
}

std::shared_ptr<GXPDFField> GXPDFPageField::field() const
{
    auto control = fieldControl();
    return control ? control->field() : nullptr;
}

std::shared_ptr<GXPDFAP> GXPDFPageField::fieldAP() const
{
    // Must come before m_fieldAP is read, because this call is what clears an outdated block. The
    // other way round, the block of the earlier chain would be returned.
    auto control = fieldControl();
    if (m_fieldAP)
        return m_fieldAP;
    auto widget = control ? control->widget() : nullptr;
    m_fieldAP = widget ? widget->fieldAP() : nullptr;
    return m_fieldAP;
}


QRectF GXPDFPageField::rect() const
{
    auto ap = fieldAP();
    return GXPDFCommon::transformRect_Storage_To_Display(ap ? ap->rect() : QRectF(), pdfPage().get());
}

void GXPDFPageField::setRect(const QRectF &rect)
{
    // Both sides are in display space, and QRectF compares with a small tolerance, so tiny
    // rounding differences from the conversion need not count as a change.
    const QRectF current = this->rect();
    if (rect == current)
        return;
    auto ap = fieldAP();
    if (!ap)
        return;
    // Recorded only once the appearance block is known to exist, so a call that can write nothing
    // leaves no undo step. The recorded rectangle is in display space, as this setter expects.
    registerUndoRedo(&GXPDFPageField::setRect, current);
    ap->setRect(GXPDFCommon::transformRect_Display_To_Storage(rect, pdfPage().get()));
}

void GXPDFPageField::setPosition(const QPointF &point) { setRect(QRectF(point, rect().size())); }

std::shared_ptr<GXPDFPageField> GXPDFPageField::clone(const std::shared_ptr<GXPDFPage> &page) const
{
    auto copy = Ref<nsVellum::IPDFPageField>::adopt(pdfPageField() ? pdfPageField()->Clone() : nullptr);
    if (!copy)
        return nullptr;
    // The copy belongs to the page passed in; without one it is made with no page and does not
    // take over this object's.
    return page ? std::make_shared<GXPDFPageField>(copy.get(), page) : std::make_shared<GXPDFPageField>(copy.get());
}

bool GXPDFPageField::resetField()
{
    auto f = field();
    return f && f->resetField();
}

void GXPDFPageField::updateAppearance()
{
    // lock() gives null when no shared_ptr owns this object, as during construction or
    // destruction, and then nothing is redrawn.
    auto self = std::static_pointer_cast<GXPDFPageField>(weak_from_this().lock());
    if (self)
        GXPDFFieldGraphic::commitStreamWithFormItem(self);
}

// A size set by a view comes first, then the field's font size, then 12. With no view size and a
// font size of 9 the answer is 9; with a font size of 0 it is 12.
double GXPDFPageField::resizeFontSize() const
{
    if (m_resizeFontSize > 0)
        return m_resizeFontSize;
    const double size = fontSize();
    return size > 0 ? size : 12;
}

QString GXPDFPageField::resizeFontName() const
{
    if (!m_resizeFontName.isEmpty())
        return m_resizeFontName;
    const QString name = fontName();
    if (!name.isEmpty())
        return name;
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSize(12);
    return system.family();
}

void GXPDFPageField::afterExecuteUndoRedo()
{
    // Done before the list is notified, so whatever it reads from this field comes from a newly
    // made chain.
    fieldsRestructured();
    auto self = std::static_pointer_cast<GXPDFPageField>(weak_from_this().lock());
    auto list = pdfPage() ? GXPDFPageFields::pdfObject(pdfPage()) : nullptr;
    if (list && self)
        list->modifyPageFields({self});
}

QImage GXPDFPageField::formImageIsOn(quint32 state, bool isOn) const
{
    auto control = fieldControl();
    auto widget = control ? control->widget() : nullptr;
    auto ap = widget ? widget->fieldAP() : nullptr;
    auto appearance = ap ? ap->appearance() : nullptr;
    auto entry = appearance ? appearance->appearance(state) : nullptr;
    std::shared_ptr<GXPDFForm> form;
    if (auto alternate = std::dynamic_pointer_cast<GXPDFAPAlternate>(entry)) {
        // The on form is under the widget's own on-state name.
        const QString on = control->exportValue();
        // Without an on-state name there is no form to look up, and the result is a null image. An
        // entry with a single stream, below, gives the same form whether isOn is set or not.
        form = isOn ? (on.isEmpty() ? nullptr : alternate->on(on)) : alternate->off(QStringLiteral("Off"));
    } else if (auto unique = std::dynamic_pointer_cast<GXPDFAPUnique>(entry)) {
        form = unique->stream();
    }
    GXPDFDocument *document = pdfPage() ? pdfPage()->pdfDocument() : nullptr;
    const double scale = document ? document->scale() : 1.0;
    const QRectF box = ap ? ap->rect() : QRectF();
    const double width = box.width() * scale, height = box.height() * scale;
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes. Parsing comes
    // last and runs only for a form that has somewhere to go.
    if (!form || !(width > 0) || !(height > 0) || !form->parseContent())
        return QImage();
    // The form's box as its matrix places it, onto the rectangle from the
    // origin; form space is y up, the image y down.
    const QRectF placed = form->matrix().mapRect(form->box());
    if (!(placed.width() > 0) || !(placed.height() > 0))
        return QImage();
    // A 100 by 20 widget at scale 1.5 gives 300 by 60 pixels. toAlignedRect() rounds outwards, so
    // a width of 100.6 becomes 101.
    const QRect pixels = QRectF(0, 0, width * 2, height * 2).toAlignedRect();
    // Taken from the rounded pixel size, so the form fills the bitmap to its edges.
    const double sx = pixels.width() / placed.width(), sy = pixels.height() / placed.height();
    // The form's matrix applies first, then the flip and shift. With placed spanning x 10 to 110
    // and y 20 to 70 on 200 by 100 pixels, both factors are 2: y 70 maps to -140 + 140 = 0, the
    // top row, y 20 maps to 100, and x 10 maps to 0.
    const QTransform toImage = form->matrix()
                               * QTransform(sx, 0, 0, -sy, -placed.left() * sx, placed.bottom() * sy);
    auto factory = GXPDFFactory::shareFactory();
    auto render = factory ? factory->createRender() : nullptr;
    if (!render)
        return QImage();
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so parts the form does not paint would otherwise show
    // garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    auto device = render->createQuartzRenderDeviceContextKind(&painter, nsVellum::IPDFRender::ContextViewBitmap);
    bool drawn = false;
    if (device) {
        painter.save();
        drawn = render->renderFormUsageKindRenderDeviceMatrixRenderPause(form, 0, device, toImage, nullptr);
        painter.restore();
    }
    // The device was made on the painter, so it is released first; the painter then ends before
    // the image is handed out.
    device.reset();
    painter.end();
    // A missing device or a failed render gives a null image, so callers can tell it from a form
    // that painted nothing.
    return drawn ? image : QImage();
}

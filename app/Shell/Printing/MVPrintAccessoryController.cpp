/*
 * Offers three exclusive choices of what prints from each page and translates the chosen one into
 * the renderer's content kind. Clicks and calls from code both go through setShowAnnotationKind(),
 * which brings the stored value, the checked button and the tooltips into line before it signals a
 * change.
 */
#include "MVPrintAccessoryController.h"

#include "localization/MVLocalization.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vellum/Render.h>

MVPrintAccessoryController::MVPrintAccessoryController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MVPrintfView"));
    auto *layout = new QVBoxLayout(this);
    m_choices = new QButtonGroup(this);
    const char *titles[] = {"Page only, comments hidden", "Page with printable comments",
                            "Page as shown, with comments"};
    for (int kind = 0; kind < 3; ++kind) {
        auto *button = new QRadioButton(getLocalizedString(QString::fromLatin1(titles[kind])), this);
        button->setObjectName(QStringLiteral("showAnnotationKind%1").arg(kind));
        // The loop index serves as title index, button id and stored kind alike, so the titles
        // must stay in the order of the kinds.
        m_choices->addButton(button, kind);
        layout->addWidget(button);
    }
    m_previewButton = new QPushButton(getLocalizedString(QStringLiteral("Preview…")), this);
    m_previewButton->setObjectName(QStringLiteral("previewButton"));
    layout->addWidget(m_previewButton, 0, Qt::AlignLeft);
    layout->addStretch(1);
    // idClicked is not emitted by setChecked(), so checking a button from setShowAnnotationKind()
    // does not call back into it.
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int id) { setShowAnnotationKind(id); });
    connect(m_previewButton, &QPushButton::clicked, this, &MVPrintAccessoryController::previewRequested);
    setWindowTitle(title());
    // The member already starts at 1, so this checks the matching button and fills the tooltip
    // without emitting a change.
    setShowAnnotationKind(1);
}

void MVPrintAccessoryController::setShowAnnotationKind(long kind)
{
    const bool changed = kind != m_showAnnotationKind;
    m_showAnnotationKind = kind;
    // A kind outside 0 to 2 has no button: the value is stored and the checked button stays as it
    // was.
    if (QAbstractButton *button = m_choices->button(int(kind)); button && !button->isChecked())
        button->setChecked(true);
    updateSummary();
    if (changed)
        emit showAnnotationKindChanged(kind);
}

long MVPrintAccessoryController::contentKindForShowAnnotationKind(long kind)
{
    // The numbers are not a scale of how much is drawn: 1 maps to ContentAll and 2 to
    // ContentPageAndAnnots. 0 and unknown values share the default.
    switch (kind) {
    case 1:
        return nsVellum::IPDFRender::ContentAll;
    case 2:
        return nsVellum::IPDFRender::ContentPageAndAnnots;
    default:
        return nsVellum::IPDFRender::ContentPage;
    }
}

QString MVPrintAccessoryController::title() const { return getLocalizedString(QStringLiteral("PDF")); }

QList<QPair<QString, QString>> MVPrintAccessoryController::localizedSummaryItems() const
{
    const QString name =
        getLocalizedString(QStringLiteral("Page show Annotation"), QStringLiteral("Print panel setting description"));
    // Kinds 1 and 2 both read as On, so the summary does not tell them apart.
    const QString value = getLocalizedString(m_showAnnotationKind != 0 ? QStringLiteral("On") : QStringLiteral("Off"),
                                             QStringLiteral("Print panel setting"));
    return {{name, value}};
}

QString MVPrintAccessoryController::summaryText() const
{
    QStringList lines;
    for (const auto &[name, value] : localizedSummaryItems())
        lines << QStringLiteral("%1: %2").arg(name, value);
    return lines.join(QLatin1Char('\n'));
}

void MVPrintAccessoryController::updateSummary()
{
    setToolTip(summaryText());
    // As a tab of the print dialog, the tab itself carries the summary.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        // A tab widget keeps its pages inside an inner stacked widget, so it is never the direct
        // parent. The climb ends at the nearest tab widget, even if this widget is not itself one
        // of its pages.
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            if (const int index = tabs->indexOf(this); index >= 0)
                tabs->setTabToolTip(index, summaryText());
            break;
        }
    }
}

void MVPrintAccessoryController::showEvent(QShowEvent *event)
{
    // The widget may have been put into a tab since the last update, so the tab's tooltip is set
    // again here.
    updateSummary();
    QWidget::showEvent(event);
}

#include "moc_MVPrintAccessoryController.cpp"

#include "MVPageSelectorController.h"

#include "windows/Application.h"
#include "controls/ImageNamed.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "Controls/MVImageButton.h"
#include "PageTools/MVRedactMessageBox.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVMessageBox.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace {

class SelectorDialog : public QDialog {
public:
    explicit SelectorDialog(MVPageSelectorController *owner) : m_owner(owner) {}
    void reject() override { m_owner->clickCancelButton(); }

private:
    MVPageSelectorController *m_owner;
};

constexpr int kWidth = 380;
constexpr int kHeight = 240;

} // namespace

MVPageSelectorController::MVPageSelectorController()
{
    initWithWindowNibName(QStringLiteral("MVPageSelectorController"));
}

MVPageSelectorController::~MVPageSelectorController()
{
    if (QWidget *w = window(); w && w->isVisible())
        w->hide();
}

QWidget *MVPageSelectorController::windowFromNib(const QString &)
{
    auto *dialog = new SelectorDialog(this);
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->resize(kWidth, kHeight);
    dialog->setAutoFillBackground(true);
    QPalette white = dialog->palette();
    white.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(white);

    m_closeBtn = new MVImageButton(dialog);
    m_minimizeBtn = new MVImageButton(dialog);
    m_resizeBtn = new MVImageButton(dialog);
    int x = 8;
    for (MVImageButton *b : {m_closeBtn, m_minimizeBtn, m_resizeBtn}) {
        b->setGeometry(x, 4, 14, 14);
        x += 20;
    }
    m_toolBarTitle = new QLabel(dialog);
    m_toolBarTitle->setGeometry(70, 0, kWidth - 140, 22);
    m_toolBarTitle->setAlignment(Qt::AlignCenter);

    m_rows = new QButtonGroup(dialog);
    const QString titles[] = {tr("Current page"), tr("Even pages"), tr("Odd pages"), tr("Pages")};
    for (int row = 0; row < 4; ++row) {
        auto *radio = new QRadioButton(titles[row], dialog);
        radio->setGeometry(30, 40 + row * 30, 150, 24);
        radio->setObjectName(QStringLiteral("pageRangeTypeRadio%1").arg(row));
        m_rows->addButton(radio, row);
    }
    m_rangeField = new QLineEdit(dialog);
    m_rangeField->setPlaceholderText(tr("e.g. 1-3, 5"));
    m_rangeField->setGeometry(180, 130, kWidth - 210, 24);

    m_cancelButton = new MVImageButton(dialog);
    m_cancelButton->setGeometry(kWidth - 200, kHeight - 46, 80, 26);
    m_okButton = new MVImageButton(dialog);
    m_okButton->setGeometry(kWidth - 110, kHeight - 46, 80, 26);

    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_rangeField->setObjectName(QStringLiteral("customPageRangeField"));
    connect(m_okButton, &cocoa::Button::action, this, &MVPageSelectorController::clickOKButton);
    connect(m_cancelButton, &cocoa::Button::action, this, &MVPageSelectorController::clickCancelButton);
    connect(m_closeBtn, &cocoa::Button::action, this, &MVPageSelectorController::clickCloseBtn);
    connect(m_rows, &QButtonGroup::idClicked, this, [this](int) { clickPageRangeRadio(); });
    return dialog;
}

void MVPageSelectorController::windowDidLoad()
{
    m_closeBtn->setNormalImage(cocoa::imageNamed(QStringLiteral("btn_close_normal.png")));
    m_closeBtn->setMouseOnImage(cocoa::imageNamed(QStringLiteral("btn_enter_close.png")));
    m_closeBtn->setMouseDownImage(cocoa::imageNamed(QStringLiteral("btn_click_close.png")));
    const QImage disabled = cocoa::imageNamed(QStringLiteral("btn_disable_close.png"));
    for (MVImageButton *b : {m_minimizeBtn, m_resizeBtn}) {
        b->setNormalImage(disabled);
        b->setDisableImage(disabled);
        b->setEnabled(false);
    }
    MVRedactMessageBox::setDrawnButtonImages(m_okButton, tr("OK"));
    MVRedactMessageBox::setDrawnButtonImages(m_cancelButton, tr("Cancel"));
}

QRadioButton *MVPageSelectorController::pageRangeTypeRadio(int row) const
{
    return qobject_cast<QRadioButton *>(m_rows->button(row));
}

bool MVPageSelectorController::showWindowTitleDocument(const PageList &pages, const QString &title,
                                                       const std::shared_ptr<MVDocument> &document)
{
    if (!document)
        return false;
    m_sourceDocument = document;
    m_toolBarTitle->setText(title);
    const auto current = document->currentPage();
    pageRangeTypeRadio(0)->setText(tr("Current page(%1)").arg(current ? current->pageNum() : 1));
    if (pages.size() < 2) {
        pageRangeTypeRadio(0)->setChecked(true);
        m_rangeField->clear();
    } else {
        pageRangeTypeRadio(3)->setChecked(true);
        QStringList numbers;
        for (const auto &page : pages)
            if (page)
                numbers << QString::number(page->pageNum());
        m_rangeField->setText(numbers.join(QStringLiteral(", ")));
    }
    clickPageRangeRadio();
    QWidget *w = window();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
    return cocoa::Application::runModalForWindow(w) == 1;
}

QList<long> MVPageSelectorController::customPageNumbers() const
{
    const long total = m_sourceDocument ? m_sourceDocument->pageCount() : 0;
    QList<long> numbers;
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    for (const QString &piece : m_rangeField->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = part.match(piece);
        if (!m.hasMatch())
            return {};
        const long from = m.captured(1).toLong();
        const long to = m.captured(2).isEmpty() ? from : m.captured(2).toLong();
        if (from < 1 || to < from || to > total)
            return {};
        for (long n = from; n <= to; ++n)
            if (!numbers.contains(n))
                numbers << n;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool MVPageSelectorController::checkParams()
{
    if (m_rows->checkedId() != 3 || !customPageNumbers().isEmpty())
        return true;
    MVMessageBox::showMessageBoxOkMessage(
        QString(), tr("Page range is invalid or out of range, please enter the valid page range."));
    return false;
}

MVPageSelectorController::PageList MVPageSelectorController::selectedPages() const
{
    auto pages = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    if (!pages)
        return {};
    switch (m_rows->checkedId()) {
    case 0:
        if (auto current = m_sourceDocument->currentPage())
            return {current};
        return {};
    case 1: return pages->evenPages();
    case 2: return pages->oddPages();
    case 3: return pages->pageWithNumbers(customPageNumbers());
    default: return {};
    }
}

void MVPageSelectorController::clickPageRangeRadio() { m_rangeField->setEnabled(m_rows->checkedId() == 3); }

void MVPageSelectorController::finish(int code)
{
    QWidget *w = window();
    const bool running = w->isVisible();
    w->hide();
    if (running)
        cocoa::Application::stopModalWithCode(code);
}

void MVPageSelectorController::clickOKButton()
{
    if (checkParams())
        finish(1);
}

void MVPageSelectorController::clickCancelButton() { finish(0); }

void MVPageSelectorController::clickCloseBtn() { finish(0); }

bool MVPageSelectorController::windowShouldClose(QWidget *)
{
    if (window()->isVisible())
        finish(0);
    return true;
}

#include "moc_MVPageSelectorController.cpp"

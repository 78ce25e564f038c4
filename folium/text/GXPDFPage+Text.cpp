// The page's text members: finder and selector.

#include "page/GXPDFPage.h"

#include "GXPDFPageLayout.h"
#include "GXPDFTextFinder.h"
#include "GXPDFTextSelector.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFTextFinder> GXPDFPage::textFinder()
{
    // Held through both the check and the creation, so two threads asking at once get the same
    // finder. If the engine gives none, the member stays null and the next call tries again.
    std::lock_guard<std::mutex> guard(m_textMutex);
    if (!m_textFinder && pdfPageObject()) {
        auto finder = nsVellum::Ref<nsVellum::IPDFTextFinder>::adopt(nsVellum::GetPdfPageTextFinder(pdfPageObject()));
        // shared_from_this needs a page already owned by a shared pointer, so this cannot be
        // called from the page's constructor.
        if (finder)
            m_textFinder = std::make_shared<GXPDFTextFinder>(
                finder.get(), std::static_pointer_cast<GXPDFPage>(shared_from_this()));
    }
    return m_textFinder;
}

void GXPDFPage::releaseTextFinder()
{
    // Declared before the guard so that it is destroyed after the unlock. A finder whose last
    // owner this is then dies outside the lock; its destructor could otherwise deadlock by calling
    // back into the page, as the mutex is not recursive.
    std::shared_ptr<GXPDFTextFinder> dropped;
    std::lock_guard<std::mutex> guard(m_textMutex);
    dropped.swap(m_textFinder);
}

std::shared_ptr<GXPDFTextSelector> GXPDFPage::textSelector()
{
    std::lock_guard<std::mutex> guard(m_textMutex);
    if (!m_textSelector && pdfPageObject()) {
        auto selector =
            nsVellum::Ref<nsVellum::IPDFTextSelector>::adopt(nsVellum::GetPdfPageTextSelector(pdfPageObject()));
        if (selector)
            m_textSelector = std::make_shared<GXPDFTextSelector>(
                selector.get(), std::static_pointer_cast<GXPDFPage>(shared_from_this()));
    }
    return m_textSelector;
}

std::shared_ptr<GXPDFPageLayout> GXPDFPage::textLayout()
{
    std::lock_guard<std::mutex> guard(m_textMutex);
    if (!m_textLayout && pdfPageObject()) {
        auto layout = nsVellum::Ref<nsVellum::IPDFPageLayout>::adopt(nsVellum::GetPdfPageLayout(pdfPageObject()));
        if (layout)
            m_textLayout = std::make_shared<GXPDFPageLayout>(
                layout.get(), std::static_pointer_cast<GXPDFPage>(shared_from_this()));
    }
    return m_textLayout;
}

void GXPDFPage::updateParagraph()
{
    // Copied under the lock and used outside it, so the update may call page methods that take the
    // mutex. A layout nobody has asked for is not created just to be updated.
    std::shared_ptr<GXPDFPageLayout> layout;
    {
        std::lock_guard<std::mutex> guard(m_textMutex);
        layout = m_textLayout;
    }
    if (layout)
        layout->updateParagraphs();
}

void GXPDFPage::releaseTextMembers()
{
    // These outlive the inner block, so the members are destroyed after the unlock. Callers still
    // holding one keep it alive, and the next request makes a new one.
    std::shared_ptr<GXPDFTextFinder> finder;
    std::shared_ptr<GXPDFTextSelector> selector;
    std::shared_ptr<GXPDFPageLayout> layout;
    {
        std::lock_guard<std::mutex> guard(m_textMutex);
        finder.swap(m_textFinder);
        selector.swap(m_textSelector);
        layout.swap(m_textLayout);
    }
}

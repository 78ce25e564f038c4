// Reference counting and the count of live objects.
#include <quillcalc/Quillcalc.h>

namespace nsQuillcalc {

namespace {
std::atomic<std::int64_t> g_live{0};
} // namespace

Quillcalc::Quillcalc() { g_live.fetch_add(1, std::memory_order_relaxed); }

Quillcalc::~Quillcalc() { g_live.fetch_sub(1, std::memory_order_relaxed); }

void Quillcalc::Release()
{
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

std::int64_t LiveObjectCount() { return g_live.load(std::memory_order_relaxed); }

} // namespace nsQuillcalc

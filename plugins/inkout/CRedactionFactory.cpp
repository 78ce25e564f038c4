/*
 * Creates redaction objects and their factory without throwing, and counts the live factories. The
 * factory keeps no reference to what it creates, so the objects may outlive it.
 */
#include "CRedactionFactory.h"

#include "CPDFRedactionImpl.h"

#include <new>

namespace nsVellum {

std::atomic<long> CRedactionFactory::s_live{0};

CRedactionFactory::CRedactionFactory() { s_live.fetch_add(1, std::memory_order_relaxed); }

CRedactionFactory::~CRedactionFactory() { s_live.fetch_sub(1, std::memory_order_relaxed); }

long CRedactionFactory::liveCount() { return s_live.load(std::memory_order_relaxed); }

IPDFRedaction *CRedactionFactory::CreateRedactionObj(int32_t *code)
{
    // No exception may leave the plug-in: out of memory answers null.
    auto *redaction = new (std::nothrow) CPDFRedactionImpl;
    // The code is optional: without it, a null result alone tells of failure.
    if (code)
        *code = redaction ? Result::Ok : Result::OutOfMemory;
    return redaction;
}

} // namespace nsVellum

extern "C" nsVellum::IPDFRedactionFactory *CreateRedactionFactory()
{
    return new (std::nothrow) nsVellum::CRedactionFactory;
}

/*
 * Counts live redaction objects: construction adds one and destruction takes it off, atomically.
 */
#include "CRedaction.h"

std::atomic<long> CRedaction::s_live{0};

CRedaction::CRedaction()
{
    s_live.fetch_add(1, std::memory_order_relaxed);
}

CRedaction::~CRedaction()
{
    s_live.fetch_sub(1, std::memory_order_relaxed);
}

long CRedaction::liveCount()
{
    return s_live.load(std::memory_order_relaxed);
}

/*
 * Hands out numbered slots, reusing freed ones before opening fresh ones, and chains a slot back
 * onto the free list when its count reaches zero. One mutex guards the list and the growth of the
 * block table, while lookups by number take no lock.
 */
#include "SharedRef.h"

#include <mutex>
#include <new>

namespace nsVellum::engine::text {

namespace {

std::mutex s_lock;
uint32_t s_freeHead = 0; // 0: none free
uint32_t s_nextUnused = 1; // slot 0 stands for null

} // namespace

std::atomic<SharedSlots::Slot *> SharedSlots::s_blocks[SharedSlots::kBlocks];

uint32_t SharedSlots::take(std::shared_ptr<const void> held)
{
    std::lock_guard<std::mutex> guard(s_lock);
    uint32_t id = s_freeHead;
    if (id) {
        s_freeHead = slot(id).nextFree;
    } else {
        if ((s_nextUnused >> kSlotBits) >= kBlocks)
            throw std::bad_alloc();
        id = s_nextUnused;
        std::atomic<Slot *> &block = s_blocks[id >> kSlotBits];
        // The release store pairs with the acquire load in slot(), so a lookup sees constructed
        // slots. Id 4096 opens block 1; the counter moves on after the allocation, so a throw
        // loses no id.
        if (!block.load(std::memory_order_relaxed))
            block.store(new Slot[size_t(kSlotMask) + 1], std::memory_order_release);
        ++s_nextUnused;
    }
    Slot &s = slot(id);
    s.held = std::move(held);
    s.refs.store(1, std::memory_order_relaxed);
    return id;
}

void SharedSlots::drop(uint32_t id)
{
    if (slot(id).refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        release(id);
}

void SharedSlots::release(uint32_t id)
{
    std::shared_ptr<const void> held;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        Slot &s = slot(id);
        held = std::move(s.held);
        s.nextFree = s_freeHead;
        s_freeHead = id;
    }
    // What it held goes after the lock: its destructor may drop references too.
}

} // namespace nsVellum::engine::text

// Bullet's heap traffic, kept off the system heap in steady steps: its allocator recycles freed
// blocks by size. Contact pairs come and go as the car moves, and each new pair of a compound
// shape allocates small arrays that its end frees again.
#pragma once

namespace sw {

// Idempotent. Takes effect only before Bullet has allocated anything (BulletWorld calls it
// first thing); sanitizer builds leave Bullet on the plain heap, where ASan sees its blocks.
void installBulletAllocator();

// Fills the allocator's free lists with a few blocks of each size, so that the steps after a
// load take their blocks from there rather than from the system heap. The world calls it once it
// has built what was added (at load, and when objects appear); blocks freed stay for later.
void warmBulletPool();

}  // namespace sw

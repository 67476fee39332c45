/*
 * Works out what the controller holds after a download that stopped part way, one region at a
 * time. Each region starts from its words in the before-settings, and every acknowledged address
 * inside it takes the intended word. A region that was touched is then encoded as a block-read
 * reply and decoded into the result, so it is rebuilt the same way a real read would rebuild it.
 * Regions with no acknowledged address keep their before-values.
 */
#include "history/partial_write.h"

#include <algorithm>
#include <cstdint>

namespace rkx {

ControllerSettings HeldAfterPartialWrite(const ControllerSettings& before,
                                         const ControllerSettings& intended,
                                         const std::vector<int>& acknowledged,
                                         const RegionBounds& bounds) {
    ControllerSettings held = before;
    for (std::size_t r = 0; r < kRegions.size(); ++r) {
        const Region region = kRegions[r];
        const int start = bounds[r];
        std::vector<std::uint16_t> words = RegionWords(before, region);
        const std::vector<std::uint16_t> meant = RegionWords(intended, region);
        bool changed = false;
        for (const int address : acknowledged) {
            // Addresses are absolute in controller memory: for example, a region starting at 40
            // with address 43 acknowledged gives index 3. Addresses that belong to other regions
            // fall outside the range and are skipped.
            const int i = address - start;
            if (i < 0 || i >= static_cast<int>(words.size())) continue;
            words[static_cast<std::size_t>(i)] = meant[static_cast<std::size_t>(i)];
            changed = true;
        }
        if (!changed) continue;
        // The region as the controller would answer a block read of it.
        std::vector<std::uint8_t> reply{'Z'};
        for (int i = 0; i < RegionWordCount(region); ++i) {
            const std::uint16_t word =
                i < static_cast<int>(words.size()) ? words[static_cast<std::size_t>(i)] : 0;
            reply.push_back(static_cast<std::uint8_t>(word >> 8));
            reply.push_back(static_cast<std::uint8_t>(word & 0xff));
        }
        reply.push_back(0);
        DecodeRegion(held, region, reply);
    }
    return held;
}

}  // namespace rkx

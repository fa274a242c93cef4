#pragma once

#include <QtGlobal>
#include <vector>

// Finds a column's distinct values by their hash: an open-addressing table of entry numbers, the values
// themselves kept by the caller. Four bytes a slot, at most three quarters full.
class DistinctIndex {
public:
    static constexpr quint32 Absent = 0xFFFFFFFFu;

    // The entry whose value same(entry) accepts, or Absent.
    template <typename Same>
    quint32 find(size_t hash, Same same) const {
        if (slots_.empty())
            return Absent;
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const quint32 slot = slots_[at];
            if (slot == 0)
                return Absent;
            if (same(slot - 1))
                return slot - 1;
        }
    }

    // Adds an entry that find did not find; hashOf(entry) gives any entry's hash when the table grows.
    template <typename HashOf>
    void add(size_t hash, quint32 entry, HashOf hashOf) {
        if ((count_ + 1) * 4 > slots_.size() * 3) {
            std::vector<quint32> old(std::max<size_t>(16, slots_.size() * 2), 0);
            old.swap(slots_);
            for (const quint32 slot : old)
                if (slot != 0)
                    place(hashOf(slot - 1), slot);
        }
        place(hash, entry + 1);
        ++count_;
    }

    size_t bytes() const { return slots_.capacity() * sizeof(quint32); }
    // Frees the table.
    void clear() {
        std::vector<quint32>().swap(slots_);
        count_ = 0;
    }

private:
    void place(size_t hash, quint32 slot) {
        const size_t mask = slots_.size() - 1;
        size_t at = hash & mask;
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }

    std::vector<quint32> slots_;
    size_t count_ = 0;
};

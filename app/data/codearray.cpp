/*
 * Packs codes into a byte vector at one, two or four bytes each, read and written through memcpy
 * in host byte order. Any write that needs more width first rewrites the whole array at the wider
 * width. A width never shrinks until clear sets it back to one byte.
 */
#include "data/codearray.h"

#include <cstring>

quint32 CodeArray::at(size_t index) const {
    // The index is not checked: index times width must lie inside bytes_.
    const quint8* at = bytes_.data() + index * size_t(width_);
    switch (width_) {
        case 1:
            return *at;
        case 2: {
            quint16 code = 0;
            std::memcpy(&code, at, sizeof code);
            return code;
        }
        // Four is the only other width, because widen only receives what widthFor returns.
        default: {
            quint32 code = 0;
            std::memcpy(&code, at, sizeof code);
            return code;
        }
    }
}

void CodeArray::put(size_t index, quint32 code) {
    quint8* at = bytes_.data() + index * size_t(width_);
    switch (width_) {
        case 1:
            *at = quint8(code);
            break;
        case 2: {
            const quint16 narrow = quint16(code);
            std::memcpy(at, &narrow, sizeof narrow);
            break;
        }
        default:
            std::memcpy(at, &code, sizeof code);
            break;
    }
}

void CodeArray::widen(int width) {
    CodeArray wider;
    wider.width_ = width;
    // size() is still this array's count here: three one-byte codes become six bytes at width two.
    wider.bytes_.resize(size() * size_t(width));
    for (size_t i = 0; i < size(); ++i)
        wider.put(i, at(i));
    *this = std::move(wider);
}

void CodeArray::push_back(quint32 code) {
    if (widthFor(code) > width_)
        widen(widthFor(code));
    // The vector grows by one code at the width now in force, which may have just widened, so
    // size() - 1 is the new slot.
    bytes_.resize(bytes_.size() + size_t(width_));
    put(size() - 1, code);
}

void CodeArray::set(size_t index, quint32 code) {
    if (widthFor(code) > width_)
        widen(widthFor(code));
    put(index, code);
}

void CodeArray::erase(size_t index) {
    // The codes after this one shift down by one width; the capacity stays.
    const auto first = bytes_.begin() + std::ptrdiff_t(index * size_t(width_));
    bytes_.erase(first, first + width_);
}

void CodeArray::reorder(const std::vector<int>& order) {
    CodeArray ordered;
    ordered.width_ = width_;
    ordered.bytes_.resize(order.size() * size_t(width_));
    for (size_t i = 0; i < order.size(); ++i)
        ordered.put(i, at(size_t(order[i])));
    *this = std::move(ordered);
}

void CodeArray::clear() {
    // Swapping with an empty vector releases the capacity that bytes() reports, which
    // bytes_.clear() would keep.
    std::vector<quint8>().swap(bytes_);
    width_ = 1;
}

#pragma once

#include <QtGlobal>
#include <vector>

// Whole numbers from 0 kept in one, two or four bytes each: as wide as the largest one needs, widened
// when a larger one arrives.
class CodeArray {
public:
    size_t size() const { return bytes_.size() / size_t(width_); }
    int width() const { return width_; }
    quint32 at(size_t index) const;
    void reserve(size_t codes) { bytes_.reserve(codes * size_t(width_)); }
    void push_back(quint32 code);
    void set(size_t index, quint32 code);
    void erase(size_t index);
    // Keeps the codes in the given order of their present positions.
    void reorder(const std::vector<int>& order);
    size_t bytes() const { return bytes_.capacity(); }
    // The width codes up to this one need.
    static int widthFor(quint32 code) { return code <= 0xFFu ? 1 : (code <= 0xFFFFu ? 2 : 4); }
    // Frees the codes.
    void clear();

private:
    void widen(int width);
    void put(size_t index, quint32 code);

    std::vector<quint8> bytes_;
    int width_ = 1;
};

#pragma once

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

// A list of exactly N numbers, read from a separated attribute text and read
// back by index modulo N: level 3 of a three-value list is level 0 again, and
// enemy kind 12 of a ten-value list is kind 2.
template <class T, int N>
class cArray {
    static_assert(N > 0, "an empty list has no element to wrap to");

public:
    cArray() : m_values(N, T(0)) {}
    explicit cArray(T value) : m_values(N, value) {}
    virtual ~cArray() = default;

    static constexpr int size() { return N; }

    T get(int index) const { return m_values[wrap(index)]; }
    void set(int index, T value) { m_values[wrap(index)] = value; }
    void fill(T value) { m_values.assign(N, value); }

    // Every element times the factor; integers are truncated towards zero and
    // held to their type's range (a non-number gives 0).
    void scale(float factor)
    {
        for (T& value : m_values) {
            if constexpr (std::is_integral_v<T>) {
                double scaled = double(value) * double(factor);
                if (std::isnan(scaled))
                    scaled = 0.0;
                if (scaled <= double(std::numeric_limits<T>::lowest()))
                    value = std::numeric_limits<T>::lowest();
                else if (scaled >= double(std::numeric_limits<T>::max()))
                    value = std::numeric_limits<T>::max();
                else
                    value = T(scaled);
            } else {
                value = T(value * factor);
            }
        }
    }

    // One value per element in order, each followed by one separator
    // character of any kind ("1 2 3", "1,2,3"). The first value that is
    // missing or does not read keeps its element and every later one, so an
    // empty text keeps all of them; values past the N-th are ignored.
    void fromString(const std::wstring& text)
    {
        std::wistringstream in(text);
        in.imbue(std::locale::classic());
        for (int i = 0; i < N; ++i) {
            T value{};
            if (!(in >> value))
                return;
            m_values[size_t(i)] = value;
            in.get();
        }
    }

private:
    static size_t wrap(int index)
    {
        const int r = index % N;
        return size_t(r < 0 ? r + N : r);
    }

    std::vector<T> m_values;
};

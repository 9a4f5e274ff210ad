#pragma once

// Where the platform meets the person at the screen and the machine. Each seam is a class whose
// virtual functions the platform calls; the class itself is the real thing. A test derives a
// stand-in, puts it in force with Replace for as long as it needs it, and may call the base
// class to reach the real thing. Only the platform and the tests include the seams' headers.

#include <utility>

namespace seam_detail {
template <typename Seam> Seam *&replacement()
{
    static Seam *seam = nullptr;
    return seam;
}
} // namespace seam_detail

// The implementation of a seam in force: the innermost Replace still alive, or the real one.
template <typename Seam> Seam &current()
{
    static Seam real;
    Seam *replacement = seam_detail::replacement<Seam>();
    return replacement ? *replacement : real;
}

// Puts a stand-in in force for its lifetime; replacements nest.
template <typename Seam> class Replace
{
public:
    explicit Replace(Seam &standIn)
        : m_previous(std::exchange(seam_detail::replacement<Seam>(), &standIn))
    {
    }
    ~Replace() { seam_detail::replacement<Seam>() = m_previous; }
    Replace(const Replace &) = delete;
    Replace &operator=(const Replace &) = delete;

private:
    Seam *m_previous;
};

// Owns one class-library object for a test's scope and frees it on the way out.
#pragma once

namespace pixtone::test {

template <class T>
struct TOwned {
    T* P;
    explicit TOwned(T* AP) : P(AP) {}
    ~TOwned() {
        if (P) P->Free();
    }
    T* operator->() const { return P; }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;
};

}  // namespace pixtone::test

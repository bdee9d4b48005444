#pragma once
// tb::AtomicRef<T>: atomic access to a plain value that lives in a plain record,
// as std::atomic_ref. Not every standard library the game is built with has
// std::atomic_ref yet (the browser toolchain's libc++ lacks it); where it is
// missing this gives the operations the game uses over the compiler's own
// atomic builtins, which std::atomic_ref is itself made of.
#include <atomic>
#include <type_traits>
#include <version>

namespace tb {

#if defined(__cpp_lib_atomic_ref)
template <class T>
using AtomicRef = std::atomic_ref<T>;
#else
template <class T>
class AtomicRef {
    static_assert(std::is_integral_v<T>, "the game keeps only integers behind atomic references");

public:
    explicit AtomicRef(T& value) noexcept : value_(&value) {}
    T load(std::memory_order order = std::memory_order_seq_cst) const noexcept {
        return __atomic_load_n(value_, Order(order));
    }
    void store(T desired, std::memory_order order = std::memory_order_seq_cst) const noexcept {
        __atomic_store_n(value_, desired, Order(order));
    }
    bool compare_exchange_strong(T& expected, T desired,
                                 std::memory_order order = std::memory_order_seq_cst) const noexcept {
        // The failure order may not be a release: the strongest it may be is
        // what the success order reads with.
        const int failure = order == std::memory_order_acq_rel   ? __ATOMIC_ACQUIRE
                            : order == std::memory_order_release ? __ATOMIC_RELAXED
                                                                 : Order(order);
        return __atomic_compare_exchange_n(value_, &expected, desired, false, Order(order), failure);
    }
    T fetch_add(T arg, std::memory_order order = std::memory_order_seq_cst) const noexcept {
        return __atomic_fetch_add(value_, arg, Order(order));
    }

private:
    static constexpr int Order(std::memory_order order) {
        switch (order) {
            case std::memory_order_relaxed: return __ATOMIC_RELAXED;
            case std::memory_order_consume: return __ATOMIC_CONSUME;
            case std::memory_order_acquire: return __ATOMIC_ACQUIRE;
            case std::memory_order_release: return __ATOMIC_RELEASE;
            case std::memory_order_acq_rel: return __ATOMIC_ACQ_REL;
            default: return __ATOMIC_SEQ_CST;
        }
    }
    T* value_;
};
#endif

}  // namespace tb

#pragma once
// No exception leaves an operation: running out of memory inside one becomes its failure result.
#include <exception>

template <class R, class Fn> R ResultOrFailure(R failure, Fn fn) noexcept {
    try {
        return fn();
    } catch (const std::exception&) {
        // std::bad_alloc, or a length error from a size that cannot be had
        return failure;
    }
}

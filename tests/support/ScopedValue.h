#pragma once
// Sets a tunable for one scope and puts the old value back, also when an
// assertion ends the test early.
#include <utility>

namespace testsupport {

template <typename T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : target_(target), old_(target) { target_ = std::move(value); }
    ~ScopedValue() { target_ = std::move(old_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T old_;
};

}  // namespace testsupport
